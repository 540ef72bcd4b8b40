/*
 * Checks the object that carries an actor and a number as the arguments of a script event. When an
 * event is queued, the registry calls back into it, and FillArguments resizes the list to two,
 * packs the actor into value 0 and writes the integer into value 1. The tests read the simulated
 * machine's record of calls to check that order, and its lock counts to check that references are
 * given back.
 */
#include "ScriptFixture.h"
#include "script/NativeArguments2.h"
#include "sim/runtime/Operations.h"

namespace {

using NativeArgumentsTest = ScriptTest;

// The registry has the object fill its list through slot 1 during QueueEvent.
TEST_F(NativeArgumentsTest, QueuedEventCarriesTheActorsObjectAndTheNumber) {
  ScriptObject* object = script().AddObject(&actor, 1);
  FixedString name;
  sim::ConstructFixedString(&name, "VK_OnCombat");
  const NativeArguments2<Actor*, unsigned long> args(&actor, 1);

  QueueEvent(registry(), 0x1234, &name, &args);

  const auto events = script().Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "VK_OnCombat");
  EXPECT_TRUE(events[0].filled);
  ASSERT_EQ(events[0].values.size(), 2u);
  EXPECT_EQ(events[0].values[0].type, script().ObjectType());
  EXPECT_EQ(events[0].values[0].object, object);
  EXPECT_EQ(events[0].values[0].native, &actor);
  EXPECT_EQ(events[0].values[1].type, ScriptType::kInt);
  EXPECT_EQ(events[0].values[1].data, 1u);
  // The count is back at the test's own lock: what the list added went away with its values.
  EXPECT_EQ(object->lockWord, 1u) << "the list's values were released";
  script().Unlock(object);
  ExpectBalanced();
}

TEST_F(NativeArgumentsTest, NumberPassesUnchangedAndNoneActorGivesNone) {
  // The upper values would show a sign change or a clamp: 0xFFFFFFFF has to come back with the
  // same bits.
  for (const unsigned long number : {0ul, 1ul, 0x7FFFFFFFul, 0xFFFFFFFFul}) {
    SCOPED_TRACE(number);
    sim::ArgList list;
    const NativeArguments2<Actor*, unsigned long> args(nullptr, number);

    EXPECT_TRUE(args.FillArguments(list.get()));

    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].type, ScriptType::kNone);
    EXPECT_EQ(list[0].data, 0u);
    EXPECT_EQ(list[1].type, ScriptType::kInt);
    EXPECT_EQ(list[1].data, number);
  }
}

// Resized to 2 before anything is written (the machine moves the values when it resizes), value 0
// before value 1, and the value that value 1 held destroyed before the integer goes in.
TEST_F(NativeArgumentsTest, FillsInOrderIntoTheResizedList) {
  ScriptObject* previous = script().AddObject(&otherActor, 1);
  sim::ArgList list(2);
  // Gives value 1 a reference to lose: writing the integer straight over it would leave the
  // object's count one too high.
  script().Hold(&list[1], previous);
  const NativeArguments2<Actor*, unsigned long> args(&actor, 7);

  EXPECT_TRUE(args.FillArguments(list.get()));

  const auto calls = script().Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].op, sim::ScriptOp::kResizeArgList);
  EXPECT_EQ(calls[0].self, list.get());
  EXPECT_EQ(calls[0].arg, 2u);
  // Finds the first destroy of a given slot. Its place in the call record stands for the moment
  // that slot was written.
  const auto destroyOf = [&](const ScriptValue* value) {
    return std::find_if(calls.begin(), calls.end(), [value](const sim::ScriptCall& c) {
      return c.op == sim::ScriptOp::kDestroyValue && c.self == value;
    });
  };
  const auto firstDestroy = destroyOf(&list[0]);
  const auto secondDestroy = destroyOf(&list[1]);
  ASSERT_NE(secondDestroy, calls.end());
  EXPECT_LT(firstDestroy, secondDestroy);
  // Packing value 0 makes calls of other kinds, so if only destroys follow value 1's, the packing
  // had already ended.
  EXPECT_TRUE(std::none_of(secondDestroy + 1, calls.end(), [](const sim::ScriptCall& c) {
    return c.op != sim::ScriptOp::kDestroyValue;
  })) << "value 0 was done before value 1";
  EXPECT_EQ(previous->lockWord, 1u);
  EXPECT_EQ(list[1].type, ScriptType::kInt);
  EXPECT_EQ(list[1].data, 7u);
  EXPECT_EQ(list[0].data, Word(script().ObjectFor(&actor)));
  script().Unlock(previous);
}

// With room for 0 values nothing is packed; with room for 1 the actor is packed and the number
// left out. The fill reports success in both cases.
struct ShortCase {
  std::uint32_t room;
  std::uint32_t packs;  // class lookups: value 0 was packed
};

// The machine's values sit in an array of exactly their number: a write past them is caught by
// the address checker.
TEST_F(NativeArgumentsTest, ShortListGetsOnlyTheValuesItHas) {
  for (const ShortCase c : {ShortCase{0, 0}, ShortCase{1, 1}}) {
    SCOPED_TRACE(c.room);
    script().Reset();
    script().faults().argListRoom = c.room;
    const NativeArguments2<Actor*, unsigned long> args(&actor, 9);
    {
      sim::ArgList list;

      EXPECT_TRUE(args.FillArguments(list.get()));

      EXPECT_EQ(list.size(), c.room);
      EXPECT_EQ(script().Counts().getClassForType, c.packs);
    }
    EXPECT_EQ(script().Balances().liveObjects, 0u);
  }
}

}  // namespace
