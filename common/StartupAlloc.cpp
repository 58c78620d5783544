/*
 * Counts start-up allocations and refuses only the one numbered g_iStartupAllocFailAt.
 */
#include "common/StartupAlloc.h"

int g_iStartupAllocCount;
int g_iStartupAllocFailAt;

int StartupAllocAllowed() {
    ++g_iStartupAllocCount;
    return g_iStartupAllocFailAt <= 0 || g_iStartupAllocCount != g_iStartupAllocFailAt;
}
