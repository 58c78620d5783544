// What the keyboard and mouse handlers use of the camera, the cursor pick, the request senders,
// the head-up display, the in-game dispatch and the shop lists until their own code provides it.
// Each name declared here either has a least stand-in in InputNeeds.cpp or is defined by another
// part's stand-in (marked "elsewhere").
#pragma once
#include "platform/win32/Types.h"
#include "ui/PreGame.h"

// Camera control: distance with its limits, tilt with its limits, the spin the frame turns into
// heading, and the heading itself (elsewhere).
extern float g_fCameraDistance;
extern float g_fCameraDistanceMin;
extern float g_fCameraDistanceMax;
extern float g_fCameraYaw;
extern float g_fCameraYawMin;
extern float g_fCameraYawMax;
extern float g_fCameraSpin;
extern float g_fCameraRoll;  // elsewhere

// The cursor pick: the kind under the cursor (elsewhere), its actor slot and server id, whether the
// picked ground point is walkable.
extern WORD g_wCursorTargetSlot;
extern WORD g_wCursorTargetId;
extern BOOL g_bPickPointValid;
void PickUnderCursor();
// 1 while another player's character has its personal shop open.
int IsActorShopOpen(WORD slot);
// The actor shown in the player-information window and that window's command state.
extern WORD g_wSelectedActorSlot;
void ResetPlayerInfoCommand();

// An item or skill icon dragged with the mouse.
extern BOOL g_bDragIcon;

// The skill waiting for its target, with its selectable level range.
extern int g_iTargetingMode;
extern BYTE g_byTargetSkillLevel;
extern BYTE g_byTargetSkillLevelMin;
extern BYTE g_byTargetSkillLevelMax;

// Head-up display: chat mode (0 selector open, 1 normal, 2 whisper, 3 party, 4 guild), the recall
// cursors, and the two minimap pictures whose alpha the minimap mode sets.
extern int g_iChatMode;
extern int g_iSentLineCursor;
extern int g_iWhisperCursor;
class CImage;
extern CImage* g_pSmallMapImage;
extern CImage* g_pBigMapImage;

// In-game requests.
void RequestKeyCommand150();
void RequestQuickCommand(int n);
void RequestQuestList(WORD serverId);
void RequestItemAction(int operation, int argument);
void RequestMoveTo();
void RequestActorContext(WORD serverId);

// In-game mouse dispatch and drag and drop.
void GameLButtonDown();
void GameLButtonUp();
void GameLButtonDblClk();
void ConfirmDragAmount();

// Shortcut bar.
void UseShortcutSlot(int slot);

// Option window: the two volume sliders (elsewhere).
extern int g_bMusicSliderHeld;
extern int g_bSoundSliderHeld;

// Pre-game screens: the login dialog's anchor (elsewhere), the creation screen's held control and
// free points.

// Shop lists: the rows the amount buttons change while held, and their totals.
#pragma pack(push, 1)
struct ShopListEntry {
    WORD m_wItemId;
    WORD m_wHave;
    WORD m_wCount;
    WORD m_wIcon;
    WORD m_wStep;
    BYTE m_byUpgrade;
    BYTE m_byUnused;
    DWORD m_dwPrice;
    DWORD m_dwSellPrice;
};
#pragma pack(pop)
static_assert(sizeof(ShopListEntry) == 20, "ShopListEntry is 20 bytes on the wire");
#define SHOP_LIST_ROWS 32
#define SUMMON_SHOP_ROWS 8
extern ShopListEntry g_aShopList[SHOP_LIST_ROWS];
extern int g_iShopListCount;
extern int g_iShopListTotal;
extern BYTE g_abSummonShopOffered[SUMMON_SHOP_ROWS];
extern BYTE g_abSummonShopChosen[SUMMON_SHOP_ROWS];
extern int g_iSummonShopCount;
extern int g_iShopPlusRow;
extern int g_iShopMinusRow;
extern int g_iSellPlusRow;
extern int g_iSellMinusRow;
void SumShopListCountTimesPrice();
void SumShopListCountTimesPrice2();

// Right-click descriptions: the described item's number for the description answer.
extern int g_iItemDescId;  // elsewhere
extern int g_iItemDescSource;  // elsewhere
