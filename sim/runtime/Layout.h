#pragma once
// The game's records as runtime 1.9.32.0 lays them out, in the simulated game's own words: the
// byte offsets of the fields the plugin reads or writes, and the size the game gives each record.
// The world, the script machine and the extender write and read their records through this table
// alone, never through the plugin's structs, so that an offset wrong on one side shows as a
// disagreement.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sim::layout {

namespace form {
constexpr std::size_t kFormId = 0x0C;
constexpr std::size_t kSize = 0x20;
}  // namespace form

namespace actor {
constexpr std::size_t kBaseForm = 0x24;
// The added-form list: allocation word (bit 31: the one element kept in the data word), data
// word, element count.
constexpr std::size_t kAddedAllocation = 0xFC;
constexpr std::size_t kAddedData = 0x100;
constexpr std::size_t kAddedCount = 0x104;
constexpr std::size_t kSize = 0x110;
constexpr std::uint32_t kSingleElement = 0x80000000;
}  // namespace actor

namespace npc {
constexpr std::size_t kRace = 0xC4;
constexpr std::size_t kSize = 0xD0;
}  // namespace npc

// A race record of the world keeps its keyword component at kKeywords; the plugin finds it only
// through the run-time cast.
namespace race {
constexpr std::size_t kKeywords = 0x10;
constexpr std::size_t kSize = 0x20;
}  // namespace race

namespace keywords {
constexpr std::size_t kArray = 0x04;
constexpr std::size_t kCount = 0x08;
}  // namespace keywords

namespace quest {
constexpr std::size_t kAliases = 0x30;
constexpr std::size_t kAliasCount = 0x38;
constexpr std::size_t kFlags = 0x80;  // 16 bits
constexpr std::size_t kState = 0x148;
constexpr std::size_t kSize = 0x150;
constexpr std::uint16_t kRunning = 0x0001;
constexpr std::uint16_t kStopping = 0x0080;
}  // namespace quest

namespace alias {
constexpr std::size_t kSize = 0x20;
}  // namespace alias

namespace mod_entry {
constexpr std::size_t kName = 0x20;
constexpr std::size_t kNameBytes = 0x104;
constexpr std::size_t kSize = kName + kNameBytes;
}  // namespace mod_entry

namespace mod_node {
constexpr std::size_t kEntry = 0x00;
constexpr std::size_t kNext = 0x04;
constexpr std::size_t kSize = 0x08;
}  // namespace mod_node

namespace data_handler {
constexpr std::size_t kFirstNode = 0x694;  // the first node, stored in place
constexpr std::size_t kSize = kFirstNode + mod_node::kSize;
}  // namespace data_handler

namespace combat_event {
constexpr std::size_t kSource = 0x00;
constexpr std::size_t kTarget = 0x04;
constexpr std::size_t kState = 0x08;
constexpr std::size_t kSize = 0x0C;
}  // namespace combat_event

namespace script_value {
constexpr std::size_t kType = 0x0;
constexpr std::size_t kData = 0x4;
constexpr std::size_t kSize = 0x8;
}  // namespace script_value

// The game's interned string: one word, the address of the shared text.
namespace fixed_string {
constexpr std::size_t kText = 0x0;
constexpr std::size_t kSize = 0x4;
}  // namespace fixed_string

namespace class_info {
constexpr std::size_t kRefCount = 0x0;
constexpr std::size_t kName = 0x4;  // a fixed string, in place
constexpr std::size_t kSize = 0x8;
}  // namespace class_info

namespace script_object {
constexpr std::size_t kClass = 0x04;
constexpr std::size_t kHandleLow = 0x10;
constexpr std::size_t kHandleHigh = 0x14;
constexpr std::size_t kLockWord = 0x18;
constexpr std::size_t kSize = 0x20;
constexpr std::uint32_t kBusy = 0x80000000;
}  // namespace script_object

namespace arg_list {
constexpr std::size_t kValues = 0x4;
constexpr std::size_t kCount = 0xC;
constexpr std::size_t kSize = 0x10;
}  // namespace arg_list

namespace script_machine {
constexpr std::size_t kRegistry = 0x100;
constexpr std::size_t kSize = kRegistry + 4;
}  // namespace script_machine

// The script extender's records: the interface it hands to both entry points, and the
// descriptor the query entry point fills.
namespace extender_interface {
constexpr std::size_t kRuntimeVersion = 0x04;
constexpr std::size_t kIsEditor = 0x0C;
constexpr std::size_t kGetPluginHandle = 0x14;
constexpr std::size_t kSize = 0x18;
}  // namespace extender_interface

namespace plugin_descriptor {
constexpr std::size_t kInfoVersion = 0x00;
constexpr std::size_t kName = 0x04;
constexpr std::size_t kVersion = 0x08;
constexpr std::size_t kSize = 0x0C;
}  // namespace plugin_descriptor

// A field of a record, read or written in place whatever the record's alignment.
template <class T = std::uint32_t>
T Read(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
  return value;
}

template <class T>
void Write(void* record, std::size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

// A pointer field: 32 bits in the game's process.
inline void* ReadPointer(const void* record, std::size_t offset) {
  return reinterpret_cast<void*>(Read<std::uintptr_t>(record, offset));
}

inline void WritePointer(void* record, std::size_t offset, const void* pointer) {
  Write(record, offset, reinterpret_cast<std::uintptr_t>(pointer));
}

}  // namespace sim::layout
