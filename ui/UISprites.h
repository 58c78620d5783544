// The interface image table: every screen-space image of the interface (1,788 of them: 205
// single images and six arrays), made once at start-up and deleted at exit.
#pragma once
#include "world/DayNightState.h"
#include "world/MapLoad.h"

class CImage;

#define UI_IMAGE_COUNT 1788
#define UI_SINGLE_IMAGES 205
#define CURSOR_CELLS 32          // of "Texture\Mouse", 8 to a row; each a shadow and a picture
#define INTERFACE_SPRITES 23     // rectangles given by InitSkillIconSprites
#define SHEET_SPRITES 9          // rectangles given by InitSkillIconSprites
#define SKILL_ICON_IMAGES 256    // rectangles given by InitSkillIconSprites
#define MINIMAP_DIGITS 10
#define ITEM_ICON_IMAGES 1221    // rectangles given by InitItemIconSprites
#define STATUS_ICON_IMAGES 22

// The first image made: an empty rectangle that nothing changes, so drawing it shows nothing.
extern CImage* g_pImageBlank;

// Pre-game screens. The background and title ("Texture\LoginBG_%d", "Texture\LoginTitle") are
// reset by LoadLoginScreen; the other pieces are cut from "Texture\LoginDialog" (1024 x 1024).
extern CImage* g_pImagePreGameBack;
extern CImage* g_pImageLoginTitle;
extern CImage *g_pImageDialogFrame, *g_pImageDialogOk, *g_pImageDialogCancel;
// The login page's fields with their labels and its login, exit and web buttons, drawn over the
// dialog frame: the frame alone is also the lists', message boxes' and waits' picture.
extern CImage* g_pImageLoginFace;
extern CImage *g_pImageListThumb, *g_pImageListUp, *g_pImageListDown, *g_pImageListBar;
extern CImage *g_pImageCharPanel, *g_pImageCharSlotFrame, *g_pImageCharDelete;
extern CImage *g_pImageCreatePanel, *g_pImageClassButton1, *g_pImageClassButton2, *g_pImageClassButton3,
    *g_pImageClassButton4, *g_pImageClassButton5;
extern CImage *g_pImageCreateFace, *g_pImageCreateHeadBack, *g_pImageCreateHeadNext, *g_pImageCreatePreview;
// The chosen class's picture ("Texture\\class%02d"), placed on the creation screen.
extern CImage* g_pImageClassPicture;

// Loading screens: the loading picture's quad and the progress bar of the interface atlas.
extern CImage* g_pImageLoadingBack;
extern CImage *g_pImageLoadBarFrame, *g_pImageLoadBarBack, *g_pImageLoadBar;

// The backdrop drawn untextured first in every play frame (its vertex colours are the fog
// colour), also the screen fade quad: g_pBackgroundImage, declared with the day and night light
// in world/DayNightState.h, since the lighting colours it.

// The cursor cells of "Texture\Mouse": [cell][0] the black shadow (alpha 80), [cell][1] the
// picture.
extern CImage* g_aCursorImage[CURSOR_CELLS][2];
// The caret of the text fields ("Texture\SystemIme").
extern CImage* g_pImageCaret;

// Main panel, chat and minimap pieces of the interface atlas.
extern CImage *g_pImageTopBarLeft, *g_pImageTopBarRight;
extern CImage *g_pImageBarButton1, *g_pImageBarButton2, *g_pImageBarButton3, *g_pImageBarButton4;
extern CImage *g_pImageMenuButton01, *g_pImageMenuButton02, *g_pImageMenuButton03, *g_pImageMenuButton04,
    *g_pImageMenuButton05, *g_pImageMenuButton06, *g_pImageMenuButton07, *g_pImageMenuButton08,
    *g_pImageMenuButton09, *g_pImageMenuButton10, *g_pImageMenuButton11, *g_pImageMenuButton12,
    *g_pImageMenuButton13;
