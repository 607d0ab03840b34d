/*
 * Stores callbacks as typed entries and, when an event arrives, invokes the entries of its type in
 * list order.
 */
#include "engine/ui/EventTrigger.h"

namespace engine::ui {

Connection EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> callback) {
  Entry entry;
  entry.eventID = type;
  // Each call appends its own entry, even when one of that type exists.
  triggers.push_back(std::move(entry));
  return triggers.back().callback.Add(std::move(callback));
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& eventData) {
  // By index: a callback may add entries.
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(eventData);
  }
}

}  // namespace engine::ui
