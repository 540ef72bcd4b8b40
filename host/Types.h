#pragma once
#include <cstdint>

using FormId = std::uint32_t;
using ModIndex = std::uint8_t;

constexpr ModIndex kModNotFound = 0xFF;

// Form type numbers the plugin hands to the script machine.
constexpr std::uint32_t kFormTypeActor = 62;
constexpr std::uint32_t kFormTypeEventTarget = 137;
