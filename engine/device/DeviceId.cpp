/*
 * Keeps a random id in a file, so that later runs find the same one. LoadOrCreateDeviceId returns
 * the stored text if it has the right shape; otherwise it makes a new id, tries to store it, and
 * returns it even if that fails.
 */
#include "engine/device/DeviceId.h"

#include <array>
#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

std::string NewDeviceId() {
  std::random_device source;
  std::array<unsigned char, 16> bytes{};
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(source() & 0xFFu);
  // Fixes the high bits and keeps the random rest: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF
  // below.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0Fu) | 0x40u);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3Fu) | 0x80u);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Puts the hyphens at characters 8, 13, 18 and 23, where IsDeviceId expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 0x0Fu];
  }
  return id;
}

// Checks the shape only: upper-case digits fail, while the version and variant digits are not
// looked at.
bool IsDeviceId(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

namespace {

std::string ReadTrimmed(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text(64, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A short file is normal here; gcount tells how many of the 64 bytes arrived.
  text.resize(static_cast<std::size_t>(in.gcount()));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

bool WriteAtomically(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  fs::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    // Flushing brings write errors into the stream's state before the rename replaces the old
    // file.
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    // Taken before remove overwrites ec.
    error = ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string LoadOrCreateDeviceId(const fs::path& file) {
  const std::string existing = ReadTrimmed(file);
  if (IsDeviceId(existing)) return existing;
  std::error_code ec;
  // A missing file is the usual first run and gets no warning.
  if (fs::exists(file, ec)) Log::WarningF("Device id file '{}' holds no valid id; making a new one", file.string());
  std::string id = NewDeviceId();
  std::string error;
  if (!WriteAtomically(file, id, error)) {
    Log::WarningF("Cannot keep the device id in '{}' ({}); it will change on the next run", file.string(), error);
  }
  return id;
}

}  // namespace engine
