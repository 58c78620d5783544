// The frame function's states after the world-group list: the login dialog and the server
// waits, the character screens, and the lost-link checks that come first in the loading and
// play phases.
#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Random.h"
#include "common/Registry.h"
#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/ScreenCapture.h"
#include "engine/sound/BgmPlayer.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/Config.h"
#include "shell/MainWindow.h"
#include "shell/PlayFrame.h"
#include "shell/RunFrame.h"
#include "shell/WinMain.h"
#include "shell/WorldEntry.h"
#include "ui/CharacterSettings.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/SpriteSets.h"

// Longest login id and password the login boxes take.
#define LOGIN_TEXT_LIMIT 32

// Clears a login box and sets its limit; nothing when the box does not exist.
static void ResetLoginBox(int iBox) {
    if (g_apEditBox[iBox] == NULL) return;
    g_apEditBox[iBox]->Clear();
    g_apEditBox[iBox]->SetMaxLength(LOGIN_TEXT_LIMIT);
}

static void InsertLoginText(int iBox, const char* szText) {
    if (g_apEditBox[iBox] != NULL) g_apEditBox[iBox]->InsertText(szText);
}

// A login box's text into a 36-byte field: the box holds far more than the field.
static void TakeLoginText(int iBox, char* szField, size_t size) {
    memset(szField, 0, size);
    if (g_apEditBox[iBox] == NULL) return;
    char szText[EDITBOX_BUFFER_SIZE];
    memset(szText, 0, sizeof szText);
    g_apEditBox[iBox]->GetText(szText);
    szText[sizeof szText - 1] = '\0';
    CopyField(szField, size, szText, size - 1);
}

static void Draw() { DrawPreGameScreen(); }

// Clears the stored id and password and always moves on to STATE_LOGIN_LOAD, the dialog path. Only
// when both command-line values are non-empty does it go further and aim straight at
// STATE_LOGIN_CONNECT. An id given on its own still ends in the dialog.
static void LoginSetUp() {
    memset(g_szUserId, 0, sizeof g_szUserId);
    memset(g_szPassword, 0, sizeof g_szPassword);
    g_iSelectedCharSlot = 0;
    LoadUserSettings();
    g_iGameState = STATE_LOGIN_LOAD;
    if (g_szCmdLineId[0] == '\0' || g_szCmdLinePassword[0] == '\0') return;

    // An id and a password on the command line log in at once, without the dialog.
    LoadLoginScreen();
    PlayBgm(0);
    ResetLoginBox(EDITBOX_LOGIN_ID);
    ResetLoginBox(EDITBOX_PASSWORD);
    // The values must go into the boxes as well as the globals. On the next frame,
    // ConnectToLoginServer reads the boxes back with TakeLoginText and overwrites g_szUserId and
    // g_szPassword, so values only in the globals would be lost.
    CopyField(g_szUserId, sizeof g_szUserId, g_szCmdLineId, sizeof g_szUserId - 1);
    CopyField(g_szPassword, sizeof g_szPassword, g_szCmdLinePassword, sizeof g_szPassword - 1);
    InsertLoginText(EDITBOX_LOGIN_ID, g_szUserId);
    InsertLoginText(EDITBOX_PASSWORD, g_szPassword);
    g_iActiveEditBox = EDITBOX_PASSWORD;
    SetMessageBoxText(CatalogueLine(58));
    // Text input stays off and the dialog counter restarts at 0, because the dialog never opens on
    // this path.
    g_bTextInputOn = 0;
    g_iLoginDialogFrames = 0;
    g_iGameState = STATE_LOGIN_CONNECT;
}

