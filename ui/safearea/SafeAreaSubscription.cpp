/*
 * Binds one listener to the service the locator holds at that moment, and pairs the raw pointer
 * with a component handle to notice its destruction.
 */
#include "ui/safearea/SafeAreaSubscription.h"

#include <utility>

namespace Tools::SafeArea {

bool SafeAreaSubscription::Subscribe(std::function<void()> onChanged) {
  Unsubscribe();
  service_ = SafeAreaServiceLocator::GetSafeAreaService();
  if (!service_) return false;
  // Null for a service that is no component; its pointer is then returned without a liveness
  // check.
  auto* component = dynamic_cast<engine::Component*>(service_);
  ownedByComponent_ = component != nullptr;
  owner_ = engine::Handle<engine::Component>(component);
  connection_ = service_->OnSafeAreaChanged().AddScoped(std::move(onChanged));
  return true;
}

void SafeAreaSubscription::Unsubscribe() {
  connection_ = {};
  service_ = nullptr;
  owner_.Reset();
  ownedByComponent_ = false;
}

ISafeAreaService* SafeAreaSubscription::service() const {
  if (ownedByComponent_ && !owner_) return nullptr;
  return service_;
}

}  // namespace Tools::SafeArea
