// The mouse handlers: position, the window under the cursor, drags of windows, list thumbs,
// volume sliders and edit-box selections, the camera on the right button, the wheel, the
// dispatch of presses by game phase and state, and the per-frame repeat of a held left button.
#include <cstdio>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "platform/win32/Window.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/PreGame.h"
#include "ui/ShopWindows.h"
#include "ui/SystemWindows.h"
#include "ui/WindowManager.h"
#include "world/CameraControl.h"

int g_iMouseX;
int g_iMouseY;
int g_iMousePrevX;
int g_iMousePrevY;
int g_iDragTarget = -1;
int g_iLButtonHeldFrames;
int g_iMoveRepeatFrames;
int g_iRepeatPhase;
int g_iRepeatCount;
BOOL g_bRightDragCamera;

#define VOLUME_SETTING_MAX 102
#define DEFAULT_ROTATE_SPEED 15.0f

// Every button and move handler first keeps the previous position, then takes the new one.
static void TakeMousePosition(LPARAM position) {
    g_iMousePrevX = g_iMouseX;
    g_iMousePrevY = g_iMouseY;
    g_iMouseX = LOWORD(position);
    g_iMouseY = HIWORD(position);
}

static int Clamp(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

static int InsideWindow(int id, int x, int y) {
    const WindowState& w = g_aWindowState[id];
    return x >= w.m_iX && x <= w.m_iX + g_aWindowDef[id].m_iWidth && y >= w.m_iY &&
           y <= w.m_iY + g_aWindowDef[id].m_iHeight;
}

// The left edge of each edit box's text on screen, for the drag selection.
static int EditBoxTextLeft(int box) {
    switch (box) {
    case EDITBOX_LOGIN_ID:
    case EDITBOX_PASSWORD: return (int)g_fDialogX + 71;
    case EDITBOX_CHAR_NAME: return 606;
    case EDITBOX_CHAT: return 26;
    case EDITBOX_AMOUNT: return g_aWindowState[CnltAskDragAmount].m_iX + 45;
    default: return g_aWindowState[CnltTradeLeft].m_iX + 65;
    }
}

// A pre-game list thumb follows the vertical motion; at the end of its track the list shows its
// last rows.
static void DragPreGameThumb(int* thumb, int range, int* firstRow, int maxFirstRow, float rowsPerPixel) {
    if (range < 0) range = 0;
    *thumb = Clamp(*thumb + g_iMouseY - g_iMousePrevY, 0, range);
    *firstRow = *thumb >= range ? maxFirstRow : (int)((float)*thumb * rowsPerPixel);
}

static void DragVolumeSlider(int* setting, int* volumeDb) {
    *setting = Clamp(*setting + g_iMouseX - g_iMousePrevX, 0, VOLUME_SETTING_MAX);
    *volumeDb = (*setting - VOLUME_SETTING_MAX) * 40;
}

// The left button is held on window 4 or above: its slider, its list thumb or the window itself
// follows the mouse.
static void DragClickedWindow() {
    int id = g_iClickedWindow;
    if (id < 4 || id >= WINDOW_COUNT) return;
    WindowState& w = g_aWindowState[id];
    int dx = g_iMouseX - g_iMousePrevX;
    int dy = g_iMouseY - g_iMousePrevY;
    if (id == CnltGameOption) {
        if (g_bMusicSliderHeld) {
            DragVolumeSlider(&g_iMouseVolumeSetting, &g_iMusicVolume);
            if (g_bEnableMusic == 1 && g_pBgmPlayer != NULL) g_pBgmPlayer->SetVolume(g_iMusicVolume);
            return;
        }
        if (g_bSoundSliderHeld) {
            DragVolumeSlider(&g_iSoundVolumeSetting, &g_iSoundVolumeDb);
            SetSoundVolume(g_iSoundVolumeDb);
            return;
        }
    } else if (w.m_bThumbDrag) {
        int range = w.m_iThumbRange < 0 ? 0 : w.m_iThumbRange;
        w.m_iThumbPos = Clamp(w.m_iThumbPos + dy, 0, range);
        w.m_iFirstRow = w.m_iThumbPos >= range ? w.m_iMaxFirstRow : (int)((float)w.m_iThumbPos * w.m_fRowsPerPixel);
        return;
    }
    if (g_aWindowDef[id].m_bMovable) {
        w.m_iX += dx;
        w.m_iY += dy;
    }
}

void OnMouseMove(LPARAM position) {
    TakeMousePosition(position);
    int x = g_iMouseX;
    int y = g_iMouseY;

    // A drag that selects text in an edit box owns the mouse until the button goes up.
    if (g_iDragTarget >= 0 && g_iDragTarget < EDITBOX_COUNT) {
        CEditBox* box = g_apEditBox[g_iDragTarget];
        if (box != NULL) {
            int index = (x - EditBoxTextLeft(g_iDragTarget)) / 6;
            box->SetCaret(index);
            box->ExtendSelection(index);
        }
        return;
    }

    if (g_iGameState != STATE_PLAY) {
        if (g_iGameState == STATE_WORLD_GROUPS && g_bWorldGroupThumbDrag) {
            DragPreGameThumb(&g_iWorldGroupThumbPos, g_iWorldGroupThumbRange, &g_iWorldGroupScroll,
                             g_iWorldGroupMaxScroll, g_fWorldGroupRowsPerPixel);
        } else if (g_iGameState == STATE_SERVER_LIST && g_bServerListThumbDrag) {
            DragPreGameThumb(&g_iServerListThumbPos, g_iServerListThumbRange, &g_iServerListScroll,
                             g_iServerListScrollMax, g_fServerListScrollStep);
        }
        return;
    }

    // The echo of a cursor the program put back itself.
    if (g_bSkipMouseMove) {
        g_bSkipMouseMove = 0;
        return;
    }
    g_iMouseOverWindow = 0;
    if (x <= 58 && y <= 238) {
        g_iMouseOverWindow = CnltMain;
    } else if (InsideWindow(CnltChatLog, x, y)) {
        g_iMouseOverWindow = CnltChatLog;
    } else if (g_iLButtonHeldFrames <= 0 || g_bDragIcon || g_iClickedWindow <= 3) {
        int count = g_iOpenWindowCount < WINDOW_COUNT ? g_iOpenWindowCount : WINDOW_COUNT;
        for (int i = count - 1; i >= 0; --i) {
            int id = g_aWindowOrder[i].m_iWindowId;
            if (id < 1 || id >= WINDOW_COUNT) continue;
            if (InsideWindow(id, x, y)) {
                g_iMouseOverWindow = id;
                break;
            }
        }
        UpdateWindowHover(g_iMouseOverWindow);
    } else {
        DragClickedWindow();
    }

    if (g_bRightDragCamera == 1) {
        // A rotate speed of 0 from a damaged setting would turn the camera by infinity.
        float speed = g_fCameraRotateSpeed > 0.0f ? g_fCameraRotateSpeed : DEFAULT_ROTATE_SPEED;
        g_fCameraYaw += (float)(y - g_iMousePrevY) / speed * 0.01745f;
        if (g_fCameraYaw < g_fCameraYawMin) g_fCameraYaw = g_fCameraYawMin;
        if (g_fCameraYaw > g_fCameraYawMax) g_fCameraYaw = g_fCameraYawMax;
        g_fCameraSpin += (float)(g_iMousePrevX - x) / speed * 0.01745f;
    }
}

static void StartHold() {
    g_iLButtonHeldFrames = 1;
    g_iMoveRepeatFrames = 1;
    g_iRepeatPhase = 1;
}

void OnLButtonDown(LPARAM position) {
    TakeMousePosition(position);
    StartHold();
    switch (g_iGamePhase) {
    case PHASE_LOGOS:
        // A click skips a publisher logo.
        if (g_iGameState == STATE_FIRST_LOGO) {
            g_dwFade = 0;
            g_iGameState = STATE_FIRST_LOGO_END;
        } else if (g_iGameState == STATE_SECOND_LOGO) {
            g_dwFade = 0;
            g_iGameState = STATE_SECOND_LOGO_END;
        }
        break;
    case PHASE_WORLD_GROUPS:
        if (g_iGameState == STATE_WORLD_GROUPS) WorldGroupListLButtonDown();
        break;
    case PHASE_LOGIN:
        switch (g_iGameState) {
        case STATE_LOGIN_FADE: case STATE_LOGIN_DIALOG: LoginDialogLButtonDown(); break;
        case STATE_LOGIN_MESSAGE: MessageBoxLButtonDown(); break;
        case STATE_LOGIN_WAIT: case STATE_SERVER_WAIT: WaitCancelLButtonDown(); break;
        case STATE_SERVER_LIST:
            g_bServerListThumbDrag = 0;
            ServerListLButtonDown();
            break;
        default: break;
        }
        break;
    case PHASE_CHARACTERS:
        switch (g_iGameState) {
        case STATE_CHAR_LIST_WAIT: case STATE_CHAR_CREATE_WAIT: WaitCancelLButtonDown(); break;
        case STATE_CHAR_SELECT: CharSelectLButtonDown(); break;
        case STATE_CHAR_DELETE_QUESTION: DeleteConfirmLButtonDown(); break;
        case STATE_CHAR_MESSAGE: case STATE_CHAR_CREATE_MESSAGE: MessageBoxLButtonDown(); break;
        case STATE_CHAR_CREATE: CharCreateLButtonDown(); break;
        default: break;
        }
        break;
    case PHASE_PLAY:
        if (g_iGameState == STATE_PLAY) GameLButtonDown();
        break;
    default:
        break;
    }
}

void OnLButtonUp(LPARAM position) {
    TakeMousePosition(position);
    switch (g_iGamePhase) {
    case PHASE_WORLD_GROUPS:
        if (g_iGameState == STATE_WORLD_GROUPS) WorldGroupListLButtonUp();
        break;
    case PHASE_LOGIN:
        switch (g_iGameState) {
        case STATE_LOGIN_DIALOG: LoginDialogLButtonUp(); break;
        case STATE_LOGIN_MESSAGE: MessageBoxLButtonUp(); break;
        case STATE_LOGIN_WAIT: LoginWaitLButtonUp(); break;
        case STATE_SERVER_LIST:
            g_bServerListThumbDrag = 0;
            ServerListLButtonUp();
            break;
        case STATE_SERVER_WAIT: ServerWaitLButtonUp(); break;
        default: break;
        }
        break;
    case PHASE_CHARACTERS:
        switch (g_iGameState) {
        case STATE_CHAR_LIST_WAIT: CharListWaitLButtonUp(); break;
        case STATE_CHAR_SELECT: CharSelectLButtonUp(); break;
        case STATE_CHAR_DELETE_QUESTION: DeleteConfirmLButtonUp(); break;
        case STATE_CHAR_MESSAGE: CharMessageLButtonUp(); break;
        case STATE_CHAR_CREATE_MESSAGE: CharCreateMessageLButtonUp(); break;
        case STATE_CHAR_CREATE: CharCreateLButtonUp(); break;
        case STATE_CHAR_CREATE_WAIT: CreateWaitLButtonUp(); break;
        default: break;
        }
        break;
    case PHASE_PLAY:
        if (g_iGameState == STATE_PLAY) GameLButtonUp();
        break;
    default:
        break;
    }
    g_iPressedButton = 0;
    g_iDragTarget = -1;
}

static void SelectAllOfBox(int index) {
    if (g_apEditBox[index] != NULL) g_apEditBox[index]->SelectAll();
}

void OnLButtonDblClk(LPARAM position) {
    TakeMousePosition(position);
    StartHold();
    int x = g_iMouseX;
    int y = g_iMouseY;
    switch (g_iGameState) {
    case STATE_PLAY: GameLButtonDblClk(); break;
    case STATE_CHAR_SELECT: CharSelectLButtonDblClk(); break;
    case STATE_CHAR_CREATE:
        CharCreateLButtonDown();
        // The name field of the creation screen lies at x 609 to 687.
        if (x >= 609 && x <= 687 && y >= 376 && y <= 388) SelectAllOfBox(EDITBOX_CHAR_NAME);
        break;
    case STATE_LOGIN_DIALOG: {
        int dx = (int)g_fDialogX;
        int dy = (int)g_fDialogY;
        if (x >= dx + 78 && x <= dx + 198) {
            if (y >= dy + 51 && y <= dy + 63) {
                SelectAllOfBox(EDITBOX_LOGIN_ID);
            } else if (y >= dy + 86 && y <= dy + 98) {
                SelectAllOfBox(EDITBOX_PASSWORD);
            }
        }
        break;
    }
    case STATE_SERVER_LIST:
        g_bServerListThumbDrag = 0;
        ServerListLButtonUp();
        break;
    default:
        break;
    }
    g_iDragTarget = -1;
}

static void CancelTargeting() { g_iTargetingMode = 0; }

bool MouseIn(int x0, int x1, int y0, int y1) {
    return g_iMouseX >= x0 && g_iMouseX <= x1 && g_iMouseY >= y0 && g_iMouseY <= y1;
}

// One of five list rows of a shop window at (X + 20 .. X + 223, Y + 23 + 29k .. Y + 47 + 29k), or -1.
static int ShopRowUnderCursor(const WindowState& w) {
    if (g_iMouseX < w.m_iX + 20 || g_iMouseX > w.m_iX + 223) return -1;
    for (int k = 0; k < 5; ++k) {
        if (g_iMouseY >= w.m_iY + 23 + 29 * k && g_iMouseY <= w.m_iY + 47 + 29 * k) return k;
    }
    return -1;
}

// The server is asked for the text of what the slot holds; the answer opens the description
// window, which shows while its source is the window of the slot (the operation).
static void DescribeItem(int operation, int argument, int itemId) {
    g_iItemDescId = itemId;
    g_iItemDescSource = operation;
    RequestItemAction(operation, argument);
}

// Grids of 30 x 26 item cells 32 pixels apart across and 28 down; the cells name their borders.
static const int kGridColumns = 5;
static const int kGridPitchX = 32;
static const int kGridPitchY = 28;

// The inventory: an item page's 5 x 4 cells from the first row, or the summon page's row of 5.
static void DescribeInventoryCell(const WindowState& w) {
    const int X = w.m_iX, Y = w.m_iY;
    const bool summons = g_iInvTab >= 3;
    const int rows = summons ? 1 : 4;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kGridColumns; ++c) {
            if (!MouseIn(X + 26 + kGridPitchX * c, X + 55 + kGridPitchX * c, Y + 24 + kGridPitchY * r,
                         Y + 49 + kGridPitchY * r))
                continue;
            if (summons) {
                if (c < CARRIED_SUMMON_ROWS && g_aSummonSlots[c].m_bPresent) DescribeItem(CnltCarrySummon, c, 0);
                return;
            }
            const int slot = InventoryPageSlot(g_iInvTab, w.m_iFirstRow + r, c);
            if (slot >= 0) DescribeItem(CnltItem, slot, g_aInventory[slot].m_wItemId);
            return;
        }
    }
}

