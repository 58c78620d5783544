// The frame lock g_csFrame: the frame function, the window procedure's handlers and the network
// receive thread change the game's state only while they hold it.
#pragma once
#include "platform/win32/Threads.h"
#include "platform/win32/Types.h"

extern CRITICAL_SECTION g_csFrame;
extern BOOL g_bFrameLockCreated;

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
// Gives up every level of the lock that this thread holds and returns how many it held; the
// levels are taken again by RetakeFrameLock.
int ReleaseFrameLockForWait();
void RetakeFrameLock(int depth);
