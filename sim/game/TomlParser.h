#pragma once
// toml11 with its parser built once, in TomlParser.cpp: the parser is most of what toml11 costs a
// translation unit, and every reader of a scenario's TOML would otherwise build its own.
#include <istream>
#include <string>
#include <toml.hpp>

extern template toml::value toml::parse<toml::discard_comments, std::unordered_map, std::vector>(
    std::istream& is, const std::string& fname);
