// The registry over a file store: one text file per root key,
// $XDG_CONFIG_HOME/brightmeadow/<ROOT>.reg (default ~/.config), read once and rewritten
// atomically (temporary file, then rename) after every change. Key paths use "\" and compare
// case-insensitively; a key name is only ever a name inside the store, never a file path.
#pragma once
#include <string>
#include "platform/win32/Types.h"

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)
#define HKEY_USERS ((HKEY)(ULONG_PTR)0x80000003u)

typedef DWORD REGSAM;
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_OPTION_NON_VOLATILE 0

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
#define ERROR_KEY_DELETED 1018L
#define ERROR_WRITE_FAULT 29L

#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
// Keys nest at most 64 levels deep; a deeper key is refused with ERROR_INVALID_PARAMETER.
LONG RegCreateKeyExA(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR className, DWORD options,
                     REGSAM access, LPVOID security, HKEY* result, LPDWORD disposition);
// data may be null to ask for the size; *dataSize is in and out. A value longer than the buffer
// gives ERROR_MORE_DATA and the needed size.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
// Deletes a subkey that has no subkeys of its own.
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG RegCloseKey(HKEY key);

// Makes a name from outside (a server or character name) safe as one key-path component: "\",
// "%", "/", control bytes and a leading "." are written as %XX; an empty name becomes "%".
// ASCII capitals are written as %XX too: key names compare without regard to case, and a
// double-byte name's second bytes may be letters, so only this keeps different names apart.
// Different names always give different keys.
std::string EscapeRegKeyName(const char* name);
