// A settings asset, read by name with the resources it names, and the same text through the
// readers of the other settings files: localised strings, service settings and remote
// configuration.
#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/Resources.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/ServiceSettings.h"
#include "engine/ui/Localization.h"
#include "fuzz/FuzzContent.h"

namespace {

template <class Read>
void Refusable(Read read) {
  try {
    read();
  } catch (const engine::ContentError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  fuzz::WriteContentFile("resources/Fuzz/Asset.json", text);
  fuzz::RunOnFreshEngine(
      [text](engine::Engine& engine) {
        Refusable([&] {
          engine.resources().LoadAsset("Fuzz/Asset");
          engine.resources().PreloadNamedBy("Fuzz/Asset");
        });
        Refusable([&] { engine::ui::Localization::Current().LoadText(text, "resources/Fuzz/Asset.json"); });
        Refusable([&] {
          engine::services::ServiceSettings::FromJson(engine::ParseContentJson(text, "settings/Services.json"),
                                                      "settings/Services.json");
        });
        Refusable([&] {
          engine::services::LocalAnalytics::ReadRemoteConfig(fuzz::ContentRoot() / "resources" / "Fuzz" / "Asset.json");
        });
      },
      0);
  return 0;
}
