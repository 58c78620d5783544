// The in-game mouse dispatch and drag and drop: the clicks in the world, the dragged icon and the
// level of the skill waiting for its target (the pick under the cursor and the targeting state
// are in world/Picking.h). The dispatch itself is not built yet: the clicks do nothing but end
// the hold.
#pragma once
#include "platform/win32/Types.h"
#include "world/Picking.h"

void GameLButtonDown();
void GameLButtonUp();
void GameLButtonDblClk();

// An item or skill icon dragged with the mouse.
extern BOOL g_bDragIcon;
// Where the dragged icon comes from: the window id and the slot in that window's list.
extern int g_iDragSrcWindow;
extern int g_iDragSrcSlot;

// The selectable level range of the skill waiting for its target.
extern BYTE g_byTargetSkillLevel;
extern BYTE g_byTargetSkillLevelMin;
extern BYTE g_byTargetSkillLevelMax;
// The cursor variant while a skill waits for its target: 0 the plain targeting cursor, k cell 7 + k.
extern BYTE g_byTargetingCursor;

// Installs the interface's answers to what picking asks (the cursor, the window under it, the
// dragged icon, the waiting skill's target flags and the party).
void InstallPickingQuery();
