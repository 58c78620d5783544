#include "ui/GameMouse.h"

#include "ui/Input.h"

WORD g_wCursorTargetSlot = 0xFFFF;
WORD g_wCursorTargetId = 0xFFFF;
BOOL g_bPickPointValid;
BOOL g_bDragIcon;
int g_iTargetingMode;
BYTE g_byTargetSkillLevel;
BYTE g_byTargetSkillLevelMin;
BYTE g_byTargetSkillLevelMax;

void PickUnderCursor() {}

void GameLButtonDown() {}

void GameLButtonUp() {
    // The in-game release ends the hold.
    g_iLButtonHeldFrames = 0;
    g_iMoveRepeatFrames = 0;
    g_iRepeatPhase = 0;
    g_iRepeatCount = 0;
}

void GameLButtonDblClk() {}
