#pragma once
// The device's stable identifier: made once, kept in a small file, read back by every later run.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A random identifier in the UUID layout (8-4-4-4-12 lowercase hex, version 4). Drawn from the
// operating system's random source, never from the game's seeded generator, so reading it does
// not change what the game draws.
std::string NewDeviceId();

// True for text in the layout NewDeviceId makes.
bool IsDeviceId(std::string_view text);

// The identifier kept in `file`; when the file is missing or holds something else, a new one is
// made and written (via a temporary file and a rename, so a crash never leaves half an id). If
// it cannot be written, a warning is logged and the new id is still returned: it then lasts only
// as long as the caller keeps it.
std::string LoadOrCreateDeviceId(const std::filesystem::path& file);

}  // namespace engine
