// Counts heap allocations made by the plugin's own code while combat events run. The plugin's
// logic is a shared library here, so an allocation is the plugin's when the nearest caller that
// is not the C or C++ run-time lies in that library; the simulated host's own allocations are
// told apart the same way.
#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/CombatGame.h"
#include "plugin/EntryPoints.h"

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {

std::atomic<bool> counting{false};
std::atomic<int> pluginAllocations{0};
std::atomic<int> hostAllocations{0};
thread_local bool inHook = false;
const void* pluginBase = nullptr;
const void* programBase = nullptr;

const void* ModuleOf(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

// The allocation functions below, which the walk passes over to reach their caller.
bool IsHook(const void* address);

[[gnu::always_inline]] inline void NoteAllocation() {
  if (!counting.load() || inHook) return;
  inHook = true;
  void* frames[24];
  const int count = backtrace(frames, 24);
  for (int i = 0; i < count; ++i) {
    if (IsHook(frames[i])) continue;
    const void* module = ModuleOf(frames[i]);
    if (module == pluginBase) {
      ++pluginAllocations;
      break;
    }
    if (module == programBase) {
      ++hostAllocations;
      break;
    }
  }
  inHook = false;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  NoteAllocation();
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
  NoteAllocation();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size) {
  NoteAllocation();
  return __libc_realloc(p, size);
}
extern "C" void free(void* p) { __libc_free(p); }

void* operator new(std::size_t size) {
  NoteAllocation();
  if (void* p = __libc_malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }

namespace {

bool IsHook(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_saddr) return false;
  using New = void* (*)(std::size_t);
  const void* hooks[] = {
      reinterpret_cast<const void*>(&malloc),
      reinterpret_cast<const void*>(&calloc),
      reinterpret_cast<const void*>(&realloc),
      reinterpret_cast<const void*>(static_cast<New>(&operator new)),
      reinterpret_cast<const void*>(static_cast<New>(&operator new[])),
  };
  for (const void* hook : hooks) {
    if (info.dli_saddr == hook) return true;
  }
  return false;
}

class EventPathAllocation : public ::testing::TestWithParam<CombatPath> {
 protected:
  static void SetUpTestSuite() {
    pluginBase = ModuleOf(reinterpret_cast<const void*>(&SKSEPlugin_Query));
    programBase = ModuleOf(reinterpret_cast<const void*>(&ModuleOf));
    void* warm[4];
    backtrace(warm, 4);  // its first call loads the unwinder, which allocates
  }
};

TEST_P(EventPathAllocation, TheHandlerAllocatesNothing) {
  ASSERT_NE(pluginBase, programBase);
  const TESCombatEvent event = BuildCombatGame(GetParam());
  DeliverCombat(event);  // the first send builds the event name
  pluginAllocations = 0;
  hostAllocations = 0;
  counting = true;
  for (int i = 0; i < 2000; ++i) DeliverCombat(event);
  counting = false;
  EXPECT_EQ(pluginAllocations.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, EventPathAllocation, ::testing::ValuesIn(kAllPaths),
                         [](const auto& info) { return std::string(PathName(info.param)); });

// The counting itself works: the simulated host does allocate while an accepted event is queued.
TEST_F(EventPathAllocation, SeesTheHostsAllocations) {
  const TESCombatEvent event = BuildCombatGame(CombatPath::kAccepted);
  hostAllocations = 0;
  counting = true;
  DeliverCombat(event);
  counting = false;
  EXPECT_GT(hostAllocations.load(), 0);
}

}  // namespace
