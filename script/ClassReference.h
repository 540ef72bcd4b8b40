#pragma once
#include "host/Script.h"

// References on the script machine's class records, counted with interlocked operations.
void AddClassReference(ScriptClassInfo* classInfo);

// Gives back one reference; whoever drops the last destroys and frees the record. True when the
// record is gone.
bool ReleaseClassReference(ScriptClassInfo* classInfo);
