// Replacing the patcher with a waiting new copy, and the client version of "Patch.ver".
#pragma once
#include "platform/win32/Types.h"

extern BYTE g_byPatchVer0;
extern BYTE g_byPatchVer1;
extern BYTE g_byPatchVer2;

int ReplacePatcher();
int ReadPatchVer(const char* path);
