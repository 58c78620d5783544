// Least stand-ins for what the keyboard and mouse handlers use of parts of the client that are
// not there yet; each goes when its own code defines the name.
#include "ui/InputNeeds.h"

#include "ui/Input.h"

// The camera starts at its nearest distance and lowest tilt; the distance may range from 50 to 70
// and the tilt from 0.26175 to 0.91275.
float g_fCameraDistance = 50.0f;
float g_fCameraDistanceMin = 50.0f;
float g_fCameraDistanceMax = 70.0f;
float g_fCameraYaw = 0.26175f;
float g_fCameraYawMin = 0.26175f;
float g_fCameraYawMax = 0.91275f;
float g_fCameraSpin;

// Both start at 0xFFFF, the largest WORD value, rather than at slot 0 and id 0.
WORD g_wCursorTargetSlot = 0xFFFF;
WORD g_wCursorTargetId = 0xFFFF;
BOOL g_bPickPointValid;
void PickUnderCursor() {}
// No actor's shop is reported open, whatever the slot.
int IsActorShopOpen(WORD slot) {
    (void)slot;
    return 0;
}
WORD g_wSelectedActorSlot;
void ResetPlayerInfoCommand() {}

BOOL g_bDragIcon;

int g_iTargetingMode;
BYTE g_byTargetSkillLevel;
BYTE g_byTargetSkillLevelMin;
BYTE g_byTargetSkillLevelMax;

// Chat starts in normal mode (1); both recall cursors start at -1, below the first line index.
int g_iChatMode = 1;
int g_iSentLineCursor = -1;
int g_iWhisperCursor = -1;

void RequestKeyCommand150() {}
void RequestQuickCommand(int n) { (void)n; }
void RequestQuestList(WORD serverId) { (void)serverId; }
void RequestItemAction(int operation, int argument) {
    (void)operation;
    (void)argument;
}
void RequestMoveTo() {}
void RequestActorContext(WORD serverId) { (void)serverId; }

void GameLButtonDown() {}
// Clearing all four counters returns the hold to its up state (0), as ClearInputState does.
void GameLButtonUp() {
    // The in-game release ends the hold, as the in-game dispatch will.
    g_iLButtonHeldFrames = 0;
    g_iMoveRepeatFrames = 0;
    g_iRepeatPhase = 0;
    g_iRepeatCount = 0;
}
void GameLButtonDblClk() {}
void ConfirmDragAmount() {}

void UseShortcutSlot(int slot) { (void)slot; }

ShopListEntry g_aShopList[SHOP_LIST_ROWS];
int g_iShopListCount;
int g_iShopListTotal;
BYTE g_abSummonShopOffered[SUMMON_SHOP_ROWS];
BYTE g_abSummonShopChosen[SUMMON_SHOP_ROWS];
int g_iSummonShopCount;
int g_iShopPlusRow;
int g_iShopMinusRow;
int g_iSellPlusRow;
int g_iSellMinusRow;
void SumShopListCountTimesPrice() {
    // The count is clamped to 0 through SHOP_LIST_ROWS, so a negative or oversized count reads no
    // row outside the array.
    int count = g_iShopListCount < 0 ? 0 : (g_iShopListCount > SHOP_LIST_ROWS ? SHOP_LIST_ROWS : g_iShopListCount);
    DWORD total = 0;
    // Each row adds count times price in DWORD arithmetic, e.g. 3 at 1200 plus 2 at 50 gives 3700;
    // the sum wraps past 32 bits before the cast to int.
    for (int i = 0; i < count; ++i) total += (DWORD)g_aShopList[i].m_wCount * g_aShopList[i].m_dwPrice;
    g_iShopListTotal = (int)total;
}
void SumShopListCountTimesPrice2() {
    // The same sum as above, but over the sell price of each row.
    int count = g_iShopListCount < 0 ? 0 : (g_iShopListCount > SHOP_LIST_ROWS ? SHOP_LIST_ROWS : g_iShopListCount);
    DWORD total = 0;
    for (int i = 0; i < count; ++i) total += (DWORD)g_aShopList[i].m_wCount * g_aShopList[i].m_dwSellPrice;
    g_iShopListTotal = (int)total;
}
