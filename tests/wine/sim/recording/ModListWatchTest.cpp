// The fake game's watch on the data handler's page, on a page of its own: each watch tells
// whether its thread read the page meanwhile, whatever read it between watches, and the guard
// it keeps set between watches is gone once taken off.
#include <gtest/gtest.h>
#include <windows.h>

#include "sim/recording/ModListWatch.h"

namespace {

using sim::game::ModListWatch;

class ModListWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = VirtualAlloc(nullptr, 0x1000, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    sim::game::TakeOffModListGuard();
    VirtualFree(page_, 0, MEM_RELEASE);
  }

  void ReadPage() const { (void)*static_cast<volatile const int*>(page_); }
  static DWORD WINAPI ReadOn(void* page) {
    (void)*static_cast<volatile const int*>(page);
    return 0;
  }
  void ReadOnAnotherThread() const {
    HANDLE thread = CreateThread(nullptr, 0, ReadOn, page_, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  bool Watch(bool read) const {
    ModListWatch watch(page_);
    if (read) ReadPage();
    return watch.Read();
  }
  bool Guarded() const {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(page_, &info, sizeof info);
    return (info.Protect & PAGE_GUARD) != 0;
  }

  void* page_ = nullptr;
};

TEST_F(ModListWatchTest, EachWatchTellsWhetherItsThreadReadThePage) {
  enum Between { Nothing, ReadHere, ReadThere };
  // A read between watches comes while the guard is set (after a watch without a read), so
  // that it takes the guard, and after a read took it already.
  const struct {
    Between before;
    bool read;
  } cases[] = {
      {Nothing, true},    {Nothing, true},  {Nothing, false}, {Nothing, false},   {ReadHere, false},
      {ReadHere, true},   {ReadHere, true}, {Nothing, false}, {ReadThere, false}, {ReadThere, true},
      {ReadThere, false}, {Nothing, false}, {Nothing, true},
  };
  int i = 0;
  for (const auto& c : cases) {
    if (c.before == ReadHere) ReadPage();
    if (c.before == ReadThere) ReadOnAnotherThread();
    EXPECT_EQ(Watch(c.read), c.read) << "watch " << i;
    ++i;
  }
}

TEST_F(ModListWatchTest, GuardStaysSetBetweenWatchesUntilTakenOff) {
  EXPECT_FALSE(Watch(false));
  EXPECT_TRUE(Guarded());
  EXPECT_TRUE(Watch(true));
  EXPECT_FALSE(Guarded());
  EXPECT_FALSE(Watch(false));
  sim::game::TakeOffModListGuard();
  EXPECT_FALSE(Guarded());
  ReadPage();
  EXPECT_FALSE(Watch(false));
  sim::game::DropModListGuard();
  EXPECT_FALSE(Guarded());
}

TEST_F(ModListWatchTest, AReadByAnotherThreadDuringAWatchEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ModListWatch watch(page_);
        ReadOnAnotherThread();
        watch.Read();
      },
      "another thread read the data handler's page during a watch");
}

TEST_F(ModListWatchTest, AGuardChangedBehindTheWatchEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DWORD was = 0;
  EXPECT_DEATH(
      {
        Watch(false);
        VirtualProtect(page_, 0x1000, PAGE_READWRITE, &was);
        sim::game::TakeOffModListGuard();
      },
      "was not read, yet its guard is gone");
  EXPECT_DEATH(
      {
        Watch(true);
        VirtualProtect(page_, 0x1000, PAGE_READWRITE | PAGE_GUARD, &was);
        Watch(false);
      },
      "was read, yet its guard is still set");
}

}  // namespace
