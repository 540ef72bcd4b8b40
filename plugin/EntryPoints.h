/*
 * Declares the extender's two entry points with C linkage, which keeps C++ name mangling off them.
 */
#pragma once
#include "host/ExtenderInterface.h"

extern "C" {
bool SKSEPlugin_Query(const ExtenderInterface* skse, PluginDescriptor* info);
bool SKSEPlugin_Load(const ExtenderInterface* skse);
}
