#pragma once
// What a responder keeps of the service it found: the service, a way to tell that it is gone
// (when it is a component, such as the scene's manager), and its change subscription.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/flow/Event.h"
#include "ui/safearea/SafeAreaService.h"

namespace Tools::SafeArea {

class SafeAreaSubscription {
 public:
  // Takes the locator's service and subscribes `onChanged`; false when there is none.
  bool Subscribe(std::function<void()> onChanged);
  void Unsubscribe();
  // The service while it lives, else nullptr.
  ISafeAreaService* service() const;

 private:
  ISafeAreaService* service_ = nullptr;
  engine::Handle<engine::Component> owner_;
  bool ownedByComponent_ = false;
  engine::ScopedConnection connection_;
};

}  // namespace Tools::SafeArea
