// Least stand-ins for what the engine and game-data start-up uses of parts of the client that are
// not there yet; each goes when its own code defines the name.
#include "shell/GameInitNeeds.h"

void InitItemIconSprites() {}
void InitSkillIconSprites() {}

BYTE* g_pWalkGrid;

float g_fCameraTilt;
float g_fCameraTiltLimit;
int g_iBgmOffset;
int g_iDayPhase;
int g_iPhaseSteps;
int g_iFrameCounter720;
int g_abMainPanelShow[2];
int g_bImeTextAccepted;
char g_szItemDescText[ITEM_DESC_TEXT_BYTES];
DWORD g_dwServerTimeStamp;
SkillListEntry g_aSkillList[SKILL_LIST_ENTRIES];