extern CImage *g_pImageGaugeBack, *g_pImageHpGauge, *g_pImageMpGauge;
extern CImage *g_pImageInventoryButton, *g_pImageMoneyIcon;
extern CImage *g_pImageChatLogBack, *g_pImageChatInputBar, *g_pImageScrollUp, *g_pImageScrollDown;
extern CImage *g_pImageChatModeNormal, *g_pImageChatModeWhisper, *g_pImageChatModeParty, *g_pImageChatModeGuild;
// The two minimap pictures, g_pSmallMapImage and g_pBigMapImage, are declared with the map load
// (world/MapLoad.h), which resizes them for each map.
extern CImage* g_pImageMiniMapStrip;
extern CImage* g_apMiniMapDigit[MINIMAP_DIGITS];
extern CImage *g_pImageNpcDot, *g_pImagePartyDot1, *g_pImagePartyDot2, *g_pImagePartyDot3, *g_pImagePartyDot4,
    *g_pImagePartyDot5, *g_pImagePartyDot6, *g_pImagePartyDot7, *g_pImagePartyDot8, *g_pImageOwnArrow;

// Shortcut bar.
extern CImage *g_pImageShortcutBar, *g_pImageShortcutBar2;
extern CImage *g_pImagePageLamp1, *g_pImagePageLamp2, *g_pImagePageUp, *g_pImagePageDown;

// Icons: the item icons, the dragged skill icon (cut from a 256 x 512 sheet as it is drawn),
// the interface and sheet sprites and the skill icons.
extern CImage* g_apItemIconImage[ITEM_ICON_IMAGES];
extern CImage* g_pSkillIconImage;
extern CImage* g_apInterfaceSprite[INTERFACE_SPRITES];
extern CImage* g_apSheetSprite[SHEET_SPRITES];
extern CImage* g_apSkillIcon[SKILL_ICON_IMAGES];
// The status-effect icon row: 30 x 26 cells of a 512 x 512 sheet, 16 to a row.
extern CImage *g_pImageStatusIcon01, *g_pImageStatusIcon02, *g_pImageStatusIcon03, *g_pImageStatusIcon04,
    *g_pImageStatusIcon05, *g_pImageStatusIcon06, *g_pImageStatusIcon07, *g_pImageStatusIcon08,
    *g_pImageStatusIcon09, *g_pImageStatusIcon10, *g_pImageStatusIcon11, *g_pImageStatusIcon12,
    *g_pImageStatusIcon13, *g_pImageStatusIcon14, *g_pImageStatusIcon15, *g_pImageStatusIcon16,
    *g_pImageStatusIcon17, *g_pImageStatusIcon18, *g_pImageStatusIcon19, *g_pImageStatusIcon20,
    *g_pImageStatusIcon21, *g_pImageStatusIcon22;

// Error, option, help and shop windows, the composition box.
extern CImage *g_pImageErrorFrame, *g_pImageOkButton;
extern CImage *g_pImageOptionFrame, *g_pImageOptionPanel1, *g_pImageOptionPanel2, *g_pImageOptionPanel3,
    *g_pImageOptionPanel4, *g_pImageSwitchLamp, *g_pImageSliderKnob;
extern CImage *g_pImageHelp, *g_pImageShop;
extern CImage *g_pImageCompBoxLeft, *g_pImageCompBoxMiddle, *g_pImageCompBoxRight;

// Over the actors in the world: gauges, cast bar and sit sign; the notice box of
// "Texture\ExtEffect".
extern CImage *g_pGaugeFrame2Image, *g_pGaugeFrame1Image, *g_pHpBarImage, *g_pMpBarImage;
extern CImage *g_pCastFrameImage, *g_pCastBarImage, *g_pSitSignImage, *g_pBoxImage;

// The frames of the 41 painted windows and the pieces they share. The frames and pieces of the
// player's own windows have their places on the atlas (ui/WindowPictures.h); the others exist
// from start-up with an empty rectangle until their windows are built.
extern CImage *g_pImageWndState, *g_pImageWndEQ, *g_pImageWndItem, *g_pImageWndSkill, *g_pImageWndSummon,
    *g_pImageWndParty, *g_pImageWndFriend, *g_pImageWndGuild, *g_pImageWndTradeLeft, *g_pImageWndTradeRight,
    *g_pImageWndBuyMenu, *g_pImageWndSellMenu, *g_pImageWndEventMessage, *g_pImageWndEventSelect,
    *g_pImageWndPlayerInfo, *g_pImageWndInviteParty, *g_pImageWndInviteGuild, *g_pImageWndInviteTrade,
    *g_pImageWndInviteFriend, *g_pImageWndInvitePtBattle, *g_pImageWndItemDesc, *g_pImageWndItemComposite,
    *g_pImageWndSummonComposite, *g_pImageWndCompItemReport, *g_pImageWndCompSummonReport,
    *g_pImageWndAskDragAmount, *g_pImageWndBank, *g_pImageWndGuildBank, *g_pImageWndErrorMessage,
    *g_pImageWndGameOption, *g_pImageWndAskGuildName, *g_pImageWndPersonalItemSell,
    *g_pImageWndPersonalSummonSell, *g_pImageWndBuyPersonalItemSell, *g_pImageWndBuyPersonalSummonSell,
    *g_pImageWndOnlineHelp, *g_pImageWndGuildNote, *g_pImageWndOnlineShop, *g_pImageWndAskBuyShop,
    *g_pImageWndQuest, *g_pImageWndQuestDesc;
