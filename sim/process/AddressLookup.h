#pragma once
// The crash report's naming of code addresses, asked for offsets of a module that is not
// loaded: the same functions and lines a crash at that offset would report.
#include <string>

namespace sim::game {

// Reads offsets into the module at `modulePath` from standard input, one a line in hex (0x
// optional), and prints for each the place as the crash report gives it:
// "Velkarn.dll+0x1eeb FUNCTION FILE:LINE, inlined in ...". Returns the exit status: 0, or 2
// when a line is no offset or the module cannot be read.
int LookUpAddresses(const std::string& modulePath);

}  // namespace sim::game