// Runs once per visit to STATE_LOGIN_LOAD. It loads the screen, starts music 0, and focuses the
// password box when an id is remembered. The password is always cleared here, so a kept password
// can only come from a refusal after this point.
static void LoginScreen() {
    LoadLoginScreen();
    PlayBgm(0);
    ResetLoginBox(EDITBOX_LOGIN_ID);
    ResetLoginBox(EDITBOX_PASSWORD);
    if (g_szUserId[0] != '\0') {
        InsertLoginText(EDITBOX_LOGIN_ID, g_szUserId);
        g_iActiveEditBox = EDITBOX_PASSWORD;
    } else {
        memset(g_szUserId, 0, sizeof g_szUserId);
        g_iActiveEditBox = EDITBOX_LOGIN_ID;
    }
    g_bTextInputOn = 1;
    memset(g_szPassword, 0, sizeof g_szPassword);
    // STATE_LOGIN_FADE follows, and it rebuilds both boxes once the fade ends.
    ClearInputState();
    g_iGameState = STATE_LOGIN_FADE;
}

// g_dwFade drops by 5 each frame while above 5. Starting at 100, for example, it draws 19 fading
// frames (100 down to 10), and the 20th frame, seeing 5, zeroes it and opens the dialog.
static void LoginDialogFadingIn() {
    if (g_dwFade > 5) {
        g_dwFade -= 5;
        Draw();
        return;
    }
    g_dwFade = 0;
    ResetLoginBox(EDITBOX_LOGIN_ID);
    if (g_szUserId[0] == '\0') {
        ResetLoginBox(EDITBOX_PASSWORD);
        memset(g_szUserId, 0, sizeof g_szUserId);
        memset(g_szPassword, 0, sizeof g_szPassword);
        g_iActiveEditBox = EDITBOX_LOGIN_ID;
    } else {
        InsertLoginText(EDITBOX_LOGIN_ID, g_szUserId);
        // A password kept after a refusal stays in its box.
        if (g_szPassword[0] == '\0') ResetLoginBox(EDITBOX_PASSWORD);
        g_iActiveEditBox = EDITBOX_PASSWORD;
    }
    g_bTextInputOn = 1;
    g_iGameState = STATE_LOGIN_DIALOG;
    g_iPressedButton = 0;
    RefreshMouse();
    // Draws on the switching frame too, so no frame goes blank.
    Draw();
}

static void ConnectToLoginServer() {
    DialogFadeOut();
    TakeLoginText(EDITBOX_LOGIN_ID, g_szUserId, sizeof g_szUserId);
    TakeLoginText(EDITBOX_PASSWORD, g_szPassword, sizeof g_szPassword);
    WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, "User", g_szUserId,
                   sizeof g_szUserId);
    g_iSocketState = 3;
    g_iNetResult = 0;
    g_iWaitFrames = 0;
    g_iLoginServer = GetRandomBelow(3);
    if (ConnectLoginServer() == 0) {
        // No box is shown while waiting: the text is the waiting caption.
        SetMessageBoxText(CatalogueLine(58));
        g_iPressedButton = 0;
        g_iGameState = STATE_LOGIN_WAIT;
    } else {
        ShowMessageBox(60, STATE_LOGIN_MESSAGE);
    }
}

// The result is tested before the socket state, so an answer that arrived wins even if the link
// has since closed. Result 99 opens the server list when the count is 1 to MAX_GAME_SERVERS, and
// clamps an out-of-range selection to 0. Results 1 to 10 show their refusal line.
static void WaitForLoginServer() {
    DialogFadeOut();
    const int iResult = g_iNetResult;
    if (iResult == 99) {
        const int nServers = g_nGameServers;
        if (nServers >= 1 && nServers <= MAX_GAME_SERVERS) {
            if (g_iSelectedServer < 0 || g_iSelectedServer >= nServers) g_iSelectedServer = 0;
            g_iPressedButton = 0;
            g_iGameState = STATE_SERVER_LIST;
        } else {
            ShowMessageBox(66, STATE_LOGIN_MESSAGE);
        }
    } else if (iResult >= 1 && iResult <= 10) {
        ShowMessageBox(RefusalLine(iResult, 0), 14);
        // Only a wrong password or account makes the typed password go.
        if (iResult == 1 || iResult == 3) memset(g_szPassword, 0, sizeof g_szPassword);
    } else if (g_iSocketState == 3) {
        ShowMessageBox(76, STATE_LOGIN_MESSAGE);
    } else {
        ++g_iWaitFrames;
        if (g_iWaitFrames >= LOGIN_WAIT_FRAMES) {
            CloseLoginSocket();
            ShowMessageBox(77, STATE_LOGIN_MESSAGE);
            g_iGamePhase = PHASE_LOGIN;
            RefreshMouse();
        } else {
            Draw();
        }
    }
}

