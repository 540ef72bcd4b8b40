/*
 * Defines the plugin's shared words, whose constant defaults need no start-up code.
 */
#include "plugin/PluginGlobals.h"

PluginGlobals gPluginGlobals;
