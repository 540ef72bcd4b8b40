// The fake game's body, called by the small launcher that reserves the game's image.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "sim/game/CrashReport.h"
#include "sim/game/GameImage.h"
#include "sim/game/Scenario.h"
#include "sim/game/ScenarioRun.h"

namespace {

// --fault-while-reading faults on purpose as the file is read, to show the crash report.
constexpr const char* kUsage =
    "usage: FakeGame.exe [--plugin PATH] [--fault-while-reading] SCENARIO.toml\n";

}  // namespace

extern "C" __declspec(dllexport) int FakeGameMain(int argc, char** argv) {
  sim::game::InstallCrashReport();
  // Lines end in LF alone, as on the system that reads them: text mode would add a CR to each.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::string plugin = "Velkarn.dll";
  std::string file;
  bool fault = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
      plugin = argv[++i];
    } else if (std::strcmp(argv[i], "--fault-while-reading") == 0) {
      fault = true;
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
  sim::game::NowDoing("reading the scenario file");
  if (fault) *static_cast<volatile int*>(nullptr) = 0;
  sim::game::Scenario scenario;
  std::string error;
  if (!sim::game::ReadScenario(file, scenario, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  sim::game::NowDoing("preparing the game's image");
  if (std::string problem = sim::game::PrepareGameImage(); !problem.empty()) {
    std::fprintf(stderr, "fake game: %s\n", problem.c_str());
    return 2;
  }
  return sim::game::RunScenario(scenario, plugin);
}
