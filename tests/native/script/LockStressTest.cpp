#include <thread>
#include <vector>

#include "ScriptFixture.h"
#include "script/PackActorValue.h"
#include "script/ScriptObjectLock.h"

namespace {

using LockStressTest = ScriptTest;

constexpr int kThreads = 8;
constexpr int kRounds = 3000;

template <class Body>
void RunThreads(Body body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (std::thread& t : threads) t.join();
}

// Counts that cross 1 and 2 over and over: the handle's reference is added and released only on
// the crossings, never by two calls at once, and nothing is lost.
TEST_F(LockStressTest, ManyThreadsLockingOneObjectKeepCountAndHandleReferences) {
  ScriptObject* object = script().AddObject(&actor, 1);

  RunThreads([object](int t) {
    for (int i = 0; i < kRounds; ++i) {
      const int depth = 1 + (i + t) % 2;
      for (int d = 0; d < depth; ++d) LockScriptObject(object);
      for (int d = 0; d < depth; ++d) EXPECT_NE(UnlockScriptObject(object), 0u);
    }
  });

  EXPECT_EQ(object->lockWord, 1u);
  const sim::ScriptCounts counts = script().Counts();
  EXPECT_GT(counts.globalPolicy.addHandleRef, 0u);
  EXPECT_EQ(counts.globalPolicy.addHandleRef, counts.globalPolicy.releaseHandleRef);
  EXPECT_EQ(counts.handleRefOverlaps, 0u);
  EXPECT_EQ(script().HandleReferences(HandleOf(actor)), 0);
  script().Unlock(object);
  ExpectBalanced();
}

// Packing one actor on many threads at once: every value names the one object, which survives
// with the count it started at once the values are gone.
TEST_F(LockStressTest, ManyThreadsPackingOneActorShareItsObject) {
  ScriptObject* object = script().AddObject(&actor, 1);

  RunThreads([this, object](int) {
    for (int i = 0; i < kRounds / 4; ++i) {
      ScriptValue value{};
      PackActorValue(registry(), &value, &actor);
      EXPECT_EQ(value.data, Word(object));
      script().Release(&value);
    }
  });

  EXPECT_EQ(object->lockWord, 1u);
  EXPECT_EQ(script().Counts().createScriptObject, 0u);
  EXPECT_EQ(script().Counts().handleRefOverlaps, 0u);
  EXPECT_EQ(script().HandleReferences(HandleOf(actor)), 0);
  script().Unlock(object);
  ExpectBalanced();
}

}  // namespace
