// The key handlers: the key table of the pre-game screens and of play, the once-per-press guard,
// the Shift and Ctrl state, the chat line's send, recall and mode keys.
#include <cstdio>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "platform/win32/Imm.h"
#include "platform/win32/Window.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/CameraControl.h"
#include "world/SpriteSets.h"

// One latch per low byte of a virtual key: TakeKeyOnce sets it on the first press, and OnKeyUp
// clears it on release for the keys it lists (Escape, Insert and Add, the Ctrl letters, digits, F1
// to F9, F11, F12).
BYTE g_abKeyOnce[256];
// Set on the key-down of Shift and cleared on its release, or on the release of VK_PROCESSKEY.
BOOL g_bShiftDown;
// Set on the key-down of Ctrl, or of an input-method key behind it, and cleared like Shift; the
// play handlers test it with == 1.
BOOL g_bCtrlDown;
// Holds the raw key of every key-down, stored before any screen or edit box sees it.
DWORD g_dwLastKeyDown;
// Tab in play steps it through 0, 1 and 2, then back to 0.
int g_iNameDisplayMode;

// The active edit box, or null while the boxes do not exist yet (before the engine objects).
static CEditBox* ActiveEditBox() {
    // A negative or too-large index also gives null, so callers need only the null test.
    if (g_iActiveEditBox < 0 || g_iActiveEditBox >= EDITBOX_COUNT) return NULL;
    return g_apEditBox[g_iActiveEditBox];
}

// A key with no active box is dropped here, and a key that other handlers also use still reaches
// them.
static void ForwardKeyDown(WPARAM vk) {
    CEditBox* box = ActiveEditBox();
    if (box != NULL) box->OnKeyDown(vk);
}

static void ForwardKeyUp(WPARAM vk) {
    CEditBox* box = ActiveEditBox();
    if (box != NULL) box->OnKeyUp(vk);
}

// 1 the first time a once-per-press key acts; its flag then holds it until the release.
static int TakeKeyOnce(WPARAM vk) {
    // The flag is looked up by the key's low byte, the same index OnKeyUp clears.
    BYTE index = (BYTE)vk;
    if (g_abKeyOnce[index] != 0) return 0;
    g_abKeyOnce[index] = 1;
    return 1;
}

static void ToggleWindow(int id) {
    if (g_aWindowState[id].m_bOpen) {
        CloseWindow(id);
    } else {
        OpenWindow(id);
    }
}

static void PostMouseRefresh() {
    // A synthetic mouse move at the unchanged cursor position lets the mouse handling run again
    // after the set of open windows has changed from the keyboard.
    PostMessageA(g_hMainWnd, WM_MOUSEMOVE, 0, MAKELPARAM(g_iMouseX, g_iMouseY));
}

// More than the four head-up windows: a used z-order entry at index 4 or beyond.
static int MoreThanFourWindowsOpen() {
    // Order entries 0 to 3 are skipped, and the scan is bounded by both the open count and the
    // table size; an entry counts only with a window id above 0.
    for (int i = 4; i < g_iOpenWindowCount && i < WINDOW_COUNT; ++i) {
        if (g_aWindowOrder[i].m_iWindowId > 0) return 1;
    }
    return 0;
}

static void PutChatText(const char* text) {
    CEditBox* chat = g_apEditBox[EDITBOX_CHAT];
    if (chat == NULL) return;
    // The box is cleared first, so a null or empty text leaves it empty.
    chat->Clear();
    if (text != NULL && text[0] != '\0') chat->InsertText(text);
}

static void PutWhisperPrefix(const char* name) {
    char prefix[WHISPER_NAME_BYTES + 4];
    // %.*s keeps at most WHISPER_NAME_BYTES - 1 name bytes, so '/', the name, a space and the
    // terminator fit in the buffer.
    snprintf(prefix, sizeof prefix, "/%.*s ", WHISPER_NAME_BYTES - 1, name);
    PutChatText(prefix);
}

// After a sent line or a mode change: the box is emptied, both recalls reset, and the mode's
// prefix is put back for the next line.
static void RestoreChatPrefix() {
    PutChatText(NULL);
    g_iSentLineCursor = -1;
    g_iWhisperCursor = -1;
    // Whisper mode without a remembered partner leaves the box empty, like mode 1. With a partner
    // the cursor is set to 0, so the next Up moves on to partner 1.
    if (g_iChatMode == 2 && g_aWhisperName[0][0] != '\0') {
        PutWhisperPrefix(g_aWhisperName[0]);
        g_iWhisperCursor = 0;
    } else if (g_iChatMode == 3) {
        PutChatText("#");
    } else if (g_iChatMode == 4) {
        PutChatText("$");
    }
}

