// Sound effects and background music without an audio device: reading RIFF WAVE files into
// slots, the 92 slots with their silent places, playing with the options and the volume, the
// music numbers and their files, and the music looping when the graph reports its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "platform/dsound/MixerInternal.h"
#include "platform/win32/Win32.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaveFixtures.h"
#include "tools/sampledata/SampleSounds.h"

namespace {

using wavefixtures::WaveShape;

// The globals the sound code reads, set for one test and put back after it; no audio device is
// opened, the tests mix by hand.
class SoundTest : public testenv::WorkDirTest {
protected:
    // Deviceless mode is switched on before anything else so no sound call in the test reaches a
    // real audio device. The globals are saved before being overwritten, the current directory is
    // pointed at this test's work directory, and sound is enabled at volume 0, the loudest level.
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        dsound::SetDevicelessForTesting(true);
        // Whole arrays are copied, not just their strings, so TearDown can put the buffers back
        // byte for byte.
        memcpy(m_currentDir, g_szCurrentDir, sizeof m_currentDir);
        memcpy(m_logPath, g_szErrorLogPath, sizeof m_logPath);
        m_soundDevice = g_bSoundDevice;
        m_enableSound = g_bEnableSound;
        m_volume = g_iSoundVolume;
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        // Each test gets its own error log in its work directory, so LogLines sees only what this
        // test caused.
        CreateErrorLog((workDir() + "\\Error.Log").c_str());
        g_bSoundDevice = 1;
        g_bEnableSound = 1;
        g_iSoundVolume = 0;
    }

    void TearDown() override {
        // Sounds are released while this test's globals are still in place, and only then are the
        // saved values restored, so no buffer from one test survives into the next.
        ReleaseAllSounds();
        memcpy(g_szCurrentDir, m_currentDir, sizeof m_currentDir);
        memcpy(g_szErrorLogPath, m_logPath, sizeof m_logPath);
        g_bSoundDevice = m_soundDevice;
        g_bEnableSound = m_enableSound;
        g_iSoundVolume = m_volume;
        testenv::WorkDirTest::TearDown();
    }

    // The log's event lines without their time of day (the first line only carries the time).
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::string text = testenv::ReadFile(workDir() + "/Error.Log");
        size_t start = text.find("\r\n");
        // The start + 2 < size test stops at a trailing CRLF, so no empty last line is added.
        while (start != std::string::npos && start + 2 < text.size()) {
            size_t end = text.find("\r\n", start + 2);
            std::string line = text.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2);
            size_t blank = line.find(' ');
            lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
            start = end;
        }
        return lines;
    }

    // Fixtures are written through this forward-slash path, while LoadWave is given the backslash
    // path built from g_szCurrentDir; both name the same work directory.
    std::string SoundPath(const char* name) const { return workDir() + "/Sound/" + name; }

    // The whole stored length is locked from offset 0 and only the first region is copied. An
    // empty slot or a failed lock gives an empty string, which then differs from any non-empty
    // expected samples.
    static std::string BufferBytes(int slot) {
        IDirectSoundBuffer* buffer = g_apSoundBuffer[slot];
        if (buffer == nullptr) return "";
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD b1 = 0, b2 = 0;
        if (FAILED(buffer->Lock(0, g_adwSoundLength[slot], &p1, &b1, &p2, &b2, 0))) return "";
        std::string bytes(static_cast<const char*>(p1), b1);
        buffer->Unlock(p1, b1, p2, b2);
        return bytes;
    }

    // The format is zeroed first, so an empty slot reads back with all fields 0.
    static WAVEFORMATEX BufferFormat(int slot) {
        WAVEFORMATEX format;
        memset(&format, 0, sizeof format);
        if (g_apSoundBuffer[slot] != nullptr) g_apSoundBuffer[slot]->GetFormat(&format, sizeof format, nullptr);
        return format;
    }

    // An empty slot reports status 0, the same as a stopped buffer.
    static DWORD Status(int slot) {
        DWORD status = 0;
        if (g_apSoundBuffer[slot] != nullptr) g_apSoundBuffer[slot]->GetStatus(&status);
        return status;
    }

    // The mixer is advanced by the given number of frames, two floats each for left and right, and
    // the output is thrown away. Only the play positions and end-of-stream effects matter.
    static void Mix(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        dsound::MixForTesting(out.data(), frames);
    }

private:
    // Both arrays are sized from the globals themselves, so the memcpy calls in SetUp and TearDown
    // move exactly one global each.
    char m_currentDir[sizeof g_szCurrentDir];
    char m_logPath[sizeof g_szErrorLogPath];
    BOOL m_soundDevice = 1;
    BOOL m_enableSound = 1;
    int m_volume = 0;
};

