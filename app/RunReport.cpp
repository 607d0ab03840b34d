/*
 * Turns the engine's state into single stdout lines, either plain text or one JSON object each.
 * The three Print functions take the rounded time from ReportTime, build a line in the asked
 * format and hand it to PrintLine. PrintReport asks for a colony status first and falls back to
 * the loaded scenes, the live object count and the start-up step when there is none. Nothing is
 * remembered between calls, so whoever reports a scene change must pass in the previous scene's
 * name.
 */
#include "app/RunReport.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "debug/ColonyStatus.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "progression/Startup.h"
#include "rewards/GDPR.h"

namespace app {

namespace {

// Scaled time to the millisecond, so float steps print as "1", "0.5" or "120".
double ReportTime(engine::Engine& engine) { return std::round(engine.time().time * 1000.0) / 1000.0; }

std::vector<std::string> SceneNames(engine::Engine& engine) {
  std::vector<std::string> names;
  for (engine::Scene* scene : engine.scenes().LoadedScenes()) {
    // A persistent scene is named only while it has root objects; an empty one is left out of the
    // list.
    if (scene->isPersistent() && scene->rootCount() == 0) continue;
    names.push_back(scene->name());
  }
  return names;
}

// What the start keeps the player waiting for, until the world is open: the consent step's wait
// for the ad service, then the start-up's status text.
std::optional<std::string> StartupStatus() {
  // Startup is asked first, so "consent" can only appear while there is no Startup. With nullopt
  // the report leaves the start-up part out.
  if (const Startup* startup = Startup::Main()) return startup->Status();
  if (const GDPR* consent = engine::MainInstance<GDPR>(); consent && !consent->IsComplete) return "consent";
  return std::nullopt;
}

// The flush after each line lets a reader on a pipe see it at once, and keeps the lines already
// written if the run later crashes.
void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// Empty when no scene is active. PrintSceneChange shows an empty `from` as "none" in text, while
// the JSON form keeps the empty string.
std::string ActiveSceneName(engine::Engine& engine) {
  const engine::Scene* active = engine.scenes().GetActiveScene();
  return active ? active->name() : std::string();
}

void PrintSceneChange(engine::Engine& engine, ReportFormat format, const std::string& from, const std::string& to) {
  const double t = ReportTime(engine);
  if (format == ReportFormat::Jsonl) {
    // ordered_json keeps the keys in the order given here, so `t` and `frame` lead the object;
    // plain json would sort them by name.
    PrintLine(nlohmann::ordered_json{{"t", t}, {"frame", engine.time().frameCount}, {"sceneChange", {{"from", from}, {"to", to}}}}
                  .dump());
  } else {
    PrintLine(fmt::format("t={}s scene change: {} -> {}", t, from.empty() ? "none" : from, to));
  }
}

void PrintReport(engine::Engine& engine, ReportFormat format) {
  const double t = ReportTime(engine);
  const int frame = engine.time().frameCount;
  // A colony scene reports its colony; any other scene what it holds.
  const std::optional<ColonyStatus> colony = TakeColonyStatus();
  if (format == ReportFormat::Jsonl) {
    nlohmann::ordered_json json = {{"t", t}, {"frame", frame}};
    if (colony) {
      json["scene"] = ActiveSceneName(engine);
      // update overwrites keys that already exist, so a "t", "frame" or "scene" in the colony's
      // JSON would replace the value set above.
      json.update(colony->Json());
    } else {
      json["scenes"] = SceneNames(engine);
      json["objects"] = engine.objects().LiveCount();
      if (const std::optional<std::string> startup = StartupStatus()) json["startup"] = *startup;
    }
    PrintLine(json.dump());
  } else if (colony) {
    // The scene goes between the ants and food and the queen's part.
    std::string line = colony->Line();
    // The search text has to match what Line() writes: "ants 5 | queen 2" becomes "ants 5 | scene
    // Game | queen 2". A line without that part gets the scene at its end.
    const std::size_t queen = line.find(" | queen ");
    line.insert(queen == std::string::npos ? line.size() : queen, " | scene " + ActiveSceneName(engine));
    PrintLine(fmt::format("t={}s {}", t, line));
  } else {
    const std::optional<std::string> startup = StartupStatus();
    PrintLine(fmt::format("t={}s frame={} scenes={} objects={}{}", t, frame, fmt::join(SceneNames(engine), ","),
                          engine.objects().LiveCount(), startup ? " | start-up: " + *startup : std::string()));
  }
}

void PrintNote(engine::Engine& engine, ReportFormat format, const std::string& note) {
  const double t = ReportTime(engine);
  if (format == ReportFormat::Jsonl) {
    // dump escapes quotes and line breaks, so a note stays on one line here; the text form writes
    // it as it is.
    PrintLine(nlohmann::ordered_json{{"t", t}, {"frame", engine.time().frameCount}, {"note", note}}.dump());
  } else {
    PrintLine(fmt::format("t={}s {}", t, note));
  }
}

}  // namespace app
