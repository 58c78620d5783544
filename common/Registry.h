// The five registry functions every registry access of the game goes through. All return 1 for
// success and 0 for failure. Readers take the full key path; writers take a key and a subkey
// below it and create the subkey when missing.
#pragma once
#include "platform/win32/Registry.h"
#include "platform/win32/Types.h"

// The global settings key, as readers and as writers name it.
#define REG_SETTINGS_PATH "Software\\Orba\\Brightmeadow"
#define REG_SETTINGS_KEY "Software"
#define REG_SETTINGS_SUBKEY "Orba\\Brightmeadow"

int ReadRegDword(DWORD* value, HKEY root, const char* keyPath, const char* valueName);
// out must hold at least 256 bytes.
int ReadRegString(char* out, HKEY root, const char* keyPath, const char* valueName);
int WriteRegDword(HKEY root, const char* key, const char* subKey, const char* valueName, DWORD value,
                  DWORD size);
int WriteRegString(HKEY root, const char* key, const char* subKey, const char* valueName,
                   const char* text, DWORD length);
int DeleteRegKey(HKEY root, const char* key, const char* subKey);
