// antcolony's command line, through the parser the executable uses. Input: the arguments after
// the program's name, each ended by a zero byte. A line that parses holds options in range.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunArguments.h"
#include "engine/flow/Time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words{"antcolony"};
  std::string word;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  app::RunOptions options;
  std::ostringstream out;
  std::ostringstream err;
  const auto exitCode = app::ParseCommandLine(static_cast<int>(words.size()), argv.data(), options, out, err);
  if (exitCode) {
    if (*exitCode != 0 && err.str().empty()) std::abort();  // a refusal says why
    return 0;
  }
  const double frameCap = engine::TimeState{}.maximumDeltaTime;
  const bool inRange = options.frames >= 0 && options.frames <= 1000000000L && std::isfinite(options.dt) &&
                       options.dt > 0 && options.dt <= frameCap && options.foodPerMinute >= 0 &&
                       options.foodPerMinute <= 1000000 && std::isfinite(options.reportEvery) && options.reportEvery > 0;
  if (!inRange) std::abort();
  return 0;
}