// Only format and samples are set here; every other WaveShape field keeps its default until a case
// overrides it.
WaveShape Pcm(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples) {
    WaveShape shape;
    shape.channels = channels;
    shape.samplesPerSec = rate;
    shape.bitsPerSample = bits;
    shape.samples = samples;
    return shape;
}

// ---------------------------------------------------------------------------------------------
// Reading one file.

struct WaveCase {
    const char* what;
    WaveShape shape;
    bool loads;
    const char* logLine;  // the one line logged, or null for none
};

// Each broken case changes a single field of an otherwise loadable file, so the log line it
// expects belongs to that one fault.
std::vector<WaveCase> WaveCases() {
    std::vector<WaveCase> cases;
    cases.push_back({"8-bit mono", Pcm(1, 22050, 8, wavefixtures::Ramp8(301, 7)), true, nullptr});
    cases.push_back({"16-bit stereo", Pcm(2, 44100, 16, wavefixtures::Sine16(200, 2, 440.0, 44100, 9000)), true,
                     nullptr});
    {
        WaveShape s = Pcm(1, 11025, 16, wavefixtures::Sine16(150, 1, 300.0, 11025, 12000));
        // A 16-byte format chunk is the plain PCM layout without the trailing extra-size field,
        // and it must still load.
        s.fmtBytes = 16;
        cases.push_back({"16-byte format chunk", s, true, nullptr});
    }
    {
        WaveShape s = Pcm(1, 22050, 8, wavefixtures::Ramp8(64, 0));
        s.fmtBytes = 16;
        // Unknown chunks before both the format and the data chunk have to be skipped by their
        // sizes.
        s.extraChunkBeforeFmt = true;
        s.extraChunkBeforeData = true;
        cases.push_back({"chunks around the format chunk", s, true, nullptr});
    }
    {
        WaveShape s = Pcm(1, 22050, 8, wavefixtures::Ramp8(64, 0));
        s.formatTag = 2;  // a compressed format
        cases.push_back({"non-PCM format", s, false, "Wave Bad #4"});
    }
    {
        WaveShape s = Pcm(1, 22050, 8, wavefixtures::Ramp8(1000, 0));
        // The data chunk claims 4000 bytes while the file holds fewer, so reading the data fails.
        s.declaredDataBytes = 4000;
        cases.push_back({"truncated data chunk", s, false, "Can't Read Wave"});
    }
    {
        WaveShape s = Pcm(1, 22050, 8, wavefixtures::Ramp8(100, 0));
        // A size near 2^32 must fail the same way as a short file, with "Can't Read Wave".
        s.declaredDataBytes = 0xFFFFFFF0;
        cases.push_back({"data chunk claiming 4 GB", s, false, "Can't Read Wave"});
    }
    {
        WaveShape s = Pcm(1, 22050, 8, wavefixtures::Ramp8(100, 0));
        // 14 bytes is less than the 16-byte PCM format, so the format chunk is refused as too
        // short.
        s.fmtBytes = 14;
        cases.push_back({"format chunk too short", s, false, "Wave Bad #3"});
    }
    {
        WaveShape s = Pcm(0, 22050, 8, wavefixtures::Ramp8(100, 0));
        cases.push_back({"no channels", s, false, "Wave Bad #4"});
    }
    {
        WaveShape s = Pcm(2, 22050, 16, wavefixtures::Ramp8(100, 0));
        // Two 16-bit channels need 4 bytes per frame, so a block size of 1 is refused.
        s.blockAlign = 1;
        cases.push_back({"block size not a whole frame", s, false, "Wave Bad #4"});
    }
    {
        WaveShape s = Pcm(1, 22050, 8, wavefixtures::Ramp8(100, 0));
        // The RIFF header is intact but its form type is not WAVE.
        s.formType = "AVI ";
        cases.push_back({"not a WAVE form", s, false, "Wave Bad #1"});
    }
    {
        WaveShape s = Pcm(1, 22050, 8, wavefixtures::Ramp8(100, 0));
        s.withFmt = false;
        cases.push_back({"no format chunk", s, false, "Wave Bad #2"});
    }
    {
        // There are no samples and no data chunk at all, which gives the last of the format
        // errors.
        WaveShape s = Pcm(1, 22050, 8, "");
        s.withData = false;
        cases.push_back({"no data chunk", s, false, "Wave Bad #6"});
    }
    return cases;
}

