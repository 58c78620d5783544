// The in-game left button: the top-bar buttons, the window under the cursor, and over the world
// the walk, turn, pick-up, attack and talk requests or the target of a skill waiting for one.
#include "ui/GameMouse.h"

#include "effects/SkillEffects.h"
#include "engine/graphics/Terrain.h"
#include "engine/sound/Sound.h"
#include "net/EventMessages.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/SocialMessages.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/CompositionWindows.h"
#include "ui/EventWindows.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/ShopWindows.h"
#include "ui/Shortcut.h"
#include "ui/SocialWindows.h"
#include "ui/SystemWindows.h"
#include "ui/TradeWindows.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/Motion.h"
#include "world/WorldUpdate.h"

BOOL g_bDragIcon;
int g_iDragSrcWindow;
int g_iDragSrcSlot;
BYTE g_byTargetingCursor;
BYTE g_byTargetSkillLevel;
BYTE g_byTargetSkillLevelMin;
BYTE g_byTargetSkillLevelMax;

namespace {

// In a party that fights together, other player characters may be targeted and attacked.
int InPartyBattle() { return g_bInParty != 0 && g_byPartyMode != 0; }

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
    int IsPartyPicking() override { return InPartyBattle(); }
};

InterfacePickingQuery s_pickingQuery;

}  // namespace

void InstallPickingQuery() { SetPickingQuery(&s_pickingQuery); }

