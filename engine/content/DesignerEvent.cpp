/*
 * Runs the calls that content wired to an event, and checks their names when content is read. Both
 * look the name up in one map of actions, so an action must be registered before content naming it
 * is read.
 */
#include "engine/content/DesignerEvent.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The transparent std::less<> lets Find search by string_view without building a string.
std::map<std::string, DesignerActions::Action, std::less<>>& Registry() {
  static std::map<std::string, DesignerActions::Action, std::less<>> registry;
  return registry;
}
}  // namespace

void DesignerActions::Register(std::string name, Action action) { Registry()[std::move(name)] = std::move(action); }

const DesignerActions::Action* DesignerActions::Find(std::string_view name) {
  const auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

void DesignerEvent::Invoke() const {
  // A copy: a call may change this event's list.
  const std::vector<DesignerCall> designerCalls = calls;
  for (const DesignerCall& call : designerCalls) {
    GameObject* target = call.target.Get();
    if (!target) continue;
    const DesignerActions::Action* action = DesignerActions::Find(call.call);
    if (!action || !(*action)(*target)) {
      Log::WarningF("Designer call '{}' found nothing to call on '{}'", call.call, target->Path());
    }
  }
  // Named with its base, or this would call itself without end.
  Event<>::Invoke();
}

void FieldCodec<DesignerEvent>::Read(const Json& j, DesignerEvent& v, FieldReadContext& c) {
  FieldCodec<std::vector<DesignerCall>>::Read(j, v.calls, c);
  for (std::size_t i = 0; i < v.calls.size(); ++i) {
    if (!DesignerActions::Find(v.calls[i].call)) {
      // Not popped, since Fail throws; a bad second call is reported at [1].
      c.PushIndex(i);
      c.Fail("unknown designer call '" + v.calls[i].call + "'");
    }
  }
}

}  // namespace engine