static void WaitForGameServer() {
    DialogFadeOut();
    const int iResult = g_iNetResult;
    if (iResult == 99) {
        SetMessageBoxText(CatalogueLine(61));
        g_iPressedButton = 0;
        if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) g_iSelectedCharSlot = 0;
        g_iGamePhase = PHASE_CHARACTERS;
        // Zeroing the result is what makes CharacterList send its first request on the next frame.
        // Zeroing the frames gives the list its own time-out count.
        g_iNetResult = 0;
        g_iWaitFrames = 0;
        g_iGameState = STATE_CHAR_LIST_WAIT;
    } else if (g_iSocketState != 3) {
        ++g_iWaitFrames;
        if (g_iWaitFrames >= SERVER_WAIT_FRAMES) {
            CloseGameSocket();
            ShowMessageBox(77, STATE_LOGIN_MESSAGE);
            g_iGamePhase = PHASE_LOGIN;
            RefreshMouse();
        } else {
            Draw();
        }
    } else {
        if (iResult == 999) {
            SetMessageBoxText(g_szServerErrorText);
        } else if (RefusalLine(iResult, 1) != 0) {
            SetMessageBoxText(CatalogueLine(RefusalLine(iResult, 1)));
        } else {
            SetMessageBoxText(CatalogueLine(60));
        }
        g_iPressedButton = 0;
        g_iGameState = STATE_LOGIN_MESSAGE;
    }
}

// Unknown states do nothing, not even draw. The dialog and message states count
// g_iLoginDialogFrames up to 100 and then hold it there.
void RunLoginPhase() {
    switch (g_iGameState) {
    case STATE_LOGIN_START:
        LoginSetUp();
        break;
    case STATE_LOGIN_LOAD:
        LoginScreen();
        break;
    case STATE_LOGIN_FADE:
        LoginDialogFadingIn();
        break;
    case STATE_LOGIN_DIALOG:
        if (g_iLoginDialogFrames < 100) ++g_iLoginDialogFrames;
        DialogFadeIn();
        Draw();
        break;
    case STATE_LOGIN_MESSAGE:
        if (g_iLoginDialogFrames < 100) ++g_iLoginDialogFrames;
        DialogFadeOut();
        Draw();
        break;
    case STATE_LOGIN_CONNECT:
        ConnectToLoginServer();
        break;
    case STATE_LOGIN_WAIT:
        WaitForLoginServer();
        break;
    case STATE_SERVER_LIST:
        DialogFadeOut();
        Draw();
        break;
    case STATE_SERVER_WAIT:
        WaitForGameServer();
        break;
    default:
        break;
    }
}

// The request for the character list: {u32 33}.
static void AskForCharacterList() {
    const BYTE abyRequest[4] = {33, 0, 0, 0};
    SendQueueAppend(abyRequest, sizeof abyRequest);
}

