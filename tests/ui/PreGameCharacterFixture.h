// A fixture for the character screens: the link's buffers and catalogues of the network fixture,
// edit boxes of the test's own, the panel and dialog anchors of the 1024 x 768 layout, and
// clicks sent through the mouse handlers as the window procedure sends them.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "tests/net/NetFixture.h"
#include "tests/support/Resets.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "world/MapState.h"

namespace chartest {

// The anchors at 1024 x 768: the select panel, and the dialog picture of the question box.
constexpr int kPanelX = 362;
constexpr int kPanelY = 120;
constexpr float kDialogX = 390.0f;
constexpr float kDialogY = 485.0f;

class CharacterScreenTest : public nettest::LinkFixture {
protected:
    void SetUp() override {
        nettest::LinkFixture::SetUp();
        for (int i = 0; i < EDITBOX_COUNT; ++i) {
            m_apSaved[i] = g_apEditBox[i];
            g_apEditBox[i] = &m_aBox[i];
            m_aBox[i].Clear();
        }
        g_iActiveEditBox = EDITBOX_LOGIN_ID;
        g_bTextInputOn = 0;
        g_hMainWnd = NULL;
        resets::PreGamePage();
        resets::ServerList();
        resets::Characters();
        g_fCharPanelX = (float)kPanelX;
        g_fCharPanelY = (float)kPanelY;
        g_fDialogX = kDialogX;
        g_fDialogY = kDialogY;
        snprintf(g_aGameServers[0].m_szName, sizeof g_aGameServers[0].m_szName, "Meadow");
        g_iGamePhase = PHASE_CHARACTERS;
        g_iGameState = STATE_CHAR_SELECT;
        g_iMapNo = 0;
        g_iWaitFrames = 7;
        g_iCreateHeldControl = 0;
        ClearInputState();
    }

    void TearDown() override {
        ClearInputState();
        g_iCreateHeldControl = 0;
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = m_apSaved[i];
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
        nettest::LinkFixture::TearDown();
    }

    // A left click at (x, y): press and release through the mouse handlers.
    static void Click(int x, int y) {
        OnLButtonDown(MAKELPARAM(x, y));
        OnLButtonUp(MAKELPARAM(x, y));
    }
    static void Press(int x, int y) { OnLButtonDown(MAKELPARAM(x, y)); }
    static void DoubleClick(int x, int y) {
        OnLButtonDown(MAKELPARAM(x, y));
        OnLButtonUp(MAKELPARAM(x, y));
        OnLButtonDblClk(MAKELPARAM(x, y));
        OnLButtonUp(MAKELPARAM(x, y));
    }

    // A slot holding a character of the server's list.
    // What the creation screen looks like when it has just opened: no preview turned, no class
    // lit, an empty name box of 13 bytes that takes the typing.
    void ExpectCreationScreenOpened() {
        EXPECT_EQ(g_iGameState, 40);
        EXPECT_EQ(g_fCreateTurntable, 0.0f);
        for (float f : g_afClassHighlight) EXPECT_EQ(f, 0.0f);
        EXPECT_EQ(m_aBox[EDITBOX_CHAR_NAME].m_szText[0], '\0');
        EXPECT_EQ(m_aBox[EDITBOX_CHAR_NAME].m_iMaxLength, 13);
        EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAR_NAME);
        EXPECT_EQ(g_bTextInputOn, 1);
    }
    static void PutCharacter(int slot, const char* name, BYTE cls, BYTE map) {
        CharSlot& s = g_aCharSlots[slot];
        memset(&s, 0, sizeof s);
        snprintf(s.m_szName, sizeof s.m_szName, "%s", name);
        s.m_byClass = cls;
        s.m_byMap = map;
        s.m_byLevel = 12;
    }

    static std::vector<uint8_t> Queued() {
        if (g_iSendQueueLen <= 0) return {};
        return std::vector<uint8_t>(g_pSendQueue, g_pSendQueue + g_iSendQueueLen);
    }

    static std::string MessageText() { return std::string(g_szMessageBoxText); }
    static std::string Line(int n) { return std::string(CatalogueLine(n)); }

    CEditBox m_aBox[EDITBOX_COUNT];
    CEditBox* m_apSaved[EDITBOX_COUNT] = {};
};

}  // namespace chartest
