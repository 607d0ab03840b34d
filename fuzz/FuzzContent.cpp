/*
 * Runs each input on an engine of its own over one writable copy of the content. The copy is made
 * by the first call that needs its path, so WriteContentFile may come before or after any engine
 * has run. A written file stays for later inputs until it is overwritten, while the engine ends
 * with its RunOnFreshEngine call.
 */
#include "fuzz/FuzzContent.h"

#include <unistd.h>

#include <fstream>

#include "app/Registration.h"
#include "engine/content/ContentError.h"
#include "engine/core/Log.h"

namespace fuzz {

namespace {

class ContentCopy {
 public:
  ContentCopy() : folder_(std::filesystem::temp_directory_path() / ("antcolony-fuzz-" + std::to_string(::getpid()))) {
    // The process id keeps parallel runs apart; a folder left behind under a reused id is cleared
    // before copying.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::copy(engine::Engine::DefaultContentRoot(), root(), std::filesystem::copy_options::recursive);
    app::RegisterGameTypes();
    // The refusals are the expected end of most inputs; only the sanitizers' reports matter.
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
  }
  ~ContentCopy() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  std::filesystem::path root() const { return folder_ / "content"; }

 private:
  std::filesystem::path folder_;
};

ContentCopy& Copy() {
  static ContentCopy copy;
  return copy;
}

}  // namespace

const std::filesystem::path& ContentRoot() {
  static const std::filesystem::path root = Copy().root();
  return root;
}

void WriteContentFile(const std::string& relative, std::string_view text) {
  const std::filesystem::path file = ContentRoot() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void RunOnFreshEngine(const EngineStep& load, int frames, const EngineStep& play) {
  engine::EngineOptions options;
  options.contentRoot = ContentRoot();
  engine::Engine engine(options);
  try {
    load(engine);
  } catch (const engine::ContentError&) {
    // A refused load skips both the frames and `play`, which may rely on a loaded scene.
    return;
  }
  for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60.0f);
  if (play) play(engine);
}

}  // namespace fuzz
