// The fake game's body, called by the small launcher that reserves the game's image.
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/game/GameImage.h"
#include "sim/game/Scenario.h"
#include "sim/game/ScenarioRun.h"

namespace {

constexpr const char* kUsage = "usage: FakeGame.exe [--plugin PATH] SCENARIO.toml\n";

}  // namespace

extern "C" __declspec(dllexport) int FakeGameMain(int argc, char** argv) {
  std::string plugin = "Velkarn.dll";
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
      plugin = argv[++i];
    } else if (file.empty() && argv[i][0] != '-') {
      file = argv[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (file.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  sim::game::Scenario scenario;
  std::string error;
  if (!sim::game::ReadScenario(file, scenario, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (std::string problem = sim::game::PrepareGameImage(); !problem.empty()) {
    std::fprintf(stderr, "fake game: %s\n", problem.c_str());
    return 2;
  }
  return sim::game::RunScenario(scenario, plugin);
}
