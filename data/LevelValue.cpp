/*
 * Finds the shared value behind a saved integer's key and passes writes and subscriptions to it.
 * Reads come here only while nothing is cached or after the constID or name may have changed. The
 * text helpers build and rewrite keys.
 */
#include "data/LevelValue.h"

std::string LevelValue::Key() const { return constID_.empty() ? name() : constID_; }

engine::ReactiveProperty<int>& LevelValue::SharedOfCurrentKey() const {
  const std::string& key = constID_.empty() ? name() : constID_;
  if (!cachedLevel_ || cachedKey_ != key) {
    cachedLevel_ = GetLevelValue(key, defaultValue);
    cachedKey_ = key;
  }
  // Taken over even when the key came out equal, so that the next read passes the header's quick
  // check again.
  cachedConstIDVersion_ = constIDVersion_;
  cachedNameVersion_ = gameObject()->nameVersion();
  cachedRenames_ = engine::GameObject::renames();
  return *cachedLevel_;
}

void LevelValue::SetValue(int value) {
  const SharedReactive<int> level = Level();
  if (isUpOnly && level->Value() > value) value = level->Value();
  level->SetValue(value);
}

engine::Subscription LevelValue::Subscribe(std::function<void(int)> onNext, const engine::GameObject& tokenObject) const {
  return Level()->Subscribe([onNext = std::move(onNext)](const int& v) { onNext(v); }, tokenObject.destroyToken());
}

std::string LevelValue::ScenePath(const engine::GameObject& object) {
  std::string text;
  // Parents go in front: B under A gives "B/", then "A/B/".
  for (const engine::GameObject* o = &object; o; o = o->parent()) text = o->name() + "/" + text;
  while (!text.empty() && text.back() == '/') text.pop_back();
  const std::string root = std::string(kTemplateEditingRootName) + "/";
  for (auto at = text.find(root); at != std::string::npos; at = text.find(root)) text.erase(at, root.size());
  return text;
}

std::string LevelValue::ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string result;
  std::size_t start = 0;
  // The search resumes behind the replaced part, so a `to` that contains `from` is not replaced
  // again: "a" to "aa" turns "aba" into "aabaa".
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    result += text.substr(start, at - start) + to;
    start = at + from.size();
  }
  return result + text.substr(start);
}

void LevelValue::ReplacePath(const std::string& from, const std::string& to) { SetConstID(ReplaceAll(constID_, from, to)); }
