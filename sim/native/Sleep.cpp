// Placeholder: the simulated machine's Sleep for native builds.
#include <windows.h>

extern "C" void Sleep(DWORD) {}
