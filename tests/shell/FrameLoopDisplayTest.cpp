// The real client left alone after a normal start, watched the way a player sees it: the
// window's pixels read from the X server. It must go through both logos to the world-group list
// in the frames the logos take, and the login sparks must keep changing the picture there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/TestEnv.h"
#include "tests/support/XScreen.h"
#include "tools/sampledata/SampleFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

const int kWidth = 800;
const int kHeight = 600;
// Each logo stays 121 frames, the list's fade-in takes 51 more, at 62.5 frames a second.
const double kFrameSeconds = 1.0 / 62.5;
const double kLogosAndFadeSeconds = (2 * 121 + 51) * kFrameSeconds;
// Room for the scheduler of a shared, sanitised test machine on top of that.
const double kSlackSeconds = 1.5;
// The sparks move every frame; a picture that stays the same this long has stopped.
const double kLongestStillSeconds = 0.5;

// The list's last fade steps and first sparks settle within this; the liveliness of the sparks
// is compared after it, on watches long enough to have thirds of a few seconds.
const double kSettleSeconds = 2.0;
const double kLivelyWatchSeconds = 10.0;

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

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What one start showed.
struct StartRecord {
    bool window = false;
    bool firstLogo = false;
    bool secondLogo = false;
    bool list = false;
    double logosToList = 0.0;  // from the first logo fully shown to the list fully shown
    double watched = 0.0;
    double longestStill = 0.0;
    int changes = 0;
    // The pixels each new picture changed, summed over the first and the last third of the watch
    // after the settling time.
    long earlyPixels = 0, latePixels = 0;
    int earlyChanges = 0, lateChanges = 0;
    std::string errors;
};

class FrameLoopDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_data = new testenv::TempDir();
        ASSERT_TRUE(sampledata::WriteSampleData(s_data->path()));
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
    // watches it until it has been on the list for watchSeconds.
    StartRecord StartAndWatch(double watchSeconds) {
        StartRecord run;
        testenv::TempDir config, runtime;
        WriteScreenSize(config.path());
        chmod(runtime.path().c_str(), 0700);
        std::map<std::string, std::string> env = {
            {"XDG_CONFIG_HOME", config.path()},   {"XDG_RUNTIME_DIR", runtime.path()},
            {"BRIGHTMEADOW_SHELL_OPEN", "none"}, {"BRIGHTMEADOW_NO_MESSAGEBOX", "1"},
            {"BRIGHTMEADOW_DEVICE", "gl"},        {"SDL_VIDEODRIVER", "x11"},
        };
        // Leaks are the end-to-end tests' business (the GL driver leaves two blocks behind at
        // exit); here every line on standard error counts.
        env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0";
        testenv::ChildProcess client(BM_CLIENT_PATH, {"/patchover"}, s_data->path(), env);
        if (!client.started()) return run;

        // Start-up is not paced by frames; it only has to end.
        unsigned long window = 0;
        const Clock::time_point startEnd = Clock::now() + std::chrono::seconds(30);
        while (!(window = m_screen.FindWindow(client.pid(), kWidth, kHeight)) && Clock::now() < startEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.window = window != 0;
        if (window) Watch(window, watchSeconds, &run);

        // Closing the window goes through the quitting state.
        client.Signal(SIGTERM);
        testenv::ProcessResult result = client.Wait(20000);
        run.errors = result.errors;
        return run;
    }

    void Watch(unsigned long window, double watchSeconds, StartRecord* run) {
        xscreen::Picture picture, last;
        Clock::time_point firstLogoAt{}, listAt{}, lastChange{};
        const Clock::time_point logosEnd = Clock::now() + std::chrono::seconds(20);
        // The logos, then the list fully faded in.
        while (Clock::now() < logosEnd) {
            if (!m_screen.Grab(window, &picture)) return;
            const uint32_t probe = picture.At(kProbeX, kProbeY);
            if (!run->firstLogo && Near(probe, kFirstLogo)) {
                run->firstLogo = true;
                firstLogoAt = Clock::now();
            }
            if (run->firstLogo && Near(probe, kSecondLogo)) run->secondLogo = true;
            if (run->secondLogo && Near(probe, kListSky)) {
                run->list = true;
                listAt = Clock::now();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        if (!run->list) return;
        run->logosToList = Seconds(listAt - firstLogoAt);

        // On the list: every grab is compared with the one before.
        last = picture;
        lastChange = listAt;
        const Clock::time_point watchEnd = listAt + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(watchSeconds));
        while (Clock::now() < watchEnd) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            if (!m_screen.Grab(window, &picture)) break;
            const Clock::time_point now = Clock::now();
            if (picture == last) {
                if (Seconds(now - lastChange) > run->longestStill) run->longestStill = Seconds(now - lastChange);
            } else {
                const long changed = ChangedPixels(picture, last);
                const double into = Seconds(now - listAt) - kSettleSeconds;
                const double third = (watchSeconds - kSettleSeconds) / 3;
                if (into >= 0.0 && into < third) {
                    run->earlyPixels += changed;
                    ++run->earlyChanges;
                } else if (into > 2 * third) {
                    run->latePixels += changed;
                    ++run->lateChanges;
                }
                ++run->changes;
                lastChange = now;
                last = picture;
            }
        }
        run->watched = Seconds(Clock::now() - listAt);
    }

    static long ChangedPixels(const xscreen::Picture& a, const xscreen::Picture& b) {
        if (a.pixels.size() != b.pixels.size()) return static_cast<long>(a.pixels.size());
        long n = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
        return n;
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
        std::printf("[ start %2d ] logos to list %.2f s, on the list %.1f s, %d new pictures, longest still %.2f s\n",
                    index, run.logosToList, run.watched, run.changes, run.longestStill);
        ASSERT_TRUE(run.window) << "no " << kWidth << " x " << kHeight << " client window";
        EXPECT_TRUE(run.firstLogo) << "the first logo was never fully shown";
        EXPECT_TRUE(run.secondLogo) << "the second logo was never fully shown";
        ASSERT_TRUE(run.list) << "the world-group list was never fully shown";
        EXPECT_LE(run.logosToList, kLogosAndFadeSeconds + kSlackSeconds);
        EXPECT_GE(run.watched, watchSeconds);
        EXPECT_LT(run.longestStill, kLongestStillSeconds) << "the picture stood still";
        EXPECT_GE(run.changes, static_cast<int>(watchSeconds * 5)) << "too few new pictures";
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
