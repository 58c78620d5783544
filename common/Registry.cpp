// The five registry functions of the game: reading a DWORD or a text from a full key path,
// writing one below "root\key\subkey" (created when missing), and deleting a subkey.
#include "common/Registry.h"

#include <cstring>

namespace {
const DWORD kStringBytes = 256;

// Opens root\key for writing. The top key ("Software") always exists on a real user's
// registry; a fresh store may lack it, so it is made rather than failing every write.
int OpenForWriting(HKEY root, const char* key, HKEY* result) {
    if (RegOpenKeyExA(root, key, 0, KEY_WRITE, result) == ERROR_SUCCESS) return 1;
    DWORD disposition = 0;
    return RegCreateKeyExA(root, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, result,
                           &disposition) == ERROR_SUCCESS;
}

int WriteValue(HKEY root, const char* key, const char* subKey, const char* valueName, DWORD type,
               const BYTE* data, DWORD size) {
    HKEY top = nullptr;
    if (!OpenForWriting(root, key, &top)) return 0;
    HKEY below = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(top, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &below,
                        &disposition) != ERROR_SUCCESS) {
        RegCloseKey(top);
        return 0;
    }
    LONG result = RegSetValueExA(below, valueName, 0, type, data, size);
    RegCloseKey(below);
    RegCloseKey(top);
    return result == ERROR_SUCCESS;
}

}  // namespace

int ReadRegDword(DWORD* value, HKEY root, const char* keyPath, const char* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        *value = 0;
        return 0;
    }
    *value = data;
    return 1;
}

int ReadRegString(char* out, HKEY root, const char* keyPath, const char* valueName) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    char data[kStringBytes];
    DWORD size = kStringBytes;
    DWORD type = 0;
    LONG result = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        out[0] = '\0';
        return 0;
    }
    if (size > kStringBytes) size = kStringBytes;
    memcpy(out, data, size);
    // A stored text need not carry its NUL; a full 256 bytes keep 255 of them.
    out[size < kStringBytes ? size : kStringBytes - 1] = '\0';
    return 1;
}

int WriteRegDword(HKEY root, const char* key, const char* subKey, const char* valueName, DWORD value,
                  DWORD size) {
    // Never more bytes than the value holds.
    if (size > sizeof value) size = sizeof value;
    return WriteValue(root, key, subKey, valueName, REG_DWORD, reinterpret_cast<const BYTE*>(&value), size);
}

int WriteRegString(HKEY root, const char* key, const char* subKey, const char* valueName,
                   const char* text, DWORD length) {
    return WriteValue(root, key, subKey, valueName, REG_SZ, reinterpret_cast<const BYTE*>(text), length);
}

int DeleteRegKey(HKEY root, const char* key, const char* subKey) {
    HKEY top = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_WRITE, &top) != ERROR_SUCCESS) return 0;
    LONG result = RegDeleteKeyA(top, subKey);
    RegCloseKey(top);
    return result == ERROR_SUCCESS;
}
