// A music file as the game plays it: PlayBgm hands the file below the working folder's BGM folder
// to the player, whose filter graph reads it whole and opens it with the MP3 decoder; the graph
// runs, the mixer (without an audio device) pulls the decoded stream as the audio callback would,
// and each end of the file goes through the player's event handler, which rewinds it to play again.
// Then the music is stopped and the player deleted.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FuzzFile.h"
#include "common/Settings.h"
#include "engine/sound/BgmPlayer.h"
#include "platform/dsound/MixerInternal.h"

namespace {

// Output frames mixed at a time, as the audio callback asks for them.
constexpr int kMixFrames = 1024;
// The output mixed for one input: a few seconds at 44100 frames a second. A small input holds at
// most a few seconds of music; a longer one is cut here, not refused.
constexpr int kMaxMixedFrames = 4 * dsound::kOutputRate;
// Mixes after the end of the file and its rewind: enough to hear the file start again.
constexpr int kMixesAfterRewind = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfile::Write("BGM/00.mp3", data, size);
    dsound::SetDevicelessForTesting(true);
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", fuzzfile::Folder().c_str());
    g_bMusicDevice = 1;
    g_bEnableMusic = 1;
    g_iMusicVolume = -600;
    g_iCurrentBgm = -1;
    g_pBgmPlayer = new CBgmPlayer();
    PlayBgm(0);  // music 0 is 00.mp3
    if (g_iCurrentBgm != 0 || g_pBgmPlayer->m_pGraph == nullptr) __builtin_trap();

    std::vector<float> out(static_cast<size_t>(kMixFrames) * dsound::kOutputChannels);
    int mixesLeft = -1;  // counted down once the file has ended
    LONGLONG last = -1;
    for (int mixed = 0; mixed < kMaxMixedFrames && mixesLeft != 0; mixed += kMixFrames) {
        dsound::MixForTesting(out.data(), kMixFrames);
        if (mixesLeft > 0) --mixesLeft;
        // The window procedure runs the handler when the graph posts its message; the harness has
        // no window, so it asks after every mix. A rewind shows as the position going back; a graph
        // that stands still (nothing to play, or stopped) has ended too.
        if (g_pBgmPlayer->m_pSeeking == nullptr) __builtin_trap();
        LONGLONG played = 0, now = 0;
        g_pBgmPlayer->m_pSeeking->GetCurrentPosition(&played);
        BgmOnGraphEvent();
        if (g_pBgmPlayer->m_pSeeking == nullptr) break;  // the handler gave the graph up
        g_pBgmPlayer->m_pSeeking->GetCurrentPosition(&now);
        if (played < 0 || now < 0) __builtin_trap();
        if (now < played) {
            if (mixesLeft < 0) mixesLeft = kMixesAfterRewind;
        } else if (played == last) {
            break;
        }
        last = now;
    }

    PlayBgm(-1);
    if (g_iCurrentBgm != -1 || g_pBgmPlayer->m_pGraph != nullptr) __builtin_trap();
    DeleteBgmPlayer();
    return 0;
}
