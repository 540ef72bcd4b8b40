/*
 * Declares the folder query, one folder number and one flag.
 */
#pragma once
#include <windows.h>

#define CSIDL_PERSONAL 5
#define SHGFP_TYPE_CURRENT 0

extern "C" HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
