// Placeholder: the simulated machine's Windows calls for native builds.
#include <shlobj.h>
#include <share.h>
#include <windows.h>

extern "C" {
BOOL CreateDirectoryA(LPCSTR, LPSECURITY_ATTRIBUTES) { return FALSE; }
HRESULT SHGetFolderPathA(HWND, int, HANDLE, DWORD, LPSTR) { return E_FAIL; }
FILE* _fsopen(const char*, const char*, int) { return nullptr; }
}
