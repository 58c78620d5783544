// The interface image table: every screen-space image of the interface, made once at start-up
// and deleted at exit, so drawing never allocates.
#include "ui/UISprites.h"

#include <cstdio>
#include <new>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "common/StartupAlloc.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "ui/WindowPictures.h"

int g_iMouseTex = -1;
int g_iSystemImeTex = -1;
int g_iInterfaceTex = -1;

CImage* g_pImageBlank;
CImage* g_pImagePreGameBack;
CImage* g_pImageLoginTitle;
CImage* g_pImageDialogFrame;
CImage* g_pImageLoginFace;
CImage* g_pImageDialogOk;
CImage* g_pImageDialogCancel;
CImage* g_pImageListThumb;
CImage* g_pImageListUp;
CImage* g_pImageListDown;
CImage* g_pImageListBar;
CImage* g_pImageCharPanel;
CImage* g_pImageCharSlotFrame;
CImage* g_pImageCharDelete;
CImage* g_pImageCreatePanel;
CImage* g_pImageClassButton1;
CImage* g_pImageClassButton2;
CImage* g_pImageClassButton3;
CImage* g_pImageClassButton4;
CImage* g_pImageClassButton5;
CImage* g_pImageCreateFace;
CImage* g_pImageCreateHeadBack;
CImage* g_pImageCreateHeadNext;
CImage* g_pImageClassPicture;
CImage* g_pImageCreatePreview;
CImage* g_pImageLoadingBack;
CImage* g_pImageLoadBarFrame;
CImage* g_pImageLoadBarBack;
CImage* g_pImageLoadBar;
CImage* g_pImageCaret;
CImage* g_pImageTopBarLeft;
CImage* g_pImageTopBarRight;
CImage* g_pImageBarButton1;
CImage* g_pImageBarButton2;
CImage* g_pImageBarButton3;
CImage* g_pImageBarButton4;
CImage* g_pImageMenuButton01;
CImage* g_pImageMenuButton02;
CImage* g_pImageMenuButton03;
CImage* g_pImageMenuButton04;
CImage* g_pImageMenuButton05;
CImage* g_pImageMenuButton06;
CImage* g_pImageMenuButton07;
CImage* g_pImageMenuButton08;
CImage* g_pImageMenuButton09;
CImage* g_pImageMenuButton10;
CImage* g_pImageMenuButton11;
CImage* g_pImageMenuButton12;
CImage* g_pImageMenuButton13;
CImage* g_pImageGaugeBack;
CImage* g_pImageHpGauge;
CImage* g_pImageMpGauge;
CImage* g_pImageInventoryButton;
CImage* g_pImageMoneyIcon;
CImage* g_pImageChatLogBack;
CImage* g_pImageChatInputBar;
CImage* g_pImageScrollUp;
CImage* g_pImageScrollDown;
CImage* g_pImageChatModeNormal;
CImage* g_pImageChatModeWhisper;
CImage* g_pImageChatModeParty;
CImage* g_pImageChatModeGuild;
CImage* g_pImageMiniMapStrip;
CImage* g_pImageNpcDot;
CImage* g_pImagePartyDot1;
CImage* g_pImagePartyDot2;
CImage* g_pImagePartyDot3;
CImage* g_pImagePartyDot4;
CImage* g_pImagePartyDot5;
CImage* g_pImagePartyDot6;
CImage* g_pImagePartyDot7;
CImage* g_pImagePartyDot8;
CImage* g_pImageOwnArrow;
CImage* g_pImageShortcutBar;
CImage* g_pImageShortcutBar2;
CImage* g_pImagePageLamp1;
CImage* g_pImagePageLamp2;
CImage* g_pImagePageUp;
CImage* g_pImagePageDown;
CImage* g_pSkillIconImage;
CImage* g_pImageStatusIcon01;
CImage* g_pImageStatusIcon02;
CImage* g_pImageStatusIcon03;
CImage* g_pImageStatusIcon04;
CImage* g_pImageStatusIcon05;
CImage* g_pImageStatusIcon06;
CImage* g_pImageStatusIcon07;
CImage* g_pImageStatusIcon08;
CImage* g_pImageStatusIcon09;
CImage* g_pImageStatusIcon10;
CImage* g_pImageStatusIcon11;
CImage* g_pImageStatusIcon12;
CImage* g_pImageStatusIcon13;
CImage* g_pImageStatusIcon14;
CImage* g_pImageStatusIcon15;
CImage* g_pImageStatusIcon16;
CImage* g_pImageStatusIcon17;
CImage* g_pImageStatusIcon18;
CImage* g_pImageStatusIcon19;
CImage* g_pImageStatusIcon20;
CImage* g_pImageStatusIcon21;
CImage* g_pImageStatusIcon22;
CImage* g_pImageErrorFrame;
CImage* g_pImageOkButton;
CImage* g_pImageOptionFrame;
CImage* g_pImageOptionPanel1;
CImage* g_pImageOptionPanel2;
CImage* g_pImageOptionPanel3;
CImage* g_pImageOptionPanel4;
CImage* g_pImageSwitchLamp;
CImage* g_pImageSliderKnob;
CImage* g_pImageHelp;
CImage* g_pImageShop;
CImage* g_pImageCompBoxLeft;
CImage* g_pImageCompBoxMiddle;
CImage* g_pImageCompBoxRight;
CImage* g_pGaugeFrame2Image;
CImage* g_pGaugeFrame1Image;
CImage* g_pHpBarImage;
CImage* g_pMpBarImage;
CImage* g_pCastFrameImage;
CImage* g_pCastBarImage;
CImage* g_pSitSignImage;
CImage* g_pBoxImage;
CImage* g_pImageWndState;
CImage* g_pImageWndEQ;
CImage* g_pImageWndItem;
CImage* g_pImageWndSkill;
CImage* g_pImageWndSummon;
CImage* g_pImageWndParty;
CImage* g_pImageWndFriend;
CImage* g_pImageWndGuild;
CImage* g_pImageWndTradeLeft;
CImage* g_pImageWndTradeRight;
CImage* g_pImageWndBuyMenu;
CImage* g_pImageWndSellMenu;
CImage* g_pImageWndEventMessage;
CImage* g_pImageWndEventSelect;
CImage* g_pImageWndPlayerInfo;
CImage* g_pImageWndInviteParty;
CImage* g_pImageWndInviteGuild;
CImage* g_pImageWndInviteTrade;
CImage* g_pImageWndInviteFriend;
CImage* g_pImageWndInvitePtBattle;
CImage* g_pImageWndItemDesc;
CImage* g_pImageWndItemComposite;
CImage* g_pImageWndSummonComposite;
CImage* g_pImageWndCompItemReport;
CImage* g_pImageWndCompSummonReport;
CImage* g_pImageWndAskDragAmount;
CImage* g_pImageWndBank;
CImage* g_pImageWndGuildBank;
CImage* g_pImageWndErrorMessage;
CImage* g_pImageWndGameOption;
CImage* g_pImageWndAskGuildName;
CImage* g_pImageWndPersonalItemSell;
CImage* g_pImageWndPersonalSummonSell;
CImage* g_pImageWndBuyPersonalItemSell;
CImage* g_pImageWndBuyPersonalSummonSell;
CImage* g_pImageWndOnlineHelp;
CImage* g_pImageWndGuildNote;
CImage* g_pImageWndOnlineShop;
CImage* g_pImageWndAskBuyShop;
CImage* g_pImageWndQuest;
CImage* g_pImageWndQuestDesc;
CImage* g_pImageWndPartTitleBar;
CImage* g_pImageWndPartCloseButton;
CImage* g_pImageWndPartTitleStrip;
CImage* g_pImageWndPartSlotHighlight;
CImage* g_pImageWndPartScrollBar;
CImage* g_pImageWndPartScrollThumb;
CImage* g_pImageWndPartScrollUp;
CImage* g_pImageWndPartScrollDown;
CImage* g_pImageWndPartOfferButton;
CImage* g_pImageWndPartConfirmButton;
CImage* g_pImageWndPartBuyButton;
CImage* g_pImageWndPartSellButton;
CImage* g_pImageWndPartOpenButton;
CImage* g_pImageWndPartOnlineBar;
CImage* g_pImageWndPartPlus;
CImage* g_pImageWndPartMinus;
CImage* g_pImageWndPartTotalLabel;
CImage* g_pImageWndPartListBar;
CImage* g_pImageWndPartSelectionBar;
CImage* g_pImageWndPartMoneyLabel;
CImage* g_pImageWndPartPrevPageButton;
CImage* g_pImageWndPartNextPageButton;
CImage* g_pImageWndPartAccept;
CImage* g_pImageWndPartRefuse;
CImage* g_pImageWndPartTradeSign;
CImage* g_pImageWndPartAskLowerHalf;
CImage* g_pImageWndPartCornerClose;
CImage* g_pImageWndPartEventLowerHalf;
CImage* g_pImageWndPartGuildGauge;
CImage* g_pImageWndPartGaugeFill;
CImage* g_pImageWndPartLevelUp;
CImage* g_pImageWndPartPointPlus;
CImage* g_pImageWndPartListStrip;
CImage* g_pImageWndPartBottomStrip;
CImage* g_pImageWndPartPartyLight1;
CImage* g_pImageWndPartPartyLight2;
CImage* g_pImageWndPartAnswerHighlight;
CImage* g_aCursorImage[CURSOR_CELLS][2];
CImage* g_apMiniMapDigit[MINIMAP_DIGITS];
CImage* g_apItemIconImage[ITEM_ICON_IMAGES];
CImage* g_apInterfaceSprite[INTERFACE_SPRITES];
CImage* g_apSheetSprite[SHEET_SPRITES];
CImage* g_apSkillIcon[SKILL_ICON_IMAGES];

