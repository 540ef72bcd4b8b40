/*
 * Links each thread's running plugin calls from inner to outer through outer_, so marks must end
 * in reverse order.
 */
#include "sim/runtime/PluginCalls.h"

namespace sim {
namespace {

thread_local const PluginCall* tInnermost = nullptr;

}  // namespace

PluginCall::PluginCall() : outer_(tInnermost) { tInnermost = this; }

PluginCall::~PluginCall() { tInnermost = outer_; }

const PluginCall* InnermostPluginCall() { return tInnermost; }

void ResumePluginCallsAt(const PluginCall* innermost) { tInnermost = innermost; }

}  // namespace sim