// g_iNetResult works as a step counter here. At 0 it asks and moves to 1. At 1 it waits, asking
// again every CHAR_LIST_ASK_FRAMES and giving up at CHAR_WAIT_FRAMES. At 2, which is set outside
// this file, it loads the slots' sprites and opens the select screen.
static void CharacterList() {
    switch (g_iNetResult) {
    case 0:
        AskForCharacterList();
        g_iNetResult = 1;
        break;
    case 1:
        ++g_iWaitFrames;
        if (g_iWaitFrames >= CHAR_WAIT_FRAMES) {
            CloseGameSocket();
            ShowMessageBox(77, STATE_LOGIN_MESSAGE);
            g_iGamePhase = PHASE_LOGIN;
        } else if (g_iWaitFrames % CHAR_LIST_ASK_FRAMES == 0) {
            AskForCharacterList();
        } else {
            Draw();
        }
        break;
    case 2:
        for (int i = 0; i < CHAR_SLOTS; ++i) {
            const CharSlot& slot = g_aCharSlots[i];
            // A class of 0 marks an empty slot; it loads no sprites.
            if (slot.m_byClass == 0) continue;
            // The look bytes come from the server: only sets that exist are loaded.
            if (slot.m_byBody < CHAR_BODY_SETS) LoadBodySpriteSet(slot.m_byBody);
            if (slot.m_byHead < CHAR_HEAD_SETS) LoadHeadSpriteSets(slot.m_byHead);
        }
        // Class textures reset to -1, and the ping and idle counters start fresh for the select
        // screen's keep-alive.
        for (int& iTex : g_aiClassTex) iTex = -1;
        g_bPingPending = 0;
        g_iNetIdleFrames = 0;
        g_iGameState = STATE_CHAR_SELECT;
        break;
    default:
        break;
    }
}

static void WaitForDeletion() {
    const int iResult = g_iNetResult;
    if (iResult == 1) {
        DeleteCharacterSettings();
        SetMessageBoxText(CatalogueLine(61));
    } else if (iResult == 2) {
        SetMessageBoxText(CatalogueLine(79));
    } else {
        // Still waiting. A stray answer of another request (a creation result, an acceptance)
        // waits the same way: the page keeps drawing and the link stays alive.
        Draw();
        UpdateKeepAlive();
        return;
    }
    g_iGameState = STATE_CHAR_LIST_WAIT;
    g_iNetResult = 0;
    g_iWaitFrames = 0;
    g_iPressedButton = 0;
}

// The selected class's highlight climbs 0.05 a frame toward 0.5, and the others fall 0.05 toward
// 0, taking about ten frames each way. The turntable turns 0.15 a frame and wraps once past
// 6.28319, which is about 42 frames per turn.
static void CharacterCreation() {
    for (int k = 1; k <= CREATE_CLASS_BUTTONS; ++k) {
        float& fHighlight = g_afClassHighlight[k - 1];
        if (k == g_iSelectedClass) {
            if (fHighlight < 0.5f) fHighlight += 0.05f;
        } else if (fHighlight > 0.0f) {
            fHighlight -= 0.05f;
        }
    }
    g_fCreateTurntable += 0.15f;
    if (g_fCreateTurntable > 6.28319f) g_fCreateTurntable -= 6.28319f;
    Draw();
    UpdateKeepAlive();
}

// The creation answers: the catalogue line and the state each leads to.
struct CreateAnswer {
    int m_iLine;
    int m_iState;
};
// Entry i answers creation result i, so the index range 0 to 6 is checked before lookup. Results 4
// and 5 share a line and a state.
static const CreateAnswer s_aCreateAnswer[7] = {
    {61, 30}, {80, 34}, {81, 35}, {82, 35}, {73, 34}, {73, 34}, {340, 34},
};

// Answers 1 to 6 keep g_iNetResult, so the state they lead to still sees the answer. Only success
// zeroes it, and that makes CharacterList ask for the list afresh.
static void WaitForCreation() {
    const int iResult = g_iNetResult;
    if (iResult >= 0 && iResult <= 6) {
        const CreateAnswer& answer = s_aCreateAnswer[iResult];
        SetMessageBoxText(CatalogueLine(answer.m_iLine));
        g_iGameState = answer.m_iState;
        if (iResult == 0) {
            // Created: the list is asked for again.
            g_iNetResult = 0;
            g_iWaitFrames = 0;
        }
        g_iPressedButton = 0;
        RefreshMouse();
        return;
    }
    // Still waiting. An answer the client does not know waits the same way, so that the
    // time-out still ends the page.
    ++g_iWaitFrames;
    if (g_iWaitFrames < CHAR_WAIT_FRAMES) {
        Draw();
        UpdateKeepAlive();
        return;
    }
    CloseGameSocket();
    ShowMessageBox(77, STATE_LOGIN_MESSAGE);
    g_iGamePhase = PHASE_LOGIN;
    RefreshMouse();
}

