/*
 * Passes each trigger entry on to the designer-set ant; with none set, nothing happens.
 */
#include "colony/RefreshSystem.h"

#include "colony/Worker.h"

void RefreshSystem::Fields(engine::FieldVisitor& f) { f("ant", ant); }

void RefreshSystem::OnTriggerEnter(engine::Collider& other) {
  (void)other;  // whoever enters
  if (Worker* worker = ant.Get()) worker->ToRefresh();
}