// Each case gets a fresh device and log, because ReleaseAllSounds at the end of the previous case
// clears g_pDirectSound.
TEST_F(SoundTest, LoadWaveReadsPcmFilesAndRefusesBrokenOnesLeavingTheSlotFree) {
    for (const WaveCase& c : WaveCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(DirectSoundCreate(nullptr, &g_pDirectSound, nullptr), DS_OK);
        CreateErrorLog((workDir() + "\\Error.Log").c_str());
        ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("Case.wav"), c.shape));

        // All slots are free at this point, so a good file must land in slot 0.
        int slot = LoadWave((g_szCurrentDir + std::string("\\Sound\\Case.wav")).c_str());
        std::vector<std::string> log = LogLines();
        if (c.loads) {
            ASSERT_EQ(slot, 0);
            // The buffer's bytes and the copy kept in g_apSoundData must both match the file's
            // samples exactly, with no padding.
            EXPECT_EQ(BufferBytes(0), c.shape.samples);
            EXPECT_EQ(g_adwSoundLength[0], c.shape.samples.size());
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_apSoundData[0]), g_adwSoundLength[0]),
                      c.shape.samples);
            WAVEFORMATEX format = BufferFormat(0);
            EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
            EXPECT_EQ(format.nChannels, c.shape.channels);
            EXPECT_EQ(format.nSamplesPerSec, c.shape.samplesPerSec);
            EXPECT_EQ(format.wBitsPerSample, c.shape.bitsPerSample);
            EXPECT_TRUE(log.empty());
        } else {
            // A refused file takes no slot: nothing is stored, slot 0 is still the first free one,
            // and exactly one line is logged.
            EXPECT_EQ(slot, -1);
            EXPECT_EQ(g_apSoundBuffer[0], nullptr);
            EXPECT_EQ(g_apSoundData[0], nullptr);
            EXPECT_EQ(FindFreeSoundSlot(), 0);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0], c.logLine);
        }
        ReleaseAllSounds();
    }
}

// A missing file also gives -1, but unlike a broken file it logs nothing.
TEST_F(SoundTest, MissingFileGivesNoSlotAndNoLogLine) {
    ASSERT_EQ(DirectSoundCreate(nullptr, &g_pDirectSound, nullptr), DS_OK);
    EXPECT_EQ(LoadWave((g_szCurrentDir + std::string("\\Sound\\Nothing.wav")).c_str()), -1);
    EXPECT_TRUE(LogLines().empty());
}

// ---------------------------------------------------------------------------------------------
// The 92 slots.

TEST_F(SoundTest, NameTableGivesEachSlotItsFile) {
    // A run of consecutive slots that share a name prefix, numbered upward from number.
    struct Group {
        int first, last;
        const char* prefix;  // null: silent slots
        int number;          // the number of the first file
    };
    // The runs are contiguous from 0 to 91. Slots 47-48, 55-59 and 69 are silent, and Fire
    // numbering picks up again at 05 in slot 49.
    const Group groups[] = {
        {0, 4, "System", 1},   {5, 9, "Wepson", 1},   {10, 13, "Hit", 1},  {14, 20, "War", 1},
        {21, 28, "Swd", 1},    {29, 30, "Ele", 1},    {31, 35, "Clg", 1},  {36, 39, "Tool", 1},
        {40, 44, "Ice", 1},    {45, 46, "Fire", 1},   {47, 48, nullptr, 0}, {49, 49, "Fire", 5},
        {50, 54, "Thunder", 1}, {55, 59, nullptr, 0}, {60, 64, "Wind", 1}, {65, 68, "Dark", 1},
        {69, 69, nullptr, 0},  {70, 74, "Event", 1},  {75, 91, "Bg", 1},
    };
    int covered = 0;
    for (const Group& g : groups) {
        for (int slot = g.first; slot <= g.last; ++slot, ++covered) {
            char expected[64] = "";
            // For example, slot 12 lies in the Hit run starting at slot 10, so it gets number 1 +
            // 12 - 10 = 3 and the name "Hit03.wav". Silent slots expect an empty name.
            if (g.prefix) snprintf(expected, sizeof expected, "%s%02d.wav", g.prefix, g.number + slot - g.first);
            EXPECT_STREQ(g_szSoundFile[slot], expected) << "slot " << slot;
        }
    }
    // Every slot is counted once, so the runs must add up to all SOUND_SLOTS entries.
    EXPECT_EQ(covered, SOUND_SLOTS);
}

