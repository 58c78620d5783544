// The frame lock: which thread holds it and how deep.
#include "common/FrameLock.h"

#include <atomic>

CRITICAL_SECTION g_csFrame;
BOOL g_bFrameLockCreated;

// Which thread holds g_csFrame through LockFrame, and how deep.
static std::atomic<DWORD> s_dwFrameLockOwner{0};
static std::atomic<int> s_iFrameLockDepth{0};

void LockFrame() {
    if (!g_bFrameLockCreated) return;
    EnterCriticalSection(&g_csFrame);
    s_dwFrameLockOwner = GetCurrentThreadId();
    ++s_iFrameLockDepth;
}

void UnlockFrame() {
    if (!g_bFrameLockCreated) return;
    if (--s_iFrameLockDepth == 0) s_dwFrameLockOwner = 0;
    LeaveCriticalSection(&g_csFrame);
}

int ReleaseFrameLockForWait() {
    if (!g_bFrameLockCreated || s_dwFrameLockOwner != GetCurrentThreadId()) return 0;
    int depth = s_iFrameLockDepth;
    s_iFrameLockDepth = 0;
    s_dwFrameLockOwner = 0;
    for (int i = 0; i < depth; ++i) LeaveCriticalSection(&g_csFrame);
    return depth;
}

void RetakeFrameLock(int depth) {
    for (int i = 0; i < depth; ++i) LockFrame();
}