namespace {

// The click handler of each window: those with an argument are told a double click (1) from a
// press (0); the others run their press action again on a double click. The zero-size windows
// 7 and 9 have none.
struct WindowClick {
    void (*m_pfnPress)();
    void (*m_pfnPressOrDouble)(int);
};

const WindowClick kWindowClick[WINDOW_COUNT] = {
    {nullptr, nullptr},
    {ClickWndMain, nullptr},
    {nullptr, ClickWndChatLog},
    {ClickWndSmallMap, nullptr},
    {nullptr, ClickWndShortCut},
    {ClickWndState, nullptr},
    {nullptr, ClickWndEQ},
    {nullptr, nullptr},
    {nullptr, ClickWndItem},
    {nullptr, nullptr},
    {nullptr, ClickWndSkill},
    {nullptr, ClickWndSummon},
    {nullptr, ClickWndParty},
    {nullptr, ClickWndFriend},
    {nullptr, ClickWndGuild},
    {nullptr, ClickWndTradeLeft},
    {ClickWndTradeRight, nullptr},
    {ClickWndBuyMenu, nullptr},
    {ClickWndSellMenu, nullptr},
    {ClickWndEventMessage, nullptr},
    {ClickWndEventSelect, nullptr},
    {ClickWndPlayerInfo, nullptr},
    {ClickWndInviteParty, nullptr},
    {ClickWndInviteGuild, nullptr},
    {ClickWndInviteTrade, nullptr},
    {ClickWndInviteFriend, nullptr},
    {ClickWndInvitePtBattle, nullptr},
    {ClickWndItemDesc, nullptr},
    {ClickWndItemComposite, nullptr},
    {ClickWndSummonComposite, nullptr},
    {ClickWndCompItemReport, nullptr},
    {ClickWndCompSummonReport, nullptr},
    {nullptr, ClickWndAskDragAmount},
    {ClickWndBank, nullptr},
    {ClickWndGuildBank, nullptr},
    {ClickWndErrorMessage, nullptr},
    {ClickWndGameOption, nullptr},
    {ClickWndAskGuildName, nullptr},
    {ClickWndPersonalItemSell, nullptr},
    {ClickWndPersonalSummonSell, nullptr},
    {ClickWndBuyPersonalItemSell, nullptr},
    {ClickWndBuyPersonalSummonSell, nullptr},
    {ClickWndOnlineHelp, nullptr},
    {ClickWndGuildNote, nullptr},
    {ClickWndOnlineShop, nullptr},
    {ClickWndAskBuyShop, nullptr},
    {nullptr, ClickWndQuest},
    {ClickWndQuestDesc, nullptr},
};

void ClickWindow(int id, int doubleClick) {
    if (id < 1 || id >= WINDOW_COUNT) return;
    BringWindowToFront(id);
    const WindowClick& click = kWindowClick[id];
    if (click.m_pfnPressOrDouble != nullptr) {
        click.m_pfnPressOrDouble(doubleClick);
    } else if (click.m_pfnPress != nullptr) {
        click.m_pfnPress();
    }
}

// The buttons of the top bar answer wherever the cursor is, over a window or not.
void ClickTopBar() {
    const int x = g_iMouseX, y = g_iMouseY;
    if (x >= 179 && x <= 201 && y >= 0 && y <= 22) {
        g_bStatusPanelShown = !g_bStatusPanelShown;
        PlaySoundEffect(0, 0);
    } else if (x >= 45 && x <= 67 && y >= 0 && y <= 22) {
        g_bMenuShown = !g_bMenuShown;
        PlaySoundEffect(0, 0);
    } else if (x >= 202 && x <= 258 && y >= 3 && y <= 21 && g_bMenuShown) {
        g_iTalkActorId = TALK_ID_MENU;
        RequestTalkToActor(1);
        PlaySoundEffect(0, 0);
    }
}

// A ground coordinate as the server takes it, whole units; 0 outside what a u16 holds.
WORD GroundWord(float f) { return f >= 0.0f && f < 65536.0f ? (WORD)(int)f : 0; }

// The skill waiting for its target is used on what the cursor names, when the skill may be used
// on that kind; anything else keeps it waiting.
void ClickSkillTarget() {
    const WORD row = g_wTargetingSkillSlot;
    if (row >= SKILL_LIST_ENTRIES) return;
    const SkillEntry& skill = g_aSkillList[row];
    const WORD flags = skill.m_wFlags;
    const int kind = g_iCursorTargetKind;
    WORD x = 0, y = 0;
    WORD id = g_wCursorTargetId;
    switch (kind) {
    case CURSOR_TARGET_MONSTER:
        if (!(flags & SKILL_TARGET_MONSTER)) return;
        break;
    case CURSOR_TARGET_GROUND_POINT:
        if (!(flags & SKILL_TARGET_GROUND) || g_bGroundCursor != 1) return;
        // A ground point inside the map.
        if (!(g_vPickPoint.x >= 0.0f && g_vPickPoint.x < 65536.0f && g_vPickPoint.y >= 0.0f &&
              g_vPickPoint.y < 65536.0f)) {
            return;
        }
        id = SKILL_TARGET_GROUND_ID;
        x = GroundWord(g_vPickPoint.x);
        y = GroundWord(g_vPickPoint.y);
        break;
    case CURSOR_TARGET_PLAYER:
        if (!(flags & SKILL_TARGET_PLAYER) && !((flags & SKILL_TARGET_MONSTER) && InPartyBattle())) return;
        break;
    case CURSOR_TARGET_SELF:
        if (!(flags & SKILL_TARGET_SELF)) return;
        break;
    default:
        return;
    }
    RequestUseSkill((WORD)kind, id, skill.m_bySkill, g_byTargetSkillLevel, x, y);
}

// The sign where the player clicked to walk, on the ground under the point.
void PlaceWalkSign() {
    const float x = g_vPickPoint.x, y = g_vPickPoint.y;
    g_iMoveMarkerTime = 360;
    if (g_pTerrain != nullptr) {
        const float p[3] = {x + 0.5f, y + 0.5f, 600.0f};
        const float distance = g_pTerrain->GetHeight(p);
        if (distance < TERRAIN_NO_HIT) {
            g_vClickMarkerPos[0] = x - 0.5f;
            g_vClickMarkerPos[1] = y - 0.5f;
            g_vClickMarkerPos[2] = 600.1f - distance;
        }
    }
    CreateSkillEffect(SKILL_EFFECT_NO_CASTER, SKILL_EFFECT_GROUND_CLICK, 0, SKILL_EFFECT_NO_FIGURE, GroundWord(x),
                      GroundWord(y), 0, nullptr);
}

// A click on the world outside targeting: walk, turn, pick up, attack or talk, by what is
// under the cursor. Nothing while a shop, an NPC's talk or the guild-name question is open, or
// while the own character dies, is dead or sits.
void ClickWorld() {
    static const int kBlockingWindows[] = {CnltBuyMenu, CnltSellMenu, CnltEventMessage, CnltEventSelect,
                                           CnltAskGuildName};
    for (int id : kBlockingWindows) {
        if (g_aWindowState[id].m_bOpen) return;
    }
    const Actor* me = OwnActor();
    if (me != nullptr && (me->m_byMotion == 4 || me->m_byMotion == 5 || me->m_byMotion == 6)) return;
    switch (g_iCursorTargetKind) {
    case CURSOR_TARGET_NONE:
        if (g_bShiftDown == 1) {
            RequestFaceDirection();
        } else {
            RequestMoveTo();
            PlaceWalkSign();
        }
        break;
    case CURSOR_TARGET_GROUND_ITEM: RequestPickUpGroundItem(); break;
    case CURSOR_TARGET_GROUND_ITEM2: RequestPickUpGroundItem2(); break;
    case CURSOR_TARGET_MONSTER: RequestActOnActorAlt(); break;
    case CURSOR_TARGET_NPC:
        g_iTalkActorId = g_wCursorTargetId;
        RequestTalkToActor(0);
        break;
    case CURSOR_TARGET_PLAYER:
        if (g_bCtrlDown == 1 || InPartyBattle()) RequestActOnActor();
        break;
    default:
        break;
    }
}

const WORD kNoDropSlot = 0xFFFF;

// The Item window's inventory grid: 5 columns by 4 rows of 30 x 26 cells, 32 and 28 pixels apart.
const int kInvCellLeft = 26, kInvCellTop = 24, kInvCellPitchX = 32, kInvCellPitchY = 28;
const int kInvCellRight = 29, kInvCellBottom = 25;
const int kInvColumns = 5, kInvRows = 4;
// The page lists hold 30 entries, six rows of five; pages 0 to 2 list the inventory.
const int kInvListEntries = 30;
const int kInvItemPages = 3;

// The inventory slot listed in the Item window's cell under the cursor; none for an empty cell,
// a point between the cells or the summon page.
WORD InventoryCellUnderCursor() {
    if (g_iInvTab < 0 || g_iInvTab >= kInvItemPages) return kNoDropSlot;
    const WindowState& w = g_aWindowState[CnltItem];
    const int dx = g_iMouseX - w.m_iX - kInvCellLeft, dy = g_iMouseY - w.m_iY - kInvCellTop;
    if (dx < 0 || dy < 0) return kNoDropSlot;
    const int c = dx / kInvCellPitchX, r = dy / kInvCellPitchY;
    if (c >= kInvColumns || r >= kInvRows) return kNoDropSlot;
    // Between two cells.
    if (dx % kInvCellPitchX > kInvCellRight || dy % kInvCellPitchY > kInvCellBottom) return kNoDropSlot;
    const int entry = (w.m_iFirstRow + r) * kInvColumns + c;
    if (entry < 0 || entry >= kInvListEntries) return kNoDropSlot;
    const int slot = g_aiInvListByKind[g_iInvTab][entry];
    return slot >= 0 && slot < INVENTORY_SLOTS ? (WORD)slot : kNoDropSlot;
}

// Where the dragged icon lands, from the window under the cursor: 1 with g_iDropWindow and
// g_wDropSlot set, 0 when the release drops nothing.
int FindDropTarget() {
    const int id = g_iMouseOverWindow;
    switch (id) {
    case CnltNone:
        // The ground takes no particular slot: each drop leaves the drop slot cleared.
        g_iDropWindow = CnltNone;
        return 1;
    case CnltShortCut: {
        const int k = FindShortcutBox(g_iMouseX, g_iMouseY);
        if (k < 0) return 0;
        g_iDropWindow = CnltShortCut;
        g_wDropSlot = (WORD)k;
        return 1;
    }
    case CnltItem: {
        if (g_iDragSrcWindow == CnltEQSummon) {
            g_iDropWindow = CnltCarrySummon;
            g_wDropSlot = kNoDropSlot;
            return 1;
        }
        const WORD slot = InventoryCellUnderCursor();
        if (g_iDragSrcWindow == CnltItem && slot == g_iDragSrcSlot) return 0;
        g_iDropWindow = CnltItem;
        g_wDropSlot = slot;
        return 1;
    }
    case CnltEQ:
        g_iDropWindow = g_iDragSrcWindow == CnltCarrySummon ? CnltEQSummon : CnltEQ;
        return 1;
    case CnltTradeLeft:
    case CnltTradeRight:
        g_iDropWindow = id;
        return 1;
    case CnltItemComposite:
    case CnltSummonComposite:
    case CnltBank:
    case CnltGuildBank:
    case CnltPersonalItemSell:
    case CnltPersonalSummonSell:
        g_iDropWindow = id;
        g_wDropSlot = 0;
        return 1;
    default: return 0;
    }
}

}  // namespace

