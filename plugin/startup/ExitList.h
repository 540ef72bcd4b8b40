#pragma once

// The functions registered for the DLL's unload (static objects' destructors, through atexit),
// run last registered first.
void RunExitList();
