/*
 * Holds the actor draw list and sorts any draw list in place with qsort, ordering entries so the
 * larger depth comes first.
 */
#include "world/DrawLists.h"

#include <cmath>
#include <cstdlib>

DrawListEntry g_ActorDrawList[MAX_ACTORS];
int g_nActorDrawList;

int CompareDrawDepth(const void* a, const void* b) {
    const float da = static_cast<const DrawListEntry*>(a)->m_fDepth;
    const float db = static_cast<const DrawListEntry*>(b)->m_fDepth;
    const bool aNan = std::isnan(da), bNan = std::isnan(db);
    if (aNan || bNan) return aNan == bNan ? 0 : (aNan ? 1 : -1);
    // Returning 1 when b is deeper puts b first: depths 2.0 and 5.0 sort as 5.0, 2.0.
    if (db > da) return 1;
    if (db < da) return -1;
    return 0;
}

void SortDrawList(DrawListEntry* pList, int iCount, int iCapacity) {
    if (pList == NULL || iCount <= 1) return;
    if (iCount > iCapacity) iCount = iCapacity;
    qsort(pList, static_cast<size_t>(iCount), sizeof(DrawListEntry), CompareDrawDepth);
}
