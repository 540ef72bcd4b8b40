#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/ExtenderInterface.h"
#include "log/IDebugLog.h"
#include "plugin/EntryPoints.h"
#include "plugin/PluginGlobals.h"
#include "sim/native/MachineFiles.h"

// A fresh module (no log file open, module state as loaded) on a machine whose documents folder
// is a temporary directory of its own; standard output is captured.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDebugLog.Close();
    gPluginGlobals = PluginGlobals{};
    sim::files::Reset();
    char pattern[] = "/tmp/velkarn-docs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    documents_ = root_;
    sim::files::SetDocumentsFolder(documents_);
    handleValue_ = 0x00ABCDEF;
    handleCalls_ = 0;
    ::testing::internal::CaptureStdout();
    capturing_ = true;
  }

  void TearDown() override {
    if (capturing_) Printed();
    gDebugLog.Close();
    sim::files::Reset();
    std::filesystem::remove_all(root_);
  }

  // Points the documents folder at a folder below the temporary one, not made yet.
  void UseDocumentsBelowRoot(const std::string& relative) {
    documents_ = root_ + "/" + relative;
    sim::files::SetDocumentsFolder(documents_);
  }
  // The same, with a folder path of `length` characters.
  void UseDocumentsOfLength(std::size_t length) {
    UseDocumentsBelowRoot(std::string(length - root_.size() - 1, 'd'));
  }

  std::string LogFolder() const { return documents_ + "/My Games/Skyrim/SKSE/"; }

  // The log's full path as the plugin forms it.
  std::string LogPathAsNamed(const std::string& name = "Velkarn.log") const {
    return documents_ + "\\My Games\\Skyrim\\SKSE\\" + name;
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(LogFolder());
    std::ofstream(LogFolder() + name, std::ios::binary) << bytes;
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(LogFolder() + name); }

  std::string ReadFile(const std::string& name) const {
    std::ifstream in(LogFolder() + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Everything printed since the test began; ends the capture.
  std::string Printed() {
    capturing_ = false;
    return ::testing::internal::GetCapturedStdout();
  }

  ExtenderInterface Interface(std::uint32_t runtime = kRuntime_1_9_32_0, std::uint32_t editor = 0) {
    ExtenderInterface skse{};
    skse.runtimeVersion = runtime;
    skse.isEditor = editor;
    skse.GetPluginHandle = &GetPluginHandle;
    return skse;
  }

  bool Query(const ExtenderInterface& skse) {
    PluginDescriptor info{};
    return SKSEPlugin_Query(&skse, &info);
  }

  static std::uint32_t VK_CDECL GetPluginHandle() {
    ++handleCalls_;
    return handleValue_;
  }

  static inline std::uint32_t handleValue_ = 0;
  static inline int handleCalls_ = 0;
  std::string root_;
  std::string documents_;
  bool capturing_ = false;
};

inline constexpr const char* kAcceptedLines =
    "Velkarn.dll\r\nskyrim runtime version: 1.9.32.0 ... OK !\r\n";
inline constexpr const char* kAcceptedPrinted =
    "Velkarn.dll\nskyrim runtime version: 1.9.32.0 ... OK !\n";
