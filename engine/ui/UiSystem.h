#pragma once
// The UI's per-engine state: which canvases, rects, layout controllers and event systems are
// enabled, and the frame hooks that keep layouts current and hand pointer input to the UI.
//
// Frame points: in the physics phase (before starts and updates) layouts that changed are rebuilt,
// rects are placed (when anything they depend on changed), and the pointer input injected since the last frame is dispatched, so the
// game's Updates already see its effects. At the end of the frame layouts and rects are brought
// up to date again for whatever drew or reads them next.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/PlacementWatch.h"

namespace engine {
class Component;
}

namespace engine::ui {

class Canvas;
class EventSystem;
class RectTransform;

// Components listed while enabled, in the order they were enabled.
template <class T>
class EnabledList {
 public:
  void Add(T* item) {
    Remove(item);
    items_.emplace_back(item);
  }
  void Remove(T* item) {
    const Handle<T> handle(item);
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const Handle<T>& h) { return h == handle || !h; }),
                 items_.end());
  }
  // Visits the live items of a snapshot, so the visit may enable or disable others.
  void ForEach(const std::function<void(T&)>& visit) const {
    const std::vector<Handle<T>> snapshot = items_;
    for (const Handle<T>& h : snapshot) {
      if (T* item = h.Get()) visit(*item);
    }
  }
  // Visits the live items in place: the visit must not enable or disable any.
  template <class Visit>
  void ForEachLive(Visit&& visit) const {
    for (const Handle<T>& h : items_) {
      if (T* item = h.Get()) visit(*item);
    }
  }
  // The last live item that `accept` takes, or null.
  template <class Accept>
  T* FindLast(Accept&& accept) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (T* item = it->Get(); item && accept(*item)) return item;
    }
    return nullptr;
  }
  std::vector<T*> Items() const {
    std::vector<T*> out;
    for (const Handle<T>& h : items_) {
      if (T* item = h.Get()) out.push_back(item);
    }
    return out;
  }

 private:
  std::vector<Handle<T>> items_;
};

class UiSystem {
 public:
  UiSystem();
  // The current engine's.
  static UiSystem& Get();

  EnabledList<Canvas> canvases;
  EnabledList<RectTransform> rects;
  EnabledList<Component> layoutControllers;
  EnabledList<EventSystem> eventSystems;  // the last one is current
  PlacementWatch placement;
};

}  // namespace engine::ui
