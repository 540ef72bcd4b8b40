#pragma once
// Native stand-in for the few Windows calls the plugin makes; the calls are the simulated
// machine's (sim/native), so tests can steer and count them.
#include <cstdint>

typedef int BOOL;
typedef unsigned long DWORD;
typedef void* HANDLE;
typedef void* HWND;
typedef long HRESULT;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPSECURITY_ATTRIBUTES;

#define MAX_PATH 260
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define TRUE 1
#define FALSE 0

typedef void* PVOID;
typedef std::uintptr_t ULONG_PTR;

// Structured exceptions: the records of the thread's registration chain and what its handlers are
// given, laid out as on 32-bit Windows. The chain's head is the simulated machine's, one a thread.
#define NTAPI __attribute__((stdcall))
#define EXCEPTION_NONCONTINUABLE 0x1
#define EXCEPTION_UNWINDING 0x2
#define EXCEPTION_EXIT_UNWIND 0x4
#define EXCEPTION_MAXIMUM_PARAMETERS 15

typedef struct _EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  struct _EXCEPTION_RECORD* ExceptionRecord;
  PVOID ExceptionAddress;
  DWORD NumberParameters;
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
} EXCEPTION_RECORD;
struct _CONTEXT;
typedef struct _CONTEXT CONTEXT;

typedef enum _EXCEPTION_DISPOSITION {
  ExceptionContinueExecution,
  ExceptionContinueSearch,
  ExceptionNestedException,
  ExceptionCollidedUnwind
} EXCEPTION_DISPOSITION;

typedef EXCEPTION_DISPOSITION NTAPI EXCEPTION_ROUTINE(struct _EXCEPTION_RECORD* ExceptionRecord,
                                                      PVOID EstablisherFrame,
                                                      struct _CONTEXT* ContextRecord,
                                                      PVOID DispatcherContext);
typedef EXCEPTION_ROUTINE* PEXCEPTION_ROUTINE;

typedef struct _EXCEPTION_REGISTRATION_RECORD {
  struct _EXCEPTION_REGISTRATION_RECORD* Next;
  PEXCEPTION_ROUTINE Handler;
} EXCEPTION_REGISTRATION_RECORD;

typedef struct _NT_TIB {
  struct _EXCEPTION_REGISTRATION_RECORD* ExceptionList;
  PVOID StackBase;
  PVOID StackLimit;
} NT_TIB;

struct _TEB;

extern "C" {
struct _TEB* NtCurrentTeb(void);
void Sleep(DWORD milliseconds);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
}