// Five files are written. Hit01 is refused as compressed, Fire05 falls in slot 49, and Bg17 falls
// in slot 75 + 16 = 91.
TEST_F(SoundTest, InitSoundPutsEverySoundInItsOwnSlotAndHoldsSilentPlaces) {
    const std::string click = wavefixtures::Ramp8(500, 1);
    const std::string stereo = wavefixtures::Sine16(300, 2, 500.0, 22050, 8000);
    const std::string fire = wavefixtures::Sine16(120, 1, 700.0, 22050, 8000);
    const std::string last = wavefixtures::Ramp8(77, 200);
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("System01.wav"), Pcm(1, 22050, 8, click)));
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("System02.wav"), Pcm(2, 22050, 16, stereo)));
    WaveShape compressed = Pcm(1, 22050, 8, click);
    compressed.formatTag = 0x55;
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("Hit01.wav"), compressed));
    WaveShape shortFormat = Pcm(1, 22050, 16, fire);
    shortFormat.fmtBytes = 16;
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("Fire05.wav"), shortFormat));
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("Bg17.wav"), Pcm(1, 22050, 8, last)));

    // InitSound still reports success although one file is refused.
    ASSERT_EQ(InitSound(nullptr), 1);

    const std::set<int> loaded = {0, 1, 49, 91};
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        // Every slot has a buffer. Missing, refused and silent-name slots all get a silent 8-bit
        // mono 22050 Hz buffer of SILENT_SOUND_BYTES and stay unloaded.
        ASSERT_NE(g_apSoundBuffer[slot], nullptr);
        if (loaded.count(slot)) {
            EXPECT_EQ(g_abSoundLoaded[slot], 1);
        } else {
            EXPECT_EQ(g_abSoundLoaded[slot], 0);
            EXPECT_EQ(g_apSoundData[slot], nullptr);
            EXPECT_EQ(g_adwSoundLength[slot], static_cast<DWORD>(SILENT_SOUND_BYTES));
            WAVEFORMATEX format = BufferFormat(slot);
            EXPECT_EQ(format.nChannels, 1);
            EXPECT_EQ(format.nSamplesPerSec, 22050u);
            EXPECT_EQ(format.wBitsPerSample, 8);
        }
    }
    // Each file in its own slot, after the refused one as before it.
    EXPECT_EQ(BufferBytes(0), click);
    EXPECT_EQ(BufferBytes(1), stereo);
    EXPECT_EQ(BufferBytes(49), fire);
    EXPECT_EQ(BufferBytes(91), last);
    // Only the refused file is logged; the missing ones are not.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Wave Bad #4"});
}

TEST_F(SoundTest, MissingSoundFolderLeavesEverySlotSilentWithoutLogLines) {
    ASSERT_EQ(InitSound(nullptr), 1);
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) EXPECT_EQ(g_abSoundLoaded[slot], 0) << slot;
    EXPECT_TRUE(LogLines().empty());
}

// This test makes slot 0's silent buffer fail and checks that the next loaded sound still goes to
// slot 1.
TEST_F(SoundTest, FailedSilentPlaceKeepsItsSlotSoLaterSoundsKeepTheirNumbers) {
    ASSERT_EQ(DirectSoundCreate(nullptr, &g_pDirectSound, nullptr), DS_OK);
    const std::string second = wavefixtures::Ramp8(90, 3);
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("System02.wav"), Pcm(1, 22050, 8, second)));

    // Slot 0's silent buffer cannot be made (no device at that moment).
    int silent = FindFreeSoundSlot();
    ASSERT_EQ(silent, 0);
    // The length is set first so the silent buffer has a size. The device is then cleared for just
    // this one call so that creating the buffer fails.
    g_adwSoundLength[0] = SILENT_SOUND_BYTES;
    IDirectSound* device = g_pDirectSound;
    g_pDirectSound = nullptr;
    CreateSilentSoundBuffer(0);
    // The device is put back so the LoadWave below can create its buffer.
    g_pDirectSound = device;
    EXPECT_EQ(g_apSoundBuffer[0], nullptr);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"DirectSound Alloc Sound Buffer Failed"});

    // The next sound still goes to slot 1, not into the empty slot 0.
    EXPECT_EQ(LoadWave((g_szCurrentDir + std::string("\\Sound\\System02.wav")).c_str()), 1);
    EXPECT_EQ(BufferBytes(1), second);
    // The loaded flag is set by hand, because PlaySoundEffect skips slots that are not flagged, as
    // the silent-slot cases below show.
    g_abSoundLoaded[1] = 1;
    PlaySoundEffect(0, 0);  // the empty slot plays nothing and does not fail
    PlaySoundEffect(1, 0);
    EXPECT_NE(Status(1) & DSBSTATUS_PLAYING, 0u);
}

TEST_F(SoundTest, WithoutDirectSoundEverySlotStaysUnloadedAndPlaysAreSkipped) {
    // The environment variable makes DirectSound creation fail during InitSound. It is removed
    // right away so later tests are not affected.
    setenv("BRIGHTMEADOW_AUDIO_FAIL", "1", 1);
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("System01.wav"), Pcm(1, 22050, 8, wavefixtures::Ramp8(50, 0))));
    int result = InitSound(nullptr);
    unsetenv("BRIGHTMEADOW_AUDIO_FAIL");
    // InitSound returns 0, creates no buffer, and logs one line. The play that follows is skipped
    // without a second line.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_pDirectSound, nullptr);
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        EXPECT_EQ(g_apSoundBuffer[slot], nullptr);
        EXPECT_EQ(g_abSoundLoaded[slot], 0);
    }
    PlaySoundEffect(0, 0);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"DirectSound Failed"});
}

