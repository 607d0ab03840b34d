#include "engine/core/Component.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/Engine.h"

namespace engine {

void Component::SetEnabled(bool value) { Engine::Current().lifecycle().SetEnabled(*this, value); }

void Component::SetUpdatePaused(bool paused) {
  if (paused == updatePaused_) return;
  updatePaused_ = paused;
  Engine::Current().lifecycle().SetUpdatePaused(*this, paused);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

std::uint32_t detail::ClassNumberOf(const std::type_info& type) {
  // By type_info object: a class seen through two of them (one per shared library) gets two
  // numbers, which only costs a second dynamic_cast.
  static std::unordered_map<const std::type_info*, std::uint32_t> numbers;
  return numbers.try_emplace(&type, static_cast<std::uint32_t>(numbers.size())).first->second;
}

namespace {
std::unordered_map<std::string, const ComponentType*>& Registry() {
  static std::unordered_map<std::string, const ComponentType*> registry;
  return registry;
}
}  // namespace

void ComponentTypes::Register(const ComponentType& type) { Registry()[type.name] = &type; }

const ComponentType* ComponentTypes::Find(std::string_view name) {
  const auto it = Registry().find(std::string(name));
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace engine