static void SendChatLine() {
    CEditBox* chat = g_apEditBox[EDITBOX_CHAT];
    if (chat == NULL) return;
    // An empty line sends nothing, but the box is still reset and the mode's prefix put back.
    int n = chat->GetText(g_szEditScratch);
    if (n > 0) RequestChat(g_szEditScratch, n);
    RestoreChatPrefix();
}

static void StepChatMode() {
    ++g_iChatMode;
    // The modes cycle 1, 2, 3, 4, 1; a mode of 0 steps to 1.
    if (g_iChatMode > 4) g_iChatMode = 1;
    RestoreChatPrefix();
}

// Up (older) and Down (newer) through the sent lines with Ctrl, through the whisper partners
// without it.
static void RecallChatLine(int older) {
    if (g_bCtrlDown == 1) {
        int& cursor = g_iSentLineCursor;
        if (older) {
            // Older from -1, or from the last entry, goes to 0; otherwise one step on. For
            // example, -1 goes to 0, then 1, then 2.
            cursor = (cursor < 0 || cursor >= SENT_CHAT_LINES - 1) ? 0 : cursor + 1;
        } else {
            // Newer from -1 or 0 wraps to the last entry SENT_CHAT_LINES - 1; otherwise one step
            // back.
            cursor = (cursor <= 0 || cursor >= SENT_CHAT_LINES) ? SENT_CHAT_LINES - 1 : cursor - 1;
        }
        // An empty entry empties the box and resets the cursor to -1, so the next Up starts again
        // at entry 0.
        if (g_aSentChatLine[cursor][0] == '\0') {
            PutChatText(NULL);
            cursor = -1;
        } else {
            char line[SENT_CHAT_LINE_BYTES];
            snprintf(line, sizeof line, "%s", g_aSentChatLine[cursor]);
            PutChatText(line);
        }
        return;
    }
    int& cursor = g_iWhisperCursor;
    if (older) {
        // Same stepping over the whisper partners: Up from -1 goes to 0 and wraps to 0 after the
        // last partner.
        cursor = (cursor < 0 || cursor >= WHISPER_NAMES - 1) ? 0 : cursor + 1;
    } else {
        cursor = (cursor <= 0 || cursor >= WHISPER_NAMES) ? WHISPER_NAMES - 1 : cursor - 1;
    }
    if (g_aWhisperName[cursor][0] == '\0') {
        PutChatText(NULL);
        cursor = -1;
    } else {
        // The partner is put back as the "/name " prefix, not as a sent line.
        PutWhisperPrefix(g_aWhisperName[cursor]);
    }
}

// Keeps the server-list selection in the five visible rows and the thumb with it.
static void ScrollServerListToSelection() {
    // Five or fewer servers all fit on screen, so the scroll stays as it is.
    if (g_nGameServers <= 5) return;
    if (g_iSelectedServer < g_iServerListScroll) {
        g_iServerListScroll = g_iSelectedServer;
    } else if (g_iSelectedServer > g_iServerListScroll + 4) {
        // For example, selection 7 at scroll 2 is below the visible rows 2 to 6, so the scroll
        // becomes 3 and shows rows 3 to 7.
        g_iServerListScroll = g_iSelectedServer - 4;
    }
    if (g_fServerListScrollStep > 0.0f) {
        // The thumb position is the scroll divided by the step that ServerListArrived sets to (n -
        // 5) / 53. With 10 servers the step is 5/53, so scroll 3 puts the thumb at 31.
        g_iServerListThumbPos = (int)((float)g_iServerListScroll / g_fServerListScrollStep);
    }
}

static void StepSelectedServer(int down) {
    int last = g_nGameServers - 1;
    // An empty list keeps the selection at 0 in both directions.
    if (last < 0) last = 0;
    if (down) {
        g_iSelectedServer = g_iSelectedServer >= last ? 0 : g_iSelectedServer + 1;
    } else {
        g_iSelectedServer = g_iSelectedServer <= 0 ? last : g_iSelectedServer - 1;
    }
    ScrollServerListToSelection();
    PlaySoundEffect(0, 0);
}

