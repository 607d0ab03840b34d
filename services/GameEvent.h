#pragma once
// A named event with loose parameters, and the queue that holds such events until the
// GameAnalyticsVS service is up.

#include <deque>
#include <functional>
#include <string>

#include "engine/services/ServiceLog.h"

struct GameEvent {
  std::string eventName;
  engine::services::ServiceJson eventParams = engine::services::ServiceJson::object();  // name -> any value

  explicit GameEvent(std::string name) : eventName(std::move(name)) {}
  GameEvent(std::string name, engine::services::ServiceJson params)
      : eventName(std::move(name)), eventParams(std::move(params)) {}
};

class EventQueue {
 public:
  void Enqueue(GameEvent gameEvent) { _queue.push_back(std::move(gameEvent)); }
  // Hands every queued event to `handle`, oldest first, until the queue is empty (events that
  // `handle` queues meanwhile included).
  void ProcessEventQueue(const std::function<void(const GameEvent&)>& handle);
  std::size_t Count() const { return _queue.size(); }

 private:
  std::deque<GameEvent> _queue;
};
