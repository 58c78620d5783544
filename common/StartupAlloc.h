// The count of start-up allocations, by which a test makes one of them fail.
#pragma once

// Start-up allocations (images, engine objects, work buffers, the network thread) are counted;
// a test sets g_iStartupAllocFailAt to n above 0 to make the n-th one after a reset of
// g_iStartupAllocCount fail as an exhausted heap would. 0 in the running client.
extern int g_iStartupAllocCount;
extern int g_iStartupAllocFailAt;
// 1 when the next start-up allocation may be made, 0 when it is to fail.
int StartupAllocAllowed();
