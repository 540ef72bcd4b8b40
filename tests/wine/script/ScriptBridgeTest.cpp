// The script bridge in the Windows build, against the simulated machine: the game's calling
// conventions, the system's own Sleep and atomics, real threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "host/Services.h"
#include "script/NativeArguments2.h"
#include "script/PackActorValue.h"
#include "script/ScriptObjectLock.h"
#include "sim/runtime/Operations.h"
#include "sim/script/ScriptMachine.h"

namespace {

// Each test must give back what it takes: teardown compares the machine's balances with those
// noted at the start and expects no script errors.
class ScriptBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes first, so that the baseline holds nothing left by an earlier test.
    script().Reset();
    baseline_ = script().Balances();
  }
  void TearDown() override {
    EXPECT_THAT(script().Errors(), ::testing::IsEmpty());
    EXPECT_EQ(script().Balances(), baseline_);
  }
  static sim::Script& script() { return sim::TheScript(); }

  // Runs `body` on `threads` threads at once and waits for them all.
  template <class Body>
  static void RunThreads(int threads, Body body) {
    // CreateThread takes a plain function pointer, so a static function gets the body through its
    // parameter. All threads share this one body and `start` on this stack frame, which stays
    // valid because the wait below outlasts them.
    struct Start {
      Body* body;
      static DWORD WINAPI Run(void* self) {
        (*static_cast<Start*>(self)->body)();
        return 0;
      }
    } start{&body};
    std::vector<HANDLE> handles;
    for (int t = 0; t < threads; ++t) {
      handles.push_back(CreateThread(nullptr, 0, &Start::Run, &start, 0, nullptr));
    }
    // Takes 1 to 64 handles, which bounds `threads`.
    WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, INFINITE);
    for (HANDLE h : handles) CloseHandle(h);
  }

  Actor actor{};

 private:
  sim::ScriptBalances baseline_;
};

TEST_F(ScriptBridgeTest, QueuedEventCarriesANewlyBoundObjectAndTheNumber) {
  FixedString name;
  sim::ConstructFixedString(&name, "VK_OnCombat");
  // All 32 bits set, to show that the unsigned number arrives as a kInt with its bits unchanged.
  const NativeArguments2<Actor*, unsigned long> args(&actor, 0xFFFFFFFF);

  QueueEvent(script().registry(), 0x0000008900001234ull, &name, &args);

  const auto events = script().Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, 0x0000008900001234ull);
  EXPECT_TRUE(events[0].filled);
  ASSERT_EQ(events[0].values.size(), 2u);
  EXPECT_EQ(events[0].values[0].type, script().ObjectType());
  EXPECT_EQ(events[0].values[0].native, &actor) << "created, then bound to the actor's handle";
  EXPECT_EQ(events[0].values[1].type, ScriptType::kInt);
  EXPECT_EQ(events[0].values[1].data, 0xFFFFFFFFu);
  // Only the actor needs binding; the number is stored directly.
  EXPECT_EQ(script().Counts().bindObject, 1u);
  EXPECT_EQ(script().Balances().liveObjects, 0u) << "released with the list";
}

TEST_F(ScriptBridgeTest, ManyThreadsLockingOneObjectKeepCountAndHandleReferences) {
  // The test keeps one lock of its own throughout, so the threads never bring the count to zero.
  ScriptObject* object = script().AddObject(&actor, 1);

  RunThreads(6, [object] {
    for (int i = 0; i < 1500; ++i) {
      LockScriptObject(object);
      // Odd rounds nest a second lock. With six threads holding up to two each, the count moves
      // between 1 and 13.
      if (i % 2) LockScriptObject(object);
      if (i % 2) UnlockScriptObject(object);
      UnlockScriptObject(object);
    }
  });

  EXPECT_EQ(object->lockWord, 1u);
  const sim::ScriptCounts counts = script().Counts();
  // Without this, the equality below would also hold if no handle reference had ever been taken.
  EXPECT_GT(counts.globalPolicy.addHandleRef, 0u);
  EXPECT_EQ(counts.globalPolicy.addHandleRef, counts.globalPolicy.releaseHandleRef);
  EXPECT_EQ(counts.handleRefOverlaps, 0u);
  EXPECT_EQ(script().HandleReferences(sim::Script::HandleOf(&actor, kFormTypeActor)), 0);
  // Given back only after the checks, and before teardown compares the balances.
  script().Unlock(object);
}

TEST_F(ScriptBridgeTest, ManyThreadsPackingOneActorShareItsObject) {
  ScriptObject* object = script().AddObject(&actor, 1);
  // The object's address as the 32-bit word that a packed value carries in its data.
  const auto word = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(object));

  std::atomic<int> strays{0};  // this build's test framework takes no checks from other threads
  RunThreads(6, [this, word, &strays] {
    for (int i = 0; i < 500; ++i) {
      ScriptValue value{};
      PackActorValue(script().registry(), &value, &actor);
      if (value.data != word) ++strays;
      // Gives back what the packed value holds, so that 6 * 500 = 3000 packs leave the lock word
      // at 1.
      script().Release(&value);
    }
  });

  EXPECT_EQ(strays, 0);

  EXPECT_EQ(object->lockWord, 1u);
  // Every pack found the object added above instead of creating another for the same actor.
  EXPECT_EQ(script().Counts().createScriptObject, 0u);
  EXPECT_EQ(script().Counts().handleRefOverlaps, 0u);
  script().Unlock(object);
}

}  // namespace
