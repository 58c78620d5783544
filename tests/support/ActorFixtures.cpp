/*
 * Fills one slot of the shared actor table with a zeroed, present actor and records that slot
 * under its server id for lookups.
 */
#include "tests/support/ActorFixtures.h"

#include <cstring>

namespace actorfixture {

Actor& Place(WORD slot, WORD id, float x, float y, BYTE kind) {
    Actor& a = g_pActors[slot];
    memset(&a, 0, sizeof a);
    a.m_bUsed = 1;
    a.m_bActive = 1;
    a.m_byKind = kind;
    a.m_wServerId = id;
    a.m_fX = a.m_fTargetX = x;
    a.m_fY = a.m_fTargetY = y;
    g_pActorSlotById[id] = slot;
    return a;
}

}  // namespace actorfixture
