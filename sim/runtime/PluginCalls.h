#pragma once
// The calls the simulated game makes into the plugin, marked on the calling thread while they
// run: loading and unloading its DLL, its entry points, and each slot of a record of the plugin's
// that the game calls (a sink's event operation, an arguments object's filling). A fault outside
// the plugin's DLL while one runs is of the plugin's making, such as a game function handed a bad
// pointer, and the crash report says so. Each mark lives in the caller's frame and names the mark
// it is inside of; a game exception that unwinds past marks leaves them for the frame that
// catches it to take off (GameExceptions.h).
namespace sim {

class PluginCall {
 public:
  PluginCall();
  ~PluginCall();
  PluginCall(const PluginCall&) = delete;
  PluginCall& operator=(const PluginCall&) = delete;

 private:
  const PluginCall* outer_;
};

// The innermost call into the plugin running on this thread, or none. It lies in the frame of
// the game's code that made the call: the plugin's frames of that call are below it on the stack.
const PluginCall* InnermostPluginCall();

// After an unwind that passed over marks: `innermost` is this thread's innermost call again.
void ResumePluginCallsAt(const PluginCall* innermost);

}  // namespace sim
