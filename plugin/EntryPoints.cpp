/*
 * Answers the script extender's two calls: the query opens the log, describes the plugin and
 * accepts or refuses the host, and the load registers the setup sink for magic effect events. The
 * query has to come first, as it opens the log and stores the handle that the load prints.
 */
#include "plugin/EntryPoints.h"

#include <shlobj.h>

#include "events/SetupSink.h"
#include "host/RuntimeBinding.h"
#include "log/IDebugLog.h"
#include "plugin/LogMessage.h"
#include "plugin/PluginGlobals.h"

namespace {
// Begins with a separator because it is appended directly to the folder's path.
constexpr const char* kLogPath = "\\My Games\\Skyrim\\SKSE\\Velkarn.log";
constexpr const char* kDisplayName = "velkarn plugin";
constexpr std::uint32_t kInfoVersion = 1;
constexpr std::uint32_t kPluginVersion = 1;

// The three numbers a runtime word prints as: bits 31-24, 23-16 and 15-8.
int VersionByte(std::uint32_t runtimeVersion, unsigned shift) {
  return static_cast<int>((runtimeVersion >> shift) & 0xFF);
}
}  // namespace

bool SKSEPlugin_Query(const ExtenderInterface* skse, PluginDescriptor* info) {
  gDebugLog.OpenInShellFolder(CSIDL_PERSONAL, kLogPath);
  LogMessage("Velkarn.dll");

  // Filled in before the checks, so a refusing query still leaves a complete description.
  info->infoVersion = kInfoVersion;
  info->name = kDisplayName;
  info->version = kPluginVersion;
  gPluginGlobals.pluginHandle = skse->GetPluginHandle();

  if (skse->isEditor != 0) {
    LogMessage("loaded in editor, marking as incompatible");
    return false;
  }
  const std::uint32_t runtime = skse->runtimeVersion;
  // A word of 0x01092000 gives 1, 9 and 32 for the three shifts.
  const int major = VersionByte(runtime, 24);
  const int minor = VersionByte(runtime, 16);
  const int build = VersionByte(runtime, 8);
  // The shipped table holds fixed addresses of a single runtime, so only an exact match is
  // accepted.
  if (runtime != kRuntime_1_9_32_0) {
    LogMessage("unsupported runtime version 1.%d.%d.%d", major, minor, build);
    return false;
  }
  LogMessage("skyrim runtime version: 1.%d.%d.%d ... OK !", major, minor, build);
  return true;
}

bool SKSEPlugin_Load(const ExtenderInterface*) {
  LogMessage("loaded (handle:%08X)", gPluginGlobals.pluginHandle);
  gRuntime.AddSink(gRuntime.magicEffectDispatcher, &TheSetupSink());
  return true;
}
