/*
 * Starts a script object's lock word at a chosen count, makes one lock or unlock call, and
 * compares the count left, the value returned and the calls into the game that the script machine
 * recorded. Each table row resets the machine, so its totals belong to that row alone. Busy words
 * are played on one thread: a hook on the sleep calls settles the word after a set number of
 * waits. The last test puts real threads on one object instead.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "ScriptFixture.h"
#include "script/ScriptObjectLock.h"

namespace {

using ScriptObjectLockTest = ScriptTest;

// One row: the count before the call, the count after it, how many handle references the call must
// add, and the value it must return.
struct LockCase {
  std::uint32_t from;
  std::uint32_t to;
  std::uint32_t addHandleRefs;
  bool taken;
};

TEST_F(ScriptObjectLockTest, LockTakesOneReferenceAndAddsTheHandleReferenceAtOne) {
  const LockCase cases[] = {
      {0, 1, 0, true},
      {1, 2, 1, true},
      {2, 3, 0, true},
      {5, 6, 0, true},
      {kLockCountMax - 1, kLockCountMax, 0, true},
      // Refused, and left as it is: the next count would read as busy.
      {kLockCountMax, kLockCountMax, 0, false},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from);
    script().Reset();
    ScriptObject* object = script().AddObject(&actor, c.from);

    EXPECT_EQ(LockScriptObject(object), c.taken);

    EXPECT_EQ(object->lockWord, c.to);
    const sim::ScriptCounts counts = script().Counts();
    EXPECT_EQ(counts.globalPolicy.addHandleRef, c.addHandleRefs);
    // The total of all registry and policy calls equals the one expected kind, so a call of
    // another kind shows up here: from 1 both are 1, from 2 both are 0.
    EXPECT_EQ(counts.RegistryAndPolicyCalls(), c.addHandleRefs) << "nothing else asked of the game";
    if (c.addHandleRefs) {
      const std::vector<sim::ScriptCall> calls = script().Calls();
      ASSERT_FALSE(calls.empty()) << "no call into the game recorded";
      EXPECT_EQ(calls.back().arg, HandleOf(actor));
    }
    EXPECT_EQ(script().Balances().handleMismatches, 0u);
  }
}

// The result is the count left after the call, or kUnlockRefused when the count was already 0.
// Going from 2 to 1 gives the handle reference back; going from 1 to 0 makes no call.
struct UnlockCase {
  std::uint32_t from;
  std::uint32_t to;
  std::uint32_t result;
  std::uint32_t releaseHandleRefs;
};

TEST_F(ScriptObjectLockTest, UnlockDropsOneReferenceAndReleasesTheHandleReferenceAtTwo) {
  const UnlockCase cases[] = {
      {1, 0, 0, 0},
      {2, 1, 1, 1},
      {3, 2, 2, 0},
      {6, 5, 5, 0},
      {0, 0, kUnlockRefused, 0},  // nothing held: left as it is, and no caller destroys
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from);
    script().Reset();
    ScriptObject* object = script().AddObject(&actor, c.from);

    EXPECT_EQ(UnlockScriptObject(object), c.result);

    EXPECT_EQ(object->lockWord, c.to);
    const sim::ScriptCounts counts = script().Counts();
    EXPECT_EQ(counts.globalPolicy.releaseHandleRef, c.releaseHandleRefs);
    EXPECT_EQ(counts.RegistryAndPolicyCalls(), c.releaseHandleRefs);
    if (c.releaseHandleRefs) {
      const std::vector<sim::ScriptCall> calls = script().Calls();
      ASSERT_FALSE(calls.empty()) << "no call into the game recorded";
      EXPECT_EQ(calls.back().arg, HandleOf(actor));
    }
    EXPECT_EQ(script().Balances().handleMismatches, 0u);
  }
}

struct Settle {
  std::uint32_t* word;
  std::uint32_t after;  // waits before the word settles
  std::uint32_t count;  // what it settles to
};

// Another thread holding the word busy: it settles after a number of waits.
void SettleAfter(unsigned long, void* context) {
  auto* settle = static_cast<Settle*>(context);
  const sim::SleepCalls calls = sim::TheSleepCalls();
  // Equality makes the store happen at one wait count. The current wait is already in the sum, so
  // a call that settles at 10003 has waited 10003 times.
  if (calls.zero + calls.one == settle->after) {
    std::atomic_ref<std::uint32_t>(*settle->word).store(settle->count);
  }
}

struct WaitCase {
  const char* name;
  std::uint32_t busy;
  std::uint32_t settled;
  bool lock;
  std::uint32_t after;
};

// Within one call the first 10001 waits give up the time slice; every later one sleeps.
TEST_F(ScriptObjectLockTest, WaitsOnABusyWordYieldFirstThenSleep) {
  const WaitCase cases[] = {
      {"lock while rising", kLockRising, 2, true, 10050},
      {"unlock while falling", kLockFalling, 1, false, 10003},
      {"lock settling within the yields", kLockRising, 2, true, 10001},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    script().Reset();
    // The hook compares running totals. Left at the first row's 10050, they would pass the second
    // row's 10003 without meeting it, and the unlock would wait forever.
    sim::ResetSleepCalls();
    ScriptObject* object = script().AddObject(&actor, c.settled);
    object->lockWord = c.busy;
    Settle settle{&object->lockWord, c.after, c.settled};
    sim::OnSleep(SettleAfter, &settle);

    if (c.lock) {
      LockScriptObject(object);
    } else {
      UnlockScriptObject(object);
    }
    // The hook holds a pointer to this row's settle, which ends with the loop body.
    sim::OnSleep(nullptr, nullptr);

    const sim::SleepCalls calls = sim::TheSleepCalls();
    // For 10050 waits this gives 10001 yields and 49 sleeps; for 10003, 10001 and 2.
    EXPECT_EQ(calls.zero, std::min(c.after, 10001u));
    EXPECT_EQ(calls.one, c.after - calls.zero);
    EXPECT_EQ(calls.other, 0u);
    // Locking takes 2 to 3 and unlocking takes 1 to 0, so neither row passes between 1 and 2,
    // where handle references change.
    EXPECT_EQ(object->lockWord, c.lock ? c.settled + 1 : c.settled - 1);
    EXPECT_EQ(script().Counts().RegistryAndPolicyCalls(), 0u) << "no crossing of its own";
  }
}

// Threads that keep the count at 3 or more never see a busy word: every failed exchange is
// retried at once, and no call waits.
TEST_F(ScriptObjectLockTest, ContendedPlainCountsRetryWithoutWaiting) {
  // Each of the 8 threads holds at most one reference of its own, so the count stays from 3 to 11.
  ScriptObject* object = script().AddObject(&actor, 3);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([object] {
      for (int i = 0; i < 5000; ++i) {
        LockScriptObject(object);
        UnlockScriptObject(object);
      }
    });
  }
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(object->lockWord, 3u);
  const sim::SleepCalls calls = sim::TheSleepCalls();
  EXPECT_EQ(calls.zero + calls.one + calls.other, 0u);
  EXPECT_EQ(script().Counts().RegistryAndPolicyCalls(), 0u);
}

}  // namespace
