#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::string Field(const std::vector<char>& info, const char* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || length == 0) return {};
  return static_cast<const char*>(value);
}

// What a player's file properties and a mod manager show of the shipped DLL.
TEST(VersionResource, NamesTheProductTheFileAndVersionOne) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA("Velkarn.dll", &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA("Velkarn.dll", 0, size, info.data()));
  EXPECT_EQ(Field(info, "ProductName"), "Velkarn");
  EXPECT_EQ(Field(info, "OriginalFilename"), "Velkarn.dll");
  EXPECT_EQ(Field(info, "FileVersion"), "1");

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
}

}  // namespace
