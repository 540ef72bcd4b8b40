#pragma once
// The thread's chain of exception registration records, along which the game's code is unwound:
// the game raises structured exceptions (its C++ throw is code 0xE06D7363) and its frames catch
// them through records on this chain, at FS:[0]. The plugin's compilers register nothing there,
// so a frame of the plugin that must clean up when the game's unwind passes over it pushes a
// record of its own.
#include <windows.h>

// The head of the chain: FS:[0] on Windows, as the game's code reads and writes it; the native
// build's stand-in keeps one a thread in its information block.
#ifdef _WIN32
inline EXCEPTION_REGISTRATION_RECORD* ExceptionChainHead() {
  EXCEPTION_REGISTRATION_RECORD* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}
inline void SetExceptionChainHead(EXCEPTION_REGISTRATION_RECORD* head) {
  asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
}
#else
inline EXCEPTION_REGISTRATION_RECORD* ExceptionChainHead() {
  return reinterpret_cast<NT_TIB*>(NtCurrentTeb())->ExceptionList;
}
inline void SetExceptionChainHead(EXCEPTION_REGISTRATION_RECORD* head) {
  reinterpret_cast<NT_TIB*>(NtCurrentTeb())->ExceptionList = head;
}
#endif

// A record in a frame of the caller's, on the chain from construction to destruction. The record
// is its first member, so the handler is handed the address of the whole object.
class ChainedRegistration {
 public:
  explicit ChainedRegistration(PEXCEPTION_ROUTINE handler) {
    record_.Handler = handler;
    record_.Next = ExceptionChainHead();
    SetExceptionChainHead(&record_);
  }
  ~ChainedRegistration() { SetExceptionChainHead(record_.Next); }
  ChainedRegistration(const ChainedRegistration&) = delete;
  ChainedRegistration& operator=(const ChainedRegistration&) = delete;

 private:
  EXCEPTION_REGISTRATION_RECORD record_;
};

// What a handler is told: the exception passes over its frame in the unwind, as the frame that
// catches it (or the thread's end) takes the stack back.
inline bool IsUnwinding(const EXCEPTION_RECORD* record) {
  return (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0;
}
