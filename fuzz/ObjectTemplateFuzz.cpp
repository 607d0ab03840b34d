// An object template, read by name as a scene's copy of it reads it, then started for a few
// frames.
#include <string_view>

#include "engine/core/SceneManager.h"
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool sceneWritten = [] {
    fuzz::WriteContentFile("scenes/FuzzTemplate.json", R"({"objects": [{"template": "Fuzz/Template"}]})");
    return true;
  }();
  (void)sceneWritten;
  fuzz::WriteContentFile("resources/Fuzz/Template.json", fuzz::AsText(data, size));
  fuzz::RunOnFreshEngine([](engine::Engine& engine) { engine.scenes().LoadScene("FuzzTemplate"); }, 2);
  return 0;
}
