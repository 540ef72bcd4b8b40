/*
 * Checks how an actor is packed into a script value. The packing clears the destination, looks up
 * the actor's class record, assigns the object type, and finds the actor's script object or
 * creates and binds one. It then stores the object with a lock of its own and drops the local
 * reference. The tests set faults in the simulated machine to stop this path at different steps,
 * then compare lock counts, handle references and live objects to show that nothing is left over.
 */
#include <optional>

#include "ScriptFixture.h"
#include "script/PackActorValue.h"

namespace {

using PackActorValueTest = ScriptTest;

TEST_F(PackActorValueTest, NoneActorClearsDestinationWithoutAskingTheRegistry) {
  // The destination starts out holding an object, so clearing it has to release a reference and
  // not just zero the fields.
  ScriptObject* held = script().AddObject(&otherActor, 1);
  ScriptValue destination{};
  script().Hold(&destination, held);

  PackActorValue(registry(), &destination, nullptr);

  EXPECT_EQ(destination.type, 0u);
  EXPECT_EQ(destination.data, 0u);
  EXPECT_EQ(held->lockWord, 1u) << "the value it held was destroyed first";
  EXPECT_EQ(script().Counts().RegistryAndPolicyCalls(), 0u);
  script().Unlock(held);
  ExpectBalanced();
}

TEST_F(PackActorValueTest, ExistingObjectIsStoredWithOneMoreLock) {
  ScriptObject* object = script().AddObject(&actor, 2);
  ScriptValue destination{};

  PackActorValue(registry(), &destination, &actor);

  EXPECT_EQ(destination.type, script().ObjectType());
  EXPECT_EQ(destination.data, Word(object));
  // From 2, finding the object adds a lock, storing it adds another, and dropping the local
  // reference takes one away, which leaves 3.
  EXPECT_EQ(object->lockWord, 3u);
  const sim::ScriptCounts counts = script().Counts();
  EXPECT_EQ(counts.createScriptObject, 0u);
  EXPECT_EQ(counts.bindObject, 0u);
  EXPECT_EQ(counts.getClassForType, 1u);
  EXPECT_EQ(counts.registryPolicy.createHandle, 1u);
  EXPECT_EQ(script().Balances().handleMismatches, 0u);

  script().Release(&destination);
  script().Unlock(object);
  script().Unlock(object);
  ExpectBalanced();
}

// Finding the object takes its count to the top, where the destination's lock is refused: the
// destination stays none, and the object loses only the finder's reference.
TEST_F(PackActorValueTest, LockRefusedAtTheTopCountLeavesDestinationNone) {
  ScriptObject* object = script().AddObject(&actor, kLockCountMax - 1);
  ScriptValue destination{};

  PackActorValue(registry(), &destination, &actor);

  EXPECT_EQ(destination.type, ScriptType::kNone);
  EXPECT_EQ(destination.data, 0u);
  // The count goes from max - 1 to max by the find and back by the local unlock. The refused lock
  // must not be given back too, or the count would end one lower.
  EXPECT_EQ(object->lockWord, kLockCountMax - 1);
  EXPECT_EQ(script().Counts().destroyScriptObject, 0u);

  // The game's references but two are given back at once, as they were taken.
  object->lockWord = 2;
  script().Unlock(object);
  script().Unlock(object);
  ExpectBalanced();
}

TEST_F(PackActorValueTest, NewObjectIsCreatedBoundAndStoredAtItsCreatedCount) {
  ScriptValue destination{};

  PackActorValue(registry(), &destination, &actor);

  ScriptObject* object = script().ObjectFor(&actor);
  ASSERT_NE(object, nullptr) << "bound: a later find succeeds";
  EXPECT_EQ(destination.type, script().ObjectType());
  EXPECT_EQ(destination.data, Word(object));
  // The object is created with a count of 1, the destination raises it to 2, and the local unlock
  // brings it back to 1.
  EXPECT_EQ(object->lockWord, 1u);
  EXPECT_EQ(script().NativeOf(object), &actor);
  const auto calls = script().Calls();
  const auto bind = std::find_if(calls.begin(), calls.end(), [](const sim::ScriptCall& c) {
    return c.op == sim::ScriptOp::kBindObject;
  });
  ASSERT_NE(bind, calls.end());
  EXPECT_EQ(bind->self, script().bindPolicy());
  EXPECT_EQ(bind->arg, HandleOf(actor));
  const sim::ScriptCounts counts = script().Counts();
  EXPECT_EQ(counts.createScriptObject, 1u);
  EXPECT_EQ(counts.getTypeIdForClass, 1u);
  EXPECT_EQ(counts.registryPolicy.isHandleOfType, 1u);
  // The destination's lock crossed 1 to 2 and the local unlock 2 to 1, on the global policy.
  EXPECT_EQ(counts.globalPolicy.addHandleRef, 1u);
  EXPECT_EQ(counts.globalPolicy.releaseHandleRef, 1u);
  // Two policies are at work: the registry's makes and tests handles, while lock crossings count
  // references on the global one.
  EXPECT_EQ(counts.registryPolicy.addHandleRef + counts.registryPolicy.releaseHandleRef, 0u);
  EXPECT_EQ(script().HandleReferences(HandleOf(actor)), 0);
  EXPECT_EQ(script().Balances().classReferences, 0) << "bind gave back the class reference";

  // Packing the same actor again must find the object bound above: nothing is created and the
  // count goes from 1 to 2.
  ScriptValue second{};
  PackActorValue(registry(), &second, &actor);
  EXPECT_EQ(second.data, Word(object));
  EXPECT_EQ(script().Counts().createScriptObject, 1u);
  EXPECT_EQ(object->lockWord, 2u);

  script().Release(&second);
  script().Release(&destination);
  // The two values held the last references, so releasing both ends the object.
  EXPECT_FALSE(script().IsLive(object));
  ExpectBalanced();
}

struct BindCase {
  const char* name;
  bool notOfType;
  std::optional<ObjectHandle> handle;  // what CreateHandle gives; left out, the actor's own
  bool binds;
};

// The bind policy takes a handle of the class's type, and the invalid handle whatever its type:
// the invalid handle in both of its words, not a handle that shares one of them.
TEST_F(PackActorValueTest, BindsHandlesOfTheTypeAndTheInvalidHandle) {
  const ObjectHandle invalid = sim::Script::InvalidHandle();
  const ObjectHandle actorHandle = HandleOf(actor);
  // The mixed handles take one 32-bit word from the invalid handle and the other from the actor's,
  // and the last swaps its halves. A comparison of one word, or of the words in the wrong order,
  // would bind them.
  const BindCase cases[] = {
      {"of the type", false, std::nullopt, true},
      {"of another type", true, std::nullopt, false},
      {"invalid, of no type", true, invalid, true},
      {"low word of the invalid handle only", true,
       (actorHandle & 0xFFFFFFFF00000000ull) | (invalid & 0xFFFFFFFFull), false},
      {"high word of the invalid handle only", true,
       (invalid & 0xFFFFFFFF00000000ull) | (actorHandle & 0xFFFFFFFFull), false},
      {"the invalid handle's words swapped", true, (invalid << 32) | (invalid >> 32), false},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset has to come before the faults are set, since it starts the machine afresh for this
    // case.
    script().Reset();
    script().faults().handlesNotOfType = c.notOfType;
    script().faults().createdHandle = c.handle;
    ScriptValue destination{};

    PackActorValue(registry(), &destination, &actor);

    EXPECT_EQ(script().Counts().bindObject, c.binds ? 1u : 0u);
    EXPECT_EQ(destination.type, script().ObjectType());
    EXPECT_NE(destination.data, 0u) << "stored, bound or not";
    // The destination holds the only reference whether the object was bound or not, so releasing
    // it must leave no live object.
    script().Release(&destination);
    EXPECT_EQ(script().Balances().liveObjects, 0u);
  }
}

TEST_F(PackActorValueTest, FailedTypeIdLookupStoresTheObjectUnbound) {
  script().faults().typeIdLookupFails = true;
  ScriptValue destination{};

  PackActorValue(registry(), &destination, &actor);

  EXPECT_EQ(script().Counts().bindObject, 0u);
  EXPECT_EQ(script().Counts().registryPolicy.createHandle, 1u) << "no second handle";
  // An object that was never bound can't be found through its actor; only the value's data still
  // leads to it.
  EXPECT_EQ(script().ObjectFor(&actor), nullptr);
  EXPECT_EQ(destination.type, script().ObjectType());
  auto* object = reinterpret_cast<ScriptObject*>(destination.data);
  ASSERT_TRUE(script().IsLive(object));
  EXPECT_EQ(object->lockWord, 1u);
  script().Release(&destination);
  ExpectBalanced();
}

// The array case uses a marker because the class record's address is not known until the machine
// has been reset.
struct TypeCase {
  const char* name;
  std::uint32_t assigned;  // 0xFFFFFFFF: the class record's address with the array bit
};

// When the assignment leaves a type that is not an object, the object stays out of the value and
// the local reference is dropped: a new object dies with it, an existing one keeps its count.
TEST_F(PackActorValueTest, DestinationNotReadingAsObjectReceivesNoObject) {
  const TypeCase cases[] = {{"none", 0}, {"integer", 3}, {"object array", 0xFFFFFFFF}};
  for (const TypeCase& c : cases) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (existing ? ", existing object" : ", new object"));
      script().Reset();
      // The low bit of an object type marks an array, so setting it turns the class record's
      // address into an object array type.
      const std::uint32_t assigned =
          c.assigned == 0xFFFFFFFF ? script().ObjectType() | 1 : c.assigned;
      script().faults().assignedType = assigned;
      ScriptObject* object = existing ? script().AddObject(&actor, 1) : nullptr;
      ScriptValue destination{};

