// The fake game's body, called by the small launcher that reserves the game's image.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/process/AddressLookup.h"
#include "sim/process/CombatSteps.h"
#include "sim/process/CrashReport.h"
#include "sim/process/GameImage.h"
#include "sim/process/ScenarioRun.h"
#include "sim/scenario/Scenario.h"
#include "sim/scenario/ScenarioLimits.h"
#include "sim/scenario/ScenarioText.h"

namespace {

// --fault-while-reading faults on purpose as the file is read, and --fault-after-delivery once
// a combat event is delivered, to show the crash report. The
// file - is standard input, for names that Windows cannot open (with ? or " in them, say);
// --name gives the name that the messages and the report show. --lookup names offsets into the
// plugin's DLL as a crash there would be reported, for holding the report against other tools.
constexpr const char* kUsage =
    "usage: FakeGame.exe [--plugin PATH] [--fault-while-reading] [--fault-after-delivery] "
    "[--name NAME] [--] SCENARIO.toml|-\n"
    "       FakeGame.exe [--plugin PATH] --lookup  < OFFSETS\n";

struct Command {
  std::string plugin = "Velkarn.dll";
  std::wstring file;
  std::wstring name;
  bool fault = false;
  bool faultAfterDelivery = false;
  bool lookup = false;
};

std::string Utf8(const std::wstring& text) {
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, 0);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// The command line as typed: the narrow one that the C run-time hands main is in the ANSI code
// page, with ? for every character outside it.
std::vector<std::wstring> WideArguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (list == nullptr) return arguments;
  arguments.assign(list, list + count);
  LocalFree(list);
  return arguments;
}

bool ReadCommand(const std::vector<std::wstring>& arguments, Command& command) {
  bool options = true;
  bool haveFile = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    const bool last = i + 1 == arguments.size();
    if (options && argument == L"--plugin" && !last) {
      command.plugin = Utf8(arguments[++i]);
    } else if (options && argument == L"--name" && !last) {
      command.name = arguments[++i];
    } else if (options && argument == L"--fault-while-reading") {
      command.fault = true;
    } else if (options && argument == L"--fault-after-delivery") {
      command.faultAfterDelivery = true;
    } else if (options && argument == L"--lookup") {
      command.lookup = true;
    } else if (options && argument == L"--") {
      options = false;
    } else if (haveFile || argument.empty() ||
               (options && argument[0] == L'-' && argument != L"-")) {
      return false;
    } else {
      command.file = argument;
      haveFile = true;
    }
  }
  if (command.name.empty()) command.name = command.file == L"-" ? L"standard input" : command.file;
  return command.lookup ? !haveFile && !command.fault && !command.faultAfterDelivery : haveFile;
}

// Reads the first `most` bytes; the reason it cannot, or nothing.
std::string ReadStart(std::FILE* file, std::size_t most, std::string& text) {
  text.assign(most, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return std::ferror(file) ? "it cannot be read" : "";
}

std::string ReadStart(const std::wstring& path, std::size_t most, std::string& text) {
  if (path == L"-") {
    _setmode(_fileno(stdin), _O_BINARY);
    return ReadStart(stdin, most, text);
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return "it is a folder";
  }
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return std::strerror(errno);
  std::string why = ReadStart(file, most, text);
  std::fclose(file);
  return why;
}

}  // namespace

extern "C" __declspec(dllexport) int FakeGameMain(int, char**) {
  sim::game::InstallCrashReport();
  // Lines end in LF alone, as on the system that reads them: text mode would add a CR to each.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  Command command;
  if (!ReadCommand(WideArguments(), command)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (command.lookup) return sim::game::LookUpAddresses(command.plugin);
  sim::game::SetPluginFile(command.plugin.c_str());
  // Every name is shown as UTF-8, whatever the code page.
  const std::string name = Utf8(command.name);
  sim::game::NowDoing("reading the scenario file");
  if (command.fault) *static_cast<volatile int*>(nullptr) = 0;
  if (command.faultAfterDelivery) sim::game::FaultAfterDelivery();
  // One byte past the bound is enough to refuse the file.
  std::string text;
  if (std::string why = ReadStart(command.file, sim::game::limits::kFileBytes + 1, text);
      !why.empty()) {
    std::fprintf(stderr, "cannot open scenario file %s: %s\n",
                 sim::game::toml_read::Clipped(name, sim::game::limits::kFileNameBytes).c_str(),
                 why.c_str());
    return 2;
  }
  sim::game::Scenario scenario;
  std::string error;
  if (!sim::game::ReadScenarioText(name, text, scenario, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  sim::game::NowDoing("preparing the game's image");
  if (std::string problem = sim::game::PrepareGameImage(); !problem.empty()) {
    std::fprintf(stderr, "fake game: %s\n", problem.c_str());
    return 2;
  }
  return sim::game::RunScenario(scenario, command.plugin);
}
