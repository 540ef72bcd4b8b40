/*
 * Turns hex offsets from standard input into printed code places, using the symbols of one module
 * loaded once for the whole run. A line that is no offset ends the run with 2, after the lines
 * before it have been answered.
 */
#include "sim/process/AddressLookup.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/process/CodePlace.h"

namespace sim::game {
namespace {

bool ReadOffset(const char* text, std::uintptr_t& offset) {
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  // At most 8 digits, so the value fits 32 bits; "0x" alone leaves nothing and is refused.
  if (std::strspn(text, "0123456789abcdefABCDEF") != std::strlen(text) || !*text ||
      std::strlen(text) > 8) {
    return false;
  }
  offset = std::strtoul(text, nullptr, 16);
  return true;
}

}  // namespace

int LookUpAddresses(const std::string& modulePath) {
  const char* name = modulePath.c_str();
  for (const char* c = name; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  // With base 0 the debug-help library picks the base, so offsets are added to Base() below.
  const ModuleSymbols symbols(modulePath.c_str(), 0);
  if (symbols.Base() == 0) {
    std::fprintf(stderr, "fake game: cannot read the module %s\n", modulePath.c_str());
    return 2;
  }
  char text[64];
  while (std::fgets(text, sizeof text, stdin)) {
    text[std::strcspn(text, "\r\n")] = '\0';
    std::uintptr_t offset = 0;
    if (!ReadOffset(text, offset)) {
      std::fprintf(stderr, "fake game: not an offset in hex: %s\n", text);
      return 2;
    }
    FixedLine line;
    line.Add("%s+0x%x", name, static_cast<unsigned>(offset));
    if (!symbols.AddFrames(line, symbols.Base() + offset)) line.Add(" (no symbols)");
    std::printf("%s\n", line.text);
  }
  return 0;
}

}  // namespace sim::game