      PackActorValue(registry(), &destination, &actor);

      EXPECT_EQ(destination.type, assigned);
      EXPECT_EQ(destination.data, 0u);
      // An existing object goes from 1 to 2 when found and back to 1. A new one has only the local
      // reference, so dropping it destroys the object and frees its memory once.
      if (existing) {
        EXPECT_EQ(object->lockWord, 1u);
        script().Unlock(object);
      } else {
        EXPECT_EQ(script().Counts().destroyScriptObject, 1u);
        EXPECT_EQ(script().Counts().formHeapFree, 1u);
      }
      EXPECT_EQ(script().Balances().liveObjects, 0u);
      EXPECT_EQ(script().Balances().handleReferences, 0);
    }
  }
}

// asksForHandle tells how far the packing got: without a class record it ends before fetching the
// handle policy, while a failed creation comes after that.
struct NoneCase {
  const char* name;
  void (*fault)(sim::ScriptFaults&);
  bool asksForHandle;
};

// Each way of finding no class record or no object leaves the destination none.
TEST_F(PackActorValueTest, NoClassOrNoObjectLeavesDestinationNone) {
  const NoneCase cases[] = {
      {"class lookup fails", [](sim::ScriptFaults& f) { f.classLookupFails = true; }, false},
      {"class lookup gives none", [](sim::ScriptFaults& f) { f.classLookupGivesNone = true; },
       false},
      {"create fails", [](sim::ScriptFaults& f) { f.createFails = true; }, true},
      {"create gives none", [](sim::ScriptFaults& f) { f.createGivesNone = true; }, true},
  };
  for (const NoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    script().Reset();
    c.fault(script().faults());
    // The type starts at 7, not none, so a path that returned early without clearing the
    // destination would be noticed.
    ScriptValue destination{7, 0};

    PackActorValue(registry(), &destination, &actor);

    EXPECT_EQ(destination.type, 0u);
    EXPECT_EQ(destination.data, 0u);
    EXPECT_EQ(script().Counts().getHandlePolicy, c.asksForHandle ? 1u : 0u);
    EXPECT_EQ(script().Counts().bindObject, 0u);
    EXPECT_EQ(script().Counts().destroyClassInfo, 0u);
    ExpectBalanced();
  }
}

TEST_F(PackActorValueTest, ClassRecordGoneWithTheLookupsReferenceLeavesDestinationNone) {
  // The lookup hands over the record's last reference, so giving that reference back destroys the
  // record. Nothing may then be stored under its type, and the handle policy is not asked for.
  script().faults().classLookupGivesLast = true;
  ScriptClassInfo* classInfo = script().ActorClass();
  ScriptValue destination{};

  PackActorValue(registry(), &destination, &actor);

  EXPECT_EQ(destination.type, 0u);
  EXPECT_EQ(destination.data, 0u);
  const sim::ScriptCounts counts = script().Counts();
  EXPECT_EQ(counts.destroyClassInfo, 1u);
  EXPECT_EQ(counts.formHeapFree, 1u);
  EXPECT_EQ(counts.getHandlePolicy, 0u);
  const auto calls = script().Calls();
  // The last two calls are the record's destruction and then the freeing of its memory; in the
  // other order the destructor would run on freed memory.
  EXPECT_EQ(calls[calls.size() - 2].self, classInfo);
  EXPECT_EQ(calls.back().arg2, reinterpret_cast<std::uintptr_t>(classInfo));
  EXPECT_EQ(script().Balances().liveClasses, 0u);
}

}  // namespace
