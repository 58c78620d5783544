// The in-game mouse dispatch and drag and drop: the pick under the cursor, the clicks in the world,
// the dragged icon and the skill waiting for its target. The dispatch itself is not built yet:
// the pick finds nothing and the clicks do nothing but end the hold.
#pragma once
#include "platform/win32/Types.h"

// The cursor pick: its actor slot and server id, whether the picked ground point is walkable.
extern WORD g_wCursorTargetSlot;
extern WORD g_wCursorTargetId;
extern BOOL g_bPickPointValid;
void PickUnderCursor();

void GameLButtonDown();
void GameLButtonUp();
void GameLButtonDblClk();

// An item or skill icon dragged with the mouse.
extern BOOL g_bDragIcon;

// The skill waiting for its target, with its selectable level range.
extern int g_iTargetingMode;
extern BYTE g_byTargetSkillLevel;
extern BYTE g_byTargetSkillLevelMin;
extern BYTE g_byTargetSkillLevelMax;
