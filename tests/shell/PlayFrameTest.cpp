// The play frame's time step and counters, driven by a clock the test sets.
#include <gtest/gtest.h>

#include <vector>

#include "common/AppWindow.h"
#include "shell/PlayFrame.h"
#include "ui/PreGame.h"

namespace {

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
    g_fFrameStepCarry = c.carryBefore;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        now += c.frames[i].elapsedMs;
        AdvanceTimeStep(now);
        EXPECT_EQ(g_fFrameElapsedMs, static_cast<float>(c.frames[i].elapsedMs));
        EXPECT_EQ(g_iFrameSteps, c.frames[i].steps);
        EXPECT_EQ(g_fFrameSteps, static_cast<float>(c.frames[i].steps));
        EXPECT_NEAR(g_fFrameStepCarry, c.frames[i].carry, 1e-4f);
        EXPECT_EQ(g_dwLastFrameTime, now);
    }
}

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

TEST(PlayFrameCountersTest, CountersAdvanceOncePerFrameAndWrap) {
    g_iFrameCounter = 178;
    g_iFrameCounter720 = 718;
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 3; ++i) {
        AdvanceFrameCounters();
        seen.push_back({g_iFrameCounter, g_iFrameCounter720});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{179, 719}, {0, 0}, {1, 1}}));
    g_iFrameCounter = 0;
    g_iFrameCounter720 = 0;
}

}  // namespace