// The equipment: the own summon's cell first (it shares a border with slot 5), then the first
// of slots 0 to 6 with a count whose cell holds the cursor (neighbours share their borders).
static void DescribeEquipmentCell(const WindowState& w) {
    static const int kCorner[7][2] = {{4, 23}, {197, 23}, {4, 51}, {197, 51}, {4, 79}, {197, 79}, {4, 107}};
    const int X = w.m_iX, Y = w.m_iY;
    if (g_OwnSummon.m_bPresent && MouseIn(X + 197, X + 197 + 32, Y + 107, Y + 107 + 28)) {
        DescribeItem(CnltEQSummon, 0, 0);
        return;
    }
    for (int e = 0; e < 7; ++e) {
        const int a = kCorner[e][0], b = kCorner[e][1];
        if (!MouseIn(X + a, X + a + 32, Y + b, Y + b + 28)) continue;
        if (g_aEquipSlots[e].m_wCount != 0) {
            DescribeItem(CnltEQ, e, g_aEquipSlots[e].m_wItemId);
            return;
        }
    }
}

// The first offer cell (c + 5r) with a count of a trade side whose 5 x 3 cells start at
// X + left and contain the cursor (neighbours share their borders), or -1.
static int OfferCellUnderCursor(const InvSlot* rows, int X, int Y, int left) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < kGridColumns; ++c) {
            const int x0 = X + left + kGridPitchX * c, y0 = Y + 26 + kGridPitchY * r;
            const int cell = c + kGridColumns * r;
            if (MouseIn(x0, x0 + 32, y0, y0 + 28) && rows[cell].m_wCount != 0) return cell;
        }
    }
    return -1;
}

