// The program entry and its start-up sequence.
#pragma once
#include "platform/win32/Types.h"

extern HINSTANCE g_hInstance;
extern char g_szCmdLineId[256];
extern char g_szCmdLinePassword[256];

// Examines the command line (without the program name): 1 when it may start (the two fields are
// filled for an automatic login, or stay empty for "/patchover"), 0 when it is refused.
int CheckCommandLine(const char* commandLine);
// The engine and game start-up once the device exists. Returns 1 or 0.
int InitGame();
// Shows catalogue line n in a message box with the caption and the icon given.
void ShowCatalogueBox(int catalogueLine, UINT icon);
