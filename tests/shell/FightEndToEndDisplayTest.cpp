// A fight end to end: the real client on an X display fights a monster of the loopback test
// server to its death with one click on it, as a player does; watched from the server's record
// of what the client sent and answered, and from the client's actor table, which the client
// writes to a file for tests (BRIGHTMEADOW_ACTOR_TABLE) whenever it changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tests/support/WorldPlay.h"
#include "tools/testserver/World.h"

namespace {

using namespace worldplay;
using Fight = testserver::FightNumbers;

// No walker, so that nothing but the fight happens near the own character; always day. The
// monster stays away once removed: a busy client may take longer than its return to let it go.
constexpr const char* kFightScript = "walker=0;day-length=0;mob-return-ms=0";
// The monster that stands still, 14 units east and 16 north of the start point.
constexpr int kMonsterId = 3002;
constexpr double kMonsterDx = 14.0, kMonsterDy = 16.0;
constexpr int kMonsterKind = 3;
// The scripted player's server id.
constexpr int kWalkerId = 4001;

// One used slot of the client's actor table.
struct TableRow {
    int slot, id, kind, active, dead, motion, hp;
};
std::vector<TableRow> ReadTable(const std::string& path) {
    std::vector<TableRow> rows;
    for (const std::string& line : Lines(testenv::ReadFile(path))) {
        TableRow r{};
        if (std::sscanf(line.c_str(), "%d %d %d %d %d %d %d", &r.slot, &r.id, &r.kind, &r.active, &r.dead, &r.motion,
                        &r.hp) == 7) {
            rows.push_back(r);
        }
    }
    return rows;
}
const TableRow* FindRow(const std::vector<TableRow>& rows, int id) {
    for (const TableRow& r : rows) {
        if (r.id == id) return &r;
    }
    return nullptr;
}

class FightEndToEndDisplayTest : public WorldPlayTest {
protected:
    std::string TablePath() const { return m_io / "actors"; }

    // Waits until the actor table satisfies a condition.
    bool WaitForTable(const std::string& what, const std::function<bool(const std::vector<TableRow>&)>& ready,
                      int timeoutMs = 60000) {
        if (WaitUntil(timeoutMs, [&] { return ready(ReadTable(TablePath())); })) return true;
        ADD_FAILURE() << "the actor table never showed: " << what << "\n" << testenv::ReadFile(TablePath());
        return false;
    }

    // Into the world, with the actor table written out.
    void StartPlaying() {
        Picture chars;
        ASSERT_TRUE(ReachCharacterSelect(chars, {{"BRIGHTMEADOW_ACTOR_TABLE", TablePath()}}));
        ASSERT_TRUE(ClickAt(kStartX, kStartY));
        ASSERT_TRUE(WaitForRecord("game world-entry-done"));
    }

    // Into the world, until the view is at rest and the monster stands there alive.
    void EnterTheWorld() {
        ASSERT_NO_FATAL_FAILURE(StartPlaying());
        Picture play;
        ASSERT_TRUE(WaitForStanding("play on the first map", [](const Picture& p) {
            return Share(p, kWholeScreen, IsGrass) > 0.3;
        }, play));
        ASSERT_TRUE(WaitForTable("the monster, alive", [](const std::vector<TableRow>& rows) {
            const TableRow* m = FindRow(rows, kMonsterId);
            return m != nullptr && m->kind == kMonsterKind && m->active == 1 && m->dead == 0 &&
                   m->hp == Fight::kMonsterHp;
        }));
    }

    // One click on the middle of the monster's figure: the client asks to act on it, walks there,
    // and the fight goes on without another click, blow by blow to its death (hit, miss, hit,
    // and the hit that kills it, which also ends the own target lock); the server removes it,
    // and the client lets its slot go.
    void FightToItsDeath() {
        const ScreenPoint body = Project(kMonsterDx, kMonsterDy, 1.0);
        ASSERT_TRUE(ClickAt(static_cast<int>(std::lround(body.x)), static_cast<int>(std::lround(body.y))));
        std::string line;
        ASSERT_TRUE(WaitForRecordStarting("game in-game 102 ", 1, line));
        int own = 0, target = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "game in-game 102 %d act %d", &own, &target), 2) << line;
        EXPECT_EQ(target, kMonsterId);

