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

// Frames the login-server and game-server waits last; the character-list and creation waits,
// and how often the character list is asked for again.
#define LOGIN_WAIT_FRAMES 600
#define SERVER_WAIT_FRAMES 600
#define CHAR_WAIT_FRAMES 1800
#define CHAR_LIST_ASK_FRAMES 300

void RunFrame();
// The user interface thread's way into and out of g_csFrame (nothing happens before the lock
// exists or after it is deleted). The depth is kept so that a wait for the network thread can
// give the lock up while it waits.
void LockFrame();
void UnlockFrame();
// LockFrame for a scope: taken when made, given back when it goes.
class FrameLockGuard {
public:
    FrameLockGuard() { LockFrame(); }
    ~FrameLockGuard() { UnlockFrame(); }
    FrameLockGuard(const FrameLockGuard&) = delete;
    FrameLockGuard& operator=(const FrameLockGuard&) = delete;
};
// The quitting state 99.95: stops the network thread, the music and WinSock, saves the settings
// and closes the window.
void RunQuitState();
// Stops the network receive thread (stop event and thread message, then a bounded wait) and
// closes its handles; does nothing when it is not running.
void StopNetThread();

// The phases after the world-group list, one function each; RunFrame branches to them.
void RunLoginPhase();
void RunCharacterPhase();
void RunLoadingPhase();
void RunPlayPhase();

// Steps the pre-game states share.
// Copies a text into the message box as plain text (never as a format), cut to the box.
void SetMessageBoxText(const char* szText);
// The message box text from catalogue line n, the pressed button cleared, the state given.
void ShowMessageBox(int iLine, int iState);
// Posts the last mouse position so the hover state of a new screen is computed.
void RefreshMouse();
void DialogFadeOut();
void DialogFadeIn();
void ScreenFadeIn();
// The catalogue line of a refusal code 1 to 10 of the login and game servers, 0 for other codes.
int RefusalLine(int iResult);
