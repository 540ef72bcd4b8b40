/*
 * Compiles toml11's stream parser here for other units to link against.
 */
#include "sim/game/TomlParser.h"

template toml::value toml::parse<toml::discard_comments, std::unordered_map, std::vector>(
    std::istream& is, const std::string& fname);