void GameLButtonDown() {
    g_iMoveMarkerTime = 0;
    ClickTopBar();
    g_iClickedWindow = g_iMouseOverWindow;
    if (g_iTargetingMode == 1) PickUnderCursor();
    if (g_iClickedWindow >= 1) {
        ClickWindow(g_iClickedWindow, 0);
        return;
    }
    g_wFollowActorSlot = 0;
    if (g_iTargetingMode == 1) {
        ClickSkillTarget();
        return;
    }
    ClickWorld();
}

void GameLButtonUp() {
    g_iClickedWindow = -1;
    // A skill waiting for its target keeps the drag and the hold as they are.
    if (g_iTargetingMode == 1) return;
    if (g_bDragIcon && FindDropTarget()) DoGameLButtonUp();
    g_iLButtonHeldFrames = 0;
    g_iMoveRepeatFrames = 0;
    g_iRepeatPhase = 0;
    g_iRepeatCount = 0;
    g_iShopPlusRow = 0;
    g_iShopMinusRow = 0;
    g_iSellPlusRow = 0;
    g_iSellMinusRow = 0;
    g_bMusicSliderHeld = 0;
    g_bSoundSliderHeld = 0;
    for (WindowState& w : g_aWindowState) w.m_bThumbDrag = 0;
    g_bDragIcon = 0;
}

void GameLButtonDblClk() {
    g_iClickedWindow = g_iMouseOverWindow;
    if (g_iTargetingMode == 1) {
        PickUnderCursor();
        g_bGroundCursor = 0;
    }
    // The world takes no double click.
    if (g_iClickedWindow >= 1) ClickWindow(g_iClickedWindow, 1);
}
