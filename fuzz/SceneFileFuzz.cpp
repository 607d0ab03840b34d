// A scene file, loaded by name as a run loads one, then started for a few frames (components
// check their fields at start).
#include "engine/core/SceneManager.h"
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteContentFile("scenes/Fuzz.json", fuzz::AsText(data, size));
  fuzz::RunOnFreshEngine([](engine::Engine& engine) { engine.scenes().LoadScene("Fuzz"); }, 2);
  return 0;
}
