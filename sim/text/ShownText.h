#pragma once
// Text from a scenario file or from the plugin as the fake game prints it: on one line, every
// character that would not show as itself escaped as a TOML basic string writes it, so that no
// name can move the cursor, clear the screen, hide, or print a line of its own.
#include <cstddef>
#include <string>
#include <string_view>

namespace sim::game {

// The text with \ and " as \\ and \", the C0 and C1 controls and DEL as \b \t \n \f \r or \u00XX,
// invisible characters (format and bidi controls such as U+200B and U+202E, line and paragraph
// separators, variation selectors, fillers) and non-characters as \uXXXX or \UXXXXXXXX, and each
// byte that is not UTF-8 as \xXX. Every other character is kept as it is.
std::string Shown(std::string_view text);
// The same, at most `most` bytes of it, cut before a whole escape or character and then ended
// by "...".
std::string Shown(std::string_view text, std::size_t most);
// A line of text (of the file, of the plugin's log) or a path, to be read as written: escaped
// the same way, but \ and " kept as they are.
std::string ShownAsWritten(std::string_view text, std::size_t most = std::string::npos);

}  // namespace sim::game
