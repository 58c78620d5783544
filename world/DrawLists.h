// The draw lists: each frame the updates that decide what is visible list their things with their
// depth along the view direction, and the lists are sorted farthest first so that the scene and
// the picking walk them back to front.
#pragma once
#include "platform/win32/Types.h"
#include "world/Actors.h"

// One entry of a draw list: the slot of its table and its depth along the view direction (a
// larger depth lies farther from the camera).
struct DrawListEntry {
    DWORD m_dwSlot;
    float m_fDepth;
};

// The actors in view, written by the world update.
extern DrawListEntry g_ActorDrawList[MAX_ACTORS];
extern int g_nActorDrawList;

// The order of two entries, for qsort: the deeper first. A depth that is not a number sorts after
// every number (and equal to another such depth), so that the order stays a strict weak ordering
// whatever a position holds.
int CompareDrawDepth(const void* a, const void* b);
// Sorts the first count entries of a list farthest first; a count outside 0 to capacity is held
// to it.
void SortDrawList(DrawListEntry* pList, int iCount, int iCapacity);
