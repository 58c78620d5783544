// The play frame: the time step and counters driven by a clock the test sets, the camera's coast
// and tilt easing, the order of the world's pipeline and the list requests sent at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "platform/win32/TestHooks.h"
#include "shell/PlayFrame.h"
#include "ui/PreGame.h"
#include "world/CameraControl.h"

namespace {

// One frame of a case: the milliseconds the clock moves, then the steps and carried fraction it
// must leave. The cases fit a step of a sixtieth of a second, since 100 ms gives six.
struct Step {
    DWORD elapsedMs;
    int steps;
    float carry;  // after the frame
};

struct TimeStepCase {
    const char* name;
    float carryBefore;
    std::vector<Step> frames;
};

class PlayFrameTimeStepTest : public ::testing::TestWithParam<TimeStepCase> {};

TEST_P(PlayFrameTimeStepTest, StepsAndCarryFollowTheClock) {
    const TimeStepCase& c = GetParam();
    // Near the top of the millisecond clock, so that every case also crosses its wrap.
    DWORD now = 0xFFFFFF00u;
    StartTimeStep(now);
    // Set after StartTimeStep so the case, not the start, decides the carry the first frame sees;
    // each later frame sees what the one before left.
    g_fFrameStepCarry = c.carryBefore;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // DWORD addition wraps modulo 2^32, so the elapsed time stays the case's value across the
        // wrap; adding 0xFFFFFFFF is the clock moving back by one millisecond.
        now += c.frames[i].elapsedMs;
        AdvanceTimeStep(now);
        EXPECT_EQ(g_fFrameElapsedMs, static_cast<float>(c.frames[i].elapsedMs));
        EXPECT_EQ(g_iFrameSteps, c.frames[i].steps);
        EXPECT_EQ(g_fFrameSteps, static_cast<float>(c.frames[i].steps));
        EXPECT_NEAR(g_fFrameStepCarry, c.frames[i].carry, 1e-4f);
        EXPECT_EQ(g_dwLastFrameTime, now);
    }
}

// Traced: 40 ms is 2.4 steps, so two run and 0.4 is carried; 50 ms plus a 0.9 carry is 3.9, so
// three run and 0.9 stays. Frames of 16 or 0 ms run one step and keep the carry, while a 20 ms
// frame runs one and leaves none. A stall runs MAX_FRAME_STEPS and zeroes the carry.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlayFrameTimeStepTest,
    testing::Values(TimeStepCase{"on_time_frames_keep_the_carry", 0.3f, {{16, 1, 0.3f}, {16, 1, 0.3f}, {0, 1, 0.3f}}},
                    TimeStepCase{"a_late_frame_below_two_steps_is_one", 0.0f, {{20, 1, 0.0f}}},
                    TimeStepCase{"two_steps_keep_the_fraction_then_one_drops_it", 0.0f,
                                 {{40, 2, 0.4f}, {20, 1, 0.0f}}},
                    TimeStepCase{"a_tenth_of_a_second_is_six", 0.0f, {{100, 6, 0.0f}}},
                    TimeStepCase{"the_carry_adds_up", 0.9f, {{50, 3, 0.9f}}},
                    TimeStepCase{"a_stall_is_held_to_the_bound", 0.5f,
                                 {{10000, MAX_FRAME_STEPS, 0.0f}, {16, 1, 0.0f}}},
                    TimeStepCase{"just_inside_the_bound", 0.0f, {{500, 30, 0.0f}}},
                    TimeStepCase{"a_clock_gone_back_is_a_stall_not_a_flood", 0.0f,
                                 {{0xFFFFFFFFu, MAX_FRAME_STEPS, 0.0f}}}),
    [](const testing::TestParamInfo<TimeStepCase>& info) { return std::string(info.param.name); });

// Starting one short of each wrap shows the counters run modulo 180 and 720 and wrap in the same
// frame.
TEST(PlayFrameCountersTest, CountersAdvanceOncePerFrameAndWrap) {
    g_iFrameCounter = 178;
    g_iFrameCounter720 = 718;
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 3; ++i) {
        AdvanceFrameCounters();
        seen.push_back({g_iFrameCounter, g_iFrameCounter720});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{179, 719}, {0, 0}, {1, 1}}));
    // The counters are globals the other tests share, so they are put back to zero.
    g_iFrameCounter = 0;
    g_iFrameCounter720 = 0;
}

