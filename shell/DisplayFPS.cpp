/*
 * Runs a loop from Start that waits `span` seconds and then writes the rate, until the component's
 * destroy token cancels it; that cancellation is expected and gets an empty handler.
 */
#include "shell/DisplayFPS.h"

#include <fmt/format.h>

#include "engine/flow/FrameWait.h"
#include "engine/flow/Time.h"

void DisplayFPS::Start() {
  engine::Forget(DisplayLoop(destroyToken()), engine::ForgetOptions("DisplayFPS").OnCanceled([] {}));
}

engine::Task<> DisplayFPS::DisplayLoop(engine::CancellationToken ct) {
  while (true) {
    co_await engine::Delay(span, ct);
    Display();
  }
}

void DisplayFPS::Display() {
  const float dt = engine::Time::deltaTime();
  engine::ui::Text* label = tmp.Get();
  if (!label || dt <= 0) return;
  label->text = "fps:" + FormatN2(1.0 / dt);
}

std::string DisplayFPS::FormatN2(double number) {
  const std::string plain = fmt::format("{:.2f}", number);
  const bool negative = !plain.empty() && plain[0] == '-';
  const std::size_t digitsStart = negative ? 1 : 0;
  const std::size_t point = plain.find('.');
  const std::string whole = plain.substr(digitsStart, point - digitsStart);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: "1234" becomes "1,234" at i =
    // 1, and i > 0 keeps "123" from becoming ",123".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  return (negative ? "-" : "") + grouped + plain.substr(point);
}
