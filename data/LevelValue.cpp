#include "data/LevelValue.h"

std::string LevelValue::Key() const { return constID.empty() ? name() : constID; }

void LevelValue::SetValue(int value) {
  const SharedReactive<int> level = Level();
  if (isUpOnly && level->Value() > value) value = level->Value();
  level->SetValue(value);
}

engine::Subscription LevelValue::Subscribe(std::function<void(int)> onNext, const engine::GameObject& tokenObject) const {
  return Level()->Subscribe([onNext = std::move(onNext)](const int& v) { onNext(v); }, tokenObject.destroyToken());
}

std::string LevelValue::Path() const {
  std::string text;
  for (const engine::GameObject* o = gameObject(); o; o = o->parent()) text = o->name() + "/" + text;
  while (!text.empty() && text.back() == '/') text.pop_back();
  const std::string root = std::string(kTemplateEditingRootName) + "/";
  for (auto at = text.find(root); at != std::string::npos; at = text.find(root)) text.erase(at, root.size());
  return text;
}

void LevelValue::ReplacePath(const std::string& from, const std::string& to) {
  if (from.empty()) return;
  std::string result;
  std::size_t start = 0;
  for (auto at = constID.find(from); at != std::string::npos; at = constID.find(from, start)) {
    result += constID.substr(start, at - start) + to;
    start = at + from.size();
  }
  constID = result + constID.substr(start);
}