// Return on a pre-game screen presses its first button.
static void PressReturnOnScreen() {
    switch (g_iGameState) {
    // Only these screens react; on any other state Return does nothing here.
    case STATE_WORLD_GROUPS: case STATE_LOGIN_DIALOG: case STATE_LOGIN_MESSAGE: case STATE_SERVER_LIST: case STATE_CHAR_SELECT: case STATE_CHAR_MESSAGE: case STATE_CHAR_CREATE_MESSAGE: case STATE_CHAR_CREATE: break;
    default: return;
    }
    // The pressed button is set to 1 before the screen's button-release handler runs, as a mouse
    // click on that button would.
    g_iPressedButton = 1;
    PlaySoundEffect(0, 0);
    switch (g_iGameState) {
    case STATE_WORLD_GROUPS: WorldGroupListLButtonUp(); break;
    case STATE_LOGIN_DIALOG:
        g_bTextInputOn = 0;
        LoginDialogLButtonUp();
        break;
    case STATE_LOGIN_MESSAGE: MessageBoxLButtonUp(); break;
    case STATE_SERVER_LIST: ServerListLButtonUp(); break;
    case STATE_CHAR_SELECT: CharSelectLButtonUp(); break;
    case STATE_CHAR_MESSAGE: CharMessageLButtonUp(); break;
    case STATE_CHAR_CREATE_MESSAGE: CharCreateMessageLButtonUp(); break;
    default: CharCreateLButtonUp(); break;
    }
}

static void StepCameraDistance(int farther) {
    if (farther) {
        // The distance moves in steps of 2.0 toward the limit and is set to the limit once it is
        // reached.
        if (g_fCameraDistance < g_fCameraDistanceMax) {
            g_fCameraDistance += 2.0f;
        } else {
            g_fCameraDistance = g_fCameraDistanceMax;
        }
    } else {
        if (g_fCameraDistance > g_fCameraDistanceMin) {
            g_fCameraDistance -= 2.0f;
        } else {
            g_fCameraDistance = g_fCameraDistanceMin;
        }
    }
}

static void StepMiniMapMode() {
    static const DWORD kAlpha[4] = {255, 127, 191, 255};
    // The mode cycles 0, 1, 2, 3, 0, and any value out of that range restarts at 0.
    g_iRaidaMapMode = (g_iRaidaMapMode >= 0 && g_iRaidaMapMode < 3) ? g_iRaidaMapMode + 1 : 0;
    // Both map images get the mode's alpha: opaque in modes 0 and 3, 127 in mode 1 and 191 in mode
    // 2.
    if (g_pSmallMapImage != NULL) g_pSmallMapImage->SetAlpha(kAlpha[g_iRaidaMapMode]);
    if (g_pBigMapImage != NULL) g_pBigMapImage->SetAlpha(kAlpha[g_iRaidaMapMode]);
}

// Ctrl and a letter or digit in play, each once per press.
static void OnCtrlKeyInPlay(WPARAM vk) {
    if (vk >= '0' && vk <= '9') {
        // Keys 1 to 9 send commands 1 to 9, and 0 sends command 10.
        if (TakeKeyOnce(vk)) RequestQuickCommand(vk == '0' ? 10 : (int)(vk - '0'));
        return;
    }
    int window = 0;
    switch (vk) {
    case 'B': window = CnltOnlineShop; break;
    case 'E': window = CnltEQ; break;
    case 'F': window = CnltFriend; break;
    case 'G': window = CnltGuild; break;
    case 'H': window = CnltOnlineHelp; break;
    case 'K': window = CnltSkill; break;
    case 'P': window = CnltParty; break;
    case 'S': window = CnltState; break;
    // These letters have no window id and are handled in the second switch; any letter not listed
    // returns before a latch is taken.
    case 'I': case 'L': case 'M': case 'R': break;
    default: return;
    }
    if (!TakeKeyOnce(vk)) return;
    if (window != 0) {
        ToggleWindow(window);
        PlaySoundEffect(0, 0);
        return;
    }
    switch (vk) {
    case 'I':
        // The inventory does not open over a trade or a composition, but closes there.
        if (g_aWindowState[CnltItem].m_bOpen) {
            CloseWindow(CnltItem);
        } else if (!g_aWindowState[CnltTradeRight].m_bOpen && !g_aWindowState[CnltItemComposite].m_bOpen &&
                   !g_aWindowState[CnltSummonComposite].m_bOpen) {
            OpenWindow(CnltItem);
        }
        PlaySoundEffect(0, 0);
        break;
    case 'L':
        // The quest window opens with the server's answer.
        if (g_aWindowState[CnltQuest].m_bOpen) {
            CloseWindow(CnltQuest);
        } else {
            RequestQuestList(g_wMyServerId);
        }
        PlaySoundEffect(0, 0);
        break;
    case 'M': StepMiniMapMode(); break;
    // Only 'R' reaches the default case.
    default: ResetWindowPositions(); break;
    }
}

