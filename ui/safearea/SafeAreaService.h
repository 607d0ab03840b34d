#pragma once
// The safe area as fractions of the screen (origin bottom-left), published by one service per
// scene and found through the locator. Each engine has its own locator.

#include "engine/device/Rect.h"
#include "engine/flow/Event.h"

namespace Tools::SafeArea {

class ISafeAreaService {
 public:
  virtual ~ISafeAreaService() = default;
  virtual engine::Rect GetNormalizedSafeArea() const = 0;
  // Raised whenever the area is computed again.
  virtual engine::Event<>& OnSafeAreaChanged() = 0;
};

namespace SafeAreaServiceLocator {
// Replaces the registered service; nullptr clears it.
void RegisterSafeAreaService(ISafeAreaService* service);
// The registered service, or nullptr.
ISafeAreaService* GetSafeAreaService();
}  // namespace SafeAreaServiceLocator

}  // namespace Tools::SafeArea
