// Interned strings of the simulated machine: one copy of each text, kept for the process's life.
#include "sim/Operations.h"
#include "sim/ScriptState.h"

namespace sim::script {

const char* Intern(const char* text) {
  if (!text) return nullptr;
  State& s = TheState();
  Locked l(s.strings);
  return s.interned.emplace(text).first->c_str();
}

}  // namespace sim::script

namespace sim {

FixedString* VK_THISCALL ConstructFixedString(FixedString* self, const char* text) {
  script::Count(&ScriptCounts::constructFixedString,
                {ScriptOp::kConstructFixedString, self, 0, reinterpret_cast<std::uintptr_t>(text)});
  if (!text) script::Error("a fixed string constructed from no text");
  self->data = script::Intern(text);
  return self;
}

}  // namespace sim
