/*
 * Checks where the plugin's log goes and what reaches it. A query opens the log: it asks for the
 * documents folder, forms the path, creates missing folders and tries up to six file names until
 * one opens. Messages then go to the file with \r\n and to standard output with \n. A simulated
 * machine records the folder queries and open attempts, and can hold files open or fail the folder
 * query. Losing the file must leave the printed lines and the query's verdict as they were.
 */
#include <share.h>
#include <shlobj.h>

#include "LifecycleFixture.h"
#include "plugin/LogMessage.h"

namespace {

using LogFile = LifecycleTest;
using sim::files::DirectoriesCreated;
using sim::files::OpenAttempts;

TEST_F(LogFile, OpensInTheDocumentsFolderDenyingOtherWriters) {
  ASSERT_TRUE(Query(Interface()));

  ASSERT_EQ(sim::files::FolderQueries().size(), 1u);
  const sim::files::FolderQuery& q = sim::files::FolderQueries()[0];
  EXPECT_EQ(q.owner, nullptr);
  EXPECT_EQ(q.folder, CSIDL_PERSONAL);
  EXPECT_EQ(q.token, nullptr);
  EXPECT_EQ(q.flags, static_cast<unsigned long>(SHGFP_TYPE_CURRENT));
  ASSERT_EQ(OpenAttempts().size(), 1u);
  EXPECT_EQ(OpenAttempts()[0].path, LogPathAsNamed());
  EXPECT_EQ(OpenAttempts()[0].mode, "w");
  // Other openers are refused write access but may still read the log while it is open.
  EXPECT_EQ(OpenAttempts()[0].share, _SH_DENYWR);
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);
}

TEST_F(LogFile, CreatesEveryMissingFolderAlongThePathThenFindsThem) {
  UseDocumentsBelowRoot("Users/me/Documents");
  ASSERT_TRUE(Query(Interface()));
  const std::string r = root_;
  // Parents come before children, since a folder can't be made inside a missing one. The temporary
  // root exists already and so is not listed.
  EXPECT_EQ(DirectoriesCreated(),
            (std::vector<std::string>{r + "/Users", r + "/Users/me", r + "/Users/me/Documents",
                                      r + "/Users/me/Documents/My Games",
                                      r + "/Users/me/Documents/My Games/Skyrim",
                                      r + "/Users/me/Documents/My Games/Skyrim/SKSE"}));
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);

  // Reset drops the first query's records, so the documents folder is set again, while the folders
  // on disk stay. The second query should therefore create nothing.
  sim::files::Reset();
  sim::files::SetDocumentsFolder(documents_);
  ASSERT_TRUE(Query(Interface()));
  EXPECT_TRUE(DirectoriesCreated().empty());
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);
}

TEST_F(LogFile, EmptiesTheLogOfThePreviousRun) {
  // The old text is longer than the new, so writing over it without emptying the file would leave
  // a tail behind.
  WriteFile("Velkarn.log", "old run line one\r\nold run line two that is longer than the new\r\n");
  ASSERT_TRUE(Query(Interface()));
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);
}

// With the first `held` names held open for writing elsewhere, the log goes to the next name.
class LogFileFallback : public LifecycleTest, public ::testing::WithParamInterface<int> {};

const char* const kNames[] = {"Velkarn.log",  "Velkarn.log0", "Velkarn.log1",
                              "Velkarn.log2", "Velkarn.log3", "Velkarn.log4"};

TEST_P(LogFileFallback, GoesToTheFirstNameThatOpens) {
  const int held = GetParam();
  for (int i = 0; i < held; ++i) {
    WriteFile(kNames[i], "held");
    sim::files::HoldOpenForWriting(LogPathAsNamed(kNames[i]));
  }

  ASSERT_TRUE(Query(Interface()));

  // The held names are tried first, then the one that opens: with 2 held there are 3 attempts, and
  // the log lands in "Velkarn.log1".
  ASSERT_EQ(OpenAttempts().size(), static_cast<std::size_t>(held + 1));
  for (int i = 0; i <= held; ++i) EXPECT_EQ(OpenAttempts()[i].path, LogPathAsNamed(kNames[i]));
  // A refused open must not empty the file it failed on.
  for (int i = 0; i < held; ++i) EXPECT_EQ(ReadFile(kNames[i]), "held");
  EXPECT_EQ(ReadFile(kNames[held]), kAcceptedLines);
}

