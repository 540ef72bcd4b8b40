#pragma once
#include "host/Forms.h"

// The controller quest as the game's lookup gives it, or none while the plugin's file is not
// in the mod list. The id is cached; the form is looked up anew on every call.
TESForm* GetControllerQuest();