// The trade: an own offer row is described as the inventory slot it came from; the partner's
// cells once its offer has arrived.
static void DescribeTradeCell(const WindowState& w) {
    const int own = OfferCellUnderCursor(g_aTradeOwnOffer, w.m_iX, w.m_iY, 8);
    if (own >= 0) {
        DescribeItem(CnltItem, g_awTradeOfferSlot[own], g_aTradeOwnOffer[own].m_wItemId);
        return;
    }
    if (g_iTradePartnerStep < 2) return;
    const int partner = OfferCellUnderCursor(g_aTradePartnerOffer, w.m_iX, w.m_iY, 243);
    if (partner >= 0) DescribeItem(CnltTradeLeft, partner, g_aTradePartnerOffer[partner].m_wItemId);
}

// The inventory beside a trade: the page's cells, counted in the trade's copy of the inventory.
static void DescribeTradeInventoryCell(const WindowState& w) {
    if (g_iInvTab < 0 || g_iInvTab >= INVENTORY_PAGES) return;
    const int X = w.m_iX, Y = w.m_iY;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < kGridColumns; ++c) {
            if (!MouseIn(X + 26 + kGridPitchX * c, X + 55 + kGridPitchX * c, Y + 24 + kGridPitchY * r,
                         Y + 49 + kGridPitchY * r))
                continue;
            const int entry = (w.m_iFirstRow + r) * kGridColumns + c;
            if (entry < 0 || entry >= INVENTORY_SLOTS) return;
            const int slot = g_aiInvListByKind[g_iInvTab][entry];
            if (slot >= 0 && slot < INVENTORY_SLOTS && g_aTradeInvCopy[slot].m_wCount != 0)
                DescribeItem(CnltItem, slot, g_aTradeInvCopy[slot].m_wItemId);
            return;
        }
    }
}