// Range leaves out its end, so 1 to 5 names are held and at least one stays free; the next test
// holds all six.
INSTANTIATE_TEST_SUITE_P(Held, LogFileFallback, ::testing::Range(1, 6));

TEST_F(LogFile, AllSixNamesHeldLeavesNoFileButPrintsAndAccepts) {
  for (const char* name : kNames) {
    WriteFile(name, "held");
    sim::files::HoldOpenForWriting(LogPathAsNamed(name));
  }

  EXPECT_TRUE(Query(Interface()));

  EXPECT_EQ(OpenAttempts().size(), 6u);
  for (const char* name : kNames) EXPECT_EQ(ReadFile(name), "held");
  EXPECT_FALSE(Exists("Velkarn.log5"));
  EXPECT_EQ(Printed(), kAcceptedPrinted);
}

TEST_F(LogFile, FailedFolderQueryOpensNothingAndChangesNoVerdict) {
  sim::files::FailFolderQuery();

  EXPECT_TRUE(Query(Interface()));
  // The editor flag is set here, so the refusal comes from the gate and not from the lost log.
  EXPECT_FALSE(Query(Interface(kRuntime_1_9_32_0, 1)));

  EXPECT_TRUE(DirectoriesCreated().empty());
  EXPECT_TRUE(OpenAttempts().empty());
  EXPECT_EQ(Printed(), std::string(kAcceptedPrinted) +
                           "Velkarn.dll\nloaded in editor, marking as incompatible\n");
}

// The -1 takes off the terminator, leaving 33 characters. A documents path of 259 - 33 = 226
// characters thus gives a full path of 259, which fills a 260-character buffer together with its
// terminator.
constexpr std::size_t kRelativeLength = sizeof "\\My Games\\Skyrim\\SKSE\\Velkarn.log" - 1;

TEST_F(LogFile, PathOfMostCharactersOpensButNoCutFallbackName) {
  UseDocumentsOfLength(259 - kRelativeLength);
  sim::files::HoldOpenForWriting(LogPathAsNamed());
  ASSERT_TRUE(Query(Interface()));
  // "Velkarn.log0" would need a 261st character: it is not tried under a cut name.
  ASSERT_EQ(OpenAttempts().size(), 1u);
  EXPECT_EQ(OpenAttempts()[0].path.size(), 259u);

  // With the plain name free again, the same 259-character path opens, so its length was not what
  // stopped the first query.
  sim::files::ReleaseHeld();
  ASSERT_TRUE(Query(Interface()));
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines);
}

TEST_F(LogFile, PathTooLongForItsBufferOpensNothing) {
  UseDocumentsOfLength(260 - kRelativeLength);

  EXPECT_TRUE(Query(Interface()));

  // The length is checked before folders are made; otherwise a path that can't be used would still
  // leave directories on disk.
  EXPECT_TRUE(DirectoriesCreated().empty());
  EXPECT_TRUE(OpenAttempts().empty());
  EXPECT_FALSE(std::filesystem::exists(documents_));
  EXPECT_EQ(Printed(), kAcceptedPrinted);
}

// Messages are kept up to the buffer's 8191 characters and cut there.
class LogFileMessageLength : public LifecycleTest,
                             public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LogFileMessageLength, IsCutAtTheBuffersEnd) {
  ASSERT_TRUE(Query(Interface()));
  const std::string message(GetParam(), 'x');

  LogMessage("%s", message.c_str());

  // A message of 8191 characters stays whole and one of 8192 loses its last. The line ending is
  // added after the cut, so a cut message still ends its line.
  const std::string kept(std::min<std::size_t>(GetParam(), 8191), 'x');
  EXPECT_EQ(ReadFile("Velkarn.log"), kAcceptedLines + kept + "\r\n");
  EXPECT_EQ(Printed(), kAcceptedPrinted + kept + "\n");
}

INSTANTIATE_TEST_SUITE_P(Lengths, LogFileMessageLength, ::testing::Values(8191, 8192, 20000));

TEST_F(LogFile, EachMessageReachesTheFileAtOnce) {
  ASSERT_TRUE(Query(Interface()));
  LogMessage("line %d of %s", 3, "many");
  // The file is read while the log is still open, so text left in a write buffer would be missing
  // here.
  EXPECT_EQ(ReadFile("Velkarn.log"), std::string(kAcceptedLines) + "line 3 of many\r\n");
}

}  // namespace