static void OnKeyDownInPlay(WPARAM vk) {
    switch (vk) {
    case VK_TAB:
        // Tab cycles without a latch, so key repeat keeps stepping it.
        g_iNameDisplayMode = g_iNameDisplayMode >= 2 ? 0 : g_iNameDisplayMode + 1;
        return;
    case VK_RETURN:
        // Return with any other box active does nothing in play.
        if (g_iActiveEditBox == EDITBOX_CHAT) {
            SendChatLine();
        } else if (g_iActiveEditBox == EDITBOX_AMOUNT) {
            ConfirmDragAmount();
        }
        return;
    case VK_ESCAPE:
        if (!TakeKeyOnce(vk)) return;
        // Any window beyond the first four in the z-order makes Escape close all of them;
        // otherwise Escape toggles the option window.
        if (MoreThanFourWindowsOpen()) {
            CloseAllWindows(0);
        } else {
            ToggleWindow(CnltGameOption);
        }
        PostMouseRefresh();
        return;
    case VK_PRIOR:
        // With Ctrl, Page Up moves the camera farther away; without it, Page Up shows shortcut
        // page 0 and Page Down page 1.
        if (g_bCtrlDown == 1) {
            StepCameraDistance(1);
        } else {
            g_iShortcutPage = 0;
        }
        return;
    case VK_NEXT:
        if (g_bCtrlDown == 1) {
            StepCameraDistance(0);
        } else {
            g_iShortcutPage = 1;
        }
        return;
    case VK_UP:
    case VK_DOWN:
        // Up and Down recall only while the chat box has the input.
        if (g_iActiveEditBox == EDITBOX_CHAT) RecallChatLine(vk == VK_UP);
        return;
    case VK_INSERT:
    case VK_ADD:
        // Both keys share Insert's flag.
        if (TakeKeyOnce(VK_INSERT)) RequestKeyCommand150();
        return;
    case VK_F9:
        // F9 flips between the two shortcut pages on every key-down, including repeats.
        g_iShortcutPage = g_iShortcutPage == 0 ? 1 : 0;
        return;
    case VK_F12:
        StepChatMode();
        return;
    default:
        break;
    }
    if (vk >= VK_F1 && vk <= VK_F8) {
        // F1 to F8 use shortcut slots 0 to 7; F9 was handled above.
        if (TakeKeyOnce(vk)) UseShortcutSlot((int)(vk - VK_F1));
        return;
    }
    // Any other key acts in play only while Ctrl is held.
    if (g_bCtrlDown == 1) OnCtrlKeyInPlay(vk);
}

