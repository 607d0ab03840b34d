#pragma once
// A saved integer carried by a scene object. Its key is `constID` when set, otherwise the name of
// its object, worked out again on every access.

#include <functional>
#include <string>

#include "data/SaveManager.h"
#include "engine/content/Fields.h"
#include "engine/math/Math.h"

class LevelValue : public SaveManager {
  ENGINE_COMPONENT(LevelValue)
 public:
  int defaultValue = 0;  // while the store holds nothing for the key
  std::string constID;   // the key when not empty
  bool isUpOnly = false; // setting Value can never lower it

  void Fields(engine::FieldVisitor& f) override {
    f("defaultValue", defaultValue);
    f("constID", constID);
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
  void SetConstIDFromPath(const std::string& exPath) { constID = Path() + exPath; }
  void SetConstID(const std::string& s, bool setDirty) {
    (void)setDirty;  // only meaningful in the level editor
    constID = s;
  }
  void ReplacePath(const std::string& from, const std::string& to);
  // `text` with every occurrence of `from` replaced by `to` (unchanged for an empty `from`).
  static std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to);
  bool IsConstIDActive() const { return !constID.empty(); }
  const std::string& ConstID() const { return constID; }

 private:
  // The shared value of the current key. Values are never dropped from the registry, so the one
  // found for a key stays valid; only a change of key looks it up again.
  engine::ReactiveProperty<int>& Shared() const {
    const std::string& key = constID.empty() ? name() : constID;
    if (!cachedLevel_ || cachedKey_ != key) {
      cachedLevel_ = GetLevelValue(key, defaultValue);
      cachedKey_ = key;
    }
    return *cachedLevel_;
  }
  mutable SharedReactive<int> cachedLevel_;
  mutable std::string cachedKey_;
};

// The design tool's root object while an object template is edited on its own; never part of a
// saved key.
inline constexpr const char* kTemplateEditingRootName = "Template Editing Root";