static void DescribeBankRow(int id, const WindowState& w) {
    if (!MouseIn(w.m_iX + 7, w.m_iX + 36, w.m_iY + 24, w.m_iY + 49 + kGridPitchY * 5)) return;
    for (int k = 0; k < 6; ++k) {
        if (g_iMouseY < w.m_iY + 24 + kGridPitchY * k || g_iMouseY > w.m_iY + 49 + kGridPitchY * k) continue;
        const int slot = BankListedSlot(id, k);
        if (slot < 0) return;
        const InvSlot* rows = id == CnltGuildBank ? g_aGuildBankSlots : g_aBankSlots;
        DescribeItem(id, slot, rows[slot].m_wItemId);
        return;
    }
}

// The skills: a learned skill's description is the skill table's own; the server is not asked.
static void DescribeSkillRow(const WindowState& w) {
    if (g_iMouseX < w.m_iX + 20 || g_iMouseX > w.m_iX + 223) return;
    for (int k = 0; k < 8; ++k) {
        if (g_iMouseY < w.m_iY + 26 + kGridPitchY * k || g_iMouseY > w.m_iY + 51 + kGridPitchY * k) continue;
        const int row = w.m_iFirstRow + k;
        if (row < 0 || row >= g_nSkillList || row >= SKILL_LIST_ENTRIES) return;
        const SkillEntry& skill = g_aSkillList[row];
        if (skill.m_bySkill != 0 && skill.m_byLevel >= 1 && skill.m_byLevel <= SKILL_LEVEL_LIMIT)
            ShowSkillDescription(skill.m_bySkill);
        return;
    }
}