TEST(PlayFrameCameraTest, TheHeadingCoastsAndStopsWhenTheTurnIsTooSmall) {
    struct Case {
        const char* name;
        float spin, roll;
        float spinAfter, rollAfter;
    };
    const Case cases[] = {
        {"a turn decays by a tenth and turns the heading", 0.0015f, 1.0f, 0.00135f, 1.00135f},
        {"a turn below the threshold stops without turning", 0.0009f, 1.0f, 0.0f, 1.0f},
        {"a negative turn below the threshold stops", -0.0009f, 1.0f, 0.0f, 1.0f},
        {"past a full turn the heading wraps once", 0.2f, 6.2f, 0.18f, 6.38f - 6.28319f},
        {"below zero it wraps once", -0.2f, 0.1f, -0.18f, 0.1f - 0.18f + 6.28319f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fCameraSpin = c.spin;
        g_fCameraRoll = c.roll;
        // Each call keeps nine tenths of the spin and adds it to the roll (0.0015 gives 0.00135
        // and roll 1.00135). A spin of size 0.0009 is zeroed with the roll untouched. The roll is
        // held within a full turn by a single add or subtract of 2π: 6.2 + 0.18 becomes 6.38 − 2π.
        CoastCameraHeading();
        EXPECT_NEAR(g_fCameraSpin, c.spinAfter, 1e-6f);
        EXPECT_NEAR(g_fCameraRoll, c.rollAfter, 1e-5f);
    }
    g_fCameraSpin = 0.0f;
    g_fCameraRoll = 0.0f;
}

TEST(PlayFrameCameraTest, TheTiltEasesFastWhenFarAndCreepsWhenNear) {
    // 0.3 above a fixed target: 0.4 of the difference, then 0.15 of what is left.
    g_fCameraPitch = 0.5f;
    g_fCameraTilt = 0.8f;
    g_fCameraTiltSpeed = 0.0f;
    EaseCameraTilt();
    EXPECT_NEAR(g_fCameraTilt, 0.68f, 1e-5f);
    EXPECT_NEAR(g_fCameraTiltSpeed, -0.12f, 1e-5f);
    // The 0.18 left already falls in the slower band, as does the 0.15 case below, so the fast
    // band begins above 0.18.
    EaseCameraTilt();
    EXPECT_NEAR(g_fCameraTilt, 0.653f, 1e-5f);
    EXPECT_NEAR(g_fCameraTiltSpeed, -0.027f, 1e-5f);

    // With the tilt 0.01 from the pitch, a speed is kept only if it points toward the pitch and is
    // no larger than 0.004 here. Any other speed becomes −0.15 × 0.01 = −0.0015, and on target the
    // speed is zeroed.
    struct Case {
        const char* name;
        float d, speed;  // tilt - pitch, speed before
        float speedAfter;
    };
    const Case cases[] = {
        {"on target nothing moves", 0.0f, -0.003f, 0.0f},
        {"near, a small speed toward the target is kept", 0.01f, -0.004f, -0.004f},
        {"near from below, likewise", -0.01f, 0.004f, 0.004f},
        {"near, a speed away from the target is replaced", 0.01f, 0.004f, -0.0015f},
        {"near, a speed too large is replaced", 0.01f, -0.006f, -0.0015f},
        {"between the bands, 0.15 of the difference", 0.15f, -0.004f, -0.0225f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_fCameraPitch = 1.0f;
        g_fCameraTilt = 1.0f + c.d;
        g_fCameraTiltSpeed = c.speed;
        EaseCameraTilt();
        EXPECT_NEAR(g_fCameraTiltSpeed, c.speedAfter, 1e-6f);
        // The tilt moves by the new speed in the same call, so it ends at its old value plus
        // speedAfter.
        EXPECT_NEAR(g_fCameraTilt, 1.0f + c.d + c.speedAfter, 1e-6f);
    }
    g_fCameraPitch = g_fCameraTilt = g_fCameraTiltSpeed = 0.0f;
}

// The pipeline's steps, recorded by name instead of run.
std::vector<std::string> g_ran;
// One function per index, because a step's function takes no argument saying which step it is;
// each records its own entry's name, so a reordered table shows up as a reordered list.
template <int N>
void Record() {
    g_ran.push_back(g_aPlayFrameSteps[N].m_szName);
}

TEST(PlayFramePipelineTest, TheStepsRunOnceEachInTheirOrderAfterTheTimeStep) {
    const std::vector<std::string> expected = {
        "CoastCameraHeading", "EaseCameraTilt",    "UpdateWorld",        "UpdateCamera",
        "SetViewPlanes",      "ClearSceneDimmed",  "UpdateMapAmbientEffects", "UpdateActorSprites",
        "UpdateGroundItems",  "UpdateGroundItems2", "UpdateMissiles",     "UpdateEffects",
        "UpdateAttachedEffects", "UpdateParticles", "UpdateBillboards",   "SortDrawLists",
        "PickUnderCursor",    "DrawScene",         "UpdateActorMotions", "RequestWantedLists",
    };
    ASSERT_EQ(g_nPlayFrameSteps, (int)expected.size());
    // The whole table is saved and copied back, so the real step functions are restored before the
    // expectations and stay in place for later tests.
    PlayFrameStep saved[PLAY_FRAME_STEPS];
    memcpy(saved, g_aPlayFrameSteps, sizeof saved);
    void (*recorders[PLAY_FRAME_STEPS])() = {Record<0>,  Record<1>,  Record<2>,  Record<3>,  Record<4>,
                                              Record<5>,  Record<6>,  Record<7>,  Record<8>,  Record<9>,
                                              Record<10>, Record<11>, Record<12>, Record<13>, Record<14>,
                                              Record<15>, Record<16>, Record<17>, Record<18>, Record<19>};
    for (int i = 0; i < PLAY_FRAME_STEPS; ++i) g_aPlayFrameSteps[i].m_pfnRun = recorders[i];

    // The fade and the time step come first: the steps see this frame's step count.
    static DWORD now = 5000;
    // now is static so the lambda needs no capture; the frame reads this clock 50 ms after the
    // start.
    platform_test::SetTimeSource([] { return now; });
    StartTimeStep(5000);
    now += 50;
    g_dwFade = 12;
    g_ran.clear();
    RunPlayFrame();
    memcpy(g_aPlayFrameSteps, saved, sizeof saved);
    platform_test::SetTimeSource(nullptr);

    EXPECT_EQ(g_ran, expected);
    // 50 ms at a sixtieth of a second per step is exactly three steps.
    EXPECT_EQ(g_iFrameSteps, 3);
    // Over the frame the fade fell from 12 to 7.
    EXPECT_EQ(g_dwFade, 7u);
    g_dwFade = 0;
}

TEST(PlayFramePipelineTest, TheBankListAskedForIsRequestedOnceAtTheEndOfTheNextFrame) {
    std::vector<BYTE> queue(SEND_QUEUE_BYTES), request(REQUEST_BUF_BYTES);
    g_pSendQueue = queue.data();
    g_pRequestBuf = request.data();
    g_iSendQueueLen = 0;
    g_iGameState = STATE_PLAY;
    g_wMyServerId = 7;
    g_bBankListWanted = 1;
    g_bGuildBankListWanted = 1;
    // Only the last step: the rest of the pipeline has nothing to work on here.
    g_aPlayFrameSteps[PLAY_FRAME_STEPS - 1].m_pfnRun();
    // The second run finds both flags already cleared by the first and queues nothing, which is
    // why each request appears once.
    g_aPlayFrameSteps[PLAY_FRAME_STEPS - 1].m_pfnRun();
    EXPECT_EQ(g_bBankListWanted, 0);
    EXPECT_EQ(g_bGuildBankListWanted, 0);
    // Each request once: {u32 50, u32 151} and {u32 50, u32 152}.
    const std::vector<BYTE> expected = {50, 0, 0, 0, 151, 0, 0, 0, 50, 0, 0, 0, 152, 0, 0, 0};
    // Asserted so the comparison below never reads past what was written.
    ASSERT_EQ(g_iSendQueueLen, (int)expected.size());
    EXPECT_EQ(std::vector<BYTE>(queue.begin(), queue.begin() + g_iSendQueueLen), expected);
    // The globals are put back so no later test writes into these vectors after they are freed.
    g_pSendQueue = nullptr;
    g_pRequestBuf = nullptr;
    g_iSendQueueLen = 0;
    g_iGameState = 0;
    g_wMyServerId = 0xFFFF;
}

}  // namespace
