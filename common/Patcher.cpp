// Replacing the patcher with the new copy that waits in "Patch\Patch.new", and reading the client
// version bytes from "Patch.ver".
#include "common/Patcher.h"

#include <cstdio>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/win32/Files.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Window.h"

BYTE g_byPatchVer0 = 0;
BYTE g_byPatchVer1 = 0;
BYTE g_byPatchVer2 = 0;

namespace {
const int kPatcherWaits = 16;
const DWORD kPatcherWaitMs = 1000;
}  // namespace

int ReplacePatcher() {
    // The patcher's window title; without one there is no window to wait for.
    const char* title = CatalogueLine(40);
    int waits = 0;
    while (*title && FindWindowA(nullptr, title) != nullptr) {
        if (waits >= kPatcherWaits) return 0;
        Sleep(kPatcherWaitMs);
        ++waits;
    }
    char source[512];
    char target[512];
    snprintf(source, sizeof source, "%s\\Patch\\Patch.new", g_szCurrentDir);
    snprintf(target, sizeof target, "%s\\Patch.exe", g_szCurrentDir);
    // A missing new copy simply makes the move fail.
    if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING)) WriteErrorLogLine(41);
    return 1;
}

int ReadPatchVer(const char* path) {
    FILE* file = FileOpen(path, "rb");
    if (!file) return 0;
    // A file shorter than the three version bytes still counts as present: the bytes it lacks
    // read as 0, so an empty file gives the version 0, 0, 0.
    BYTE bytes[4] = {0, 0, 0, 0};
    size_t got = fread(bytes, 1, sizeof bytes, file);
    (void)got;
    fclose(file);
    g_byPatchVer0 = bytes[0];
    g_byPatchVer1 = bytes[1];
    g_byPatchVer2 = bytes[2];
    return 1;
}