void OnRButtonDown(LPARAM position) {
    TakeMousePosition(position);
    g_bRightDragCamera = 1;
    if (g_iGameState != STATE_PLAY) return;
    g_iItemDescSource = 0;
    if (g_iTargetingMode != 0) {
        CancelTargeting();
        return;
    }
    int id = g_iMouseOverWindow;
    if (id < 1 || id >= WINDOW_COUNT) return;
    const WindowState& w = g_aWindowState[id];
    int shopCount = Clamp(g_iShopListCount, 0, SHOP_LIST_ROWS);
    switch (id) {
    case CnltItem: DescribeInventoryCell(w); break;
    case CnltEQ: DescribeEquipmentCell(w); break;
    case CnltTradeLeft: DescribeTradeCell(w); break;
    case CnltTradeRight: DescribeTradeInventoryCell(w); break;
    case CnltBank:
    case CnltGuildBank: DescribeBankRow(id, w); break;
    case CnltSkill: DescribeSkillRow(w); break;
    case CnltBuyMenu:
    case CnltSellMenu: {
        int k = ShopRowUnderCursor(w);
        int row = w.m_iFirstRow + k;
        if (k >= 0 && row >= 0 && row < shopCount) DescribeItem(id, row, g_aShopList[row].m_wItemId);
        break;
    }
    case CnltBuyPersonalItemSell: {
        int k = ShopRowUnderCursor(w);
        if (k >= 0 && k < shopCount) DescribeItem(id, k, g_aShopList[k].m_wItemId);
        break;
    }
    case CnltBuyPersonalSummonSell: {
        int k = ShopRowUnderCursor(w);
        if (k >= 0 && k < g_iSummonShopCount && k < SUMMON_SHOP_ROWS) DescribeItem(id, k, 0);
        break;
    }
    case CnltOnlineHelp:
        CloseWindow(CnltOnlineHelp);
        break;
    default:
        break;
    }
}

