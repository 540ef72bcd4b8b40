#include "sim/runtime/GameExceptions.h"

#include <windows.h>

#include <atomic>
#include <csetjmp>

#include "sim/runtime/PluginCalls.h"

namespace sim {
namespace {

std::atomic<void (*)(const CaughtException&)> gOnCaught{nullptr};

EXCEPTION_REGISTRATION_RECORD* Head() {
#ifdef _WIN32
  EXCEPTION_REGISTRATION_RECORD* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
#else
  return reinterpret_cast<NT_TIB*>(NtCurrentTeb())->ExceptionList;
#endif
}

void SetHead(EXCEPTION_REGISTRATION_RECORD* head) {
#ifdef _WIN32
  asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory");
#else
  reinterpret_cast<NT_TIB*>(NtCurrentTeb())->ExceptionList = head;
#endif
}

// Where a catch block resumes. On Windows, the C run-time's longjmp unwinds the chain itself, so
// the compiler's own jump, which only restores the frame, takes its place there.
#ifdef _WIN32
using Resume = void* [5];
#define VK_SET_RESUME(resume) __builtin_setjmp(resume)
#define VK_RESUME(resume) __builtin_longjmp(resume, 1)
#else
using Resume = std::jmp_buf;
#define VK_SET_RESUME(resume) setjmp(resume)
#define VK_RESUME(resume) std::longjmp(resume, 1)
#endif

// The catching frame's record, and where its catch block resumes.
struct CatchFrame {
  EXCEPTION_REGISTRATION_RECORD record;  // first: handlers are handed its address
  Resume resume;
  CaughtException caught;
};

void NoteHandlers(CatchFrame& frame) {
  CaughtException& c = frame.caught;
  c = {};
  for (EXCEPTION_REGISTRATION_RECORD* r = Head(); r && r != &frame.record; r = r->Next) {
    if (c.handlers < CaughtException::kHandlersKept) {
      c.handler[c.handlers] = reinterpret_cast<const void*>(r->Handler);
    }
    ++c.handlers;
  }
}

#ifdef _WIN32
// The catching record's handler, as the game's compiler writes it: on the search pass, a game
// exception is taken; the stack is unwound to this frame, and the catch block runs.
EXCEPTION_DISPOSITION NTAPI Catch(EXCEPTION_RECORD* record, void* established, CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
    return ExceptionContinueSearch;
  }
  if (record->ExceptionCode != kGameThrowCode) return ExceptionContinueSearch;
  auto* frame = static_cast<CatchFrame*>(established);
  NoteHandlers(*frame);
  RtlUnwind(established, nullptr, record, nullptr);
  VK_RESUME(frame->resume);
}
#else
// The native build has no system dispatcher: this plays its two passes on the stand-in's chain.
// Only the game's own exceptions travel this way, and only a catching frame takes them.
EXCEPTION_DISPOSITION NTAPI Catch(EXCEPTION_RECORD*, void*, CONTEXT*, void*) {
  return ExceptionContinueSearch;
}
#endif

}  // namespace

#ifdef _WIN32
void RaiseGameException() {
  // A throw's parameters: the compiler's magic number, the thrown object and its type's
  // description; the simulated game throws no object of its own.
  static const int thrown = 0;
  const ULONG_PTR parameters[3] = {0x19930520, reinterpret_cast<ULONG_PTR>(&thrown), 0};
  RaiseException(kGameThrowCode, EXCEPTION_NONCONTINUABLE, 3, parameters);
}
#else
void RaiseGameException() {
  EXCEPTION_RECORD record{};
  record.ExceptionCode = kGameThrowCode;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  EXCEPTION_REGISTRATION_RECORD* r = Head();
  // The search pass: the handlers nearer the raise are asked first and let it go on.
  while (r && r->Handler != Catch) {
    r->Handler(&record, r, nullptr, nullptr);
    r = r->Next;
  }
  if (!r) return;
  auto* frame = reinterpret_cast<CatchFrame*>(r);
  NoteHandlers(*frame);
  // The unwind: each record above the catching frame is told, and taken off the chain.
  record.ExceptionFlags |= EXCEPTION_UNWINDING;
  for (EXCEPTION_REGISTRATION_RECORD* above = Head(); above != r; above = Head()) {
    SetHead(above->Next);
    above->Handler(&record, above, nullptr, nullptr);
  }
  VK_RESUME(frame->resume);
}
#endif

[[gnu::noinline]] bool CallSinkCatching(SinkFn call, const void* sink, const void* event,
                                        const void* dispatcher, std::uint32_t& result,
                                        CaughtException* caught) {
  CatchFrame frame;
  frame.record.Handler = Catch;
  frame.record.Next = Head();
  // The unwind passes over the marks of the calls into the plugin made inside, which stay set.
  const PluginCall* const innermost = InnermostPluginCall();
  if (VK_SET_RESUME(frame.resume) != 0) {
    // The unwind has left this frame's record at the head.
    SetHead(frame.record.Next);
    ResumePluginCallsAt(innermost);
    if (caught) *caught = frame.caught;
    if (auto onCaught = gOnCaught.load()) onCaught(frame.caught);
    result = 0;
    return true;
  }
  SetHead(&frame.record);
  result = call(sink, event, dispatcher);
  SetHead(frame.record.Next);
  return false;
}

void SetOnCaught(void (*onCaught)(const CaughtException&)) { gOnCaught.store(onCaught); }

}  // namespace sim