// ---------------------------------------------------------------------------------------------
// Playing.

TEST_F(SoundTest, PlaySoundEffectFollowsTheOptionsTheSlotAndTheLoopFlag) {
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("System01.wav"), Pcm(1, 22050, 8, wavefixtures::Ramp8(400, 0))));
    ASSERT_EQ(InitSound(nullptr), 1);

    // Each case gives the two options, the slot and loop flag passed in, and whether the buffer
    // should then be playing and looping.
    struct PlayCase {
        const char* what;
        BOOL device, enabled;
        int slot, loop;
        bool plays, loops;
    };
    const PlayCase cases[] = {
        {"once", 1, 1, 0, 0, true, false},
        {"looping", 1, 1, 0, 1, true, true},
        {"loop flag other than 1 plays once", 1, 1, 0, 2, true, false},
        {"sound option off", 1, 0, 0, 1, false, false},
        {"no sound device", 0, 1, 0, 1, false, false},
        {"silent slot 47", 1, 1, 47, 0, false, false},
        {"silent slot 69", 1, 1, 69, 1, false, false},
        {"slot below the table", 1, 1, -1, 0, false, false},
        {"slot past the table", 1, 1, 92, 0, false, false},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All buffers are stopped before each case, so the status read afterwards comes only from
        // this play.
        for (int slot = 0; slot < SOUND_SLOTS; ++slot) g_apSoundBuffer[slot]->Stop();
        g_bSoundDevice = c.device;
        g_bEnableSound = c.enabled;
        PlaySoundEffect(c.slot, c.loop);
        // Slots outside 0..91 have no buffer to ask, so they count as not playing.
        DWORD status = c.slot >= 0 && c.slot < SOUND_SLOTS ? Status(c.slot) : 0;
        EXPECT_EQ((status & DSBSTATUS_PLAYING) != 0, c.plays);
        EXPECT_EQ((status & DSBSTATUS_LOOPING) != 0, c.loops);
        // No other slot may start. Slot 0 is left out because it is the one most cases play.
        for (int slot = 1; slot < SOUND_SLOTS; ++slot) EXPECT_EQ(Status(slot), 0u) << slot;
        // Switching the option off never unloads anything.
        EXPECT_EQ(g_abSoundLoaded[0], 1);
    }
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(SoundTest, PlayingAgainRestartsFromTheBeginningAtTheStoredVolume) {
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("System01.wav"), Pcm(1, 44100, 8, wavefixtures::Ramp8(4000, 0))));
    ASSERT_EQ(InitSound(nullptr), 1);

    // Each volume is stored first, then checked to reach the buffer on the next play.
    for (int volume : {0, -4080, -2040}) {
        SCOPED_TRACE(volume);
        SetSoundVolume(volume);
        PlaySoundEffect(0, 0);
        // After 1000 mixed frames the cursor sits at byte 1000. Playing again must rewind it to 0
        // rather than carry on.
        Mix(1000);
        DWORD position = 0;
        g_apSoundBuffer[0]->GetCurrentPosition(&position, nullptr);
        EXPECT_EQ(position, 1000u);
        PlaySoundEffect(0, 0);
        g_apSoundBuffer[0]->GetCurrentPosition(&position, nullptr);
        EXPECT_EQ(position, 0u);
        LONG level = 1;
        g_apSoundBuffer[0]->GetVolume(&level);
        EXPECT_EQ(level, volume);
    }

    // The slider's two ends: full level, and -4080 very quiet but not silent.
    std::vector<float> out(2);
    SetSoundVolume(0);
    PlaySoundEffect(0, 0);
    // In both runs the sample read is the one at frame 200 of the same ramp, so the ratio between
    // the two outputs depends only on the volume.
    Mix(200);
    dsound::MixForTesting(out.data(), 1);
    float full = out[0];
    SetSoundVolume(-4080);
    PlaySoundEffect(0, 0);
    Mix(200);
    dsound::MixForTesting(out.data(), 1);
    EXPECT_GT(out[0], 0.0f);
    // DirectSound volume is in hundredths of a decibel, so -4080 is -40.8 dB, and 10^(-40.8/20) ≈
    // 0.00912.
    EXPECT_NEAR(out[0] / full, 0.00912f, 0.0005f);
}

