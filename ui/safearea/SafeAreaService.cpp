/*
 * Keeps the registered service as a plain, unowned pointer in the current engine's statics, so a
 * service must clear itself before it is destroyed.
 */
#include "ui/safearea/SafeAreaService.h"

#include "engine/core/Engine.h"

namespace Tools::SafeArea {

namespace {
struct Registered {
  ISafeAreaService* service = nullptr;
};
Registered& State() { return engine::Engine::Current().Statics<Registered>(); }
}  // namespace

void SafeAreaServiceLocator::RegisterSafeAreaService(ISafeAreaService* service) { State().service = service; }

ISafeAreaService* SafeAreaServiceLocator::GetSafeAreaService() { return State().service; }

}  // namespace Tools::SafeArea
