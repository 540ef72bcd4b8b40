/*
 * Checks that the load entry point succeeds and logs the stored plugin handle as eight hex digits.
 * It relies on an earlier query for both the handle and the open log file.
 */
#include "LifecycleFixture.h"
#include "events/SetupSink.h"

namespace {

using LoadEntry = LifecycleTest;

TEST_F(LoadEntry, BeforeAnyQueryLogsTheUnsetHandle) {
  EXPECT_TRUE(SKSEPlugin_Load(nullptr));
  EXPECT_EQ(Printed(), "loaded (handle:FFFFFFFF)\n");
  // Loading does not open the log itself, so without a query the line is only printed.
  EXPECT_TRUE(sim::files::OpenAttempts().empty());
}

TEST_F(LoadEntry, LogsTheQueriedHandleOnEveryCallWithTheSameSink) {
  ExtenderInterface skse = Interface();
  ASSERT_TRUE(Query(skse));
  MagicEffectApplyEventHandler* sink = &TheSetupSink();

  EXPECT_TRUE(SKSEPlugin_Load(&skse));
  EXPECT_TRUE(SKSEPlugin_Load(&skse));

  EXPECT_EQ(&TheSetupSink(), sink);
  EXPECT_EQ(ReadFile("Velkarn.log"), std::string(kAcceptedLines) +
                                         "loaded (handle:00ABCDEF)\r\n"
                                         "loaded (handle:00ABCDEF)\r\n");
  // Only the query asked for the handle; both loads read the stored value.
  EXPECT_EQ(handleCalls_, 1);
}

}  // namespace
