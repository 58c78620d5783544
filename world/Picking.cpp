// Picking under the cursor: the ray from the eye through the cursor against the ground items,
// the actors and the floors, and the ground cursor on a walkable cell.
#include "world/Picking.h"

#include <cmath>

#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderStates.h"
#include "engine/graphics/Terrain.h"
#include "world/Actors.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/Motion.h"

int g_iCursorTargetKind;
WORD g_wCursorTargetSlot = 0xFFFF;
WORD g_wCursorTargetId = 0xFFFF;
D3DXVECTOR2 g_vPickPoint;
BOOL g_bGroundCursor;
SpriteVertex g_GroundCursorQuad[4];
int g_iTargetingMode;
BOOL g_bTargetingArmed;
WORD g_wTargetingSkillSlot;
WORD g_wTargetingSkillId;

namespace {

PickingQuery* s_pQuery;

// The slot a pick starts with, and the slot and id of a ground-point target.
const WORD kNoSlot = 0xFFFF;
const WORD kGroundTargetSlot = 9999;
// An actor that is never picked.
const WORD kFlagNotPickable = 0x200;
// The look byte that carries the mount: a riding character picks only the ground.
const int kLookMount = 7;
// What a quad test starts with and what a hit must stay below.
const float kNoHit = 9999.0f;
// The ground point counts only at a ray parameter strictly between these.
const float kPickNear = -300.0f;
const float kPickFar = 600.0f;
// The corner heights are measured down from kCornerStart; a distance at or above kNoFloor is no
// floor; a corner stands at kCursorTop minus its distance, a tenth above the ground; a cell whose
// corners differ by more than kMaxCornerRise shows no cursor.
const float kCornerStart = 600.0f;
const float kNoFloor = 1000.0f;
const float kCursorTop = 600.1f;
const float kMaxCornerRise = 3.0f;

struct PickRay {
    float origin[3];
    float direction[3];
};

// The ray from the eye through the cursor: the view-space vector (vx, vy, -1) turned into the
// world by the inverse view; not normalised.
PickRay BuildPickRay(int iMouseX, int iMouseY) {
    const float vx = (2.0f * (float)iMouseX / (g_fScreenWidth - 1.0f) - 1.0f) / g_matProjection._11;
    const float vy = -(2.0f * (float)iMouseY / (g_fScreenHeight - 1.0f) - 1.0f) / g_matProjection._22;
    const D3DXMATRIX& v = g_matViewInverse;
    PickRay ray;
    ray.direction[0] = vx * v._11 + vy * v._21 - v._31;
    ray.direction[1] = vx * v._12 + vy * v._22 - v._32;
    ray.direction[2] = vx * v._13 + vy * v._23 - v._33;
    ray.origin[0] = v._41;
    ray.origin[1] = v._42;
    ray.origin[2] = v._43;
    return ray;
}

// The ray parameter at which a quad of four corners (top-right, top-left, bottom-right,
// bottom-left) is hit: its first triangle, else its second; kNoHit when neither is.
float HitQuad(const PickRay& ray, const float* c0, const float* c1, const float* c2, const float* c3) {
    float t = kNoHit;
    IntersectRayTriangle(ray.origin, ray.direction, c0, c1, c2, &t);
    if (t == kNoHit) IntersectRayTriangle(ray.origin, ray.direction, c2, c1, c3, &t);
    return t;
}

float HitActor(const PickRay& ray, const Actor& a) {
    return HitQuad(ray, a.m_avPickCorner[0], a.m_avPickCorner[1], a.m_avPickCorner[2], a.m_avPickCorner[3]);
}

float HitGroundItem(const PickRay& ray, const GroundItem& item) {
    return HitQuad(ray, &item.m_Quad[0].x, &item.m_Quad[1].x, &item.m_Quad[2].x, &item.m_Quad[3].x);
}

// A list's count as the picking may walk it: held to 0 to the list's capacity.
int ListCount(int iCount, int iCapacity) {
    return iCount < 0 ? 0 : (iCount > iCapacity ? iCapacity : iCount);
}

void SetTarget(int iKind, WORD wSlot, WORD wId) {
    g_iCursorTargetKind = iKind;
    g_wCursorTargetSlot = wSlot;
    g_wCursorTargetId = wId;
}

// Target picking of actors: every actor in draw-list order whose quad is hit nearer than best
// lowers best, whether or not the waiting skill accepts it; only an accepted one is chosen.
void PickActorTarget(const PickRay& ray, float& fBest, WORD wFlags, int bParty) {
    const bool bOnDead = g_wTargetingSkillId == SKILL_ID_ON_DEAD;
    const int n = ListCount(g_nActorDrawList, MAX_ACTORS);
    for (int i = 0; i < n; ++i) {
        const DWORD slot = g_ActorDrawList[i].m_dwSlot;
        if (slot >= MAX_ACTORS) continue;
        const Actor& a = g_pActors[slot];
        if (!a.m_bUsed || !a.m_bActive || (a.m_wFlags & kFlagNotPickable)) continue;
        if (a.m_bDead && !bOnDead) continue;
        const float t = HitActor(ray, a);
        if (!(t < fBest)) continue;
        fBest = t;
        const bool bSelf = slot == g_wMyActor;
        int iKind = CURSOR_TARGET_NONE;
        if (bParty) {
            iKind = a.m_byKind == ACTOR_KIND_MONSTER ? CURSOR_TARGET_MONSTER
                    : bSelf                          ? CURSOR_TARGET_SELF
                                                     : CURSOR_TARGET_PLAYER;
        } else if (a.m_byKind == ACTOR_KIND_MONSTER) {
            if ((wFlags & SKILL_TARGET_MONSTER) && (!a.m_bDead || bOnDead)) iKind = CURSOR_TARGET_MONSTER;
        } else if (bSelf) {
            if ((wFlags & SKILL_TARGET_SELF) && !a.m_bDead) iKind = CURSOR_TARGET_SELF;
        } else if (a.m_byKind == ACTOR_KIND_PLAYER) {
            if ((wFlags & SKILL_TARGET_PLAYER) && (!a.m_bDead || bOnDead)) iKind = CURSOR_TARGET_PLAYER;
        }
        if (iKind != CURSOR_TARGET_NONE) SetTarget(iKind, (WORD)slot, a.m_wServerId);
    }
}

// Normal picking of one ground-item list: the nearest hit item is chosen. 1 when one was hit.
int PickGroundItems(const PickRay& ray, float& fBest, const DrawListEntry* pList, int iCount,
                    const GroundItem* pItems, int iCapacity, int iKind) {
    if (pItems == nullptr) return 0;
    int bHit = 0;
    const int n = ListCount(iCount, iCapacity);
    for (int i = 0; i < n; ++i) {
        const DWORD slot = pList[i].m_dwSlot;
        if (slot >= (DWORD)iCapacity || !pItems[slot].m_bUsed) continue;
        const float t = HitGroundItem(ray, pItems[slot]);
        if (!(t < fBest)) continue;
        fBest = t;
        SetTarget(iKind, (WORD)slot, pItems[slot].m_wServerId);
        bHit = 1;
    }
    return bHit;
}

// Normal picking of the actors other than the own one. 1 when one was hit.
int PickActors(const PickRay& ray, float& fBest) {
    int bHit = 0;
    const int n = ListCount(g_nActorDrawList, MAX_ACTORS);
    for (int i = 0; i < n; ++i) {
        const DWORD slot = g_ActorDrawList[i].m_dwSlot;
        if (slot >= MAX_ACTORS || slot == g_wMyActor) continue;
        const Actor& a = g_pActors[slot];
        if (!a.m_bUsed || !a.m_bActive || a.m_bDead || (a.m_wFlags & kFlagNotPickable)) continue;
        int iKind;
        switch (a.m_byKind) {
        case ACTOR_KIND_MONSTER: iKind = CURSOR_TARGET_MONSTER; break;
        case ACTOR_KIND_NPC: iKind = CURSOR_TARGET_NPC; break;
        case ACTOR_KIND_PLAYER: iKind = CURSOR_TARGET_PLAYER; break;
        default: continue;  // a kind the table does not know is not offered as a target
        }
        const float t = HitActor(ray, a);
        if (!(t < fBest)) continue;
        fBest = t;
        SetTarget(iKind, (WORD)slot, a.m_wServerId);
        bHit = 1;
    }
    return bHit;
}

// The ground point under the cursor, and the ground cursor when its cell is walkable and flat
// enough.
void PickGroundPoint(const PickRay& ray, int bGroundTarget) {
    const float t = g_pTerrain != nullptr ? g_pTerrain->Pick(ray.origin, ray.direction) : TERRAIN_NO_HIT;
    if (!(t > kPickNear && t < kPickFar)) {
        g_bGroundCursor = 0;
        return;
    }
    // Halves round away from zero.
    const float x = std::round(ray.origin[0] + t * ray.direction[0]);
    const float y = std::round(ray.origin[1] + t * ray.direction[1]);
    g_vPickPoint.x = x;
    g_vPickPoint.y = y;
    g_bGroundCursor = 0;
    // The cell must hold 1; a point outside the grid is not walkable.
    if (!IsWalkGridOpen(x, y)) return;

    static const float s_afCorner[4][2] = {{0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    float fLow = 0.0f, fHigh = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float p[3] = {x + s_afCorner[k][0], y + s_afCorner[k][1], kCornerStart};
        const float h = g_pTerrain->GetHeight(p);
        if (h >= kNoFloor) return;
        if (k == 0 || h < fLow) fLow = h;
        if (k == 0 || h > fHigh) fHigh = h;
        // The last corner is placed only when the cell is flat enough to show the cursor.
        if (k == 3 && fHigh - fLow > kMaxCornerRise) return;
        g_GroundCursorQuad[k].x = p[0];
        g_GroundCursorQuad[k].y = p[1];
        g_GroundCursorQuad[k].z = kCursorTop - h;
    }
    g_bGroundCursor = 1;
    if (bGroundTarget) g_iCursorTargetKind = CURSOR_TARGET_GROUND_POINT;
}

}  // namespace

void SetPickingQuery(PickingQuery* query) { s_pQuery = query; }
PickingQuery* GetPickingQuery() { return s_pQuery; }

void PickUnderCursor() {
    // Without the interface's answers, an actor table or an own character there is no cursor in
    // the world to pick for.
    if (s_pQuery == nullptr || g_pActors == nullptr || g_wMyActor >= MAX_ACTORS) {
        g_iCursorTargetKind = CURSOR_TARGET_NONE;
        g_wCursorTargetSlot = kNoSlot;
        g_bGroundCursor = 0;
        return;
    }
    const Actor& self = g_pActors[g_wMyActor];
    // Nothing is picked while an icon is dragged, nor while the own character dies or casts.
    if (s_pQuery->IsIconDragged() || self.m_byMotion == MOTION_DEATH || self.m_byMotion == MOTION_CAST) {
        g_iCursorTargetKind = CURSOR_TARGET_NONE;
        g_bGroundCursor = 0;
        g_iTargetingMode = 0;
        g_bTargetingArmed = 0;
        return;
    }

    g_bGroundCursor = 0;
    g_iCursorTargetKind = CURSOR_TARGET_NONE;
    g_wCursorTargetSlot = kNoSlot;
    int iMouseX = 0, iMouseY = 0;
    s_pQuery->GetCursor(&iMouseX, &iMouseY);
    const PickRay ray = BuildPickRay(iMouseX, iMouseY);
    float fBest = kNoHit;
    const int bOverWorld = s_pQuery->GetMouseOverWindow() == 0;

    if (g_iTargetingMode == 1) {
        if (!bOverWorld || g_bTargetingArmed != 1) return;
        const WORD wFlags = s_pQuery->GetSkillTargetFlags(g_wTargetingSkillSlot);
        if (wFlags & (SKILL_TARGET_PASSIVE | SKILL_TARGET_NONE_NEEDED)) {
            g_iTargetingMode = 0;
            g_bTargetingArmed = 0;
            return;
        }
        if (wFlags & SKILL_TARGET_GROUND) {
            SetTarget(CURSOR_TARGET_NONE, kGroundTargetSlot, kGroundTargetSlot);
            PickGroundPoint(ray, 1);
            return;
        }
        PickActorTarget(ray, fBest, wFlags, s_pQuery->IsPartyPicking());
        return;
    }

    if (!bOverWorld) return;
    if (self.m_abyLook[kLookMount] == 0) {
        if (PickGroundItems(ray, fBest, g_VisibleGroundItems2, g_nVisibleGroundItems2, g_pGroundItems2,
                            MAX_GROUND_ITEMS2, CURSOR_TARGET_GROUND_ITEM2))
            return;
        if (PickGroundItems(ray, fBest, g_VisibleGroundItems, g_nVisibleGroundItems, g_pGroundItems,
                            MAX_GROUND_ITEMS, CURSOR_TARGET_GROUND_ITEM))
            return;
        if (PickActors(ray, fBest)) return;
    }
    PickGroundPoint(ray, 0);
}

void IntersectRayTriangle(const float* pOrigin, const float* pDirection, const float* p1, const float* p2,
                          const float* p3, float* pDistance) {
    // Either winding counts: the triangle is taken counter-clockwise seen from +z.
    const float w = (p3[1] - p2[1]) * (p2[0] - p1[0]) - (p2[1] - p1[1]) * (p3[0] - p2[0]);
    const D3DXVECTOR3 a(p1);
    const D3DXVECTOR3 b(w < 0.0f ? p3 : p2);
    const D3DXVECTOR3 c(w < 0.0f ? p2 : p3);
    const D3DXVECTOR3 dir(pDirection);
    const D3DXVECTOR3 e1 = b - a, e2 = c - a;
    D3DXVECTOR3 p, q;
    D3DXVec3Cross(&p, &dir, &e2);
    const float det = D3DXVec3Dot(&e1, &p);
    if (det < 0.0001f) return;
    const D3DXVECTOR3 s = D3DXVECTOR3(pOrigin) - a;
    const float u = D3DXVec3Dot(&s, &p);
    if (!(u > 0.0f && u < det)) return;
    D3DXVec3Cross(&q, &s, &e1);
    const float v = D3DXVec3Dot(&dir, &q);
    if (!(v > 0.0f && u + v < det)) return;
    const float t = D3DXVec3Dot(&e2, &q) / det;
    if (t > 0.0f && t < *pDistance) *pDistance = t;
}
