// Everything of the Windows-era interfaces the game code uses, in one include.
#pragma once
#include "platform/win32/Types.h"
#include "platform/win32/Window.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Timer.h"
#include "platform/win32/Files.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Com.h"

// The game's entry, called by the program's main with the command line (without the program
// name: the arguments joined by single blanks).
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