// Texture size, rectangle size, rectangle corner and screen position, in the pixels of the
// pictures. Unless a row says otherwise, the pieces of the interface atlas ("Texture\InterFace",
// 1024 x 1024) and of "Texture\LoginDialog" are laid out for a 1024 x 768 screen. The blank
// image keeps a texture size of 1 so that its texture coordinates stay defined (all 0).
const UISpriteRow g_aUISpriteRow[] = {
    {&g_pImageBlank, 1, UI_RECT | UI_PLACED, 1, 1, 0, 0, 0, 0, 0, 0, -1, -1},  // nothing: drawn after a texture is bound, it shows nothing
    {&g_pImagePreGameBack, 1, UI_SCREEN_RECT, 1024, 1024, 0, 0, 1, 1, 0, 0, -1, -1},  // login background and logos
    {&g_pImageLoginTitle, 1, UI_RECT, 512, 256, 462, 192, 2, 2, 0, 0, -1, -1},  // login title
    {&g_pImageDialogFrame, 1, UI_RECT, 1024, 1024, 300, 144, 0, 0, 0, 0, -1, -1},  // dialog frame
    {&g_pImageLoginFace, 1, UI_RECT, 1024, 1024, 300, 144, 304, 0, 0, 0, -1, -1},  // login dialog's fields and buttons
    {&g_pImageDialogOk, 1, UI_RECT, 1024, 1024, 80, 41, 608, 0, 0, 0, -1, -1},  // OK button
    {&g_pImageDialogCancel, 1, UI_RECT, 1024, 1024, 69, 39, 692, 0, 0, 0, -1, -1},  // cancel, exit, back and no button
    {&g_pImageListThumb, 1, UI_RECT, 1024, 1024, 10, 16, 764, 0, 0, 0, -1, -1},  // list thumb
    {&g_pImageListUp, 1, UI_RECT, 1024, 1024, 14, 10, 780, 0, 0, 0, -1, -1},  // list arrow up
    {&g_pImageListDown, 1, UI_RECT, 1024, 1024, 14, 10, 796, 0, 0, 0, -1, -1},  // list arrow down
    {&g_pImageListBar, 1, UI_RECT, 1024, 1024, 188, 19, 0, 148, 0, 0, -1, -1},  // list highlight bar
    {&g_pImageCharPanel, 1, UI_RECT, 1024, 1024, 310, 420, 0, 176, 0, 0, -1, -1},  // character-select panel
    {&g_pImageCharSlotFrame, 1, UI_RECT, 1024, 1024, 140, 126, 316, 176, 0, 0, -1, -1},  // character slot frame
    {&g_pImageCharDelete, 1, UI_RECT, 1024, 1024, 64, 24, 316, 306, 0, 0, -1, -1},  // delete button
    {&g_pImageCreatePanel, 1, UI_RECT | UI_PLACED, 1024, 1024, 420, 380, 0, 600, 330, 110, -1, -1},  // creation panel
    {&g_pImageClassButton1, 1, UI_RECT | UI_PLACED, 1024, 1024, 116, 42, 424, 600, 339, 122, -1, -1},  // class button 1
    {&g_pImageClassButton2, 1, UI_RECT | UI_PLACED, 1024, 1024, 116, 42, 424, 654, 339, 177, -1, -1},  // class button 2
    {&g_pImageClassButton3, 1, UI_RECT | UI_PLACED, 1024, 1024, 116, 42, 424, 708, 339, 233, -1, -1},  // class button 3
    {&g_pImageClassButton4, 1, UI_RECT | UI_PLACED, 1024, 1024, 116, 42, 424, 762, 339, 287, -1, -1},  // class button 4
    {&g_pImageClassButton5, 1, UI_RECT | UI_PLACED, 1024, 1024, 116, 52, 424, 816, 339, 330, -1, -1},  // class button 5
    {&g_pImageCreateFace, 1, UI_RECT | UI_PLACED, 1024, 1024, 14, 14, 544, 600, 516, 126, -1, -1},  // face or colour button
    {&g_pImageCreateHeadBack, 1, UI_RECT | UI_PLACED, 1024, 1024, 14, 14, 560, 600, 468, 153, -1, -1},  // head back button
    {&g_pImageCreateHeadNext, 1, UI_RECT | UI_PLACED, 1024, 1024, 14, 14, 576, 600, 565, 153, -1, -1},  // head forward button
    {&g_pImageClassPicture, 1, UI_RECT | UI_PLACED, 256, 256, 256, 256, 0, 0, 720, 120, -1, -1},  // the chosen class's picture ("Texture\class%02d")
    {&g_pImageCreatePreview, 1, UI_RECT | UI_PLACED, 1024, 1024, 128, 160, 600, 600, 459, 132, -1, -1},  // creation preview frame
    {&g_pImageLoadingBack, 1, UI_SCREEN_RECT, 1024, 1024, 0, 0, 1, 1, 0, 0, -1, -1},  // loading background
    {&g_pImageLoadBarFrame, 1, UI_RECT | UI_PLACED, 1024, 1024, 196, 22, 0, 1000, 414, 576, -1, -1},  // loading bar frame
    {&g_pImageLoadBarBack, 1, UI_RECT, 1024, 1024, 176, 14, 200, 1000, 0, 0, -1, -1},  // loading bar background
    {&g_pImageLoadBar, 1, UI_RECT, 1024, 1024, 150, 10, 380, 1000, 0, 0, -1, -1},  // loading bar
    {&g_pBackgroundImage, 1, UI_SCREEN_TEXTURE, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},  // backdrop and screen fade quad: untextured, its colours are the fog colour
    {&g_aCursorImage[0][0], 64, UI_CURSOR_PAIRS, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},  // cursor cells of "Texture\Mouse": [cell][0] shadow, [cell][1] picture
    {&g_pImageCaret, 1, UI_RECT, 32, 32, 2, 14, 1, 1, 0, 0, -1, -1},  // caret of "Texture\SystemIme"
    {&g_pImageTopBarLeft, 1, UI_RECT, 1024, 1024, 56, 18, 962, 82, 0, 0, -1, -1},  // top bar piece
    {&g_pImageTopBarRight, 1, UI_RECT, 1024, 1024, 118, 18, 843, 82, 0, 0, -1, -1},  // top bar piece
    {&g_pImageBarButton1, 1, UI_RECT, 1024, 1024, 22, 22, 972, 101, 0, 0, -1, -1},  // bar button
    {&g_pImageBarButton2, 1, UI_RECT, 1024, 1024, 22, 22, 995, 101, 0, 0, -1, -1},  // bar button
    {&g_pImageBarButton3, 1, UI_RECT, 1024, 1024, 22, 22, 942, 163, 0, 0, -1, -1},  // bar button
    {&g_pImageBarButton4, 1, UI_RECT, 1024, 1024, 22, 22, 965, 163, 0, 0, -1, -1},  // bar button
    {&g_pImageMenuButton01, 1, UI_RECT, 1024, 1024, 56, 18, 954, 125, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton02, 1, UI_RECT, 1024, 1024, 56, 18, 450, 131, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton03, 1, UI_RECT, 1024, 1024, 56, 18, 843, 138, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton04, 1, UI_RECT, 1024, 1024, 56, 18, 339, 143, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton05, 1, UI_RECT, 1024, 1024, 56, 18, 900, 144, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton06, 1, UI_RECT, 1024, 1024, 56, 18, 957, 144, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton07, 1, UI_RECT, 1024, 1024, 56, 18, 714, 146, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton08, 1, UI_RECT, 1024, 1024, 56, 18, 771, 146, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton09, 1, UI_RECT, 1024, 1024, 56, 18, 396, 150, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton10, 1, UI_RECT, 1024, 1024, 56, 18, 453, 150, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton11, 1, UI_RECT, 1024, 1024, 56, 18, 828, 157, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton12, 1, UI_RECT, 1024, 1024, 56, 18, 339, 162, 0, 0, -1, -1},  // menu button
    {&g_pImageMenuButton13, 1, UI_RECT, 1024, 1024, 56, 18, 885, 163, 0, 0, -1, -1},  // menu button
    {&g_pImageGaugeBack, 1, UI_RECT, 1024, 1024, 110, 11, 339, 131, 0, 0, -1, -1},  // gauge background
    {&g_pImageHpGauge, 1, UI_RECT | UI_PLACED, 1024, 1024, 110, 12, 587, 521, 31, 44, -1, -1},  // HP gauge of the main panel
    {&g_pImageMpGauge, 1, UI_RECT | UI_PLACED, 1024, 1024, 110, 12, 843, 125, 31, 58, -1, -1},  // MP gauge of the main panel
    {&g_pImageInventoryButton, 1, UI_RECT, 1024, 1024, 31, 18, 992, 52, 0, 0, -1, -1},  // inventory picture
    {&g_pImageMoneyIcon, 1, UI_RECT, 1024, 1024, 24, 18, 988, 163, 0, 0, -1, -1},  // money picture
    {&g_pImageChatLogBack, 1, UI_RECT, 1024, 1024, 519, 97, 0, 0, 0, 0, -1, -1},  // chat log background
    {&g_pImageChatInputBar, 1, UI_RECT, 1024, 1024, 557, 22, 210, 220, 0, 0, -1, -1},  // chat input bar
    {&g_pImageScrollUp, 1, UI_RECT, 1024, 1024, 11, 10, 934, 101, 0, 0, -1, -1},  // scroll arrow up
    {&g_pImageScrollDown, 1, UI_RECT, 1024, 1024, 11, 10, 946, 101, 0, 0, -1, -1},  // scroll arrow down
    {&g_pImageChatModeNormal, 1, UI_RECT, 1024, 1024, 30, 14, 714, 165, 0, 0, -1, -1},  // chat-mode button
    {&g_pImageChatModeWhisper, 1, UI_RECT, 1024, 1024, 30, 14, 745, 165, 0, 0, -1, -1},  // chat-mode button
    {&g_pImageChatModeParty, 1, UI_RECT, 1024, 1024, 30, 14, 776, 165, 0, 0, -1, -1},  // chat-mode button
    {&g_pImageChatModeGuild, 1, UI_RECT, 1024, 1024, 30, 14, 396, 169, 0, 0, -1, -1},  // chat-mode button
    {&g_pSmallMapImage, 1, UI_RECT, 256, 256, 256, 256, 0, 0, 0, 0, -1, -1},  // minimap picture; the minimap layout resizes it
    {&g_pBigMapImage, 1, UI_RECT, 256, 256, 256, 256, 0, 0, 0, 0, -1, -1},  // big-map picture; the minimap layout resizes it
    {&g_pImageMiniMapStrip, 1, UI_RECT, 1024, 1024, 18, 51, 992, 0, 0, 0, -1, -1},  // minimap strip
    {&g_apMiniMapDigit[0], 10, UI_MINIMAP_DIGITS, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},  // minimap digits
    {&g_pImageNpcDot, 1, UI_RECT, 1024, 1024, 7, 7, 494, 117, 0, 0, -1, -1},  // NPC dot
    {&g_pImagePartyDot1, 1, UI_RECT, 1024, 1024, 5, 5, 1019, 84, 0, 0, -1, -1},  // party dot
    {&g_pImagePartyDot2, 1, UI_RECT, 1024, 1024, 5, 5, 1019, 90, 0, 0, -1, -1},  // party dot
    {&g_pImagePartyDot3, 1, UI_RECT, 1024, 1024, 5, 5, 1019, 96, 0, 0, -1, -1},  // party dot
    {&g_pImagePartyDot4, 1, UI_RECT, 1024, 1024, 5, 5, 1018, 102, 0, 0, -1, -1},  // party dot
    {&g_pImagePartyDot5, 1, UI_RECT, 1024, 1024, 5, 5, 1018, 108, 0, 0, -1, -1},  // party dot
    {&g_pImagePartyDot6, 1, UI_RECT, 1024, 1024, 5, 5, 1018, 114, 0, 0, -1, -1},  // party dot
    {&g_pImagePartyDot7, 1, UI_RECT, 1024, 1024, 5, 5, 502, 117, 0, 0, -1, -1},  // party dot
    {&g_pImagePartyDot8, 1, UI_RECT, 1024, 1024, 5, 5, 508, 117, 0, 0, -1, -1},  // party dot
    {&g_pImageOwnArrow, 1, UI_RECT, 1024, 1024, 5, 12, 1019, 71, 0, 0, -1, -1},  // own arrow
    {&g_pImageShortcutBar, 1, UI_RECT | UI_PLACED, 1024, 1024, 146, 38, 845, 43, 400, 2, -1, -1},  // shortcut bar piece
    {&g_pImageShortcutBar2, 1, UI_RECT | UI_PLACED, 1024, 1024, 146, 38, 843, 0, 546, 2, -1, -1},  // shortcut bar piece
    {&g_pImagePageLamp1, 1, UI_RECT, 1024, 1024, 8, 8, 476, 117, 0, 0, -1, -1},  // shortcut page lamp
    {&g_pImagePageLamp2, 1, UI_RECT, 1024, 1024, 8, 8, 485, 117, 0, 0, -1, -1},  // shortcut page lamp
    {&g_pImagePageUp, 1, UI_RECT, 1024, 1024, 9, 9, 843, 101, 0, 0, -1, -1},  // shortcut page arrow
    {&g_pImagePageDown, 1, UI_RECT, 1024, 1024, 9, 9, 958, 101, 0, 0, -1, -1},  // shortcut page arrow
    {&g_apItemIconImage[0], 1221, UI_NO_RECT, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},  // item icons
    {&g_pSkillIconImage, 1, UI_RECT, 256, 512, 30, 26, 1, 1, 0, 0, -1, -1},  // dragged skill icon
    {&g_apInterfaceSprite[0], 23, UI_NO_RECT, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},  // interface sprites
    {&g_apSheetSprite[0], 9, UI_NO_RECT, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},  // sheet sprites
    {&g_apSkillIcon[0], 256, UI_NO_RECT, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},  // skill icons
    {&g_pImageStatusIcon01, 1, UI_RECT, 512, 512, 30, 26, 1, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon02, 1, UI_RECT, 512, 512, 30, 26, 32, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon03, 1, UI_RECT, 512, 512, 30, 26, 63, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon04, 1, UI_RECT, 512, 512, 30, 26, 94, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon05, 1, UI_RECT, 512, 512, 30, 26, 125, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon06, 1, UI_RECT, 512, 512, 30, 26, 156, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon07, 1, UI_RECT, 512, 512, 30, 26, 187, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon08, 1, UI_RECT, 512, 512, 30, 26, 218, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon09, 1, UI_RECT, 512, 512, 30, 26, 249, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon10, 1, UI_RECT, 512, 512, 30, 26, 280, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon11, 1, UI_RECT, 512, 512, 30, 26, 311, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon12, 1, UI_RECT, 512, 512, 30, 26, 342, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon13, 1, UI_RECT, 512, 512, 30, 26, 373, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon14, 1, UI_RECT, 512, 512, 30, 26, 404, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon15, 1, UI_RECT, 512, 512, 30, 26, 435, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon16, 1, UI_RECT, 512, 512, 30, 26, 466, 1, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon17, 1, UI_RECT, 512, 512, 30, 26, 1, 28, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon18, 1, UI_RECT, 512, 512, 30, 26, 32, 28, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon19, 1, UI_RECT, 512, 512, 30, 26, 63, 28, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon20, 1, UI_RECT, 512, 512, 30, 26, 94, 28, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon21, 1, UI_RECT, 512, 512, 30, 26, 125, 28, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageStatusIcon22, 1, UI_RECT, 512, 512, 30, 26, 156, 28, 0, 0, -1, -1},  // status-effect icon
    {&g_pImageErrorFrame, 1, UI_RECT, 1024, 1024, 209, 138, 0, 98, 0, 0, -1, -1},  // error window frame
    {&g_pImageOkButton, 1, UI_RECT, 1024, 1024, 41, 18, 476, 98, 0, 0, -1, -1},  // OK button
    {&g_pImageOptionFrame, 1, UI_RECT, 1024, 1024, 193, 219, 520, 0, 0, 0, -1, -1},  // option window frame
    {&g_pImageOptionPanel1, 1, UI_RECT, 1024, 1024, 136, 32, 339, 98, 0, 0, -1, -1},  // option panel
    {&g_pImageOptionPanel2, 1, UI_RECT, 1024, 1024, 128, 82, 210, 98, 0, 0, -1, -1},  // option panel
    {&g_pImageOptionPanel3, 1, UI_RECT, 1024, 1024, 128, 12, 843, 112, 0, 0, -1, -1},  // option panel
    {&g_pImageOptionPanel4, 1, UI_RECT, 1024, 1024, 128, 145, 714, 0, 0, 0, -1, -1},  // option panel
    {&g_pImageSwitchLamp, 1, UI_RECT, 1024, 1024, 12, 9, 1011, 42, 0, 0, -1, -1},  // switch lamp
    {&g_pImageSliderKnob, 1, UI_RECT, 1024, 1024, 26, 8, 992, 71, 0, 0, -1, -1},  // slider knob
    {&g_pImageHelp, 1, UI_RECT, 512, 512, 512, 512, 1, 1, 0, 0, -1, -1},  // help picture
    {&g_pImageShop, 1, UI_RECT, 1024, 512, 768, 512, 1, 1, 0, 0, -1, -1},  // shop picture
    {&g_pImageCompBoxLeft, 1, UI_RECT, 1024, 1024, 8, 20, 1011, 0, 0, 0, -1, -1},  // composition box left cap
    {&g_pImageCompBoxMiddle, 1, UI_RECT, 1024, 1024, 16, 20, 807, 165, 0, 0, -1, -1},  // composition box middle
    {&g_pImageCompBoxRight, 1, UI_RECT, 1024, 1024, 8, 20, 1011, 21, 0, 0, -1, -1},  // composition box right cap
    {&g_pGaugeFrame2Image, 1, UI_RECT, 1024, 1024, 42, 9, 119, 844, 0, 0, -1, -1},  // gauge frame over actors
    {&g_pGaugeFrame1Image, 1, UI_RECT, 1024, 1024, 42, 5, 119, 844, 0, 0, -1, -1},  // gauge frame over actors
    {&g_pHpBarImage, 1, UI_RECT, 1024, 1024, 40, 3, 170, 867, 0, 0, -1, -1},  // HP bar over actors
    {&g_pMpBarImage, 1, UI_RECT, 1024, 1024, 40, 3, 170, 873, 0, 0, -1, -1},  // MP bar over actors
    {&g_pCastFrameImage, 1, UI_RECT, 1024, 1024, 47, 5, 213, 871, 0, 0, -1, -1},  // cast frame
    {&g_pCastBarImage, 1, UI_RECT, 1024, 1024, 45, 3, 213, 865, 0, 0, -1, -1},  // cast bar
    {&g_pSitSignImage, 1, UI_RECT, 1024, 1024, 38, 25, 322, 825, 0, 0, -1, -1},  // sit sign
    {&g_pBoxImage, 1, UI_RECT, 512, 512, 123, 75, 131, 180, 0, 0, -1, -1},  // notice box of "Texture\ExtEffect"
    {&g_pImageWndState, 1, UI_RECT, 1024, 1024, kAtlasWndState.w, kAtlasWndState.h, kAtlasWndState.x, kAtlasWndState.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndEQ, 1, UI_RECT, 1024, 1024, kAtlasWndEQ.w, kAtlasWndEQ.h, kAtlasWndEQ.x, kAtlasWndEQ.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndItem, 1, UI_RECT, 1024, 1024, kAtlasWndItem.w, kAtlasWndItem.h, kAtlasWndItem.x, kAtlasWndItem.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndSkill, 1, UI_RECT, 1024, 1024, kAtlasWndSkill.w, kAtlasWndSkill.h, kAtlasWndSkill.x, kAtlasWndSkill.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndSummon, 1, UI_RECT, 1024, 1024, kAtlasWndSummon.w, kAtlasWndSummon.h, kAtlasWndSummon.x, kAtlasWndSummon.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndParty, 1, UI_RECT, 1024, 1024, kAtlasWndParty.w, kAtlasWndParty.h, kAtlasWndParty.x, kAtlasWndParty.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndFriend, 1, UI_RECT, 1024, 1024, kAtlasWndFriend.w, kAtlasWndFriend.h, kAtlasWndFriend.x, kAtlasWndFriend.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndGuild, 1, UI_RECT, 1024, 1024, kAtlasWndFriend.w, kAtlasWndFriend.h, kAtlasWndFriend.x, kAtlasWndFriend.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndTradeLeft, 1, UI_RECT, 1024, 1024, kAtlasWndTrade.w, kAtlasWndTrade.h, kAtlasWndTrade.x, kAtlasWndTrade.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndTradeRight, 1, UI_RECT, 1024, 1024, kAtlasWndItem.w, kAtlasWndItem.h, kAtlasWndItem.x, kAtlasWndItem.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndBuyMenu, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndSellMenu, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndEventMessage, 1, UI_RECT, 1024, 1024, kAtlasWndNpcDialog.w, kAtlasWndNpcDialog.h, kAtlasWndNpcDialog.x, kAtlasWndNpcDialog.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndEventSelect, 1, UI_RECT, 1024, 1024, kAtlasWndNpcDialog.w, kAtlasWndNpcDialog.h, kAtlasWndNpcDialog.x, kAtlasWndNpcDialog.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndPlayerInfo, 1, UI_RECT, 1024, 1024, kAtlasWndPlayerInfo.w, kAtlasWndPlayerInfo.h, kAtlasWndPlayerInfo.x, kAtlasWndPlayerInfo.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndInviteParty, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndInviteGuild, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndInviteTrade, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndInviteFriend, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndInvitePtBattle, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndItemDesc, 1, UI_RECT, 1024, 1024, kAtlasWndItemDesc.w, kAtlasWndItemDesc.h, kAtlasWndItemDesc.x, kAtlasWndItemDesc.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndItemComposite, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndSummonComposite, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndCompItemReport, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndCompSummonReport, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndAskDragAmount, 1, UI_RECT, 1024, 1024, kAtlasWndAskDragAmount.w, kAtlasWndAskDragAmount.h, kAtlasWndAskDragAmount.x, kAtlasWndAskDragAmount.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndBank, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndGuildBank, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndErrorMessage, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndGameOption, 1, UI_RECT, 1024, 1024, 0, 0, 0, 0, 0, 0, -1, -1},  // window frame
    {&g_pImageWndAskGuildName, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndPersonalItemSell, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndPersonalSummonSell, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndBuyPersonalItemSell, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndBuyPersonalSummonSell, 1, UI_RECT, 1024, 1024, kAtlasWndShop.w, kAtlasWndShop.h, kAtlasWndShop.x, kAtlasWndShop.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndOnlineHelp, 1, UI_RECT, 1024, 1024, 0, 0, 0, 0, 0, 0, -1, -1},  // window frame
    {&g_pImageWndGuildNote, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndOnlineShop, 1, UI_RECT, 1024, 512, 768, 512, 1, 1, 0, 0, -1, -1},  // window frame: the shop sheet's background, as the shop picture
    {&g_pImageWndAskBuyShop, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndQuest, 1, UI_RECT, 1024, 1024, kAtlasWndFriend.w, kAtlasWndFriend.h, kAtlasWndFriend.x, kAtlasWndFriend.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndQuestDesc, 1, UI_RECT, 1024, 1024, kAtlasWndNpcDialog.w, kAtlasWndNpcDialog.h, kAtlasWndNpcDialog.x, kAtlasWndNpcDialog.y, 0, 0, -1, -1},  // window frame
    {&g_pImageWndPartTitleBar, 1, UI_RECT, 1024, 1024, kAtlasDescHeader[0].w, kAtlasDescHeader[0].h, kAtlasDescHeader[0].x, kAtlasDescHeader[0].y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartCloseButton, 1, UI_RECT, 1024, 1024, kAtlasCloseButton.w, kAtlasCloseButton.h, kAtlasCloseButton.x, kAtlasCloseButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartTitleStrip, 1, UI_RECT, 1024, 1024, kAtlasTitleStrip.w, kAtlasTitleStrip.h, kAtlasTitleStrip.x, kAtlasTitleStrip.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartSlotHighlight, 1, UI_RECT, 1024, 1024, kAtlasPageHighlight.w, kAtlasPageHighlight.h, kAtlasPageHighlight.x, kAtlasPageHighlight.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartScrollBar, 1, UI_RECT, 1024, 1024, 0, 0, 0, 0, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartScrollThumb, 1, UI_RECT, 1024, 1024, kAtlasScrollThumb.w, kAtlasScrollThumb.h, kAtlasScrollThumb.x, kAtlasScrollThumb.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartScrollUp, 1, UI_RECT, 1024, 1024, kAtlasScrollUp.w, kAtlasScrollUp.h, kAtlasScrollUp.x, kAtlasScrollUp.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartScrollDown, 1, UI_RECT, 1024, 1024, kAtlasScrollDown.w, kAtlasScrollDown.h, kAtlasScrollDown.x, kAtlasScrollDown.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartOfferButton, 1, UI_RECT, 1024, 1024, kAtlasOfferButton.w, kAtlasOfferButton.h, kAtlasOfferButton.x, kAtlasOfferButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartConfirmButton, 1, UI_RECT, 1024, 1024, kAtlasConfirmButton.w, kAtlasConfirmButton.h, kAtlasConfirmButton.x, kAtlasConfirmButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartBuyButton, 1, UI_RECT, 1024, 1024, kAtlasBuyButton.w, kAtlasBuyButton.h, kAtlasBuyButton.x, kAtlasBuyButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartSellButton, 1, UI_RECT, 1024, 1024, kAtlasSellButton.w, kAtlasSellButton.h, kAtlasSellButton.x, kAtlasSellButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartOpenButton, 1, UI_RECT, 1024, 1024, kAtlasOpenButton.w, kAtlasOpenButton.h, kAtlasOpenButton.x, kAtlasOpenButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartOnlineBar, 1, UI_RECT, 1024, 1024, kAtlasOnlineBar.w, kAtlasOnlineBar.h, kAtlasOnlineBar.x, kAtlasOnlineBar.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartPlus, 1, UI_RECT, 1024, 1024, kAtlasLevelUp.w, kAtlasLevelUp.h, kAtlasLevelUp.x, kAtlasLevelUp.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartMinus, 1, UI_RECT, 1024, 1024, kAtlasLevelDown.w, kAtlasLevelDown.h, kAtlasLevelDown.x, kAtlasLevelDown.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartTotalLabel, 1, UI_RECT, 1024, 1024, kAtlasTotalLabel.w, kAtlasTotalLabel.h, kAtlasTotalLabel.x, kAtlasTotalLabel.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartListBar, 1, UI_RECT, 1024, 1024, kAtlasSkillRow.w, kAtlasSkillRow.h, kAtlasSkillRow.x, kAtlasSkillRow.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartSelectionBar, 1, UI_RECT, 1024, 1024, kAtlasSelectionBar.w, kAtlasSelectionBar.h, kAtlasSelectionBar.x, kAtlasSelectionBar.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartMoneyLabel, 1, UI_RECT, 1024, 1024, kAtlasMoneyLabel.w, kAtlasMoneyLabel.h, kAtlasMoneyLabel.x, kAtlasMoneyLabel.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartPrevPageButton, 1, UI_RECT, 1024, 1024, kAtlasPrevPageButton.w, kAtlasPrevPageButton.h, kAtlasPrevPageButton.x, kAtlasPrevPageButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartNextPageButton, 1, UI_RECT, 1024, 1024, kAtlasNextPageButton.w, kAtlasNextPageButton.h, kAtlasNextPageButton.x, kAtlasNextPageButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartAccept, 1, UI_RECT, 1024, 1024, kAtlasAcceptButton.w, kAtlasAcceptButton.h, kAtlasAcceptButton.x, kAtlasAcceptButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartRefuse, 1, UI_RECT, 1024, 1024, kAtlasRefuseButton.w, kAtlasRefuseButton.h, kAtlasRefuseButton.x, kAtlasRefuseButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartTradeSign, 1, UI_RECT, 1024, 1024, kAtlasTradeSign.w, kAtlasTradeSign.h, kAtlasTradeSign.x, kAtlasTradeSign.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartAskLowerHalf, 1, UI_RECT, 1024, 1024, kAtlasWndNotice.w, kAtlasWndNotice.h, kAtlasWndNotice.x, kAtlasWndNotice.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartCornerClose, 1, UI_RECT, 1024, 1024, kAtlasCornerClose.w, kAtlasCornerClose.h, kAtlasCornerClose.x, kAtlasCornerClose.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartEventLowerHalf, 1, UI_RECT, 1024, 1024, kAtlasWndNpcAnswers.w, kAtlasWndNpcAnswers.h, kAtlasWndNpcAnswers.x, kAtlasWndNpcAnswers.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartGuildGauge, 1, UI_RECT, 1024, 1024, kAtlasGuildGauge.w, kAtlasGuildGauge.h, kAtlasGuildGauge.x, kAtlasGuildGauge.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartGaugeFill, 1, UI_RECT, 1024, 1024, kAtlasSummonGauge.w, kAtlasSummonGauge.h, kAtlasSummonGauge.x, kAtlasSummonGauge.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartLevelUp, 1, UI_RECT, 1024, 1024, kAtlasSkillUpButton.w, kAtlasSkillUpButton.h, kAtlasSkillUpButton.x, kAtlasSkillUpButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartPointPlus, 1, UI_RECT, 1024, 1024, kAtlasRaiseButton.w, kAtlasRaiseButton.h, kAtlasRaiseButton.x, kAtlasRaiseButton.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartListStrip, 1, UI_RECT, 1024, 1024, kAtlasListStrip.w, kAtlasListStrip.h, kAtlasListStrip.x, kAtlasListStrip.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartBottomStrip, 1, UI_RECT, 1024, 1024, kAtlasBottomStrip.w, kAtlasBottomStrip.h, kAtlasBottomStrip.x, kAtlasBottomStrip.y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartPartyLight1, 1, UI_RECT, 1024, 1024, kAtlasPartyLight[0].w, kAtlasPartyLight[0].h, kAtlasPartyLight[0].x, kAtlasPartyLight[0].y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartPartyLight2, 1, UI_RECT, 1024, 1024, kAtlasPartyLight[1].w, kAtlasPartyLight[1].h, kAtlasPartyLight[1].x, kAtlasPartyLight[1].y, 0, 0, -1, -1},  // window piece
    {&g_pImageWndPartAnswerHighlight, 1, UI_RECT, 1024, 1024, kAtlasAnswerHighlight.w, kAtlasAnswerHighlight.h, kAtlasAnswerHighlight.x, kAtlasAnswerHighlight.y, 0, 0, -1, -1},  // window piece
};
const int g_nUISpriteRows = (int)(sizeof g_aUISpriteRow / sizeof g_aUISpriteRow[0]);

