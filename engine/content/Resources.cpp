#include "engine/content/Resources.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::unordered_map<std::string, const AssetType*>& AssetRegistry() {
  static std::unordered_map<std::string, const AssetType*> registry;
  return registry;
}
}  // namespace

void AssetTypes::Register(const AssetType& type) { AssetRegistry()[type.name] = &type; }
const AssetType* AssetTypes::Find(std::string_view name) {
  const auto it = AssetRegistry().find(std::string(name));
  return it == AssetRegistry().end() ? nullptr : it->second;
}

std::optional<std::filesystem::path> Resources::FileOf(const std::string& name) const {
  // Checked on the text, as a path's parts are: taking the name apart as a path cost more than
  // reading a cached file. A leading separator makes it absolute (no root names here); a doubled
  // one makes no part.
  if (name.empty() || name.front() == '/') return std::nullopt;
  std::string_view rest(name);
  for (;;) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == ".." || part == ".") return std::nullopt;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return root_ / ("resources/" + name + ".json");
}

bool Resources::Exists(const std::string& name) const {
  const auto file = FileOf(name);
  return file && std::filesystem::exists(*file);
}

std::shared_ptr<SceneFile> Resources::ReadResource(const std::string& name) {
  const auto file = FileOf(name);
  if (!file) {
    Log::ErrorF("Resource name '{}' is not a path inside the resources folder", name);
    return nullptr;
  }
  // Read first and asked about only when that fails: a look before every read costs a system
  // call per resource. A missing file is no resource; one that exists but cannot be read fails.
  std::shared_ptr<SceneFile> content = SceneFile::TryRead(*file, "resources/" + name + ".json");
  if (!content) {
    if (!std::filesystem::exists(*file)) return nullptr;
    return SceneFile::Read(*file, "resources/" + name + ".json");
  }
  readFiles_.push_back(content);
  return content;
}

void Resources::Preload(FieldReadContext& context) {
  // Taken out first: loading one may read more files, each with its own context.
  std::vector<ResourceUse> uses = std::move(context.resourceUses());
  context.resourceUses().clear();
  Preload(uses);
}

void Resources::Preload(const std::vector<ResourceUse>& uses) {
  for (const ResourceUse& use : uses) {
    // A template being read (one naming a template that names it back) is checked by then.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), use.name) != loadingTemplates_.end()) continue;
    try {
      use.load(use.name);
      PreloadNamedBy(use.name);
    } catch (const ContentError& e) {
      throw ContentError(std::string(e.what()) + " (named by " + use.where + ")");
    }
  }
}

void Resources::PreloadNamedBy(const std::string& assetName) {
  const auto it = uncheckedUses_.find(assetName);
  if (it == uncheckedUses_.end()) return;
  // Out of the list before reading, so assets naming each other end; back in on failure, so
  // asking again reports the same error.
  std::vector<ResourceUse> uses = std::move(it->second);
  uncheckedUses_.erase(it);
  try {
    Preload(uses);
  } catch (...) {
    uncheckedUses_[assetName] = std::move(uses);
    throw;
  }
}

Asset* Resources::LoadAsset(const std::string& name) {
  if (auto it = assets_.find(name); it != assets_.end() && it->second) return it->second.Get();
  const auto content = ReadResource(name);
  if (!content) return nullptr;
  const std::string& label = content->label();
  const Json& j = content->json();
  const auto type = j.find("asset");
  if (type == j.end()) return nullptr;  // a template, not an asset
  FieldReadContext context(label);
  for (const auto& [key, value] : j.items()) {
    if (key != "asset" && key != "fields") context.Fail("unknown key '" + key + "'");
  }
  if (!type->is_string()) context.Fail("'asset' must name an asset class");
  const AssetType* assetType = AssetTypes::Find(type->get<std::string>());
  if (!assetType) context.Fail("unknown asset class '" + type->get<std::string>() + "'");
  std::unique_ptr<Asset> asset = assetType->create();
  asset->name_ = name;
  if (const auto fieldValues = j.find("fields"); fieldValues != j.end()) {
    if (!fieldValues->is_object()) context.Fail("'fields' must be a record");
    FieldVisitor fields(*fieldValues, context);
    asset->Fields(fields);
    fields.CheckAllConsumed();
    if (!context.fixups().empty()) context.Fail("settings assets cannot reference scene objects");
  }
  // Read only when a load needs the asset whole: code may use an asset's numbers in a program
  // that lacks the classes of the templates it names.
  if (!context.resourceUses().empty()) uncheckedUses_[name] = std::move(context.resourceUses());
  asset->OnLoaded();  // may refuse the data; then nothing is kept
  Asset* raw = Engine::Current().objects().Add(std::move(asset));
  assets_[name] = Handle<Asset>(raw);
  return raw;
}

GameObject* Resources::LoadTemplate(const std::string& name) {
  if (auto it = templates_.find(name); it != templates_.end() && it->second) return it->second.Get();
  const auto content = ReadResource(name);
  if (!content) return nullptr;
  const std::string& label = content->label();
  const Json& j = content->json();
  const auto description = j.find("template");
  if (description == j.end()) return nullptr;  // an asset, not a template
  if (j.size() != 1) throw ContentError(label + ": a template file holds only 'template'");
  // A template may hold copies of other templates, but never (through others) of itself.
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) != loadingTemplates_.end()) {
    throw ContentError(label + ": template '" + name + "' contains itself");
  }
  if (loadingTemplates_.size() >= static_cast<std::size_t>(kMaxTemplateDepth)) {
    throw ContentError(label + ": templates inside templates deeper than " + std::to_string(kMaxTemplateDepth) +
                       " levels (from '" + loadingTemplates_.front() + "')");
  }
  loadingTemplates_.push_back(name);
  GameObject* root = nullptr;
  try {
    ContentReader reader(label);
    root = reader.BuildOne(*description);
  } catch (...) {
    loadingTemplates_.pop_back();
    throw;
  }
  loadingTemplates_.pop_back();
  templates_[name] = Handle<GameObject>(root);
  return root;
}

}  // namespace engine
