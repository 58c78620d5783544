// A fixture for the login-side screens: the test catalogue (line 59 takes the server's name), six
// edit boxes of the test's own, the dialog anchor of the 1024 x 768 layout, a click sound on slot
// 0 that can be asked whether it played, and the desktop opener replaced by a recorder.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerInternal.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Win32.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "tests/support/Resets.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"

namespace logintest {

// The catalogue of the tests: the sample lines, with line 59 a format for the server's name.
inline std::vector<std::string> CatalogueLines() {
    std::vector<std::string> lines = samplecatalogue::Lines();
    lines[59 - 1] = "Connecting to %s ...";
    return lines;
}
inline std::string Line(int n) { return CatalogueLines()[n - 1]; }

// What the desktop opener was asked to run.
struct OpenerRecord {
    int calls = 0;
    std::vector<std::string> argv;
    int result = 1;
};
inline OpenerRecord& Opener() {
    static OpenerRecord record;
    return record;
}
inline int RecordOpener(const char* const* argv) {
    OpenerRecord& r = Opener();
    ++r.calls;
    r.argv.clear();
    for (int i = 0; argv[i] != nullptr; ++i) r.argv.push_back(argv[i]);
    return r.result;
}

class LoginFixture : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", CatalogueLines()));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", CatalogueLines()));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);
        CreateErrorLog((workDir() + "\\Error.Log").c_str());
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
        drain.assign(DRAIN_BUF_BYTES, 0);
        g_pDrainBuf = drain.data();

        for (int i = 0; i < EDITBOX_COUNT; ++i) {
            m_apSaved[i] = g_apEditBox[i];
            g_apEditBox[i] = &m_aBox[i];
            m_aBox[i].Clear();
            m_aBox[i].SetMaxLength(32);
        }
        g_iActiveEditBox = EDITBOX_LOGIN_ID;
        g_bTextInputOn = 1;
        g_hMainWnd = NULL;
        ClearInputState();

        resets::PreGamePage();
        resets::Link();
        resets::ServerList();
        resets::WorldGroupList();
        g_iDragTarget = -1;
        g_dwFade = 100;
        g_iLoginDialogFrames = 100;
        snprintf(g_szWebSite, sizeof g_szWebSite, "%s", "http://127.0.0.1/news");

        Opener() = OpenerRecord();
        platform_test::SetShellOpenHook(RecordOpener);
        MakeClickSound();
    }

    void TearDown() override {
        platform_test::SetShellOpenHook(nullptr);
        if (g_apSoundBuffer[0] != nullptr) g_apSoundBuffer[0]->Release();
        g_apSoundBuffer[0] = nullptr;
        g_abSoundLoaded[0] = 0;
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_bSoundDevice;
        g_bEnableSound = m_bEnableSound;
        const SOCKET link = g_hSocket;
        if (link < NO_SOCKET) closesocket(link);
        g_hSocket = NO_SOCKET;
        for (UINT i = 0; i < g_SocketSet.m_nCount; ++i) {
            if (g_SocketSet.m_aSockets[i] != link) closesocket(g_SocketSet.m_aSockets[i]);
        }
        g_SocketSet.m_nCount = 0;
        g_pDrainBuf = nullptr;
        WSACleanup();
        for (int i = 0; i < EDITBOX_COUNT; ++i) g_apEditBox[i] = m_apSaved[i];
        ClearInputState();
        DrainMessages();
        FreeCatalogues();
        g_iGamePhase = 0;
        g_iGameState = 0;
        testenv::WorkDirTest::TearDown();
    }

    // Slot 0 as a long silent sound on a mixer that never runs, so that "playing" means it was
    // started since the last question.
    void MakeClickSound() {
        m_bSoundDevice = g_bSoundDevice;
        m_bEnableSound = g_bEnableSound;
        dsound::SetDevicelessForTesting(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pSound, nullptr), DS_OK);
        WAVEFORMATEX format = {};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = 11025;
        format.nAvgBytesPerSec = 11025;
        format.nBlockAlign = 1;
        format.wBitsPerSample = 8;
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = 11025 * 10;
        desc.lpwfxFormat = &format;
        ASSERT_EQ(m_pSound->CreateSoundBuffer(&desc, &g_apSoundBuffer[0], nullptr), DS_OK);
        g_abSoundLoaded[0] = 1;
        g_bSoundDevice = 1;
        g_bEnableSound = 1;
    }

    // Whether the click played since the last question.
    bool Clicked() {
        DWORD status = 0;
        g_apSoundBuffer[0]->GetStatus(&status);
        g_apSoundBuffer[0]->Stop();
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    void Enter(int phase, int state) {
        g_iGamePhase = phase;
        g_iGameState = state;
    }

    // The pointer at (x, y) for a handler called directly.
    void PointAt(int x, int y) {
        g_iMouseX = x;
        g_iMouseY = y;
    }

    // A press and a release through the mouse code, as the window procedure hands them on.
    void Down(int x, int y) { OnLButtonDown(MAKELPARAM(x, y)); }
    void Up(int x, int y) { OnLButtonUp(MAKELPARAM(x, y)); }
    void ClickAt(int x, int y) {
        Down(x, y);
        Up(x, y);
    }

    // The number of WM_MOUSEMOVE messages waiting (the pointer refresh); the queue is emptied.
    int DrainMessages() {
        int moves = 0;
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) moves += msg.message == WM_MOUSEMOVE;
        return moves;
    }

    void SetText(int box, const char* text) {
        m_aBox[box].Clear();
        m_aBox[box].InsertText(text);
    }

    // An open socket of our own that stands for the link being waited on.
    void FakeOpenLink() {
        g_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_NE(g_hSocket, INVALID_SOCKET);
        ASSERT_LT(g_hSocket, NO_SOCKET);
        g_iSocketState = 1;
    }

    void SetGroups(int n) {
        g_nWorldGroups = n;
        for (int i = 0; i < MAX_WORLD_GROUPS; ++i) snprintf(g_aszWorldGroupName[i], 64, "Group%d", i);
        g_iWorldGroupMaxScroll = n - 5;
        g_fWorldGroupRowsPerPixel = n > 5 ? (float)(n - 5) / 53.0f : 0.0f;
    }

    void SetServers(int n) {
        g_nGameServers = n;
        for (int i = 0; i < MAX_GAME_SERVERS; ++i) {
            snprintf(g_aGameServers[i].m_szName, sizeof g_aGameServers[i].m_szName, "Server%d", i);
            snprintf(g_aGameServers[i].m_szIp, sizeof g_aGameServers[i].m_szIp, "127.0.0.1");
            g_aGameServers[i].m_wPort = 1;
        }
        g_iServerListScrollMax = n - 5;
        g_fServerListScrollStep = n > 5 ? (float)(n - 5) / 53.0f : 0.0f;
    }

    std::vector<BYTE> drain;
    CEditBox m_aBox[EDITBOX_COUNT];
    CEditBox* m_apSaved[EDITBOX_COUNT] = {};
    IDirectSound* m_pSound = nullptr;
    BOOL m_bSoundDevice = 0;
    BOOL m_bEnableSound = 0;
};

}  // namespace logintest
