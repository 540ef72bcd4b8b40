// Placeholder entry points.
#include "plugin/EntryPoints.h"

bool SKSEPlugin_Query(const ExtenderInterface*, PluginDescriptor*) { return false; }
bool SKSEPlugin_Load(const ExtenderInterface*) { return true; }