// The link check comes before every state. Socket state 3 in any character state returns to the
// login message, and sets the connection-lost text only when no reason was shown yet.
void RunCharacterPhase() {
    DialogFadeOut();
    if (g_iSocketState == 3) {
        g_bWorldEntered = 0;
        // The connection-lost text is given once; a reason shown already stays.
        if (!g_bLinkLostShown) {
            g_bLinkLostShown = 1;
            SetMessageBoxText(CatalogueLine(78));
        }
        g_iPressedButton = 0;
        g_iGamePhase = PHASE_LOGIN;
        g_iGameState = STATE_LOGIN_MESSAGE;
        return;
    }
    switch (g_iGameState) {
    case STATE_CHAR_LIST_WAIT:
        CharacterList();
        break;
    case STATE_CHAR_SELECT:
    case STATE_CHAR_DELETE_QUESTION:
        Draw();
        UpdateKeepAlive();
        break;
    case STATE_CHAR_DELETE_WAIT:
        WaitForDeletion();
        break;
    case STATE_CHAR_MESSAGE:
    case STATE_CHAR_CREATE_MESSAGE:
        Draw();
        break;
    case STATE_CHAR_CREATE:
        CharacterCreation();
        break;
    case STATE_CHAR_CREATE_WAIT:
        WaitForCreation();
        break;
    default:
        break;
    }
}

// A closed link or a missing socket stops the music and falls back to the character phase's
// message state. If the socket state is still 3, the next RunCharacterPhase check moves on to the
// login message. That check keeps this text because g_bLinkLostShown is now set.
void RunLoadingPhase() {
    if (g_iSocketState == 3 || g_hSocket == NO_SOCKET) {
        g_bWorldEntered = 0;
        PlayBgm(-1);
        if (!g_bLinkLostShown) {
            g_bLinkLostShown = 1;
            SetMessageBoxText(CatalogueLine(78));
        } else {
            // The reason the receive thread stored when it closed the link.
            SetMessageBoxText(g_szErrorWindowText);
        }
        LoadLoginScreen();
        g_iGamePhase = PHASE_CHARACTERS;
        g_iPressedButton = 0;
        g_iGameState = STATE_CHAR_MESSAGE;
        // Restarts the send-flush timestamp from the current tick.
        g_dwLastSendFlush = g_dwTickTime;
        return;
    }
    switch (g_iGameState) {
    case STATE_WORLD_ENTRY_LOAD:
        RunWorldEntryLoad();
        break;
    case STATE_WORLD_ENTRY:
        RunWorldEntryWait();
        break;
    case STATE_MAP_CHANGE_LOAD:
        RunMapChangeLoad();
        break;
    case STATE_MAP_CHANGE:
        RunMapChangeWait();
        break;
    default:
        break;
    }
}

// On link loss it saves the per-character settings and the window layout, then goes to
// STATE_LOGIN_LOAD and skips LoginSetUp. LoginScreen then finds g_szUserId still set, puts it back
// in its box and focuses the password.
void RunPlayPhase() {
    if (g_iSocketState == 3 && !g_aWindowState[CnltErrorMessage].m_bOpen) {
        AddChatLine(CatalogueLine(78), 7);
        SaveCharacterSettings();
        SaveWindowLayout();
        g_bWorldEntered = 0;
        PlayBgm(-1);
        g_iGamePhase = PHASE_LOGIN;
        g_iGameState = STATE_LOGIN_LOAD;
        return;
    }
    // With the error window open play goes on until the player closes it.
    RunPlayFrame();
}
