// The frame function: the prologue and the game phase and state machine.
#pragma once
#include "common/FrameLock.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Types.h"


// Frames the login-server and game-server waits last; the character-list and creation waits,
// and how often the character list is asked for again.
#define LOGIN_WAIT_FRAMES 600
#define SERVER_WAIT_FRAMES 600
#define CHAR_WAIT_FRAMES 1800
#define CHAR_LIST_ASK_FRAMES 300

void RunFrame();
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

