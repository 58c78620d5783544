// The real client left alone after a normal start, watched the way a player sees it: the
// window's pixels read from the X server. It must go through both logos to the world-group list
// in the frames the logos take, and the login sparks must keep changing the picture there, each
// judged against the pictures the client says it has shown.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/TestEnv.h"
#include "tests/support/XScreen.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;
// The client's own pace: its frame timer ticks at 62.5 frames a second, one picture a frame.
// Everything the watch judges is counted in the pictures the client has shown (it writes their
// number to a file of the test's), so a client slowed by a busy machine is judged by what it
// did, not by the clock.
const double kFramesPerSecond = 62.5;
// Each logo stays 121 frames, the list's fade-in takes 51 more.
const long kLogosAndFadeFrames = 2 * 121 + 51;
// The sparks move every frame; a picture that stays the same for this many frames has stopped
// (half a second at the client's pace).
const long kLongestStillFrames = 31;
// Grabs are at least this many pictures apart, so each one is of a picture not grabbed before.
const long kFramesBetweenGrabs = 2;

// The list's last fade steps and first sparks settle within this; the liveliness of the sparks
// is compared after it, on watches long enough to have thirds of a few seconds.
const double kSettleSeconds = 2.0;
const double kLivelyWatchSeconds = 10.0;

// Only a client that has stopped altogether takes this long (the give-up times of the waits).
const auto kStartGiveUp = std::chrono::seconds(120);
const auto kLogosGiveUp = std::chrono::seconds(180);
const auto kNextPictureGiveUp = std::chrono::seconds(30);

// The colour of a point near the top edge on each screen, fully faded in (clear of the cursor).
const uint32_t kFirstLogo = 0x101828;
const uint32_t kSecondLogo = 0x0C2A30;
const uint32_t kListSky = 0x20407A;
const int kProbeX = 150;
const int kProbeY = 10;

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -8 || d > 8) return false;
    }
    return true;
}

long Frames(double seconds) { return static_cast<long>(seconds * kFramesPerSecond + 0.5); }

// What one start showed, in pictures the client presented.
struct StartRecord {
    bool window = false;
    bool firstLogo = false;
    bool secondLogo = false;
    bool list = false;
    // At least this many pictures lay between the first logo fully shown and the list fully
    // shown (what the grabs bracket).
    long logosToList = 0;
    long watched = 0;       // pictures shown while the list was watched
    long longestStill = 0;  // the most pictures known to have been alike
    int grabs = 0;
    int changes = 0;
    // The pixels each new picture changed, summed over the first and the last third of the watch
    // after the settling time.
    long earlyPixels = 0, latePixels = 0;
    int earlyChanges = 0, lateChanges = 0;
    std::string errors;
};

// One reading of the window with the client's picture count just before and just after it:
// the picture read is one of those numbered from `before` to `after` + 1 (the count is written
// just after its picture reaches the server).
struct Reading {
    long before = -1;
    long after = -1;
};

class FrameLoopDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_data = new testenv::TempDir();
        ASSERT_TRUE(testenv::CopySampleData(s_data->path()));
    }
    static void TearDownTestSuite() {
        delete s_data;
        s_data = nullptr;
    }

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display";
        ASSERT_TRUE(m_screen.open());
        // The client is to pick its own sound driver: nothing is set for it.
        const char* audio = std::getenv("SDL_AUDIODRIVER");
        if (audio) m_audio = audio;
        unsetenv("SDL_AUDIODRIVER");
    }

    void TearDown() override {
        if (!m_audio.empty()) setenv("SDL_AUDIODRIVER", m_audio.c_str(), 1);
    }

    // Starts the client at 800 x 600 (where the sparks are drawn) with a store of its own, and
    // watches it until it has shown the list for watchSeconds of its own frames.
    StartRecord StartAndWatch(double watchSeconds) {
        StartRecord run;
        testenv::TempDir config, runtime, counts;
        WriteScreenSize(config.path());
        chmod(runtime.path().c_str(), 0700);
        m_countPath = counts.path() + "/presented";
        std::map<std::string, std::string> env = {
            {"XDG_CONFIG_HOME", config.path()},   {"XDG_RUNTIME_DIR", runtime.path()},
            {"BRIGHTMEADOW_SHELL_OPEN", "none"}, {"BRIGHTMEADOW_NO_MESSAGEBOX", "1"},
            {"BRIGHTMEADOW_DEVICE", "gl"},        {"SDL_VIDEODRIVER", "x11"},
            {"BRIGHTMEADOW_PRESENT_COUNT", m_countPath},
        };
        // Leaks are the end-to-end tests' business (the GL driver leaves two blocks behind at
        // exit); here every line on standard error counts.
        env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0";
        testenv::ChildProcess client(BM_CLIENT_PATH, {"/patchover"}, s_data->path(), env);
        if (!client.started()) return run;

        // Start-up is not paced by frames; it only has to end.
        unsigned long window = 0;
        const Clock::time_point startEnd = Clock::now() + kStartGiveUp;
        while (!(window = m_screen.FindWindow(client.pid(), kWidth, kHeight)) && Clock::now() < startEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.window = window != 0;
        if (window) Watch(window, watchSeconds, &run);

        // Closing the window goes through the quitting state.
        client.Signal(SIGTERM);
        testenv::ProcessResult result = client.Wait(60000);
        run.errors = result.errors;
        return run;
    }

    // The number of pictures the client has shown; -1 before its first.
    long Presented() const {
        const std::string text = testenv::ReadFile(m_countPath);
        return text.empty() ? -1 : std::atol(text.c_str());
    }

    // Waits until the client has shown at least `count` pictures, then reads the window.
    bool GrabAfter(unsigned long window, long count, xscreen::Picture* picture, Reading* reading) {
        const Clock::time_point giveUp = Clock::now() + kNextPictureGiveUp;
        while (Presented() < count) {
            if (Clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        reading->before = Presented();
        if (!m_screen.Grab(window, picture)) return false;
        reading->after = Presented();
        return true;
    }

    void Watch(unsigned long window, double watchSeconds, StartRecord* run) {
        xscreen::Picture picture, last;
        Reading now, firstLogoAt, notListAt, listAt, lastChangeAt;
        const Clock::time_point logosEnd = Clock::now() + kLogosGiveUp;
        // The logos, then the list fully faded in.
        while (Clock::now() < logosEnd) {
            if (!GrabAfter(window, now.after + 1, &picture, &now)) return;
            const uint32_t probe = picture.At(kProbeX, kProbeY);
            if (!run->firstLogo && Near(probe, kFirstLogo)) {
                run->firstLogo = true;
                firstLogoAt = now;
            }
            if (run->firstLogo && Near(probe, kSecondLogo)) run->secondLogo = true;
            if (run->secondLogo && Near(probe, kListSky)) {
                run->list = true;
                listAt = now;
                break;
            }
            notListAt = now;
        }
        if (!run->list) return;
        // The first logo was fully shown by picture firstLogoAt.after + 1 and the list was not
        // yet by picture notListAt.before: the pictures between are fewer than were shown.
        run->logosToList = notListAt.before - firstLogoAt.after;

        // On the list: every grab is compared with the one before.
        last = picture;
        lastChangeAt = listAt;
        const long watchFrames = Frames(watchSeconds);
        const long settleFrames = Frames(kSettleSeconds);
        const long third = (watchFrames - settleFrames) / 3;
        while (now.before - listAt.after < watchFrames) {
            if (!GrabAfter(window, now.after + kFramesBetweenGrabs, &picture, &now)) break;
            ++run->grabs;
            if (picture == last) {
                // Alike from a picture no later than lastChangeAt.after + 1 to one no earlier
                // than now.before.
                run->longestStill = std::max(run->longestStill, now.before - lastChangeAt.after - 1);
            } else {
                const long changed = ChangedPixels(picture, last);
                const long into = now.before - listAt.after - settleFrames;
                if (into >= 0 && into < third) {
                    run->earlyPixels += changed;
                    ++run->earlyChanges;
                } else if (into > 2 * third) {
                    run->latePixels += changed;
                    ++run->lateChanges;
                }
                ++run->changes;
                lastChangeAt = now;
                last = picture;
            }
        }
        run->watched = now.before - listAt.after;
    }

    static long ChangedPixels(const xscreen::Picture& a, const xscreen::Picture& b) {
        if (a.pixels.size() != b.pixels.size()) return static_cast<long>(a.pixels.size());
        return xscreen::CountDifferent(a, b, 0, 0, a.width, a.height);
    }

    static void WriteScreenSize(const std::string& configHome) {
        const std::string folder = configHome + "/brightmeadow";
        mkdir(folder.c_str(), 0700);
        FILE* f = std::fopen((folder + "/HKEY_CURRENT_USER.reg").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "[Software\\Orba\\Brightmeadow]\n\"ScreenWidth\"=dword:%08x\n\"ScreenHeight\"=dword:%08x\n",
                     kWidth, kHeight);
        std::fclose(f);
    }

    static void ExpectRun(const StartRecord& run, double watchSeconds, int index) {
        SCOPED_TRACE("start " + std::to_string(index));
        std::printf("[ start %2d ] logos to list %ld pictures, on the list %ld pictures, %d grabs, %d new pictures, "
                    "longest still %ld pictures\n",
                    index, run.logosToList, run.watched, run.grabs, run.changes, run.longestStill);
        ASSERT_TRUE(run.window) << "no " << kWidth << " x " << kHeight << " client window";
        EXPECT_TRUE(run.firstLogo) << "the first logo was never fully shown";
        EXPECT_TRUE(run.secondLogo) << "the second logo was never fully shown";
        ASSERT_TRUE(run.list) << "the world-group list was never fully shown";
        EXPECT_LE(run.logosToList, kLogosAndFadeFrames);
        EXPECT_GE(run.watched, Frames(watchSeconds)) << "the client stopped showing new pictures";
        EXPECT_LT(run.longestStill, kLongestStillFrames) << "the picture stood still";
        // Grabs come every few pictures at most, however slow the machine: nearly every one sees
        // the sparks moved.
        EXPECT_GE(run.changes, run.grabs * 9 / 10) << "too few new pictures";
        EXPECT_GE(run.grabs, 1);
        // The sparks stay as lively as they started: a picture drawn over the last one keeps
        // old sparks as trails and in the depth buffer, and fewer and fewer pixels change.
        if (watchSeconds >= kLivelyWatchSeconds) {
            ASSERT_GT(run.earlyChanges, 0);
            ASSERT_GT(run.lateChanges, 0);
            const double early = static_cast<double>(run.earlyPixels) / run.earlyChanges;
            const double late = static_cast<double>(run.latePixels) / run.lateChanges;
            std::printf("[ start %2d ] pixels changed per new picture: %.0f at first, %.0f at last\n", index, early,
                        late);
            EXPECT_GT(late, early / 2) << "the sparks fade from the picture";
        }
        // Without a sound device nothing is complained about.
        EXPECT_EQ(run.errors, "");
    }

    static testenv::TempDir* s_data;
    xscreen::Screen m_screen;
    std::string m_audio;
    std::string m_countPath;
};

testenv::TempDir* FrameLoopDisplayTest::s_data = nullptr;

TEST_F(FrameLoopDisplayTest, OneStartKeepsDrawingTheListForHalfAMinute) {
    const double watch = 30.0;
    ExpectRun(StartAndWatch(watch), watch, 0);
}

TEST_F(FrameLoopDisplayTest, TwentyStartsEachKeepDrawingTheList) {
    const double watch = 2.0;
    for (int i = 1; i <= 20; ++i) {
        ExpectRun(StartAndWatch(watch), watch, i);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
