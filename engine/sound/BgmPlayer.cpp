// Background music: the music table, PlayBgm and the player that loops one MP3 file through a
// filter graph, rewinding it whenever the graph reports the end of the file.
#include "engine/sound/BgmPlayer.h"

#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Settings.h"

BOOL g_bMusicDevice = 1;
int g_iCurrentBgm = -1;
CBgmPlayer* g_pBgmPlayer;

// Music number n + 1 belongs to map n; several maps share a file. 82 to 127 are empty.
char g_szBgmFile[BGM_COUNT][BGM_NAME_BYTES] = {
    "00.mp3", "01.mp3", "35.mp3", "03.mp3", "35.mp3", "05.mp3", "06.mp3", "07.mp3",  // 0 to 7
    "08.mp3", "09.mp3", "10.mp3", "11.mp3", "36.mp3", "13.mp3", "14.mp3", "15.mp3",  // 8 to 15
    "16.mp3", "07.mp3", "17.mp3", "19.mp3", "20.mp3", "21.mp3", "22.mp3", "23.mp3",  // 16 to 23
    "24.mp3", "38.mp3", "38.mp3", "27.mp3", "28.mp3", "29.mp3", "25.mp3", "31.mp3",  // 24 to 31
    "32.mp3", "33.mp3", "34.mp3", "28.mp3", "28.mp3", "30.mp3", "30.mp3", "34.mp3",  // 32 to 39
    "16.mp3", "30.mp3", "30.mp3", "21.mp3", "21.mp3", "31.mp3", "31.mp3", "34.mp3",  // 40 to 47
    "32.mp3", "17.mp3", "12.mp3", "10.mp3", "25.mp3", "29.mp3", "24.mp3", "25.mp3",  // 48 to 55
    "26.mp3", "26.mp3", "37.mp3", "38.mp3", "39.mp3", "39.mp3", "37.mp3", "40.mp3",  // 56 to 63
    "40.mp3", "10.mp3", "07.mp3", "23.mp3", "09.mp3", "15.mp3", "10.mp3", "38.mp3",  // 64 to 71
    "10.mp3", "06.mp3", "34.mp3", "37.mp3", "38.mp3", "00.mp3", "13.mp3", "10.mp3",  // 72 to 79
    "31.mp3", "38.mp3",  // 80 to 81
};

// The wide path as the graph takes it.
#define BGM_WIDE_PATH 260

template <class T>
static void ReleaseInterface(T*& pointer) {
    if (pointer != NULL) {
        pointer->Release();
        pointer = NULL;
    }
}

CBgmPlayer::CBgmPlayer()
    : m_pGraph(NULL), m_pControl(NULL), m_pEvents(NULL), m_pAudio(NULL), m_pSeeking(NULL), m_uNotifyMessage(0),
      m_lVolume(0) {}

CBgmPlayer::~CBgmPlayer() {
    Stop();
}

void CBgmPlayer::SetNotifyMessage(UINT message) {
    m_uNotifyMessage = message;
}

void CBgmPlayer::Play(const char* path) {
    // A path too long for the wide buffer stays empty and names no file: the graph plays nothing.
    WCHAR widePath[BGM_WIDE_PATH];
    memset(widePath, 0, sizeof widePath);
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, BGM_WIDE_PATH) == 0) widePath[0] = 0;
    widePath[BGM_WIDE_PATH - 1] = 0;

    Stop();
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                (LPVOID*)&m_pGraph)) ||
        m_pGraph == NULL) {
        m_pGraph = NULL;
        return;
    }
    if (FAILED(m_pGraph->QueryInterface(IID_IBasicAudio, (LPVOID*)&m_pAudio)) || m_pAudio == NULL ||
        FAILED(m_pGraph->QueryInterface(IID_IMediaControl, (LPVOID*)&m_pControl)) || m_pControl == NULL ||
        FAILED(m_pGraph->QueryInterface(IID_IMediaEventEx, (LPVOID*)&m_pEvents)) || m_pEvents == NULL ||
        FAILED(m_pGraph->QueryInterface(IID_IMediaSeeking, (LPVOID*)&m_pSeeking)) || m_pSeeking == NULL) {
        Stop();
        return;
    }
    // A missing file leaves a graph that plays nothing; its result is not looked at.
    m_pGraph->RenderFile(widePath, NULL);
    m_pEvents->SetNotifyWindow((OAHWND)g_hMainWnd, (LONG)m_uNotifyMessage, 0);
    m_pControl->Run();
    GetVolume();
}

void CBgmPlayer::Stop() {
    if (m_pGraph != NULL && m_pControl != NULL) m_pControl->Stop();
    ReleaseInterface(m_pSeeking);
    ReleaseInterface(m_pControl);
    ReleaseInterface(m_pAudio);
    ReleaseInterface(m_pEvents);
    ReleaseInterface(m_pGraph);
}

void CBgmPlayer::OnGraphEvent() {
    if (m_pEvents == NULL || m_pSeeking == NULL || m_pControl == NULL) {
        Stop();
        return;
    }
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    while (SUCCEEDED(m_pEvents->GetEvent(&code, &param1, &param2, 0))) {
        m_pEvents->FreeEventParams(code, param1, param2);
        if (code != EC_COMPLETE) continue;
        // The graph is still running: back at the start, the file plays again.
        LONGLONG start = 0;
        if (FAILED(m_pSeeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, NULL, AM_SEEKING_NoPositioning))) {
            m_pControl->Stop();
        }
        break;
    }
}

void CBgmPlayer::SetVolume(LONG volume) {
    m_lVolume = volume;
    if (m_pGraph != NULL && m_pAudio != NULL) m_pAudio->put_Volume(volume);
}

LONG CBgmPlayer::GetVolume() {
    if (m_pGraph != NULL && m_pAudio != NULL) m_pAudio->get_Volume(&m_lVolume);
    return m_lVolume;
}

void PlayBgm(int n) {
    const bool musicOn = g_bMusicDevice == 1 && g_bEnableMusic == 1;
    if (n == -1) {
        g_iCurrentBgm = -1;
        if (musicOn && g_pBgmPlayer != NULL) g_pBgmPlayer->Stop();
        return;
    }
    // A number without a file (82 to 127) plays nothing and is not taken as playing.
    if (n < 0 || n >= BGM_COUNT || g_szBgmFile[n][0] == '\0') return;
    if (!musicOn || n == g_iCurrentBgm) return;
    char path[sizeof g_szCurrentDir + BGM_NAME_BYTES + 16];
    snprintf(path, sizeof path, "%s\\BGM\\%s", g_szCurrentDir, g_szBgmFile[n]);
    g_iCurrentBgm = n;
    if (g_pBgmPlayer == NULL) return;
    g_pBgmPlayer->Play(path);
    g_pBgmPlayer->SetVolume(g_iMusicVolume);
}

void BgmOnGraphEvent() {
    if (g_pBgmPlayer != NULL) g_pBgmPlayer->OnGraphEvent();
}

void DeleteBgmPlayer() {
    delete g_pBgmPlayer;
    g_pBgmPlayer = NULL;
}

int g_iBgmOffset;
