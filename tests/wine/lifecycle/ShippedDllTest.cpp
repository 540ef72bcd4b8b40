/*
 * Loads the built DLL into the test process, finds its exports by name and calls the query with a
 * fake extender interface. One test body serves an accepted and a refused case, comparing the
 * return value, the filled descriptor, the log file and the printed text. The fixture holds the
 * module handle, so the DLL is unloaded even when an assertion ends a test early.
 */
#include "BesideThisProgram.h"
#include "LogFolderFixture.h"

namespace {

using QueryFn = bool (*)(const ExtenderInterface*, PluginDescriptor*);

// The built Velkarn.dll, loaded as the script extender loads it.
class ShippedDll : public LogFolderTest {
 protected:
  void TearDown() override {
    // Unloaded before the base teardown, because the DLL keeps its log open until then.
    if (module_ != nullptr) FreeLibrary(module_);
    LogFolderTest::TearDown();
  }
  void Load() {
    module_ = LoadLibraryA(BesideThisProgram("Velkarn.dll").c_str());
    ASSERT_NE(module_, nullptr);
  }
  HMODULE module_ = nullptr;
};

TEST_F(ShippedDll, LoadingRunsNothingOfThePlugin) {
  Load();
  EXPECT_FALSE(IsFolder(Documents() + "\\My Games"));
  EXPECT_EQ(Printed(), "");
}

struct ShippedCase {
  std::uint32_t editor;
  bool accepted;
  const char* verdictLine;
};

class ShippedDllQuery : public ShippedDll, public ::testing::WithParamInterface<ShippedCase> {};

TEST_P(ShippedDllQuery, FillsDescriptorTakesHandleAndLogs) {
  Load();
  // Through void(*)(): the one function type a cast between function types may pass freely.
  auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(module_, "SKSEPlugin_Query")));
  ASSERT_NE(query, nullptr);
  ASSERT_NE(GetProcAddress(module_, "SKSEPlugin_Load"), nullptr);
  ExtenderInterface skse = Interface(kRuntime_1_9_32_0, GetParam().editor);
  PluginDescriptor info{};

  EXPECT_EQ(query(&skse, &info), GetParam().accepted);

  EXPECT_EQ(info.infoVersion, 1u);
  EXPECT_STREQ(info.name, "velkarn plugin");
  EXPECT_EQ(info.version, 1u);
  // Expected in the refused case too: the verdict changes neither the descriptor nor the handle
  // call.
  EXPECT_EQ(handleCalls_, 1);
  const std::string line = GetParam().verdictLine;
  // The file has CRLF line ends, the printed text a bare LF.
  EXPECT_EQ(ReadFile("Velkarn.log"), "Velkarn.dll\r\n" + line + "\r\n");
  EXPECT_EQ(Printed(), "Velkarn.dll\n" + line + "\n");

  // Unloading closes the log: another writer may open it then.
  FreeLibrary(module_);
  // Keeps TearDown from freeing the module a second time.
  module_ = nullptr;
  // Share mode 0 fails while another handle to the file is open for reading or writing.
  HANDLE writer = CreateFileA((Folder() + "Velkarn.log").c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, ShippedDllQuery,
    ::testing::Values(ShippedCase{0, true, "skyrim runtime version: 1.9.32.0 ... OK !"},
                      ShippedCase{1, false, "loaded in editor, marking as incompatible"}));

}  // namespace
