/*
 * Empties the queue, removing each event before `handle` sees it.
 */
#include "services/GameEvent.h"

void EventQueue::ProcessEventQueue(const std::function<void(const GameEvent&)>& handle) {
  while (!_queue.empty()) {
    const GameEvent next = std::move(_queue.front());
    _queue.pop_front();
    handle(next);
  }
}
