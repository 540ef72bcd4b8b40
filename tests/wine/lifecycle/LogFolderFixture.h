/*
 * Gives each case an empty log folder on the real file system and takes away what it left. SetUp
 * closes the global log, clears the folder and starts the capture; TearDown ends the capture,
 * closes the log and held handles, and only then deletes, since open files would block it. The
 * helpers build the log's path, make, read and hold files there, and fill in the interface that
 * the plugin's query is given.
 */
#pragma once
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/ExtenderInterface.h"
#include "log/IDebugLog.h"

// The machine's one documents folder, shared by every case: each case starts and ends with no
// log folder below it and no log file open. Standard output is captured.
class LogFolderTest : public ::testing::Test {
 protected:
  // The plain name first, then the fallbacks. Clean deletes these names only, so a file under
  // another name keeps its folder alive and the next SetUp fails.
  static constexpr const char* kNames[] = {"Velkarn.log",  "Velkarn.log0", "Velkarn.log1",
                                           "Velkarn.log2", "Velkarn.log3", "Velkarn.log4"};

  void SetUp() override {
    gDebugLog.Close();
    Clean();
    // Clean removes only empty folders, so a My Games folder with other content stops the case
    // here.
    ASSERT_FALSE(IsFolder(Documents() + "\\My Games"));
    handleCalls_ = 0;
    ::testing::internal::CaptureStdout();
    // TearDown runs even when the assertion above ends SetUp; the flag keeps it from ending a
    // capture that never began.
    capturing_ = true;
  }

  void TearDown() override {
    if (capturing_) Printed();
    gDebugLog.Close();
    for (HANDLE h : held_) CloseHandle(h);
    held_.clear();
    Clean();
  }

  static std::string Documents() {
    char path[MAX_PATH] = {};
    EXPECT_TRUE(
        SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)));
    return path;
  }
  static std::string Folder() { return Documents() + "\\My Games\\Skyrim\\SKSE\\"; }

  static bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // The invalid value has all bits set, so the folder bit alone would take a missing path for a
    // folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  static bool Exists(const char* name) {
    return GetFileAttributesA((Folder() + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  static void MakeFolder() {
    // CreateDirectoryA makes one level at a time. Folders already there make it fail, which does
    // no harm here.
    CreateDirectoryA((Documents() + "\\My Games").c_str(), nullptr);
    CreateDirectoryA((Documents() + "\\My Games\\Skyrim").c_str(), nullptr);
    CreateDirectoryA((Documents() + "\\My Games\\Skyrim\\SKSE").c_str(), nullptr);
  }

  static void WriteFile(const char* name, const std::string& bytes) {
    MakeFolder();
    HANDLE h = CreateFileA((Folder() + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
  }

  // Reads the file's bytes while others may still have it open.
  static std::string ReadFile(const char* name) {
    // Sharing for writing is needed: without it the open fails while the log has the file open for
    // writing.
    HANDLE h =
        CreateFileA((Folder() + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A text no case writes, so a failed open shows up in the comparison.
    if (h == INVALID_HANDLE_VALUE) return "<cannot read>";
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (::ReadFile(h, chunk, sizeof chunk, &read, nullptr) && read > 0)
      bytes.append(chunk, read);
    CloseHandle(h);
    return bytes;
  }

  // Another handle opens the file for writing and keeps it open until the case ends.
  void HoldForWriting(const char* name) {
    WriteFile(name, "held");
    // The log denies other writers, so its own open fails while this handle has write access, even
    // though the handle shares writing.
    HANDLE h =
        CreateFileA((Folder() + name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    held_.push_back(h);
  }

  // Everything printed since the case began; ends the capture.
  std::string Printed() {
    // Cleared first so that TearDown does not fetch again; call this once a case.
    capturing_ = false;
    return ::testing::internal::GetCapturedStdout();
  }

  static ExtenderInterface Interface(std::uint32_t runtime = kRuntime_1_9_32_0,
                                     std::uint32_t editor = 0) {
    // Fields not set below stay zero.
    ExtenderInterface skse{};
    skse.runtimeVersion = runtime;
    skse.isEditor = editor;
    skse.GetPluginHandle = &GetPluginHandle;
    return skse;
  }

  // Static, because the interface holds a plain function pointer; the count is therefore static
  // too, and SetUp resets it.
  static std::uint32_t VK_CDECL GetPluginHandle() {
    ++handleCalls_;
    return 0x00C0FFEE;
  }

  static inline int handleCalls_ = 0;

 private:
  static void Clean() {
    // Files first, then folders from the deepest up, as a folder must be empty to be removed.
    // Failures are ignored.
    for (const char* name : kNames) DeleteFileA((Folder() + name).c_str());
    RemoveDirectoryA((Documents() + "\\My Games\\Skyrim\\SKSE").c_str());
    RemoveDirectoryA((Documents() + "\\My Games\\Skyrim").c_str());
    RemoveDirectoryA((Documents() + "\\My Games").c_str());
  }

  std::vector<HANDLE> held_;
  bool capturing_ = false;
};

// The same two lines twice: as bytes in the file, with CR LF, and as captured output, with LF.
inline constexpr const char* kAcceptedLines =
    "Velkarn.dll\r\nskyrim runtime version: 1.9.32.0 ... OK !\r\n";
inline constexpr const char* kAcceptedPrinted =
    "Velkarn.dll\nskyrim runtime version: 1.9.32.0 ... OK !\n";