TEST_F(SoundTest, ReleaseAllSoundsEmptiesEverySlot) {
    ASSERT_TRUE(wavefixtures::WriteWave(SoundPath("System01.wav"), Pcm(1, 22050, 8, wavefixtures::Ramp8(50, 0))));
    ASSERT_EQ(InitSound(nullptr), 1);
    PlaySoundEffect(0, 1);
    // Release succeeds even while a buffer is looping, and it clears the device, every buffer,
    // every data copy and every loaded flag.
    EXPECT_EQ(ReleaseAllSounds(), 1);
    EXPECT_EQ(g_pDirectSound, nullptr);
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        EXPECT_EQ(g_apSoundBuffer[slot], nullptr);
        EXPECT_EQ(g_apSoundData[slot], nullptr);
        EXPECT_EQ(g_abSoundLoaded[slot], 0);
    }
    // A play after release finds no buffer and is skipped without logging.
    PlaySoundEffect(0, 0);
    EXPECT_TRUE(LogLines().empty());
    // A second start finds every slot free again.
    ASSERT_EQ(InitSound(nullptr), 1);
    EXPECT_EQ(g_abSoundLoaded[0], 1);
}

TEST_F(SoundTest, SampleSoundsLoadIntoTheirSlots) {
    // The sample folder's sounds and tune, as the whole folder has them: the sound start reads
    // nothing but the Sound folder, the tune comes from BGM.
    ASSERT_TRUE(sampledata::WriteSampleSounds(workDir()));
    ASSERT_EQ(InitSound(nullptr), 1);
    std::set<int> sampled;
    // Every sample sound must sit in the slot the name table gives its file, loaded as 16-bit
    // audio at the sample rate.
    for (int i = 0; i < sampledata::kSampleSoundCount; ++i) {
        const sampledata::SampleSound& sound = sampledata::kSampleSounds[i];
        SCOPED_TRACE(sound.name);
        sampled.insert(sound.slot);
        EXPECT_STREQ(g_szSoundFile[sound.slot], sound.name);
        EXPECT_EQ(g_abSoundLoaded[sound.slot], 1);
        WAVEFORMATEX format = BufferFormat(sound.slot);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nSamplesPerSec, sampledata::kSampleSoundRate);
        EXPECT_GT(g_adwSoundLength[sound.slot], 0u);
    }
    // Slot 0 must be one of the sampled slots.
    EXPECT_TRUE(sampled.count(0));  // the interface click
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) {
        if (!sampled.count(slot)) {
            EXPECT_EQ(g_abSoundLoaded[slot], 0) << slot;
        }
    }
    EXPECT_TRUE(LogLines().empty());
    // The title tune the demo encodes as the title music.
    EXPECT_STREQ(g_szBgmFile[0], sampledata::kTitleMusicFile);
    // The device is released and recreated so the tune can be loaded on its own, into slot 0, the
    // first free slot.
    ReleaseAllSounds();
    ASSERT_EQ(DirectSoundCreate(nullptr, &g_pDirectSound, nullptr), DS_OK);
    EXPECT_EQ(LoadWave((g_szCurrentDir + std::string("\\BGM\\") + sampledata::kTitleTuneSource).c_str()), 0);
    // The length in bytes must exceed twice the sample rate.
    EXPECT_GT(g_adwSoundLength[0], 2u * sampledata::kSampleSoundRate);  // a few seconds long
}

// ---------------------------------------------------------------------------------------------
// Music.

// A decoded file of constant samples at the output rate, counting how it is opened and sought.
struct StreamLog {
    std::vector<std::string> opened;
    std::vector<int64_t> seeks;
};

// Produces 0.5 for each of m_frames mono frames at the mixer's output rate, then nothing more.
// Seek moves the position to any frame without checking it, logs the frame and always succeeds.
class ConstantStream : public dsound::StreamSource {
public:
    ConstantStream(int64_t frames, StreamLog* log) : m_frames(frames), m_log(log) {}
    int Rate() const override { return dsound::kOutputRate; }
    int Channels() const override { return 1; }
    int Read(float* out, int count) override {
        int n = 0;
        while (n < count && m_position < m_frames) out[n++] = 0.5f, ++m_position;
        return n;
    }
    bool Seek(int64_t frame) override {
        m_log->seeks.push_back(frame);
        m_position = frame;
        return true;
    }
    int64_t Length() override { return m_frames; }

private:
    int64_t m_frames;
    int64_t m_position = 0;
    StreamLog* m_log;
};

// Mixing 600 frames twice runs past these 1000 frames.
const int kStreamFrames = 1000;

class BgmTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // A window class name can be registered only once per process, so later tests reuse it.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "BgmTestWindow";
            ASSERT_NE(RegisterClassA(&wc), 0);
            registered = true;
        }
        // A window without WS_VISIBLE stands in as the main window, so the player's messages are
        // posted to it.
        m_window = CreateWindowExA(0, "BgmTestWindow", "music", WS_CAPTION, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        ASSERT_NE(m_window, nullptr);
        m_mainWindow = g_hMainWnd;
        g_hMainWnd = m_window;
        m_musicDevice = g_bMusicDevice;
        m_enableMusic = g_bEnableMusic;
        m_musicVolume = g_iMusicVolume;
        m_currentBgm = g_iCurrentBgm;
        g_bMusicDevice = 1;
        g_bEnableMusic = 1;
        g_iMusicVolume = 0;
        // -1 means no music is current.
        g_iCurrentBgm = -1;
        StreamLog* log = &m_log;
        // The stream opener is replaced so no file is read. Each open logs its path and returns a
        // new ConstantStream that shares the same log.
        dsound::SetStreamSourceOpenerForTesting([log](const std::string& path, HRESULT* result) {
            log->opened.push_back(path);
            *result = S_OK;
            return std::unique_ptr<dsound::StreamSource>(new ConstantStream(kStreamFrames, log));
        });
        // The player is created only after the opener and main window are in place.
        ASSERT_EQ(CreateBgmPlayer(), 1);
        ASSERT_NE(g_pBgmPlayer, nullptr);
        // Messages left over from creating the window are cleared, so MusicEventPosted sees only
        // what the player posts.
        DrainMessages();
    }

    void TearDown() override {
        // The player is deleted before the real opener is restored, and any messages it posted are
        // cleared before the window is destroyed.
        DeleteBgmPlayer();
        dsound::SetStreamSourceOpenerForTesting(nullptr);
        DrainMessages();
        if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
        g_hMainWnd = m_mainWindow;
        g_bMusicDevice = m_musicDevice;
        g_bEnableMusic = m_enableMusic;
        g_iMusicVolume = m_musicVolume;
        g_iCurrentBgm = m_currentBgm;
        SoundTest::TearDown();
    }

    static void DrainMessages() {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
    }

    // Removes at most one WM_USER + 4 message and leaves all other messages queued.
    static bool MusicEventPosted() {
        MSG msg;
        return PeekMessageA(&msg, NULL, WM_USER + 4, WM_USER + 4, PM_REMOVE) != 0;
    }

    // The file names the player has opened, in order.
    std::vector<std::string> OpenedFiles() const {
        std::vector<std::string> names;
        for (const std::string& path : m_log.opened) {
            size_t slash = path.find_last_of('/');
            names.push_back(slash == std::string::npos ? path : path.substr(slash + 1));
        }
        return names;
    }

    StreamLog m_log;
    HWND m_window = nullptr;

private:
    HWND m_mainWindow = nullptr;
    BOOL m_musicDevice = 1;
    BOOL m_enableMusic = 1;
    int m_musicVolume = 0;
    int m_currentBgm = -1;
};

TEST_F(BgmTest, MusicTableSharesFilesBetweenNumbersAndEndsAt81) {
    EXPECT_STREQ(g_szBgmFile[0], "00.mp3");
    EXPECT_STREQ(g_szBgmFile[77], "00.mp3");
    EXPECT_STREQ(g_szBgmFile[2], "35.mp3");
    EXPECT_STREQ(g_szBgmFile[4], "35.mp3");
    EXPECT_STREQ(g_szBgmFile[5], "05.mp3");
    EXPECT_STREQ(g_szBgmFile[12], "36.mp3");
    EXPECT_STREQ(g_szBgmFile[18], "17.mp3");
    for (int n : {25, 26, 59, 71, 76, 81}) EXPECT_STREQ(g_szBgmFile[n], "38.mp3") << n;
    // Every number from 82 up to BGM_COUNT has an empty name.
    for (int n = 82; n < BGM_COUNT; ++n) EXPECT_STREQ(g_szBgmFile[n], "") << n;
}

