// Background music: the player that loops one MP3 file through a filter graph, and the music
// table by number (0 the pre-game screens, map number + 1 in the world).
#pragma once
#include "platform/dsound/DShow.h"
#include "platform/win32/Types.h"

#define BGM_COUNT 128
#define BGM_NAME_BYTES 64

class CBgmPlayer {
public:
    CBgmPlayer();
    ~CBgmPlayer();
    CBgmPlayer(const CBgmPlayer&) = delete;
    CBgmPlayer& operator=(const CBgmPlayer&) = delete;

    void SetNotifyMessage(UINT message);
    // Builds a graph for the file and runs it.
    void Play(const char* path);
    // Stops the graph and releases it.
    void Stop();
    // Handles the queued graph events: at the end of the file it starts the file again.
    void OnGraphEvent();
    // Hundredths of a decibel, 0 = full, -10000 = silent.
    void SetVolume(LONG volume);
    LONG GetVolume();

    IGraphBuilder* m_pGraph;
    IMediaControl* m_pControl;
    IMediaEventEx* m_pEvents;
    IBasicAudio* m_pAudio;
    IMediaSeeking* m_pSeeking;
    UINT m_uNotifyMessage;
    LONG m_lVolume;
};

extern BOOL g_bMusicDevice;
extern int g_iCurrentBgm;  // the music number playing, -1 for none
extern CBgmPlayer* g_pBgmPlayer;
extern char g_szBgmFile[BGM_COUNT][BGM_NAME_BYTES];

// Plays music number n; -1 stops; the number already playing changes nothing.
void PlayBgm(int n);
// The window procedure's handler of the graph-event message.
void BgmOnGraphEvent();
void DeleteBgmPlayer();

// The number of a map's music is its map number + this.
extern int g_iBgmOffset;
