#pragma once
// A saved integer carried by a scene object. Its key is its constID when set, otherwise the name
// of its object, as they stand at each access.

#include <cstdint>
#include <functional>
#include <string>

#include "data/SaveManager.h"
#include "engine/content/Fields.h"
#include "engine/math/Math.h"

class LevelValue : public SaveManager {
  ENGINE_COMPONENT(LevelValue)
 public:
  int defaultValue = 0;  // while the store holds nothing for the key
  bool isUpOnly = false; // setting Value can never lower it

  void Fields(engine::FieldVisitor& f) override {
    f("defaultValue", defaultValue);
    f("constID", constID_);
    if (f.IsReading()) ++constIDVersion_;
    f("isUpOnly", isUpOnly);
  }

  std::string Key() const;
  int Value() const { return Shared().Value(); }
  // An up-only value set lower keeps its value and tells nobody.
  void SetValue(int value);
  SharedReactive<int> Level() const {
    Shared();
    return cachedLevel_;
  }
  // For saved integers without a component.
  static SharedReactive<int> GetLevelValue(const std::string& path, int defaultValue) {
    return GetIntProperty(path, defaultValue);
  }

  // Calls `onNext` at once with the current value, then after every change by any holder of
  // the key, until `tokenObject` is destroyed or the handle is disposed.
  engine::Subscription Subscribe(std::function<void(int)> onNext, const engine::GameObject& tokenObject) const;

  void ValueMove(int value) { SetValue(engine::Mathf::AddSaturated(Value(), value)); }
  void Increment() { ValueMove(1); }
  void Decrement() { SetValue(engine::Mathf::SubtractSaturated(Value(), 1)); }
  void ResetToDefaultValue() { SetValue(defaultValue); }
  void ClearSaveData() { ClearIntProperty(Key(), defaultValue); }

  std::string Path() const { return ScenePath(*gameObject()); }
  // An object's names from the root, joined by "/", as saved keys take them: without trailing
  // slashes and without the design tool's template-editing root.
  static std::string ScenePath(const engine::GameObject& object);
  void SetConstIDFromPath(const std::string& exPath) { SetConstID(Path() + exPath); }
  void SetConstID(const std::string& s, bool setDirty) {
    (void)setDirty;  // only meaningful in the level editor
    SetConstID(s);
  }
  // The key when not empty.
  void SetConstID(std::string id) {
    constID_ = std::move(id);
    ++constIDVersion_;
  }
  void ReplacePath(const std::string& from, const std::string& to);
  // `text` with every occurrence of `from` replaced by `to` (unchanged for an empty `from`).
  static std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);
  bool IsConstIDActive() const { return !constID_.empty(); }
  const std::string& ConstID() const { return constID_; }

 private:
  // The shared value of the current key. Values are never dropped from the registry, so the one
  // found for a key stays valid; only a change of key looks it up again. The key is compared only
  // after the constID or, when it names the key, the object's name changed: most reads find both
  // as they were.
  engine::ReactiveProperty<int>& Shared() const {
    if (cachedLevel_ && cachedConstIDVersion_ == constIDVersion_ && (!constID_.empty() || NameAsCached())) {
      return *cachedLevel_;
    }
    return SharedOfCurrentKey();
  }
  // Whether the object's name is the one last looked at. The object is read only after some
  // object was renamed: most reads see no rename at all.
  bool NameAsCached() const {
    if (cachedRenames_ == engine::GameObject::renames()) return true;
    if (cachedNameVersion_ != gameObject()->nameVersion()) return false;
    cachedRenames_ = engine::GameObject::renames();  // others were renamed, not this one
    return true;
  }
  engine::ReactiveProperty<int>& SharedOfCurrentKey() const;

  // A read compares the versions beside the cached value, on defaultValue's line, then the
  // constID's length and the rename count on the next; the cached key, compared only after a
  // change, comes last.
  std::uint64_t constIDVersion_ = 0;  // moves on with every write of constID_
  mutable std::uint64_t cachedConstIDVersion_ = 0;
  mutable SharedReactive<int> cachedLevel_;
  std::string constID_;
  mutable std::uint64_t cachedRenames_ = 0;
  mutable std::uint32_t cachedNameVersion_ = 0;
  mutable std::string cachedKey_;
};

// The design tool's root object while an object template is edited on its own; never part of a
// saved key.
inline constexpr const char* kTemplateEditingRootName = "Template Editing Root";
