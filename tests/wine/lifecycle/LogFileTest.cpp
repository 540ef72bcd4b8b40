/*
 * Calls the plugin's query directly, then compares the bytes left in the log folder, and in some
 * cases the printed text, with the lines of an accepted start. A case that needs a name already
 * used or held arranges it through the fixture before the query, because the query is what opens
 * the log. The log stays open afterwards, so the file is read while the plugin still holds it.
 */
#include "LogFolderFixture.h"
#include "plugin/EntryPoints.h"
#include "plugin/LogMessage.h"

namespace {

using LogFile = LogFolderTest;

bool Query(const ExtenderInterface& skse) {
  PluginDescriptor info{};
  return SKSEPlugin_Query(&skse, &info);
}

TEST_F(LogFile, IsCreatedWithItsFoldersBelowTheDocumentsFolder) {
  ASSERT_TRUE(Query(Interface()));
  EXPECT_TRUE(IsFolder(Folder()));
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);
  EXPECT_EQ(Printed(), kAcceptedPrinted);
}

TEST_F(LogFile, IsEmptiedAtEachStart) {
  // 58 bytes against the 56 of the accepted lines: overwriting without emptying would leave a
  // tail.
  WriteFile("Velkarn.log", "a line of the previous run, longer than this run's lines\r\n");
  ASSERT_TRUE(Query(Interface()));
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);
}

TEST_F(LogFile, LetsOthersReadButNotWrite) {
  ASSERT_TRUE(Query(Interface()));
  const std::string path = Folder() + "Velkarn.log";
  // This open shares both reading and writing, so the refusal comes from how the log itself was
  // opened.
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);
}

TEST_F(LogFile, GoesToTheFirstFallbackWhenTheLogIsHeldForWriting) {
  HoldForWriting("Velkarn.log");
  ASSERT_TRUE(Query(Interface()));
  EXPECT_EQ(ReadFile("Velkarn.log"), "held");
  EXPECT_EQ(ReadFile("Velkarn.log0"), kAcceptedLines);
  EXPECT_FALSE(Exists("Velkarn.log1"));
}

TEST_F(LogFile, AllSixNamesHeldLeavesNoFileButPrintsAndAccepts) {
  for (const char* name : kNames) HoldForWriting(name);
  EXPECT_TRUE(Query(Interface()));
  for (const char* name : kNames) EXPECT_EQ(ReadFile(name), "held") << name;
  EXPECT_FALSE(Exists("Velkarn.log5"));
  EXPECT_EQ(Printed(), kAcceptedPrinted);
}

TEST_F(LogFile, LongMessageIsCutAtTheBuffersEnd) {
  ASSERT_TRUE(Query(Interface()));
  LogMessage("%s", std::string(9000, 'x').c_str());
  // The cut falls on the message alone; the line end still follows the 8191 characters.
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines + std::string(8191, 'x') + "\r\n");
}

}  // namespace
