// The frame function: the prologue and the game phase and state machine.
#pragma once
#include "platform/win32/Types.h"
#include "platform/win32/Threads.h"

extern CRITICAL_SECTION g_csFrame;
extern BOOL g_bFrameLockCreated;
extern DWORD g_dwFade;
extern int g_iWaitFrames;
extern int g_iFrameCounter;
extern char g_szMessageBoxText[1024];

void RunFrame();
// The user interface thread's way into and out of g_csFrame (nothing happens before the lock
// exists or after it is deleted). The depth is kept so that a wait for the network thread can
// give the lock up while it waits.
void LockFrame();
void UnlockFrame();
// The quitting state 99.95: stops the network thread, the music and WinSock, saves the settings
// and closes the window.
void RunQuitState();
// Stops the network receive thread (stop event and thread message, then a bounded wait) and
// closes its handles; does nothing when it is not running.
void StopNetThread();
