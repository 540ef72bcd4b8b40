#pragma once
// The fake game's report of its own end by a crash, an abort or an exception nobody caught: what
// happened and what the fake game was doing, in one line of bounded length on standard error. A
// crash is placed as the game's crash loggers place it: the module and offset, then the
// functions and source lines of the module's debug information (inlined ones first), or the
// bare address outside every module. Installed first thing, so that reading the scenario file is
// covered too.
//
// Whose fault it is decides the exit status. The plugin's (kPluginCrashed): a fault at an address
// of the plugin's module, and a fault anywhere else while a call into the plugin runs on the
// thread (PluginCalls.h), such as a game function faulting on a bad pointer the plugin handed it;
// that line names the plugin's frame that made the call as well. Every other end of this kind, in
// the fake game's own code, a library or outside every module, a game exception nobody caught
// included, is the fake game's (kToolFaulted), and its line says so.
namespace sim::game {

constexpr int kPluginCrashed = 3;
constexpr int kToolFaulted = 4;

void InstallCrashReport();
// The plugin's DLL, by its path: faults in the module of that file name are the plugin's, from
// its start-up as it loads to its last exit-time destructor.
void SetPluginFile(const char* path);
// Called once after a crash, before the crash line: tells on standard output what the run had
// done so far. None: nothing is told.
void SetRunSoFar(void (*tell)());
// What the fake game is doing from now on: "reading the scenario file", "the combat step at
// line 12". Kept to a fixed length.
void NowDoing(const char* what);
void NowDoingStep(const char* step, unsigned line);

}  // namespace sim::game
