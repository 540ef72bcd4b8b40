/*
 * Reads the DLL's version resource through the Windows version API and compares it with the
 * version macros this test is built with, both as text and as packed numbers.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string Field(const std::vector<char>& info, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  // The middle part is a language and code page pair in hex; strings stored under another pair are
  // not found, and the result is then empty.
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || length == 0) return {};
  return static_cast<const char*>(value);
}

// What a player's file properties and a mod manager show of the shipped DLL: the project's version,
// the one the package is named by.
TEST(VersionResource, NamesTheProductTheFileAndTheProjectVersion) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA("Velkarn.dll", &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA("Velkarn.dll", 0, size, info.data()));
  EXPECT_EQ(Field(info, "ProductName"), "Velkarn");
  EXPECT_EQ(Field(info, "OriginalFilename"), "Velkarn.dll");
  EXPECT_EQ(Field(info, "FileVersion"), VK_VERSION_TEXT);
  EXPECT_EQ(Field(info, "ProductVersion"), VK_VERSION_TEXT);

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // Major sits in the high 16 bits and minor in the low: 1.2.3 gives 0x00010002 here and
  // 0x00030000 below.
  EXPECT_EQ(fixed->dwFileVersionMS, VK_VERSION_MAJOR << 16 | VK_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, VK_VERSION_PATCH << 16);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
}

}  // namespace
