#include "sim/scenario/Counters.h"

namespace sim::game {

const std::vector<Counter>& Counters() {
  using S = const ScriptCounts&;
  using W = const World::Seen&;
  static const std::vector<Counter> counters = {
      {"queue-event", [](S s, W) -> std::uint64_t { return s.queueEvent; }},
      {"construct-fixed-string", [](S s, W) -> std::uint64_t { return s.constructFixedString; }},
      {"get-class-for-type", [](S s, W) -> std::uint64_t { return s.getClassForType; }},
      {"find-script-object", [](S s, W) -> std::uint64_t { return s.findScriptObject; }},
      {"create-script-object", [](S s, W) -> std::uint64_t { return s.createScriptObject; }},
      {"bind-object", [](S s, W) -> std::uint64_t { return s.bindObject; }},
      {"create-handle", [](S s, W) -> std::uint64_t { return s.registryPolicy.createHandle; }},
      {"add-handle-ref", [](S s, W) -> std::uint64_t { return s.globalPolicy.addHandleRef; }},
      {"release-handle-ref",
       [](S s, W) -> std::uint64_t { return s.globalPolicy.releaseHandleRef; }},
      // Handle-reference calls on one handle that ran while another on it did. Telling only
      // while one script object stands for the handle: two objects of one actor, made by
      // events that met, each cross their own lock word.
      {"handle-ref-overlaps", [](S s, W) -> std::uint64_t { return s.handleRefOverlaps; }},
      {"destroy-script-object", [](S s, W) -> std::uint64_t { return s.destroyScriptObject; }},
      {"form-heap-free", [](S s, W) -> std::uint64_t { return s.formHeapFree; }},
      {"lookup-form-by-id", [](S, W w) -> std::uint64_t { return w.lookupCalls; }},
      {"runtime-dynamic-cast", [](S, W w) -> std::uint64_t { return w.castCalls; }},
  };
  return counters;
}

const Counter* FindCounter(const std::string& name) {
  for (const Counter& counter : Counters()) {
    if (name == counter.name) return &counter;
  }
  return nullptr;
}

}  // namespace sim::game
