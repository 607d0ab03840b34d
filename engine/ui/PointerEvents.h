#pragma once
// Pointer events: what a raycast hit, the state of one pointer, and the handler interfaces a
// component derives from (next to Component) to receive events.
//
// Pointer ids: touches use their finger id (0, 1, ...), the mouse uses -1.

#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;

struct RaycastResult {
  Handle<GameObject> gameObject;
  Handle<Canvas> canvas;
  int sortingOrder = 0;  // of the canvas it draws in
  int depth = 0;         // draw position inside that canvas (higher is on top)
  Vector2 screenPosition{0.0f};
  bool isValid() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
  int pointerId = -1;
  Vector2 position{0.0f};       // screen pixels
  Vector2 delta{0.0f};          // since the previous event of this pointer
  Vector2 pressPosition{0.0f};  // where the press began
  // The object that took the press (its down handler, or its click handler when it has none).
  Handle<GameObject> pointerPress;
  // What the press hit, handler or not.
  Handle<GameObject> rawPointerPress;
  // The object that will get (or gets) the drag events.
  Handle<GameObject> pointerDrag;
  // The topmost UI object under the pointer.
  Handle<GameObject> pointerEnter;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool pressed = false;
  bool dragging = false;
  // Cleared once the pointer moved beyond the drag threshold from the press.
  bool eligibleForClick = false;
  int clickCount = 0;
  float clickTime = 0.0f;         // unscaled time of the last press
  Handle<GameObject> lastPress;   // the press target of the previous press
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// Sent on press to the object that would be dragged, before any drag starts.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
