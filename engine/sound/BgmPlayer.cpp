// Background music: the music number playing and the looped player. Until the player is built the
// number is only kept.
#include "engine/sound/BgmPlayer.h"

#include "shell/Settings.h"

BOOL g_bMusicDevice = 1;
int g_iCurrentBgm = -1;
CBgmPlayer* g_pBgmPlayer;

// Music numbers run from 0 (the pre-game screens) to 127.
#define BGM_COUNT 128

void PlayBgm(int n) {
    if (n == -1) {
        g_iCurrentBgm = -1;
        // The player is stopped here once it exists.
        return;
    }
    if (n < 0 || n >= BGM_COUNT) return;
    if (g_bMusicDevice != 1 || g_bEnableMusic != 1 || n == g_iCurrentBgm) return;
    g_iCurrentBgm = n;
    // The player starts the file of music n here once it exists.
}

void BgmOnGraphEvent() {
    // The player rewinds its file at the end here once it exists.
}

void DeleteBgmPlayer() {
    // The player is deleted here once it is made.
    g_pBgmPlayer = nullptr;
}
