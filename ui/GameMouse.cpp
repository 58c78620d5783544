#include "ui/GameMouse.h"

#include "net/OwnCharacter.h"
#include "net/SocialMessages.h"
#include "ui/Input.h"
#include "ui/WindowManager.h"

BOOL g_bDragIcon;
int g_iDragSrcWindow;
int g_iDragSrcSlot;
BYTE g_byTargetingCursor;
BYTE g_byTargetSkillLevel;
BYTE g_byTargetSkillLevelMin;
BYTE g_byTargetSkillLevelMax;

namespace {

class InterfacePickingQuery : public PickingQuery {
public:
    void GetCursor(int* x, int* y) override {
        *x = g_iMouseX;
        *y = g_iMouseY;
    }
    int IsIconDragged() override { return g_bDragIcon ? 1 : 0; }
    int GetMouseOverWindow() override { return g_iMouseOverWindow; }
    WORD GetSkillTargetFlags(WORD wSlot) override {
        return wSlot < SKILL_LIST_ENTRIES ? g_aSkillList[wSlot].m_wFlags : 0;
    }
    int IsPartyPicking() override { return g_bInParty != 0 && g_byPartyMode != 0; }
};

InterfacePickingQuery s_pickingQuery;

}  // namespace

void InstallPickingQuery() { SetPickingQuery(&s_pickingQuery); }

void GameLButtonDown() {}

void GameLButtonUp() {
    // The in-game release ends the hold.
    g_iLButtonHeldFrames = 0;
    g_iMoveRepeatFrames = 0;
    g_iRepeatPhase = 0;
    g_iRepeatCount = 0;
}

void GameLButtonDblClk() {}
