// GoogleTest's Notification for the win32 thread model, which has no std::mutex in this compiler.
#pragma once
#ifdef __cplusplus
extern "C" __declspec(dllimport) void __stdcall Sleep(unsigned long milliseconds);
namespace testing::internal {
class Notification {
 public:
  void Notify() { __atomic_store_n(&notified_, true, __ATOMIC_RELEASE); }
  void WaitForNotification() {
    while (!__atomic_load_n(&notified_, __ATOMIC_ACQUIRE)) Sleep(1);
  }

 private:
  bool notified_ = false;
};
}  // namespace testing::internal
#endif
