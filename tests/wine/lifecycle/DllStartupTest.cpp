// The DLL's start-up as the loader drives it, with every function it imports counted: loading it
// and starting or ending a thread call nothing outside the DLL (no allocation, no lock, no thread
// slot), and it holds no TLS callback for the loader to run on the game's threads.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BesideThisProgram.h"
#include "LogFolderFixture.h"

namespace {

using QueryFn = bool (*)(const ExtenderInterface*, PluginDescriptor*);
using EntryFn = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

// Put in place of an imported function: inc dword [calls]; jmp dword [target]. Neither the
// registers nor the stack change, so it serves every calling convention.
#pragma pack(push, 1)
struct CountingThunk {
  std::uint8_t inc[2];
  std::uint32_t* calls;
  std::uint8_t jmp[2];
  void** target;
};
#pragma pack(pop)
static_assert(sizeof(CountingThunk) == 12);

struct Import {
  std::string name;
  std::uint32_t calls = 0;
  void* target = nullptr;
};

// A copy of a built DLL mapped without the loader's start-up, each imported function reached
// through a counter; its entry point is then called as the loader would call it.
class CountedDll {
 public:
  explicit CountedDll(const std::string& built) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    char name[MAX_PATH] = {};
    GetTempFileNameA(folder, "vks", 0, name);
    copy_ = name;
    if (!CopyFileA(built.c_str(), copy_.c_str(), FALSE)) return;
    module_ = LoadLibraryExA(copy_.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (module_ != nullptr) CountImports();
  }
  ~CountedDll() {
    if (module_ != nullptr) FreeLibrary(module_);
    if (thunks_ != nullptr) VirtualFree(thunks_, 0, MEM_RELEASE);
    DeleteFileA(copy_.c_str());
  }
  CountedDll(const CountedDll&) = delete;
  CountedDll& operator=(const CountedDll&) = delete;

  bool Mapped() const { return module_ != nullptr && thunks_ != nullptr; }
  const IMAGE_DATA_DIRECTORY& Directory(int entry) const {
    return Headers()->OptionalHeader.DataDirectory[entry];
  }
  BOOL Enter(DWORD reason) {
    auto entry = reinterpret_cast<EntryFn>(Image() + Headers()->OptionalHeader.AddressOfEntryPoint);
    return entry(module_, reason, nullptr);
  }
  template <class Fn>
  Fn Export(const char* name) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

  // The imported functions called since the last look, in import order, and counts back to 0.
  std::string Called() {
    std::string called;
    for (Import& import : imports_) {
      if (import.calls == 0) continue;
      called += (called.empty() ? "" : " ") + import.name;
      import.calls = 0;
    }
    return called;
  }

 private:
  std::uint8_t* Image() const { return reinterpret_cast<std::uint8_t*>(module_); }
  const IMAGE_NT_HEADERS* Headers() const {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Image());
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(Image() + dos->e_lfanew);
  }

  static bool IsCode(const void* address) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(address, &info, sizeof info) == 0) return false;
    return (info.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                            PAGE_EXECUTE_WRITECOPY)) != 0;
  }

  void CountImports() {
    const IMAGE_DATA_DIRECTORY& directory = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    struct Slot {
      void** address;
      void* target;
    };
    std::vector<Slot> slots;
    for (auto* d =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(Image() + directory.VirtualAddress);
         d->Name != 0; ++d) {
      const char* dll = reinterpret_cast<const char*>(Image() + d->Name);
      HMODULE from = LoadLibraryA(dll);
      auto* names = reinterpret_cast<const IMAGE_THUNK_DATA32*>(
          Image() + (d->OriginalFirstThunk != 0 ? d->OriginalFirstThunk : d->FirstThunk));
      auto** address = reinterpret_cast<void**>(Image() + d->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++address) {
        std::string name;
        const char* lookup;
        if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) {
          name = std::string(dll) + "#" + std::to_string(IMAGE_ORDINAL32(names->u1.Ordinal));
          lookup = reinterpret_cast<const char*>(IMAGE_ORDINAL32(names->u1.Ordinal));
        } else {
          auto* byName =
              reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(Image() + names->u1.AddressOfData);
          name = reinterpret_cast<const char*>(byName->Name);
          lookup = name.c_str();
        }
        void* target = reinterpret_cast<void*>(GetProcAddress(from, lookup));
        slots.push_back({address, target});
        imports_.push_back({name, 0, target});
      }
    }
    thunks_ =
        static_cast<CountingThunk*>(VirtualAlloc(nullptr, imports_.size() * sizeof(CountingThunk),
                                                 MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (thunks_ == nullptr) return;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      thunks_[i] = {{0xFF, 0x05}, &imports_[i].calls, {0xFF, 0x25}, &imports_[i].target};
      // Data the DLL imports (the C run-time's stream table) is read through the slot, not called.
      void* value = IsCode(slots[i].target) ? static_cast<void*>(&thunks_[i]) : slots[i].target;
      DWORD was = 0;
      VirtualProtect(slots[i].address, sizeof(void*), PAGE_READWRITE, &was);
      *slots[i].address = value;
      VirtualProtect(slots[i].address, sizeof(void*), was, &was);
    }
    FlushInstructionCache(GetCurrentProcess(), thunks_, imports_.size() * sizeof(CountingThunk));
  }

  std::string copy_;
  HMODULE module_ = nullptr;
  std::vector<Import> imports_;
  CountingThunk* thunks_ = nullptr;
};

class DllStartup : public LogFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DllStartup, LoadingAndThreadsCallNothingOutsideTheDll) {
  CountedDll dll(BesideThisProgram(GetParam()));
  ASSERT_TRUE(dll.Mapped());
  const DWORD tlsDirectory = dll.Directory(IMAGE_DIRECTORY_ENTRY_TLS).VirtualAddress;

  const BOOL attached = dll.Enter(DLL_PROCESS_ATTACH);
  const std::string atLoad = dll.Called();
  const BOOL threadAttached = dll.Enter(DLL_THREAD_ATTACH);
  const BOOL threadDetached = dll.Enter(DLL_THREAD_DETACH);
  const std::string atThreads = dll.Called();
  // The counters see the plugin's calls: the query opens the log, and the unload closes it.
  auto query = dll.Export<QueryFn>("SKSEPlugin_Query");
  ASSERT_NE(query, nullptr);
  ExtenderInterface skse = Interface();
  PluginDescriptor info{};
  const bool accepted = query(&skse, &info);
  const std::string atQuery = dll.Called();
  const BOOL detached = dll.Enter(DLL_PROCESS_DETACH);
  const std::string atUnload = dll.Called();
  Printed();  // the capture ends, so that what fails below shows

  EXPECT_EQ(tlsDirectory, 0u) << "a TLS directory";
  EXPECT_TRUE(attached && threadAttached && threadDetached && detached);
  EXPECT_EQ(atLoad, "") << "called at process attach";
  EXPECT_EQ(atThreads, "") << "called at thread attach and detach";
  EXPECT_TRUE(accepted);
  EXPECT_NE(atQuery.find("SHGetFolderPathA"), std::string::npos) << atQuery;
  EXPECT_NE(atQuery.find("_fsopen"), std::string::npos) << atQuery;
  EXPECT_EQ(atUnload, "fclose") << "called at process detach";
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, DllStartup,
                         ::testing::Values("Velkarn.dll", "gcc\\Velkarn.dll"));

}  // namespace