void OnKeyDown(WPARAM virtualKey) {
    g_dwLastKeyDown = (DWORD)virtualKey;
    WPARAM vk = virtualKey;
    switch (vk) {
    // These editing keys reach the active box on every screen, and the break lets them continue to
    // the per-screen handling below.
    case VK_BACK: case VK_END: case VK_HOME: case VK_LEFT: case VK_RIGHT: case 'C': case 'V': case 'X':
        ForwardKeyDown(vk);
        break;
    case VK_DELETE:
        if (g_iGameState == STATE_CHAR_SELECT) {
            if (g_iSelectedCharSlot >= 0 && g_iSelectedCharSlot < CHAR_SLOTS &&
                g_aCharSlots[g_iSelectedCharSlot].m_szName[0] != '\0') {
                snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "%s", CatalogueLine(43));
                g_iPressedButton = 0;
                g_iGameState = STATE_CHAR_DELETE_QUESTION;
            }
        } else {
            ForwardKeyDown(vk);
        }
        return;
    case VK_SHIFT:
        // Shift and Ctrl are forwarded to the edit box as well as recorded, and they end the
        // handling here.
        ForwardKeyDown(vk);
        g_bShiftDown = 1;
        return;
    case VK_CONTROL:
        ForwardKeyDown(vk);
        g_bCtrlDown = 1;
        return;
    case VK_PROCESSKEY: {
        // The input method took the key; only a Ctrl behind it counts.
        UINT real = ImmGetVirtualKey(g_hMainWnd);
        // A Ctrl behind the input method is forwarded and recorded; when the input method itself
        // is reported, only the flag is set.
        if (real == VK_CONTROL) {
            ForwardKeyDown(VK_CONTROL);
            g_bCtrlDown = 1;
        } else if (real == VK_PROCESSKEY) {
            g_bCtrlDown = 1;
        }
        return;
    }
    case VK_F11:
        // The capture works on every screen, before the login too.
        if (TakeKeyOnce(vk)) {
            // The stamp is drawn before CapScreen runs.
            DrawCaptureStamp(g_iEffectAtlasTex, g_pImageBlank);
            CapScreen();
        }
        return;
    default:
        break;
    }

    switch (g_iGameState) {
    case STATE_FIRST_LOGO:
        if (vk == VK_RETURN) {
            // Return on the first logo resets the fade to 0 and moves the state on.
            g_dwFade = 0;
            g_iGameState = STATE_FIRST_LOGO_END;
        }
        return;
    case STATE_LOGIN_DIALOG:
        if (vk == VK_TAB) {
            // Tab goes from the ID box to the password box, and from any other box to the ID box.
            g_iActiveEditBox = g_iActiveEditBox == EDITBOX_LOGIN_ID ? EDITBOX_PASSWORD : EDITBOX_LOGIN_ID;
        } else if (vk == VK_RETURN) {
            PressReturnOnScreen();
        }
        return;
    case STATE_SERVER_LIST:
        if (vk == VK_UP || vk == VK_DOWN) {
            StepSelectedServer(vk == VK_DOWN);
        } else if (vk == VK_RETURN) {
            PressReturnOnScreen();
        }
        return;
    case STATE_CHAR_SELECT:
        if (vk == VK_UP) {
            // Up and Down wrap around the character slots: Up from slot 0 goes to CHAR_SLOTS - 1.
            g_iSelectedCharSlot = g_iSelectedCharSlot <= 0 ? CHAR_SLOTS - 1 : g_iSelectedCharSlot - 1;
        } else if (vk == VK_DOWN) {
            g_iSelectedCharSlot = g_iSelectedCharSlot >= CHAR_SLOTS - 1 ? 0 : g_iSelectedCharSlot + 1;
        } else if (vk == VK_RETURN) {
            PressReturnOnScreen();
        }
        return;
    case STATE_PLAY:
        OnKeyDownInPlay(vk);
        return;
    default:
        // The other pre-game screens take only Return.
        if (vk == VK_RETURN) PressReturnOnScreen();
        return;
    }
}

void OnKeyUp(WPARAM virtualKey) {
    WPARAM vk = virtualKey;
    switch (vk) {
    case VK_SHIFT:
        // Releasing Shift ends only Shift: a Ctrl still held keeps acting.
        ForwardKeyUp(vk);
        g_bShiftDown = 0;
        return;
    case VK_CONTROL:
        ForwardKeyUp(vk);
        g_bCtrlDown = 0;
        return;
    case VK_PROCESSKEY:
        // A released input-method key clears both modifier flags without forwarding anything to
        // the edit box.
        g_bShiftDown = 0;
        g_bCtrlDown = 0;
        return;
    case VK_ADD:
        // Add's release frees Insert's latch, the one that both keys take on press.
        g_abKeyOnce[VK_INSERT] = 0;
        return;
    case VK_ESCAPE: case VK_INSERT:
    case 'B': case 'E': case 'F': case 'G': case 'H': case 'I': case 'K': case 'L': case 'M': case 'P': case 'R':
    case 'S': case VK_F11: case VK_F12:
        g_abKeyOnce[(BYTE)vk] = 0;
        return;
    default:
        break;
    }
    // Digits and F1 to F9 are unlatched by range; F9 itself takes no latch on press.
    if ((vk >= '0' && vk <= '9') || (vk >= VK_F1 && vk <= VK_F9)) g_abKeyOnce[(BYTE)vk] = 0;
}