// Each case starts stopped and with no current number, then plays its numbers in order and checks
// what was opened.
TEST_F(BgmTest, PlayBgmBuildsAGraphOnlyForANewNumber) {
    struct Case {
        const char* what;
        std::vector<int> numbers;
        std::vector<std::string> opened;
        int current;
        bool graph;
    };
    const Case cases[] = {
        {"the same number twice", {5, 5}, {"05.mp3"}, 5, true},
        {"stopped between", {5, -1, 5}, {"05.mp3", "05.mp3"}, 5, true},
        {"stopped", {5, -1}, {"05.mp3"}, -1, false},
        {"maps 3 and 4 have files of their own", {4, 5}, {"35.mp3", "05.mp3"}, 5, true},
        {"maps 1 and 3 share a file and still rebuild", {2, 4}, {"35.mp3", "35.mp3"}, 4, true},
        {"an empty number plays nothing", {3, 100}, {"03.mp3"}, 3, true},
        {"numbers outside the table", {-2, 128, 1000}, {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayBgm(-1);
        g_iCurrentBgm = -1;
        m_log.opened.clear();
        for (int n : c.numbers) PlayBgm(n);
        EXPECT_EQ(OpenedFiles(), c.opened);
        EXPECT_EQ(g_iCurrentBgm, c.current);
        EXPECT_EQ(g_pBgmPlayer->m_pGraph != nullptr, c.graph);
    }
    // The file comes from the working directory's BGM folder.
    PlayBgm(-1);
    PlayBgm(1);
    ASSERT_EQ(m_log.opened.size(), 1u);
    // The path is the work directory followed by /BGM/ and the file name.
    EXPECT_EQ(m_log.opened[0], workDir() + "/BGM/01.mp3");
}

// With music off, a stop only resets the current number to -1 and keeps the graph playing, and a
// new number neither starts nor is remembered.
TEST_F(BgmTest, WithMusicOffNothingStartsAndAStopOnlyForgetsTheNumber) {
    struct Case {
        const char* what;
        BOOL device, enabled;
    };
    const Case cases[] = {{"music option off", 1, 0}, {"no music device", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_bMusicDevice = 1;
        g_bEnableMusic = 1;
        PlayBgm(-1);
        PlayBgm(7);
        ASSERT_NE(g_pBgmPlayer->m_pGraph, nullptr);
        m_log.opened.clear();

        g_bMusicDevice = c.device;
        g_bEnableMusic = c.enabled;
        PlayBgm(-1);
        EXPECT_EQ(g_iCurrentBgm, -1);
        EXPECT_NE(g_pBgmPlayer->m_pGraph, nullptr);  // the graph plays on
        PlayBgm(8);
        EXPECT_EQ(g_iCurrentBgm, -1);
        EXPECT_TRUE(m_log.opened.empty());
    }
}

// The stored music volume is applied when a graph is built. SetVolume passes a new level to a live
// graph; without a graph it is only stored.
TEST_F(BgmTest, MusicVolumeReachesTheGraph) {
    g_iMusicVolume = -2040;
    PlayBgm(5);
    LONG level = 1;
    ASSERT_NE(g_pBgmPlayer->m_pAudio, nullptr);
    g_pBgmPlayer->m_pAudio->get_Volume(&level);
    EXPECT_EQ(level, -2040);
    EXPECT_EQ(g_pBgmPlayer->GetVolume(), -2040);
    g_pBgmPlayer->SetVolume(-4080);
    g_pBgmPlayer->m_pAudio->get_Volume(&level);
    EXPECT_EQ(level, -4080);
    // Without a graph the volume is only kept.
    PlayBgm(-1);
    g_pBgmPlayer->SetVolume(-100);
    EXPECT_EQ(g_pBgmPlayer->GetVolume(), -100);
}

TEST_F(BgmTest, EndOfTheFilePostsTheMessageAndThePlayerStartsItAgain) {
    PlayBgm(0);
    ASSERT_NE(g_pBgmPlayer->m_pGraph, nullptr);
    // The player posts WM_USER + 4 to the main window when its file ends.
    EXPECT_EQ(g_pBgmPlayer->m_uNotifyMessage, static_cast<UINT>(WM_USER + 4));
    std::vector<float> out(2 * 600);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The first 600 frames stay inside the 1000-frame file, so the output is 0.5 and nothing
        // is posted yet.
        dsound::MixForTesting(out.data(), 600);
        EXPECT_NEAR(out[0], 0.5f, 1e-4f);
        EXPECT_FALSE(MusicEventPosted());
        dsound::MixForTesting(out.data(), 600);  // runs past the 1000 frames of the file
        ASSERT_TRUE(MusicEventPosted());
        dsound::MixForTesting(out.data(), 600);
        // The stream has run out, so the mixer outputs silence until it is rewound.
        EXPECT_EQ(out[0], 0.0f);  // silent at the end until rewound

        m_log.seeks.clear();
        // The window procedure hands the message to the player, which seeks back to 0.
        EXPECT_EQ(WndProc(m_window, WM_USER + 4, 0, 0), 0);
        EXPECT_EQ(m_log.seeks, std::vector<int64_t>{0});
    }
    // After two rounds of looping the same stream plays again.
    dsound::MixForTesting(out.data(), 10);
    EXPECT_NEAR(out[0], 0.5f, 1e-4f);
    EXPECT_EQ(m_log.opened.size(), 1u);

    // A late message after the music has stopped changes nothing.
    PlayBgm(-1);
    EXPECT_EQ(WndProc(m_window, WM_USER + 4, 0, 0), 0);
    EXPECT_EQ(g_pBgmPlayer->m_pGraph, nullptr);
}

}  // namespace