// Makes one image with the device, or reports that it cannot be had.
static CImage* NewImage(int iIndex) {
    CImage* pImage = StartupAllocAllowed() ? new (std::nothrow) CImage(g_pd3dDevice) : NULL;
    if (pImage == NULL) {
        char szLine[96];
        snprintf(szLine, sizeof szLine, "CreateUISprites: image %d of %d cannot be allocated", iIndex + 1,
                 UI_IMAGE_COUNT);
        WriteErrorLog(szLine);
    }
    return pImage;
}

static void MakeSingle(CImage* pImage, const UISpriteRow& row) {
    if (row.m_iFlags & UI_RECT) {
        pImage->Init(row.m_fTexWidth, row.m_fTexHeight, row.m_fWidth, row.m_fHeight, row.m_fSrcX, row.m_fSrcY);
    } else if (row.m_iFlags & UI_SCREEN_RECT) {
        pImage->Init(row.m_fTexWidth, row.m_fTexHeight, g_fScreenWidth, g_fScreenHeight, row.m_fSrcX, row.m_fSrcY);
    } else if (row.m_iFlags & UI_SCREEN_TEXTURE) {
        pImage->Init(g_fScreenWidth, g_fScreenHeight, g_fScreenWidth, g_fScreenHeight, 0.0f, 0.0f);
    }
    if (row.m_iFlags & UI_PLACED) pImage->SetPos(row.m_fPosX, row.m_fPosY);
    if (row.m_iAlpha >= 0) pImage->SetAlpha((DWORD)row.m_iAlpha);
    if (row.m_iBrightness >= 0) pImage->SetBrightness((DWORD)row.m_iBrightness);
}

