#pragma once
// Pointer events as designer-facing callback lists. It handles every event type it supports,
// with or without entries, so it stops bubbling for all of them (an EventTrigger on an item
// inside a ScrollRect takes the drags away from the ScrollRect).

#include <vector>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/flow/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, InitializePotentialDrag, BeginDrag, Drag, EndDrag };

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  ENGINE_COMPONENT(EventTrigger)
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<PointerEventData&> callback;
  };
  // Every entry of the event's type runs, in list order.
  std::vector<Entry> triggers;

  // Adds an entry of that type with one callback.
  Connection AddListener(EventTriggerType type, std::function<void(PointerEventData&)> callback);

  void OnPointerDown(PointerEventData& eventData) override { Run(EventTriggerType::PointerDown, eventData); }
  void OnPointerUp(PointerEventData& eventData) override { Run(EventTriggerType::PointerUp, eventData); }
  void OnPointerClick(PointerEventData& eventData) override { Run(EventTriggerType::PointerClick, eventData); }
  void OnInitializePotentialDrag(PointerEventData& eventData) override {
    Run(EventTriggerType::InitializePotentialDrag, eventData);
  }
  void OnBeginDrag(PointerEventData& eventData) override { Run(EventTriggerType::BeginDrag, eventData); }
  void OnDrag(PointerEventData& eventData) override { Run(EventTriggerType::Drag, eventData); }
  void OnEndDrag(PointerEventData& eventData) override { Run(EventTriggerType::EndDrag, eventData); }

 private:
  void Run(EventTriggerType type, PointerEventData& eventData);
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::EventTriggerType, "PointerDown", "PointerUp", "PointerClick", "InitializePotentialDrag",
            "BeginDrag", "Drag", "EndDrag");
