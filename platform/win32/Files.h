// Files as the game names them: paths with "\" separators, relative to the working directory or
// formed from it, each component matched case-insensitively when the exact name is missing.
// Also the private-profile (INI) reader, file moves, directories and global memory blocks.
#pragma once
#include <cstdio>
#include <string>
#include "platform/win32/Types.h"

// Turns a game path into the path of an existing file or folder: "\" becomes "/" and every
// component that does not exist as written is looked up case-insensitively in its folder.
// Components that match nothing are kept as written (so a file can be created there).
std::string NativePath(const char* path);
// fopen on NativePath(path).
FILE* FileOpen(const char* path, const char* mode);

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL SetCurrentDirectoryA(LPCSTR path);

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags);
BOOL CreateDirectoryA(LPCSTR path, LPVOID security);
BOOL DeleteFileA(LPCSTR path);
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
DWORD GetFileAttributesA(LPCSTR path);

// INI files: sections "[name]", lines "key=value"; names compare case-insensitively; blanks
// around names and values are dropped; ';' starts a comment line. The result is the number of
// characters copied (at most size - 1, always NUL-terminated when size > 0).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out, DWORD size,
                               LPCSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);

// The old-style file calls.
typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
HFILE _lopen(LPCSTR path, int mode);
UINT _lread(HFILE file, LPVOID buffer, UINT bytes);
UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);

// Global memory blocks. Fixed blocks are their own pointer; movable ones are locked to a pointer.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
SIZE_T GlobalSize(HGLOBAL memory);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
