// The NPC dialog windows (the text with its OK button, the text with up to five answers), the
// quest list with the description of one quest, and the online shop with its purchase question.
#pragma once
#include <cstdint>

struct OnlineShopItem;

// Quest list: the row chosen (-1 none) and the page of its description (1 to 3).
extern int g_iQuestSel;
extern int g_iQuestPage;

// Online shop: the category shown (0 the front page, else 1 to 11; only 1 to 10 have goods), the
// sub-category (1 to 5), the clerk's speech picture (0 none, else a say sheet), the stage of the
// purchase animation (0 none) and the catalogue row the purchase question asks about.
extern int g_iOnlineShopCategory;
extern int g_iOnlineShopSubCategory;
extern int g_iOnlineShopSay;
extern int g_iOnlineShopAnim;
extern int g_iOnlineShopChoice;

// The NPCs whose dialogs show picture 3 of "Texture\npcpic01": ten groups of up to twenty NPC
// numbers (an entry of 0 lists no NPC); the first two values of a group are not read.
#define NPC_PICTURE_GROUPS 10
#define NPC_PICTURE_GROUP_NPCS 20
struct NpcPictureGroup {
    uint32_t m_dwKind;
    uint32_t m_dwSpare;
    uint32_t m_adwNpc[NPC_PICTURE_GROUP_NPCS];
};
extern const NpcPictureGroup g_aNpcPictureGroups[NPC_PICTURE_GROUPS];
// The picture (0 to 3) an NPC's dialog shows above its window, or -1 for none.
int NpcPictureOf(int npc);

// The pieces the windows cut from their sheets: sheet size, piece size and the piece's top-left
// corner on the sheet. "Texture\npcpic01" holds four NPC pictures; the online shop's sheets are
// "Texture\Shop0" to "Shop4" (front-page and category backgrounds, the tab lights and the cell
// frame, the item pictures, the purchase animation) and the clerk's "Texture\say%02d".
struct SheetPiece {
    float m_fTexWidth, m_fTexHeight;
    float m_fWidth, m_fHeight;
    float m_fSrcX, m_fSrcY;
};
inline constexpr SheetPiece kNpcPictureSheet = {512, 512, 256, 256, 0, 0};  // corners below
inline constexpr float kNpcPictureCorner[4][2] = {{1, 1}, {1, 256}, {256, 1}, {256, 256}};
inline constexpr SheetPiece kShopBackground = {1024, 512, 768, 512, 0, 0};  // sheets 0 and 1
inline constexpr SheetPiece kShopSayPicture = {1024, 512, 768, 512, 0, 0};  // laid over the shop
inline constexpr SheetPiece kShopCategoryLight = {512, 512, 68, 28, 0, 0};  // sheet 2
inline constexpr SheetPiece kShopSubCategoryLight = {512, 512, 88, 18, 0, 32};
inline constexpr SheetPiece kShopCellFrame = {512, 512, 240, 90, 0, 64};
// Item picture p (1 to 256) of sheet 3: 64 x 64, sixteen to a row, a pixel in from each cell's
// corner.
inline constexpr SheetPiece kShopItemPicture = {1024, 1024, 64, 64, 1, 1};
inline constexpr SheetPiece kShopAnimBox = {512, 512, 256, 256, 0, 0};  // sheet 4
inline constexpr SheetPiece kShopAnimPrize = {512, 512, 127, 128, 256, 0};
#define SHOP_ITEM_PICTURES 256

// The catalogue the shop windows read: the built-in g_aOnlineShopItems unless another table of
// ONLINE_SHOP_ROWS rows is given (null gives the built-in one back).
void SetOnlineShopCatalogue(const OnlineShopItem* rows);
const OnlineShopItem* OnlineShopCatalogue();

// The painters; the argument is 1 when the window is not the topmost one.
void DrawWndEventMessage(int notTop);
void DrawWndEventSelect(int notTop);
void DrawWndOnlineShop(int notTop);
void DrawWndAskBuyShop(int notTop);
void DrawWndQuest(int notTop);
void DrawWndQuestDesc(int notTop);

// The click handlers at g_iMouseX, g_iMouseY. The quest list's argument is 1 for a double click,
// 0 for a press; both do the same.
void ClickWndEventMessage();
void ClickWndEventSelect();
void ClickWndOnlineShop();
void ClickWndAskBuyShop();
void ClickWndQuest(int doubleClick);
void ClickWndQuestDesc();