extern CImage *g_pImageWndPartTitleBar, *g_pImageWndPartCloseButton, *g_pImageWndPartTitleStrip, *g_pImageWndPartSlotHighlight,
    *g_pImageWndPartScrollBar, *g_pImageWndPartScrollThumb, *g_pImageWndPartScrollUp, *g_pImageWndPartScrollDown,
    *g_pImageWndPartOfferButton, *g_pImageWndPartConfirmButton, *g_pImageWndPartBuyButton, *g_pImageWndPartSellButton,
    *g_pImageWndPartOpenButton, *g_pImageWndPartOnlineBar, *g_pImageWndPartPlus, *g_pImageWndPartMinus,
    *g_pImageWndPartTotalLabel, *g_pImageWndPartListBar, *g_pImageWndPartSelectionBar, *g_pImageWndPartMoneyLabel,
    *g_pImageWndPartPrevPageButton, *g_pImageWndPartNextPageButton, *g_pImageWndPartAccept, *g_pImageWndPartRefuse,
    *g_pImageWndPartTradeSign, *g_pImageWndPartAskLowerHalf, *g_pImageWndPartCornerClose, *g_pImageWndPartEventLowerHalf,
    *g_pImageWndPartGuildGauge, *g_pImageWndPartGaugeFill, *g_pImageWndPartLevelUp, *g_pImageWndPartPointPlus,
    *g_pImageWndPartListStrip, *g_pImageWndPartBottomStrip, *g_pImageWndPartPartyLight1, *g_pImageWndPartPartyLight2,
    *g_pImageWndPartAnswerHighlight;

// How a row of the image table is made.
#define UI_RECT 0x01            // CImage::Init with the row's texture size and rectangle
#define UI_SCREEN_RECT 0x02     // CImage::Init with a rectangle of the screen size
#define UI_SCREEN_TEXTURE 0x04  // CImage::Init with texture and rectangle of the screen size
#define UI_PLACED 0x08          // CImage::SetPos with the row's position
#define UI_CURSOR_PAIRS 0x10    // shadow and picture of each 32 x 32 cell of a 256 x 128 sheet
#define UI_MINIMAP_DIGITS 0x20  // 5 x 5 digits of the interface atlas, 8 pixels apart
#define UI_NO_RECT 0x40         // made without a rectangle; a start-up loader gives it one

// One row of the image table: a single image (count 1) or an array filled by one rule.
struct UISpriteRow {
    CImage** m_ppImage;
    int m_iCount;
    int m_iFlags;
    float m_fTexWidth, m_fTexHeight;
    float m_fWidth, m_fHeight;
    float m_fSrcX, m_fSrcY;
    float m_fPosX, m_fPosY;
    int m_iAlpha;       // -1: left as made
    int m_iBrightness;  // -1: left as made
};
// The table in the order the images are made.
extern const UISpriteRow g_aUISpriteRow[];
extern const int g_nUISpriteRows;

// Makes every image of the table; 1, or 0 when an image cannot be allocated (logged; the images
// made so far stay for DeleteUISprites).
int CreateUISprites();
// Deletes every image that exists and sets its pointer to null.
void DeleteUISprites();

// The three interface pictures loaded at start-up (interface-texture slots, -1 when missing).
extern int g_iMouseTex;
extern int g_iSystemImeTex;
extern int g_iInterfaceTex;

// The chosen class's picture on the creation screen, placed; null until the image table makes it.
extern CImage* g_pImageClassPicture;
// The start-up's rectangles of the item icons and of the interface, sheet and skill-icon sprites.
void InitItemIconSprites();
void InitSkillIconSprites();