        const std::string blows = "game sent world attack " + std::to_string(own) + " " + std::to_string(kMonsterId) + " ";
        ASSERT_TRUE(WaitForRecordStarting(blows, 1, line, 30000));
        // While the blows land the client lowers the monster's hit points.
        EXPECT_TRUE(WaitForTable("the monster hurt", [](const std::vector<TableRow>& rows) {
            const TableRow* m = FindRow(rows, kMonsterId);
            return m != nullptr && m->hp == Fight::kMonsterHp - Fight::kBlowDamage;
        }));
        ASSERT_TRUE(WaitForRecordStarting(blows, 4, line, 30000));
        const std::vector<std::string> fight = RecordStarting(blows);
        ASSERT_EQ(fight.size(), 4u);
        const char* const expected[] = {"hit 20 hp 30 back 2", "miss back 2", "hit 20 hp 10 back 2",
                                        "hit 20 hp 0 death 3002 240 234"};
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fight[i].substr(blows.size()), expected[i]) << fight[i];
        // It dies on the client: dead, and in the table until it has fallen and faded.
        EXPECT_TRUE(WaitForTable("the monster dead", [](const std::vector<TableRow>& rows) {
            const TableRow* m = FindRow(rows, kMonsterId);
            return m != nullptr && m->dead == 1;
        }));
        ASSERT_TRUE(WaitForRecord("game sent world mob remove " + std::to_string(kMonsterId) + " 215", 1, 20000));
        EXPECT_TRUE(WaitForTable("the monster gone", [](const std::vector<TableRow>& rows) {
            return FindRow(rows, kMonsterId) == nullptr && FindRow(rows, 3001) != nullptr;
        }));
        EXPECT_EQ(RecordStarting("game in-game 102 ").size(), 1u) << "one click, one request";
    }
};

TEST_F(FightEndToEndDisplayTest, OneClickOnAMonsterFightsItToItsDeathAndTheClientRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kFightScript));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    ASSERT_NO_FATAL_FAILURE(FightToItsDeath());
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// Every skill-effect, heal, blow and missile message with values past its tables (levels,
// figures, kinds, counts, hit counts, ids) comes right after the world appears: the client
// takes them all, plays on and fights as before, and ends without a sanitizer finding.
TEST_F(FightEndToEndDisplayTest, SkillMessagesWithBadValuesLeaveTheClientPlayingAndFighting) {
    ASSERT_NO_FATAL_FAILURE(StartServer(std::string(kFightScript) + ";bad=skills"));
    ASSERT_NO_FATAL_FAILURE(EnterTheWorld());
    std::string line;
    ASSERT_TRUE(WaitForRecordStarting("game sent bad skill 284 ", 1, line));
    ASSERT_NO_FATAL_FAILURE(FightToItsDeath());
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

// The scripted player's show, with the world clock twenty times as fast: each effect kind the
// client draws, at the monsters and at the own character, missiles and heals between them, and
// the monsters its skills kill dying and coming back. The client plays it all through and ends
// without a sanitizer finding.
TEST_F(FightEndToEndDisplayTest, TheScriptedPlayersShowOfEveryEffectKindPlaysThrough) {
    ASSERT_NO_FATAL_FAILURE(StartServer("walker-skills=1;world-tick-ms=5;day-length=0"));
    ASSERT_NO_FATAL_FAILURE(StartPlaying());
    // The client plays: the scripted player is in its table (the show comes too thick and fast
    // for the view to be judged).
    ASSERT_TRUE(WaitForTable("the scripted player", [](const std::vector<TableRow>& rows) {
        const TableRow* w = FindRow(rows, kWalkerId);
        return w != nullptr && w->active == 1;
    }, 60000));
    // The show reaches its last kind, with its missiles, and monsters it kills are removed.
    std::string line;
    ASSERT_TRUE(WaitForRecordStarting("game sent world walker skill " + std::to_string(kWalkerId) + " 123 ", 1, line,
                                      120000));
    EXPECT_GE(RecordStarting("game sent world walker missile ").size(), 6u);
    EXPECT_FALSE(RecordStarting("game sent world mob remove ").empty());
    ASSERT_NO_FATAL_FAILURE(QuitByCloseBox());
}

}  // namespace