void OnRButtonUp(LPARAM position) {
    TakeMousePosition(position);
    g_bRightDragCamera = 0;
}

void OnRButtonDblClk(LPARAM position) {
    TakeMousePosition(position);
    if (g_iGameState != STATE_PLAY) return;
    if (g_iTargetingMode != 0) {
        CancelTargeting();
        return;
    }
    if (g_iMouseOverWindow != 0) return;
    PickUnderCursor();
    if (g_iCursorTargetKind == 4) {
        WORD slot = g_wCursorTargetSlot;
        if (IsActorShopOpen(slot)) {
            RequestActorContext(g_wCursorTargetId);
            return;
        }
        // Ready to whisper to that character.
        CEditBox* chat = g_apEditBox[EDITBOX_CHAT];
        if (chat != NULL) {
            char prefix[WHISPER_NAME_BYTES + 4];
            snprintf(prefix, sizeof prefix, "/%.*s ", WHISPER_NAME_BYTES - 1, GetActorName(slot));
            chat->Clear();
            chat->InsertText(prefix);
        }
        OpenWindow(CnltPlayerInfo);
        g_wSelectedActorSlot = slot;
        ResetPlayerInfoCommand();
        return;
    }
    g_fCameraDistance = 70.0f;
    g_fCameraRoll = 1.5705f;
    g_fCameraYaw = 0.78525f;
}

