// What the engine and game-data start-up sets or calls in parts of the client that are not there
// yet: the start-up loaders of the icons and missiles (the sprite sets come from world/SpriteSets.h),
// and start values of the camera control, the map environment, the music, the interface and the
// link. Each has the least form until its own code replaces it.
#pragma once
#include "platform/win32/Types.h"
#include "world/SpriteSets.h"

// Start-up loaders.
void InitItemIconSprites();
void InitSkillIconSprites();

// The walk grid of the current map (a GlobalAlloc block), null before the first map.
extern BYTE* g_pWalkGrid;

// Camera control: the tilt in use and the highest tilt of the vertical drag and the follow
// camera.
extern float g_fCameraTilt;
extern float g_fCameraTiltLimit;
// Music: the number of a map's music is its map number + this.
extern int g_iBgmOffset;
// Map environment: time-of-day phase, steps left of a day-and-night transition, and the four
// corner vectors of the missile quads.
extern int g_iDayPhase;
extern int g_iPhaseSteps;
// The play frame's 720-frame counter.
extern int g_iFrameCounter720;
// Interface: the two show switches of the main panel's pictures, the accepted-composition flag
// and the text of the item description window.
extern int g_abMainPanelShow[2];
extern int g_bImeTextAccepted;
#define ITEM_DESC_TEXT_BYTES 2048
extern char g_szItemDescText[ITEM_DESC_TEXT_BYTES];
// Link: the server's time stamp, and the own character's skills (skill id, target flags).
extern DWORD g_dwServerTimeStamp;
#define SKILL_LIST_ENTRIES 50
struct SkillListEntry {
    BYTE m_bySkill;
    WORD m_wTargetFlags;
};
extern SkillListEntry g_aSkillList[SKILL_LIST_ENTRIES];
