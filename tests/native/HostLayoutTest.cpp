/*
 * Checks that the plugin's record declarations and the simulated game's layout table describe the
 * same memory, since each side reads what the other writes through its own description. One test
 * calls a sink through its table slot and looks at what arrives; the other compares offsets, sizes
 * and two constants. The tests share no state and need no world or installed plugin. A field that
 * the plugin starts to read needs a row in the table here, or its offset goes unchecked.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "host/Events.h"
#include "host/ExtenderInterface.h"
#include "host/Forms.h"
#include "host/ModList.h"
#include "host/Script.h"
#include "sim/runtime/Conventions.h"
#include "sim/runtime/Layout.h"

namespace {

namespace L = sim::layout;

// Keeps what arrived and does nothing else with it. The pointers are held as void because the test
// compares addresses and reads nothing through them.
struct Sink final : BSTEventSink<TESCombatEvent> {
  VK_THISCALL std::uint32_t HandleEvent(const TESCombatEvent* e,
                                        EventDispatcher<TESCombatEvent>* d) override {
    self = this;
    event = e;
    dispatcher = d;
    // A result other than zero, so that the caller can tell it came back from this body.
    return 7;
  }
  const void* self = nullptr;
  const void* event = nullptr;
  const void* dispatcher = nullptr;
};

// The dispatcher finds the operation in slot 1 of a sink's table and calls it as the game does:
// the sink in ECX, the event and the dispatcher on the stack.
TEST(HostLayout, SinkOperationIsSlotOneAndThiscall) {
  Sink sink;
  const TESCombatEvent event{};
  // Only its address matters: the sink stores the pointer without reading through it, so an int
  // can take the dispatcher's place.
  int dispatcher = 0;
  // The call goes by slot number and not by the method's name, so it depends on the table's order
  // as well as on the convention. The three addresses differ, so the checks below would show
  // arguments that were swapped or shifted by one word.
  EXPECT_EQ(sim::CallSlotOf<std::uint32_t>(&sink, 1, &event, &dispatcher), 7u);
  EXPECT_EQ(sink.self, &sink);
  EXPECT_EQ(sink.event, &event);
  EXPECT_EQ(sink.dispatcher, &dispatcher);
}

// One row of the comparison: the same field's offset as each side has it, counted in bytes from
// the start of the outermost record.
struct Field {
  const char* name;
  std::size_t plugin;  // where the plugin's record puts it
  std::size_t game;    // where the simulated game's table puts it
};

// Each offset the plugin reads, as its records declare it, is where the simulated game writes.
TEST(HostLayout, PluginRecordsMatchTheSimulatedGamesTable) {
  // The added-form list is a record inside Actor, while the game's table counts from the start of
  // the actor. Its rows therefore add two offsets: a list at 0x40 with a field at 4 within it
  // would have to match 0x44.
  const Field fields[] = {
      {"TESForm.formId", offsetof(TESForm, formId), L::form::kFormId},
      {"Actor.baseForm", offsetof(Actor, baseForm), L::actor::kBaseForm},
      {"Actor.addedForms.allocation",
       offsetof(Actor, addedForms) + offsetof(AddedFormList, allocation),
       L::actor::kAddedAllocation},
      {"Actor.addedForms.data", offsetof(Actor, addedForms) + offsetof(AddedFormList, data),
       L::actor::kAddedData},
      {"Actor.addedForms.count", offsetof(Actor, addedForms) + offsetof(AddedFormList, count),
       L::actor::kAddedCount},
      {"TESNPC.race", offsetof(TESNPC, race), L::npc::kRace},
      {"BGSKeywordForm.keywords", offsetof(BGSKeywordForm, keywords), L::keywords::kArray},
      {"BGSKeywordForm.count", offsetof(BGSKeywordForm, count), L::keywords::kCount},
      {"TESQuest.aliases", offsetof(TESQuest, aliases), L::quest::kAliases},
      {"TESQuest.aliasCount", offsetof(TESQuest, aliasCount), L::quest::kAliasCount},
      {"TESQuest.flags", offsetof(TESQuest, flags), L::quest::kFlags},
      {"TESQuest.state", offsetof(TESQuest, state), L::quest::kState},
      {"ModEntry.name", offsetof(ModEntry, name), L::mod_entry::kName},
      {"ModListNode.entry", offsetof(ModListNode, entry), L::mod_node::kEntry},
      {"ModListNode.next", offsetof(ModListNode, next), L::mod_node::kNext},
      {"DataHandler.modList", offsetof(DataHandler, modList), L::data_handler::kFirstNode},
      {"TESCombatEvent.source", offsetof(TESCombatEvent, source), L::combat_event::kSource},
      {"TESCombatEvent.state", offsetof(TESCombatEvent, state), L::combat_event::kState},
      {"ScriptValue.type", offsetof(ScriptValue, type), L::script_value::kType},
      {"ScriptValue.data", offsetof(ScriptValue, data), L::script_value::kData},
      {"FixedString.data", offsetof(FixedString, data), L::fixed_string::kText},
      {"ScriptClassInfo.refCount", offsetof(ScriptClassInfo, refCount), L::class_info::kRefCount},
      {"ScriptClassInfo.name", offsetof(ScriptClassInfo, name), L::class_info::kName},
      {"ScriptObject.classInfo", offsetof(ScriptObject, classInfo), L::script_object::kClass},
      {"ScriptObject.handleLow", offsetof(ScriptObject, handleLow), L::script_object::kHandleLow},
      {"ScriptObject.handleHigh", offsetof(ScriptObject, handleHigh),
       L::script_object::kHandleHigh},
      {"ScriptObject.lockWord", offsetof(ScriptObject, lockWord), L::script_object::kLockWord},
      {"ScriptArgList.values", offsetof(ScriptArgList, values), L::arg_list::kValues},
      {"ScriptArgList.count", offsetof(ScriptArgList, count), L::arg_list::kCount},
      {"ScriptMachine.registry", offsetof(ScriptMachine, registry), L::script_machine::kRegistry},
      {"ExtenderInterface.runtimeVersion", offsetof(ExtenderInterface, runtimeVersion),
       L::extender_interface::kRuntimeVersion},
      {"ExtenderInterface.isEditor", offsetof(ExtenderInterface, isEditor),
       L::extender_interface::kIsEditor},
      {"ExtenderInterface.GetPluginHandle", offsetof(ExtenderInterface, GetPluginHandle),
       L::extender_interface::kGetPluginHandle},
      {"PluginDescriptor.infoVersion", offsetof(PluginDescriptor, infoVersion),
       L::plugin_descriptor::kInfoVersion},
      {"PluginDescriptor.name", offsetof(PluginDescriptor, name), L::plugin_descriptor::kName},
      {"PluginDescriptor.version", offsetof(PluginDescriptor, version),
       L::plugin_descriptor::kVersion},
  };
  // EXPECT lets the loop go on after a mismatch, so one run names every row that differs.
  for (const Field& f : fields) EXPECT_EQ(f.plugin, f.game) << f.name;
  // The world's records hold every field the plugin reads.
  EXPECT_LE(sizeof(TESForm), L::form::kSize);
  // At most, not equal: the plugin's declaration may end after the last field it uses. If it were
  // larger than the table's size, its tail would lie outside the game's record.
  EXPECT_LE(sizeof(Actor), L::actor::kSize);
  EXPECT_LE(sizeof(TESNPC), L::npc::kSize);
  EXPECT_LE(sizeof(TESQuest), L::quest::kSize);
  EXPECT_LE(sizeof(ModEntry), L::mod_entry::kSize);
  EXPECT_LE(sizeof(DataHandler), L::data_handler::kSize);
  // Equality is needed where an index steps by the record's size. With a size off by one word,
  // value 0 would still read correctly and value 1 would not.
  EXPECT_EQ(sizeof(ScriptValue), L::script_value::kSize);  // values lie end to end
  EXPECT_EQ(sizeof(FixedString), L::fixed_string::kSize);
  EXPECT_LE(sizeof(ScriptClassInfo), L::class_info::kSize);
  EXPECT_LE(sizeof(ScriptObject), L::script_object::kSize);
  EXPECT_LE(sizeof(ScriptArgList), L::arg_list::kSize);
  EXPECT_LE(sizeof(ScriptMachine), L::script_machine::kSize);
  EXPECT_LE(sizeof(ExtenderInterface), L::extender_interface::kSize);
  // The extender's guard words start where the descriptor ends.
  EXPECT_EQ(sizeof(PluginDescriptor), L::plugin_descriptor::kSize);
  // The flag says that the list's data word is the form itself and not the address of an array. If
  // the two sides had different values, the one form would be taken for an array.
  EXPECT_EQ(kAddedFormListSingle, L::actor::kSingleElement);
  EXPECT_EQ(kLockBusy, L::script_object::kBusy);
}

}  // namespace
