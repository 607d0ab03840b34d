#pragma once
// Named resources: settings assets and object templates, loaded by name from the content's
// resources/ folder ("Debug/AutoTapDebugger" is resources/Debug/AutoTapDebugger.json) and cached.
//
//   {"asset": "LevelDesigner", "fields": {...}}      a settings asset
//   {"template": {"name": "Ant", "components": [...]}}  an object template

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"

namespace engine {

class GameObject;

class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  // The asset of that name, or nullptr when there is none or it is of another class.
  // A broken resource file throws ContentError.
  template <class T>
  T* Load(const std::string& name) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return LoadTemplate(name);
    } else {
      return dynamic_cast<T*>(LoadAsset(name));
    }
  }
  Asset* LoadAsset(const std::string& name);
  // A template is kept unplaced: it never runs callbacks; Instantiate copies it into a scene.
  GameObject* LoadTemplate(const std::string& name);
  bool Exists(const std::string& name) const;
  // Reads every resource the fields read in `context` name (and, through them, what those name),
  // so that a broken one fails the load that names it instead of its first use minutes later.
  // A missing one is left to its user, which may do without it. Scene and template reads call it.
  void Preload(FieldReadContext& context);
  // The same for the resources a loaded settings asset names, which loading it alone does not read.
  void PreloadNamedBy(const std::string& assetName);

  const std::filesystem::path& root() const { return root_; }

  // The parsed files loads have read since the last call. A load keeps only what it built from a
  // file, so these are the files' trees alone, handed to the scene phase to free outside the load
  // (freeing their nodes costs about a tenth of a scene load).
  std::vector<std::shared_ptr<class SceneFile>> TakeReadFiles() { return std::move(readFiles_); }

 private:
  // Null when the name would leave the resources folder.
  std::optional<std::filesystem::path> FileOf(const std::string& name) const;
  // The parsed file; null (logged) for an unsafe name, null for a missing file. Kept in readFiles_.
  std::shared_ptr<class SceneFile> ReadResource(const std::string& name);

  std::filesystem::path root_;
  std::map<std::string, Handle<Asset>> assets_;
  std::map<std::string, Handle<GameObject>> templates_;
  std::vector<std::string> loadingTemplates_;  // the templates being read, outermost first
  using ResourceUse = FieldReadContext::ResourceUse;
  void Preload(const std::vector<ResourceUse>& uses);
  std::map<std::string, std::vector<ResourceUse>> uncheckedUses_;  // by asset, until preloaded
  std::vector<std::shared_ptr<class SceneFile>> readFiles_;  // see TakeReadFiles
};

// A field that names a resource; loaded on first use.
template <class T>
class ResourceRef {
 public:
  ResourceRef() = default;
  explicit ResourceRef(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  T* Get() const;

 private:
  std::string name_;
};

template <class T>
struct FieldCodec<ResourceRef<T>> {
  static constexpr FieldCopy kCopy = FieldCopy::Resource;
  static void Read(const Json& j, ResourceRef<T>& v, FieldReadContext& c) {
    if (j.is_null()) {
      v = ResourceRef<T>();
      return;
    }
    if (!j.is_string()) c.Fail("expected a resource name");
    v = ResourceRef<T>(j.get<std::string>());
    c.AddResourceUse(v.name(), [](const std::string& name) { ResourceRef<T>(name).Get(); });
  }
  static void Write(Json& j, const ResourceRef<T>& v, FieldWriteContext&) {
    j = v.empty() ? Json(nullptr) : Json(v.name());
  }
};

}  // namespace engine

#include "engine/core/Engine.h"

template <class T>
T* engine::ResourceRef<T>::Get() const {
  if (name_.empty()) return nullptr;
  return Engine::Current().resources().Load<T>(name_);
}