void OnMouseWheel(WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    int n = -(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
    if (g_iGameState == STATE_PLAY && n != 0) {
        int id = g_iMouseOverWindow;
        if (id == 0) {
            if (g_iTargetingMode != 0 && g_byTargetSkillLevel != 0) {
                // The waiting skill's level, with wrap-around at both ends.
                int level = g_byTargetSkillLevel;
                if (n < 0) {
                    level = level - 1 < g_byTargetSkillLevelMin ? g_byTargetSkillLevelMax : level - 1;
                } else {
                    level = level + 1 > g_byTargetSkillLevelMax ? g_byTargetSkillLevelMin : level + 1;
                }
                g_byTargetSkillLevel = (BYTE)level;
            } else if (n > 0) {
                // One zoom step per message, however fast the turn.
                g_fCameraDistance = g_fCameraDistance < g_fCameraDistanceMax ? g_fCameraDistance + 2.0f
                                                                            : g_fCameraDistanceMax;
            } else {
                g_fCameraDistance = g_fCameraDistance > g_fCameraDistanceMin ? g_fCameraDistance - 2.0f
                                                                            : g_fCameraDistanceMin;
            }
        } else if (id == CnltChatLog) {
            for (int i = 0; i < -n; ++i) ScrollChatUp();
            for (int i = 0; i < n; ++i) ScrollChatDown();
        } else if (id > 0 && id < WINDOW_COUNT && g_aWindowState[id].m_fRowsPerPixel > 0.0f) {
            WindowState& w = g_aWindowState[id];
            int maxFirstRow = w.m_iMaxFirstRow < 0 ? 0 : w.m_iMaxFirstRow;
            w.m_iFirstRow = Clamp(w.m_iFirstRow + n, 0, maxFirstRow);
            w.m_iThumbPos = (int)((float)w.m_iFirstRow / w.m_fRowsPerPixel);
        }
    }
    PostMessageA(g_hMainWnd, WM_MOUSEMOVE, 0, MAKELPARAM(g_iMouseX, g_iMouseY));
}

// The creation screen's attribute buttons 1 to 8: plus and minus on the attributes at record
// offsets 56, 57, 59 and 58.
static void RepeatCreateAttributeButton() {
    static const int kAttribute[8] = {0, 0, 1, 1, 3, 3, 2, 2};
    int control = g_iCreateHeldControl;
    if (control < 1 || control > 8) return;
    if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) return;
    BYTE& value = g_aCharSlots[g_iSelectedCharSlot].m_abyAttr[kAttribute[control - 1]];
    if (control % 2 == 1) {
        if (value < 9 && g_iCreatePointsLeft > 0) {
            ++value;
            --g_iCreatePointsLeft;
            PlaySoundEffect(0, 0);
        }
    } else if (value > 1) {
        --value;
        ++g_iCreatePointsLeft;
        PlaySoundEffect(0, 0);
    }
}

// The held amount buttons of the shop lists are the only buttons that repeat in play; the
// step grows by one for every 50 frames the repeat has run.
static void RepeatHeldButtonInPlay() { RepeatHeldShopButton(g_iClickedWindow, g_iRepeatCount / 50 + 1); }

void RepeatHeldMouseButton() {
    if (g_iLButtonHeldFrames == 0) return;
    ++g_iLButtonHeldFrames;
    int moveDue = g_iMoveRepeatFrames > 30;
    ++g_iMoveRepeatFrames;
    if (moveDue) g_iMoveRepeatFrames = 0;

    // A first delay of 19 frames, then a repeat every 7 frames.
    int repeat = 0;
    if (g_iRepeatPhase == 1) {
        if (g_iLButtonHeldFrames >= 20) {
            g_iRepeatPhase = 2;
            repeat = 1;
        }
    } else if (g_iRepeatPhase == 2) {
        if (g_iRepeatCount < 1000) ++g_iRepeatCount;
        if (g_iLButtonHeldFrames >= 8) repeat = 1;
    }
    if (repeat) {
        g_iLButtonHeldFrames = 1;
        if (g_iGameState == STATE_CHAR_CREATE) {
            RepeatCreateAttributeButton();
        } else if (g_iGameState == STATE_PLAY) {
            RepeatHeldButtonInPlay();
        }
    }

    if (moveDue && g_iGameState == STATE_PLAY && g_iClickedWindow == 0 && g_iMouseOverWindow == 0 &&
        g_iCursorTargetKind == 0 && g_bGroundCursor) {
        RequestMoveTo();
    }
}
