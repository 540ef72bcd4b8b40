// Interned strings of the simulated machine: one copy of each text, kept for the process's life.
#include <atomic>
#include <chrono>

#include "sim/runtime/GameExceptions.h"
#include "sim/runtime/Operations.h"
#include "sim/script/ScriptState.h"

namespace sim::script {

const char* Intern(const char* text) {
  if (!text) return nullptr;
  State& s = TheState();
  Locked l(s.strings);
  return s.interned.emplace(text).first->c_str();
}

namespace {

// The process's first construction lingers before the string is in place, as a first interning
// in the game may take its time: callers on other threads that meet it then surely meet it.
void LingerOnTheFirstCall() {
  static std::atomic<bool> called{false};
  if (called.exchange(true)) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until) YieldThread();
}

// One of the constructions the scenario makes raise, if any is left.
bool TakeRaise() {
  std::atomic_ref<std::uint32_t> left(TheScript().faults().constructionRaises);
  std::uint32_t n = left.load();
  while (n > 0 && !left.compare_exchange_weak(n, n - 1)) {
  }
  return n > 0;
}

}  // namespace

}  // namespace sim::script

namespace sim {

FixedString* SIM_THISCALL ConstructFixedString(FixedString* self, const char* text) {
  script::Count(&ScriptCounts::constructFixedString,
                {ScriptOp::kConstructFixedString, self, 0, reinterpret_cast<std::uintptr_t>(text)});
  if (!text) script::Error("a fixed string constructed from no text");
  script::LingerOnTheFirstCall();
  if (script::TakeRaise()) RaiseGameException();
  script::SetText(self, script::Intern(text));
  return self;
}

}  // namespace sim
