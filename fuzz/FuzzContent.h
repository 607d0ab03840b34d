#pragma once
// What the content targets share: a writable copy of the shipped content, made once per process,
// into which each input is written as the file a load reads; and one engine per input, quiet,
// on an empty in-memory store, so no input sees another's state.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace fuzz {

// The copy of content/ this process reads; the game's classes are registered with it.
const std::filesystem::path& ContentRoot();

// Writes `text` to `relative` inside the copy (folders made as needed).
void WriteContentFile(const std::string& relative, std::string_view text);

std::string_view AsText(const std::uint8_t* data, std::size_t size);

// Runs `load` on a fresh engine over the copy, steps `frames` frames, then runs `play`. A
// ContentError while loading is the clear refusal an input may end in; anything else escapes and
// is a finding.
using EngineStep = std::function<void(engine::Engine&)>;
void RunOnFreshEngine(const EngineStep& load, int frames, const EngineStep& play = {});

}  // namespace fuzz
