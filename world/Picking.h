// Picking under the cursor: what lies under the mouse in the three-dimensional scene (a ground
// item, an actor or a walkable ground point), the ray and triangle test it uses, and the skill
// waiting for its target.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Types.h"

// What is under the cursor.
#define CURSOR_TARGET_NONE 0
#define CURSOR_TARGET_GROUND_ITEM 1
#define CURSOR_TARGET_GROUND_ITEM2 2
#define CURSOR_TARGET_MONSTER 3
#define CURSOR_TARGET_PLAYER 4
#define CURSOR_TARGET_NPC 5
#define CURSOR_TARGET_SELF 6
#define CURSOR_TARGET_GROUND_POINT 8

// The answer of the last pick: the kind (CURSOR_TARGET_*), the slot in its table (65535 when a
// pick starts, 9999 in ground-target picking) and the actor's server id or the ground item's id.
extern int g_iCursorTargetKind;
extern WORD g_wCursorTargetSlot;
extern WORD g_wCursorTargetId;
// The ground point under the cursor, x and y rounded to whole world units.
extern D3DXVECTOR2 g_vPickPoint;
// 1 when that point is walkable and the ground cursor is drawn there.
extern BOOL g_bGroundCursor;
// The ground cursor's quad: picking writes the positions, start-up the rest.
extern SpriteVertex g_GroundCursorQuad[4];

// The skill waiting for its target: mode 1 while it waits, armed while the next click chooses,
// the skill's entry in the own skill list and its skill id. The skill use sets them; picking
// ends the wait when the skill needs no target or the own character cannot act.
extern int g_iTargetingMode;
extern BOOL g_bTargetingArmed;
extern WORD g_wTargetingSkillSlot;
extern WORD g_wTargetingSkillId;

// The skill target flags of an entry of the own skill list.
#define SKILL_TARGET_PASSIVE 0x1
#define SKILL_TARGET_NONE_NEEDED 0x2
#define SKILL_TARGET_MONSTER 0x4
#define SKILL_TARGET_PLAYER 0x8
#define SKILL_TARGET_SELF 0x10
#define SKILL_TARGET_GROUND 0x200
// The one skill that may be aimed at the dead.
#define SKILL_ID_ON_DEAD 45

// What picking asks the floors above it: where the cursor is and what it is over, and what the
// waiting skill and the party allow. The interface installs it at start-up; without it the
// cursor is over no part of the world and nothing is picked.
class PickingQuery {
public:
    virtual ~PickingQuery() = default;
    // The cursor in client pixels.
    virtual void GetCursor(int* x, int* y) = 0;
    // 1 while an item or skill icon is dragged with the mouse.
    virtual int IsIconDragged() = 0;
    // The window under the cursor, 0 when it is over the world.
    virtual int GetMouseOverWindow() = 0;
    // The target flags of an entry of the own skill list; 0 for an entry outside the list.
    virtual WORD GetSkillTargetFlags(WORD wSlot) = 0;
    // 1 when the own character is in a party whose mode lets target picking choose any actor.
    virtual int IsPartyPicking() = 0;
};
void SetPickingQuery(PickingQuery* query);
PickingQuery* GetPickingQuery();

// Finds what lies under the cursor and records it in the globals above; once per play frame
// after the draw lists are sorted, and again when a mouse handler needs a fresh answer.
void PickUnderCursor();
// One-sided ray and triangle test whose winding is chosen from above (either winding counts):
// lowers *pDistance to the ray parameter of the hit when the triangle is hit nearer than it.
// Hits exactly on an edge or a corner, and at the origin, do not count.
void IntersectRayTriangle(const float* pOrigin, const float* pDirection, const float* p1, const float* p2,
                          const float* p3, float* pDistance);