// Element i of an array row.
static void MakeElement(CImage* pImage, const UISpriteRow& row, int i) {
    if (row.m_iFlags & UI_CURSOR_PAIRS) {
        // Pair i / 2 is cell (row r, column c) of the 8 x 4 sheet; the first of a pair is its
        // black shadow.
        int iCell = i / 2;
        float fX = 32.0f * (float)(iCell % 8);
        float fY = 32.0f * (float)(iCell / 8);
        pImage->Init(256.0f, 128.0f, 32.0f, 32.0f, fX, fY);
        if (i % 2 == 0) {
            pImage->SetAlpha(80);
            pImage->SetBrightness(0);
        } else {
            pImage->SetAlpha(255);
            pImage->SetBrightness(255);
        }
    } else if (row.m_iFlags & UI_MINIMAP_DIGITS) {
        pImage->Init(1024.0f, 1024.0f, 5.0f, 5.0f, 853.0f + 8.0f * (float)i, 106.0f);
    }
    // UI_NO_RECT: the start-up loaders give the rectangle.
}

int CreateUISprites() {
    int iMade = 0;
    for (int r = 0; r < g_nUISpriteRows; ++r) {
        const UISpriteRow& row = g_aUISpriteRow[r];
        for (int i = 0; i < row.m_iCount; ++i) {
            CImage*& pSlot = row.m_ppImage[i];
            // A second start-up never leaves an image of the first behind.
            delete pSlot;
            pSlot = NewImage(iMade);
            if (pSlot == NULL) return 0;
            ++iMade;
            if (row.m_iCount == 1) {
                MakeSingle(pSlot, row);
            } else {
                MakeElement(pSlot, row, i);
            }
        }
    }
    return 1;
}

