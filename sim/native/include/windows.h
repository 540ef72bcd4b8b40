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

extern "C" {
void Sleep(DWORD milliseconds);
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes);
}
