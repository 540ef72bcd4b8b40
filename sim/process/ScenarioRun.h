#pragma once
#include <string>

#include "sim/scenario/Scenario.h"

namespace sim::game {

// Runs the scenario's steps against the plugin DLL at `pluginPath` in this process, prints what
// the plugin did and how it compares with the expectations. Sinks are labelled sink1, sink2, ...
// in the order they first appear in an AddSink or RemoveSink call; dispatchers are named
// magic-effect and combat. Returns the exit status: 0 all met, 1 some not met, 2 the run could not
// be made, 3 the plugin crashed.
int RunScenario(const Scenario& scenario, const std::string& pluginPath);

}  // namespace sim::game