void DeleteUISprites() {
    for (int r = 0; r < g_nUISpriteRows; ++r) {
        const UISpriteRow& row = g_aUISpriteRow[r];
        for (int i = 0; i < row.m_iCount; ++i) {
            delete row.m_ppImage[i];
            row.m_ppImage[i] = NULL;
        }
    }
}

// Item icon i is the 30 x 26 cell of row i / 33 and column i % 33 of a 1024 x 1024 item sheet,
// a pixel of border around each cell; the bottom row's first five cells are the summon icons.
void InitItemIconSprites() {
    for (int i = 0; i < ITEM_ICON_IMAGES; ++i) {
        if (g_apItemIconImage[i] == NULL) continue;
        const int r = i / 33, c = i % 33;
        g_apItemIconImage[i]->Init(1024.0f, 1024.0f, 30.0f, 26.0f, (float)(31 * c + 1), (float)(27 * r + 1));
    }
}

// The interface sprites: the first cells of the skill sheet ("Texture\Skill", 256 x 512), 30 x 26
// with a pixel of border, eight to a row, the cells the shortcut bar and the skill window cut
// the skill icons from; the online shop's pictures on their 512 x 512 sheet: a large one in the
// top-left quarter, then eight small ones in two columns on the right half, row by row; and the
// skill icons, 64 x 64 cells of a 1024 x 1024 sheet, 16 to a row.
void InitSkillIconSprites() {
    for (int k = 0; k < INTERFACE_SPRITES; ++k) {
        if (g_apInterfaceSprite[k] == NULL) continue;
        g_apInterfaceSprite[k]->Init(256.0f, 512.0f, 30.0f, 26.0f, (float)(31 * (k % 8) + 1), (float)(27 * (k / 8) + 1));
    }
    if (g_apSheetSprite[0] != NULL) g_apSheetSprite[0]->Init(512.0f, 512.0f, 256.0f, 256.0f, 0.0f, 0.0f);
    for (int k = 1; k < SHEET_SPRITES; ++k) {
        if (g_apSheetSprite[k] == NULL) continue;
        const int small = k - 1;
        g_apSheetSprite[k]->Init(512.0f, 512.0f, 127.0f, 128.0f, (float)(256 + 128 * (small % 2)),
                                 (float)(128 * (small / 2)));
    }
    for (int i = 0; i < SKILL_ICON_IMAGES; ++i) {
        if (g_apSkillIcon[i] == NULL) continue;
        g_apSkillIcon[i]->Init(1024.0f, 1024.0f, 64.0f, 64.0f, (float)(64 * (i % 16)), (float)(64 * (i / 16)));
    }
}
