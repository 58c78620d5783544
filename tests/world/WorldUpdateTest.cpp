// The world update: hits shown when their steps run out (by kind, with their bursts), who may
// walk this frame, monsters that leave once nothing aims at them, the ground and its light,
// walk motions and trails, casts with their ground circles and the decal limit, view-relative
// directions, the actor draw list, the play-time notices and auto-follow, the player information
// window, and the dimming of the scene, with a walk interpolated over frames on a fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Terrain.h"
#include "platform/win32/Files.h"
#include "platform/win32/TestHooks.h"
#include "net/GameMessages.h"
#include "net/LinkListener.h"
#include "net/Net.h"
#include "tests/world/FloorFixture.h"
#include "ui/Listeners.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DayNightState.h"
#include "world/DrawLists.h"
#include "world/MapLoad.h"
#include "world/Motion.h"
#include "world/Movement.h"
#include "world/Picking.h"
#include "world/WorldUpdate.h"

namespace {

// The fake clock that the platform time source reads once SetUp installs FakeNow. Only Frame moves
// it, and Walk and the cast set-ups stamp their start times from it, so each frame's elapsed time
// is an exact count of milliseconds.
DWORD s_now;
DWORD FakeNow() { return s_now; }

// Slot of the own character. SetUp points g_wMyActor at it, so the cases that compare own and
// other behaviour use kSelf against any other slot.
const WORD kSelf = 1;
[[maybe_unused]] const float kTurn = 6.28318977355957f;
// Used as the camera roll in SetUp. With it, ViewRelativeDirections expects facing 0 to give
// direction 0 in both the eighths and the quarters.
const float kHalf = 3.141590118408203f;
// Height of the fixture's flat floor. Add seeds each hit point's z with it, and an actor that is
// re-grounded ends up at kGround + 0.05.
const float kGround = 2.0f;
// The light-map texel under the fixture ground: blue 0x55 gives the shade 3 x (255 - 85).
const DWORD kTexel = 0xFF102055u;
// The shade that the ground test expects on an actor lit by day from kTexel.
const DWORD kShade = 510;

// One recorded spawner call. The fields are shared by every kind: slot is set only by the hit,
// sparks and shockwave calls, and kind and value carry the hit code, the spark grade, or a point
// effect's count and size.
struct Call {
    std::string what;
    WORD slot;
    int kind;
    int value;
    float v[3];  // the direction or the point
};

// Appends every effect request to calls in the order the world update makes them, so cases can
// compare the exact sequence of effect names and their points.
class RecordingSpawner : public WorldEffectSpawner {
public:
    std::vector<Call> calls;
    void HitEffect(WORD slot, const float* d, int kind, int value) override {
        calls.push_back({"hit", slot, kind, value, {d[0], d[1], d[2]}});
    }
    // The grade goes into kind, which HitKindsPickTheirEffects compares with the popup's hit kind.
    void HitSparks(WORD slot, int grade) override { calls.push_back({"sparks", slot, grade, 0, {}}); }
    void HitShockwave(WORD slot) override { calls.push_back({"shockwave", slot, 0, 0, {}}); }
    // Each point effect below goes through Point, which records slot 0 and the point's three
    // coordinates.
    void GlowPuff(const float* p, WORD n) override { Point("glow", p, n, 0); }
    void StatusSmoke(const float* p, int size, int n) override { Point("smoke", p, size, n); }
    void StatusSparkle(const float* p, int size, int n) override { Point("sparkle", p, size, n); }
    void StatusMist(const float* p, int size, int n) override { Point("mist", p, size, n); }
    void StatusStars(const float* p, int size, int n) override { Point("stars", p, size, n); }
    void StatusDust(const float* p, int size, int n) override { Point("dust", p, size, n); }
    void StatusAuraAimed(const float* p, float, const float*) override { Point("aura", p, 0, 0); }
    void StatusGlitterSmall(const float* p, WORD n, const float*) override { Point("glitter small", p, n, 0); }
    void StatusGlitter(const float* p, WORD n, const float*) override { Point("glitter", p, n, 0); }

    // Counts the calls with this name, for checks where only the number matters and not the order.
    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }

private:
    // Copies all three coordinates so the trail and glow cases can check the height in v[2].
    void Point(const char* what, const float* p, int a, int b) { calls.push_back({what, 0, a, b, {p[0], p[1], p[2]}}); }
};

// Counts the world update's callbacks. infoOpen and infoSlot script what GetPlayerInfoActor
// answers.
class RecordingListener : public WorldUpdateListener {
public:
    std::vector<std::pair<std::string, int>> chat;
    int moves = 0;
    int upkeep = 0;
    int infoOpen = 0;
    WORD infoSlot = 0;
    int closes = 0;
    // A null text is recorded as "(null)" because building a std::string from a null pointer is
    // undefined.
    void AddChatLine(const char* text, int kind) override { chat.emplace_back(text ? text : "(null)", kind); }
    void RequestMoveTo() override { ++moves; }
    void KeepLinkAlive() override { ++upkeep; }
    // Reports the shown actor's slot through the pointer and returns whether the window is open.
    // The update checks that actor only when this returns non-zero, as the closed case at the end
    // of the information window test shows.
    int GetPlayerInfoActor(WORD* slot) override {
        *slot = infoSlot;
        return infoOpen;
    }
    // Clearing infoOpen makes the next frame see a closed window, so one frame closes it at most
    // once.
    void ClosePlayerInfo() override {
        ++closes;
        infoOpen = 0;
    }
};

class WorldUpdateTest : public ::testing::Test {
protected:
    // Saves every global that the tests replace so TearDown can put them back. calloc zeroes both
    // tables, so only the slots that Add fills are in use.
    void SetUp() override {
        m_saved.actors = g_pActors;
        m_saved.decals = g_pDecals;
        m_saved.myActor = g_wMyActor;
        m_saved.terrain = g_pTerrain;
        m_saved.effects = g_pEffectManager;
        m_saved.particles = g_bEnableParticle;
        m_saved.grid = g_pWalkGrid;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_pDecals = static_cast<Decal*>(calloc(MAX_DECALS, sizeof(Decal)));
        g_wMyActor = kSelf;
        // The own character at (10, 10) is present in every test. That is why the draw lists start
        // with kSelf and their counts include it.
        Add(kSelf, ACTOR_KIND_PLAYER, 10.0f, 10.0f);

        // A flat floor from -100 to 100 at height kGround. The ground test's x = 150 lies off it.
        floorfixture::BuildFloors(m_terrain, {floorfixture::FlatRect(-100, -100, 100, 100, kGround)});
        // One 1×1 A8R8G8B8 light-map texture holding kTexel, so any point on the floor reads the
        // same texel.
        m_terrain.m_iLightMapSlot = 0;
        m_terrain.m_aiTexState[0] = 1;
        m_terrain.m_aiTexFormat[0] = D3DFMT_A8R8G8B8;
        m_terrain.m_aiTexWidth[0] = 1;
        m_terrain.m_aiTexHeight[0] = 1;
        m_terrain.m_pdwLightMap = static_cast<DWORD*>(GlobalAlloc(GMEM_FIXED, sizeof(DWORD)));
        m_terrain.m_pdwLightMap[0] = kTexel;
        g_pTerrain = &m_terrain;

        // No walk grid and no effect manager by default. The burst test installs and removes its
        // own manager.
        g_pWalkGrid = nullptr;
        g_pEffectManager = nullptr;
        g_bEnableParticle = 1;
        g_fCameraRoll = kHalf;  // heading offset 0
        g_vViewDir = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        // With one step per frame, a hit popup's delay drops by one each update, as
        // HitPopupWaitsOutItsStepsThenShowsOnce shows with 2 and 3 steps.
        g_iFrameSteps = 1;
        g_iFrameCounter = 0;
        // Phase 1 is the daylight case of the ground test. Phases 4 and 5 give shade 0 to walkers.
        g_iDayPhase = 1;
        g_iPhaseSteps = 0;
        g_bSceneDimmed = 0;
        g_fSceneBrightness = 1.0f;
        g_iPlayFrames = 0;
        g_fFps = 60.0f;
        g_wFollowActorSlot = 0;
        g_iWalkTargetKind = 0;
        g_nActorDrawList = 0;
        g_nDecals = 0;
        // With these hooks installed, the update's effects and notices land in the recorders
        // instead of going anywhere real.
        SetWorldEffectSpawner(&m_spawner);
        SetWorldUpdateListener(&m_listener);
        // The clock starts at 50,000 ms and moves only through Frame.
        s_now = 50000;
        platform_test::SetTimeSource(FakeNow);
    }
    // Removes the hooks before freeing the tables, then puts back the saved pointers. It resets
    // the frame, scene, play-time and follow globals the tests change to neutral values.
    void TearDown() override {
        platform_test::SetTimeSource(nullptr);
        SetWorldEffectSpawner(nullptr);
        SetWorldUpdateListener(nullptr);
        free(g_pActors);
        free(g_pDecals);
        g_pActors = m_saved.actors;
        g_pDecals = m_saved.decals;
        g_wMyActor = m_saved.myActor;
        g_pTerrain = m_saved.terrain;
        g_pEffectManager = m_saved.effects;
        g_bEnableParticle = m_saved.particles;
        g_pWalkGrid = m_saved.grid;
        g_iFrameSteps = 1;
        g_iPhaseSteps = 0;
        g_iDayPhase = 0;
        g_bSceneDimmed = 0;
        g_fSceneBrightness = 1.0f;
        g_iPlayFrames = 0;
        g_wFollowActorSlot = 0;
        g_iWalkTargetKind = 0;
    }

    // The memset resets the whole slot, so a case loop that reuses a slot carries over no popup,
    // walk, cast or flag from the previous case. The actor stands on its own target, with its hit
    // point on the fixture ground.
    Actor& Add(WORD slot, BYTE kind, float x, float y) {
        Actor& a = g_pActors[slot];
        memset(&a, 0, sizeof a);
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        a.m_fX = a.m_fTargetX = x;
        a.m_fY = a.m_fTargetY = y;
        a.m_vHitPoint[0] = x;
        a.m_vHitPoint[1] = y;
        a.m_vHitPoint[2] = kGround;
        // An explicit "no circle target", so no ground circle is drawn for this actor unless a
        // case sets one.
        a.m_wCircleTarget = NO_ACTOR;
        return a;
    }
    // Sets the actor walking toward (tx, ty) at velocity (vx, vy) for `units`, from now.
    void Walk(Actor& a, float tx, float ty, float vx, float vy, float units) {
        a.m_fTargetX = tx;
        a.m_fTargetY = ty;
        a.m_fVelX = vx;
        a.m_fVelY = vy;
        // On these tests' numbers the walk lasts units × 100 ms. Velocity 1 moves 0.16 in a 16 ms
        // frame, and 10 units at (0.3, 0.4) cover (3, 4) in 1,000 ms.
        a.m_fMoveTime2 = units;
        // Start and last time are both now, so the first Frame counts its full milliseconds.
        a.m_fMoveStart = a.m_fMoveLast = (float)s_now;
    }
    // Fills one hit popup. The delay is in frame steps, the kind is stored in m_byGrade, the value
    // is the damage and the source is the attacker's slot (0 by default). It returns the popup so
    // a caller can also set its effect flags.
    ActorHitPopup& Popup(Actor& a, int index, int delay, BYTE kind, short value, WORD source = 0) {
        ActorHitPopup& p = a.m_aHitPopup[index];
        p.m_iDelay = delay;
        p.m_byGrade = kind;
        p.m_iDamage = value;
        p.m_wAttacker = source;
        return p;
    }
    // Moves the fake clock first, so the update measures exactly ms. The default of 16 ms matches
    // the walk arithmetic used throughout.
    void Frame(DWORD ms = 16) {
        s_now += ms;
        UpdateWorld();
    }

    // The globals as they were before SetUp, restored in TearDown.
    struct {
        Actor* actors;
        Decal* decals;
        WORD myActor;
        CTerrain* terrain;
        CEffectManager* effects;
        BOOL particles;
        BYTE* grid;
    } m_saved{};
    // The terrain that g_pTerrain points at during each test. It is owned by the fixture.
    CTerrain m_terrain{nullptr};
    RecordingSpawner m_spawner;
    RecordingListener m_listener;
};

// Delay 3 with 2 steps leaves 1 and shows nothing. Re-armed at 3 with 3 steps, the delay reaches
// exactly 0 and the hit shows. A popup already at 0 is not shown again on the next frame.
TEST_F(WorldUpdateTest, HitPopupWaitsOutItsStepsThenShowsOnce) {
    Actor& m = Add(5, ACTOR_KIND_MONSTER, 20.0f, 20.0f);
    ActorHitPopup& p = Popup(m, 3, 3, 0, 0);
    g_iFrameSteps = 2;
    Frame();
    EXPECT_EQ(p.m_iDelay, 1);
    EXPECT_TRUE(m_spawner.calls.empty());
    Popup(m, 3, 3, 0, 0);
    g_iFrameSteps = 3;
    Frame();
    EXPECT_EQ(p.m_iDelay, 0);
    ASSERT_EQ(m_spawner.calls.size(), 1u);
    Frame();
    EXPECT_EQ(m_spawner.calls.size(), 1u) << "a shown hit is not shown again";
}

TEST_F(WorldUpdateTest, HitKindsPickTheirEffects) {
    struct Case {
        const char* name;
        BYTE actorKind;
        BYTE hitKind;
        short value;
        std::vector<std::string> effects;  // in call order
        int hitCode;                       // code of the hit effect, -1 none
    };
    // Each case shows its popup on the first frame (delay 1). The effects are listed in call
    // order, so a spark or shockwave burst comes before its hit effect.
    const Case cases[] = {
        {"miss on a monster", ACTOR_KIND_MONSTER, 0, 0, {"hit"}, 1},
        {"miss on a player character", ACTOR_KIND_PLAYER, 0, 0, {"hit"}, 0},
        {"miss on an NPC", ACTOR_KIND_NPC, 0, 0, {"hit"}, 1},
        {"grade 3 on a monster", ACTOR_KIND_MONSTER, 3, 40, {"sparks", "hit"}, 3},
        {"grade 1 on a player", ACTOR_KIND_PLAYER, 1, 40, {"sparks", "hit"}, 2},
        {"heavy 120", ACTOR_KIND_PLAYER, 5, 120, {"shockwave", "hit"}, 4},
        {"heavy 120 on a monster", ACTOR_KIND_MONSTER, 5, 120, {"shockwave", "hit"}, 4},
        {"heavy without damage", ACTOR_KIND_MONSTER, 5, 0, {"shockwave", "hit"}, 6},
        {"kind 10, no sparks", ACTOR_KIND_MONSTER, 10, 9, {"hit"}, 3},
        {"kind 7 with a value", ACTOR_KIND_MONSTER, 7, 9, {"hit"}, 9},
        {"kind 7 without", ACTOR_KIND_MONSTER, 7, 0, {}, -1},
        {"kind 6: nothing", ACTOR_KIND_MONSTER, 6, 50, {}, -1},
    };
    // Slot 7 is reused, and Add clears the previous case's popup and kind.
    for (const Case& c : cases) {
        m_spawner.calls.clear();
        Actor& a = Add(7, c.actorKind, 20.0f, 20.0f);
        Popup(a, 0, 1, c.hitKind, c.value);
        Frame();
        std::vector<std::string> got;
        for (const Call& call : m_spawner.calls) got.push_back(call.what);
        EXPECT_EQ(got, c.effects) << c.name;
        for (const Call& call : m_spawner.calls) {
            if (call.what == "hit") {
                EXPECT_EQ(call.kind, c.hitCode) << c.name;
                // A miss (kind 0) hands the hit effect the value 0, whatever damage the popup
                // carried.
                EXPECT_EQ(call.value, c.hitKind == 0 ? 0 : c.value) << c.name;
                EXPECT_EQ(call.slot, 7) << c.name;
            }
            if (call.what == "sparks") {
                EXPECT_EQ(call.kind, c.hitKind) << c.name;
            }
        }
    }
}

// The hit direction is the target's hit point minus the source's. Kind 8 turns that vector in the
// ground plane, and a source slot past the table leaves the direction at zero.
TEST_F(WorldUpdateTest, HitDirectionRunsFromTheSourceAndKind8TurnsIt) {
    Actor& target = Add(7, ACTOR_KIND_MONSTER, 20.0f, 20.0f);
    Actor& source = Add(8, ACTOR_KIND_PLAYER, 17.0f, 16.0f);
    // Source z 1 against target z 2 gives a direction z of 1, which kind 8 must also keep.
    source.m_vHitPoint[2] = 1.0f;
    Popup(target, 0, 1, 3, 10, 8);
    Popup(target, 1, 1, 8, 10, 8);
    Popup(target, 2, 1, 3, 10, 6000);  // a source past the table: no direction, nothing read
    Frame();
    ASSERT_EQ(m_spawner.Count("hit"), 3);
    std::vector<Call> hits;
    for (const Call& c : m_spawner.calls)
        if (c.what == "hit") hits.push_back(c);
    // (20, 20, 2) - (17, 16, 1): both stand with a clean ground and keep the points they were given.
    EXPECT_NEAR(hits[0].v[0], 3.0f, 1e-5f);
    EXPECT_NEAR(hits[0].v[1], 4.0f, 1e-5f);
    EXPECT_NEAR(hits[0].v[2], 1.0f, 1e-5f);
    // Turned about the vertical: same length in the ground plane, same height.
    EXPECT_NEAR(std::hypot(hits[1].v[0], hits[1].v[1]), 5.0f, 1e-4f);
    EXPECT_NEAR(hits[1].v[2], 1.0f, 1e-5f);
    EXPECT_EQ(hits[2].v[0], 0.0f);
    EXPECT_EQ(hits[2].v[1], 0.0f);
    EXPECT_EQ(hits[2].v[2], 0.0f);
}

// Each effect bit adds its own particles to the manager's slots in a fixed order and start colour.
// Bit 0x1 adds no particles but asks for one glow puff.
TEST_F(WorldUpdateTest, HitBurstsFollowTheEffectBitsWhileParticlesAreOn) {
    auto manager = std::make_unique<CEffectManager>(nullptr);
    manager->m_abTexLoaded[0] = 1;
    g_pEffectManager = manager.get();
    struct Burst {
        BYTE frame;
        BYTE additive;
        float red, green;  // start colour
    };
    struct Case {
        WORD bits;
        std::vector<Burst> particles;
        int glow;
    };
    const Case cases[] = {
        {0x2, {{5, 1, 0.6f, 0.6f}, {5, 1, 0.6f, 0.6f}, {5, 1, 0.6f, 0.6f}, {5, 1, 0.6f, 0.6f},
               {8, 1, 0.6f, 0.6f}, {8, 1, 0.6f, 0.6f}, {8, 1, 0.6f, 0.6f}, {8, 1, 0.6f, 0.6f}}, 0},
        {0x4, std::vector<Burst>(5, {11, 0, 0.7f, 0.7f}), 0},
        {0x8, std::vector<Burst>(5, {8, 1, 1.0f, 0.6f}), 0},
        {0x10, {{18, 1, 0.5f, 1.5f}}, 0},
        {0x1, {}, 1},
    };
    for (const Case& c : cases) {
        manager->Clear();
        m_spawner.calls.clear();
        Actor& a = Add(7, ACTOR_KIND_MONSTER, 20.0f, 20.0f);
        a.m_vAttach[0] = 20.0f;
        a.m_vAttach[1] = 20.0f;
        a.m_vAttach[2] = 5.0f;
        // Kind 6 on its own makes no hit effect (see the kind table), so only the bits' bursts
        // appear.
        Popup(a, 0, 1, 6, 0).m_wEffectFlags = c.bits;
        Frame();
        std::vector<const ParticleSlot*> live;
        for (const ParticleSlot& p : manager->m_aSlot)
            if (p.m_bUsed) live.push_back(&p);
        ASSERT_EQ(live.size(), c.particles.size()) << "bits " << c.bits;
        for (size_t i = 0; i < live.size(); ++i) {
            EXPECT_EQ(live[i]->m_byFrame, c.particles[i].frame) << "bits " << c.bits << " #" << i;
            EXPECT_EQ(live[i]->m_bAdditive, c.particles[i].additive) << "bits " << c.bits;
            EXPECT_EQ(live[i]->m_bFaceCamera, 1) << "bits " << c.bits;
            EXPECT_FLOAT_EQ(live[i]->m_afColorStart[0], c.particles[i].red) << "bits " << c.bits;
            EXPECT_FLOAT_EQ(live[i]->m_afColorStart[1], c.particles[i].green) << "bits " << c.bits;
        }
        EXPECT_EQ(m_spawner.Count("glow"), c.glow) << "bits " << c.bits;
        for (const Call& call : m_spawner.calls) {
            if (call.what != "glow") continue;
            // The glow's recorded kind is its count n, expected to be 5. Its height stays within
            // 0.25 of the attach point's z of 5.
            EXPECT_EQ(call.kind, 5);
            EXPECT_NEAR(call.v[2], 5.0f, 0.25f);
        }
    }
    // Particles off: no bursts, no glow.
    manager->Clear();
    m_spawner.calls.clear();
    g_bEnableParticle = 0;
    // All five bits on actor 7, left over from the last case, but with particles off nothing may
    // spawn.
    Popup(g_pActors[7], 0, 1, 6, 0).m_wEffectFlags = 0x1F;
    Frame();
    for (const ParticleSlot& p : manager->m_aSlot) EXPECT_EQ(p.m_bUsed, 0);
    EXPECT_EQ(m_spawner.Count("glow"), 0);
    // Cleared here because the unique_ptr destroys the manager when the test returns.
    g_pEffectManager = nullptr;
}

TEST_F(WorldUpdateTest, WhoWalksThisFrame) {
    struct Case {
        const char* name;
        BYTE motion;
        float frame0;     // body frame number
        float moveTime;   // a push
        WORD flags;
        short damage;     // a hit shown this frame, 0 none
        bool moves;
    };
    // A mover is expected at 20.16 after one frame, that is 20 + 1.0 × 16 ms / 100. Any other case
    // must stay at 20.
    const Case cases[] = {
        {"walking", MOTION_WALK, 0, 0, 0, 0, true},
        {"sitting", MOTION_SIT, 0, 0, 0, 0, false},
        {"casting", MOTION_CAST, 0, 0, 0, 0, false},
        {"skill", MOTION_SKILL, 0, 0, 0, 0, false},
        {"early hit reaction", MOTION_HIT, 3.0f, 0, 0, 0, false},
        {"late hit reaction", MOTION_HIT, 4.0f, 0, 0, 0, true},
        {"hit for damage", MOTION_WALK, 0, 0, 0, 30, false},
        {"hit for damage, walks through hits", MOTION_WALK, 0, 0, 0x8, 30, true},
        {"pushed and hit", MOTION_WALK, 0, 5.0f, 0, 30, true},
        {"pushed while casting", MOTION_CAST, 0, 5.0f, 0, 0, false},
    };
    for (const Case& c : cases) {
        Actor& a = Add(9, ACTOR_KIND_PLAYER, 20.0f, 20.0f);
        Walk(a, 30.0f, 20.0f, 1.0f, 0.0f, 10.0f);
        a.m_byMotion = c.motion;
        a.m_afFrameIndex[0] = c.frame0;
        a.m_wFlags = c.flags;
        // A push is a move time left over after the walk's own time is spent. It carries a hit
        // actor but not a casting one.
        if (c.moveTime > 0) {
            a.m_fMoveTime = c.moveTime;
            a.m_fMoveTime2 = 0.0f;
        }
        // Delay 1, so the damage hit is shown in this same frame.
        if (c.damage) Popup(a, 0, 1, 3, c.damage);
        Frame();
        if (c.moves) {
            EXPECT_NEAR(a.m_fX, 20.16f, 1e-4f) << c.name;
        } else {
            EXPECT_EQ(a.m_fX, 20.0f) << c.name;
        }
    }
    // A walk that is over does not step.
    Actor& a = Add(9, ACTOR_KIND_PLAYER, 20.0f, 20.0f);
    a.m_fTargetX = 25.0f;
    a.m_fMoveTime2 = 0.0f;
    Frame();
    EXPECT_EQ(a.m_fX, 20.0f);
}

// A monster marked to leave stays active while any hit popup on it is still counting down. It does
// not walk in the meantime and is deactivated in the frame its last hit is shown.
TEST_F(WorldUpdateTest, LeavingMonsterStaysWhileAimedAtAndGoesWithTheLastHit) {
    Actor& m = Add(5, ACTOR_KIND_MONSTER, 20.0f, 20.0f);
    m.m_bLeavePending = 1;
    Walk(m, 30.0f, 20.0f, 1.0f, 0.0f, 10.0f);
    Popup(m, 0, 2, 3, 10);
    Frame();
    EXPECT_EQ(m.m_bActive, 1) << "a hit is still on its way";
    EXPECT_EQ(m.m_fX, 20.0f) << "a leaving monster does not walk";
    Frame();  // the hit is shown, and nothing aims at it any more
    EXPECT_EQ(m_spawner.Count("hit"), 1);
    EXPECT_EQ(m.m_bActive, 0);
    // Still listed for its fade-out.
    ASSERT_EQ(g_nActorDrawList, 2);
    EXPECT_EQ(g_ActorDrawList[1].m_dwSlot, 5u);

    // A monster that is both dead and leaving is kept active. Its pending flag is cleared and it
    // is put into the death motion instead.
    Actor& dead = Add(6, ACTOR_KIND_MONSTER, 20.0f, 20.0f);
    dead.m_bLeavePending = 1;
    dead.m_bDead = 1;
    Frame();
    EXPECT_EQ(dead.m_bActive, 1);
    EXPECT_EQ(dead.m_bLeavePending, 0);
    EXPECT_EQ(dead.m_byMotion, MOTION_DEATH);
}

TEST_F(WorldUpdateTest, GroundHeightAndLightUnderMovingAndStandingActors) {
    struct Case {
        const char* name;
        bool walking;
        int phase;
        float x;
        float z;
        long long shade;  // -1: not looked at (no floor, no face to light it)
    };
    // A walker is re-grounded every frame and lit from the light map by day, with shade 0 at
    // phases 4 and 5. A standing actor is re-lit only when its ground is dirty, even at night. Off
    // the floor, z falls to 0 and the shade is not checked.
    const Case cases[] = {
        {"walking by day", true, 1, 20.0f, kGround + 0.05f, kShade},
        {"walking at night", true, 4, 20.0f, kGround + 0.05f, 0},
        {"walking in the dark", true, 5, 20.0f, kGround + 0.05f, 0},
        {"standing, dirty, at night", false, 4, 20.0f, kGround + 0.05f, kShade},
        {"walking off the floor", true, 1, 150.0f, 0.0f, -1},
        {"standing off the floor", false, 1, 150.0f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        Actor& a = Add(9, ACTOR_KIND_PLAYER, c.x, 20.0f);
        // 77 and 1234 are set beforehand so that any refresh of the height or shade shows up.
        a.m_vHitPoint[2] = 77.0f;
        a.m_dwShade = 1234;
        g_iDayPhase = c.phase;
        if (c.walking) Walk(a, c.x + 10.0f, 20.0f, 1.0f, 0.0f, 10.0f);
        else a.m_bGroundDirty = 1;
        Frame();
        EXPECT_NEAR(a.m_vHitPoint[2], c.z, 1e-4f) << c.name;
        // The hit point's x follows the actor's position after the move.
        EXPECT_EQ(a.m_vHitPoint[0], a.m_fX) << c.name;
        if (c.shade >= 0) {
            EXPECT_EQ(a.m_dwShade, (DWORD)c.shade) << c.name;
        }
        EXPECT_EQ(a.m_bGroundDirty, 0) << c.name;
    }
    // A standing actor whose ground is not dirty keeps its point.
    Actor& a = Add(9, ACTOR_KIND_PLAYER, 20.0f, 20.0f);
    a.m_vHitPoint[2] = 77.0f;
    Frame();
    EXPECT_EQ(a.m_vHitPoint[2], 77.0f);
}

TEST_F(WorldUpdateTest, WalkMotionsAndWhatTheWalkEndsIn) {
    struct Case {
        const char* name;
        WORD slot;
        BYTE mount;
        int walkTarget;
        BYTE walking;  // the motion while walking
        BYTE ended;    // the motion once the walk is over
    };
    // Mount 0 means on foot. Only the own character, walking on foot toward a monster walk target
    // (kind 3), ends in the stance motion. The mounted own character ends in the mounted stand.
    const Case cases[] = {
        {"on foot", 9, 0, 0, MOTION_WALK, MOTION_STAND},
        {"mounted", 9, 3, 0, MOTION_MOUNT_WALK, MOTION_MOUNT_STAND},
        {"own, to a monster", kSelf, 0, 3, MOTION_WALK, MOTION_STANCE},
        {"other, walk target a monster", 9, 0, 3, MOTION_WALK, MOTION_STAND},
        {"own, mounted, to a monster", kSelf, 3, 3, MOTION_MOUNT_WALK, MOTION_MOUNT_STAND},
    };
    for (const Case& c : cases) {
        Actor& a = Add(c.slot, ACTOR_KIND_PLAYER, 20.0f, 20.0f);
        a.m_byMotion = MOTION_STAND;
        // The mount is read from look byte 7.
        a.m_abyLook[7] = c.mount;
        g_iWalkTargetKind = c.walkTarget;
        // One unit (100 ms) toward a target one ahead. The 16 ms frame leaves the walk running,
        // and the 100 ms frame runs past its end.
        Walk(a, 21.0f, 20.0f, 1.0f, 0.0f, 1.0f);
        Frame();
        EXPECT_EQ(a.m_byMotion, c.walking) << c.name;
        Frame(100);  // past the duration: the walk ends on its target
        EXPECT_EQ(a.m_fX, 21.0f) << c.name;
        EXPECT_EQ(a.m_byMotion, c.ended) << c.name;
        // A stand that was not walking is left alone.
        SetActorMotion(c.slot, MOTION_HIT);
        Frame();
        EXPECT_EQ(a.m_byMotion, MOTION_HIT) << c.name;
        // Frees the slot (kSelf too), so the next case's Add starts from nothing.
        memset(&a, 0, sizeof a);
    }
}

TEST_F(WorldUpdateTest, WalkingTrailsByMountGradeAndBadge) {
    struct Case {
        const char* name;
        BYTE mount;
        BYTE grade;
        int badge;
        std::vector<std::string> effects;
        float dz;  // height of the effect point over the ground point
    };
    // dz is each effect's height over the ground point: +1.5 for mount 29's pair, +3.5 for mount
    // 24's stars, -1 for mount 40's dust. Grade 10 gives two small glitters and grade 15 gives
    // four. Number 178 in the third badge slot gives two glitters.
    const Case cases[] = {
        {"mount 20", 20, 0, 0, {"smoke"}, 0.0f},
        {"mount 21", 21, 0, 0, {"sparkle"}, 0.0f},
        {"mount 22", 22, 0, 0, {"mist"}, 0.0f},
        {"mount 29", 29, 0, 0, {"mist", "smoke"}, 1.5f},
        {"mount 24", 24, 0, 0, {"stars"}, 3.5f},
        {"mount 40", 40, 0, 0, {"dust"}, -1.0f},
        {"mount 23 off its frame", 23, 0, 0, {}, 0.0f},
        {"grade 10", 0, 10, 0, {"glitter small", "glitter small"}, 0.0f},
        {"grade 15", 0, 15, 0, std::vector<std::string>(4, "glitter small"), 0.0f},
        {"third badge", 0, 0, 178, {"glitter", "glitter"}, 0.0f},
        {"plain", 0, 3, 0, {}, 0.0f},
    };
    for (const Case& c : cases) {
        m_spawner.calls.clear();
        Actor& a = Add(9, ACTOR_KIND_PLAYER, 20.0f, 20.0f);
        a.m_abyLook[7] = c.mount;
        a.m_byGrade = c.grade;
        a.m_aBadge[2].m_iNumber = c.badge;
        Walk(a, 30.0f, 20.0f, 1.0f, 0.0f, 10.0f);
        Frame();
        std::vector<std::string> got;
        for (const Call& call : m_spawner.calls) got.push_back(call.what);
        EXPECT_EQ(got, c.effects) << c.name;
        // Every effect in a case shares one height, the ground point's z plus dz.
        for (const Call& call : m_spawner.calls) EXPECT_NEAR(call.v[2], a.m_vHitPoint[2] + c.dz, 1e-5f) << c.name;
        memset(&a, 0, sizeof a);
    }
    // Mount 23 every 30th frame; mount 22 keeps its mist while it stands.
    m_spawner.calls.clear();
    Actor& a = Add(9, ACTOR_KIND_PLAYER, 20.0f, 20.0f);
    a.m_abyLook[7] = 23;
    Walk(a, 30.0f, 20.0f, 1.0f, 0.0f, 10.0f);
    // Set to 29 so that this update falls on the frame that mount 23's aura needs.
    g_iFrameCounter = 29;
    Frame();
    EXPECT_EQ(m_spawner.Count("aura"), 1);
    a.m_abyLook[7] = 22;
    // The walk is over, so mount 22 now stands, and each of the two frames adds one mist.
    a.m_fMoveTime2 = 0.0f;
    Frame();
    Frame();
    EXPECT_EQ(m_spawner.Count("mist"), 2);
}

// Cast time advances by elapsed ms / 100: a 10 ms frame takes 0.5 to 0.6. Circle kind 3 follows a
// target actor and gives decal type 1 in the caster's colour, centred on the target's hit point.
// Its size grows 0.5 per frame up to the target size.
TEST_F(WorldUpdateTest, CastRunsOnTheClockWithItsGrowingCircle) {
    Actor& caster = Add(kSelf, ACTOR_KIND_PLAYER, 10.0f, 10.0f);
    Actor& target = Add(20, ACTOR_KIND_MONSTER, 14.0f, 12.0f);
    caster.m_fCastElapsed = 0.5f;
    caster.m_fCastTotal = 1.0f;
    caster.m_fCastLast = (float)s_now;
    caster.m_byCircleKind = 3;
    caster.m_byCircleColour = 2;
    caster.m_wCircleTarget = 20;
    caster.m_fCircleSize = 0.0f;
    caster.m_fCircleTargetSize = 1.2f;
    Frame(10);
    EXPECT_NEAR(caster.m_fCastElapsed, 0.6f, 1e-5f);
    EXPECT_EQ(caster.m_fCastNow, (float)s_now);
    EXPECT_EQ(caster.m_fCastLast, (float)s_now);
    ASSERT_EQ(g_nDecals, 1);
    EXPECT_EQ(g_pDecals[0].m_byType, 1);
    EXPECT_EQ(g_pDecals[0].m_byColour, 2);
    EXPECT_EQ(g_pDecals[0].m_vCentre[0], target.m_vHitPoint[0]);
    EXPECT_EQ(g_pDecals[0].m_vCentre[1], target.m_vHitPoint[1]);
    // 0 + 0.5 after one frame. By the third frame it would reach 1.5, so it is held at 1.2.
    EXPECT_EQ(caster.m_fCircleSize, 0.5f);
    // The circle shows the target's gauge because the caster is the own character.
    EXPECT_EQ(target.m_bShowGauge, 1) << "the own character's circle shows its target's gauge";
    Frame(10);
    Frame(10);
    EXPECT_EQ(caster.m_fCircleSize, 1.2f) << "grows no further than its size";
    EXPECT_EQ(g_pDecals[0].m_wSize, 1);
    Frame(30);  // 0.8 + 0.3 passes the total: the cast ends
    // Ending the cast clears its clock and its circle. The decal count returns to 0 in the same
    // frame, so decals are rebuilt from the actors on each update.
    EXPECT_EQ(caster.m_fCastElapsed, 0.0f);
    EXPECT_EQ(caster.m_fCastTotal, 0.0f);
    EXPECT_EQ(caster.m_byCircleKind, 0);
    EXPECT_EQ(caster.m_wCircleTarget, NO_ACTOR);
    EXPECT_EQ(g_nDecals, 0);

    // A circle whose target is outside the table, free or slot 0 draws nothing.
    for (WORD t : {(WORD)0, (WORD)30, (WORD)6000}) {
        caster.m_fCastElapsed = 0.5f;
        caster.m_fCastTotal = 10.0f;
        caster.m_byCircleKind = 3;
        caster.m_wCircleTarget = t;
        Frame();
        EXPECT_EQ(g_nDecals, 0) << t;
    }
}

// 24 casters in slots 2 to 25, each with a kind-8 circle at its own centre. Kind 8 draws decal
// type 2 at the actor's circle centre instead of at a target.
TEST_F(WorldUpdateTest, AtMost23GroundCirclesAFrame) {
    for (WORD slot = 2; slot < 2 + 24; ++slot) {
        Actor& a = Add(slot, ACTOR_KIND_PLAYER, (float)slot, 5.0f);
        a.m_fCastElapsed = 1.0f;
        a.m_fCastTotal = 100.0f;
        a.m_fCastLast = (float)s_now;
        a.m_byCircleKind = 8;
        a.m_vCircleCentre[0] = (float)slot;
        a.m_fCircleTargetSize = 4.0f;
    }
    Frame();
    ASSERT_EQ(g_nDecals, 23);
    // The 23rd decal belongs to slot 24, so the decals follow slot order and slot 25 is the one
    // left out.
    EXPECT_EQ(g_pDecals[22].m_vCentre[0], 24.0f);
    EXPECT_EQ(g_pDecals[22].m_byType, 2);
    EXPECT_EQ(g_pDecals[22].m_wSize, 1);
    // An undrawn circle does not grow, yet its cast clock still runs.
    EXPECT_EQ(g_pActors[25].m_fCircleSize, 0.0f) << "the 24th circle is not drawn";
    EXPECT_GT(g_pActors[25].m_fCastElapsed, 1.0f) << "but its cast goes on";
}

TEST_F(WorldUpdateTest, ViewRelativeDirections) {
    struct Case {
        float roll;
        float facing;
        int dir8, dir4;
    };
    // Cases marked -1 only require both directions to stay in range, for a facing far outside one
    // turn and for NaN.
    const Case cases[] = {
        {kHalf, 0.4f, 1, 0},   // 0.792625 / 0.78525
        {kHalf, 6.0f, 0, 3},   // 6.392625 wraps to 0.1094...
        {kHalf, 0.0f, 0, 0},
        {kHalf, 3.2f, 4, 2},
        {0.0f, 0.0f, 4, 2},    // heading offset 3.14159
        {kHalf, 100.0f, -1, -1},  // far outside a turn: still a direction in range
        {kHalf, std::nanf(""), -1, -1},
    };
    for (const Case& c : cases) {
        g_fCameraRoll = c.roll;
        Actor& a = g_pActors[kSelf];
        a.m_fFacing = c.facing;
        // 77 is out of both ranges, so an untouched field would fail every case.
        a.m_iDir8 = a.m_iDir4 = 77;
        Frame();
        if (c.dir8 >= 0) {
            EXPECT_EQ(a.m_iDir8, c.dir8) << c.roll << " " << c.facing;
            EXPECT_EQ(a.m_iDir4, c.dir4) << c.roll << " " << c.facing;
        } else {
            EXPECT_GE(a.m_iDir8, 0);
            EXPECT_LT(a.m_iDir8, 8);
            EXPECT_GE(a.m_iDir4, 0);
            EXPECT_LT(a.m_iDir4, 4);
        }
    }
}

// The list takes every slot in use, active or not, in slot order, and leaves out a slot that is
// active but unused. Each depth is the hit point dotted with the view direction.
TEST_F(WorldUpdateTest, DrawListHoldsEveryActorInUseWithItsDepth) {
    g_vViewDir = D3DXVECTOR3(0.5f, 1.0f, -2.0f);
    Add(4, ACTOR_KIND_NPC, 3.0f, 4.0f);
    Add(9, ACTOR_KIND_MONSTER, 6.0f, 1.0f).m_bActive = 0;  // leaving
    g_pActors[12].m_bActive = 1;                          // not in use
    Frame();
    ASSERT_EQ(g_nActorDrawList, 3);
    EXPECT_EQ(g_ActorDrawList[0].m_dwSlot, (DWORD)kSelf);
    EXPECT_EQ(g_ActorDrawList[1].m_dwSlot, 4u);
    EXPECT_EQ(g_ActorDrawList[2].m_dwSlot, 9u);
    // The NPC stood still with a clean ground: (3, 4, 2) . view.
    EXPECT_FLOAT_EQ(g_ActorDrawList[1].m_fDepth, 1.5f + 4.0f - 4.0f);
    // The inactive monster stood still at (6, 1, 2), so 3 + 1 - 4 gives depth 0.
    EXPECT_FLOAT_EQ(g_ActorDrawList[2].m_fDepth, 3.0f + 1.0f - 4.0f);
    Frame();
    // Still three entries and not six, so the list is cleared before each build.
    EXPECT_EQ(g_nActorDrawList, 3) << "rebuilt every frame";
}

// With a dirty ground the own character is re-grounded to kGround + 0.05. The camera target is 2
// above that point, and its facing is copied out for the minimap.
TEST_F(WorldUpdateTest, OwnCharacterGivesTheCameraTargetAndTheMinimapFacing) {
    Actor& self = g_pActors[kSelf];
    self.m_fFacing = 1.25f;
    self.m_bGroundDirty = 1;
    Frame();
    EXPECT_EQ(g_fOwnFacing, 1.25f);
    EXPECT_FLOAT_EQ(g_vCameraTarget.x, 10.0f);
    EXPECT_FLOAT_EQ(g_vCameraTarget.y, 10.0f);
    EXPECT_NEAR(g_vCameraTarget.z, kGround + 0.05f + 2.0f, 1e-4f);
}

TEST_F(WorldUpdateTest, PlayTimeNoticesComeAfterOneThreeAndFiveHours) {
    struct Case {
        int before;  // the count before the frame
        float fps;
        int line;    // -1 none
    };
    // At 60 fps the frame reaching 216,000, 648,000 or 1,080,000 gives a notice, and at 30 fps so
    // does 108,000. The count is raised before the check, so a case starting on the mark gives
    // nothing. With fps 0 nothing is sent. Each notice arrives as chat kind 5.
    const Case cases[] = {
        {215999, 60.0f, 370}, {216000, 60.0f, -1}, {647999, 60.0f, 371},
        {1079999, 60.0f, 372}, {107999, 30.0f, 370}, {0, 0.0f, -1}, {1, 0.0f, -1},
    };
    for (const Case& c : cases) {
        m_listener.chat.clear();
        g_iPlayFrames = c.before;
        g_fFps = c.fps;
        Frame();
        EXPECT_EQ(g_iPlayFrames, c.before + 1);
        if (c.line < 0) {
            EXPECT_TRUE(m_listener.chat.empty()) << c.before;
        } else {
            ASSERT_EQ(m_listener.chat.size(), 1u) << c.before;
            EXPECT_EQ(m_listener.chat[0].second, 5);
        }
    }
    // Seven frames ran, and each one asked the listener to keep the link alive once.
    EXPECT_EQ(m_listener.upkeep, (int)std::size(cases)) << "the link is looked after every frame";
}

// When the raised play-frame count is a multiple of 5, a followed actor in use gets a walk
// request. The pick point lands within 2 of that actor with a whole x, and the ground cursor is
// set.
TEST_F(WorldUpdateTest, AutoFollowEveryFifthFrameAndTheCountStaysCapped) {
    Add(30, ACTOR_KIND_PLAYER, 40.0f, 50.0f);
    g_wFollowActorSlot = 30;
    g_bGroundCursor = 0;
    g_iPlayFrames = 3;
    Frame();
    EXPECT_EQ(m_listener.moves, 0);
    Frame();  // 5
    ASSERT_EQ(m_listener.moves, 1);
    EXPECT_EQ(g_bGroundCursor, 1);
    EXPECT_GE(g_vPickPoint.x, 40.0f);
    EXPECT_LE(g_vPickPoint.x, 42.0f);
    EXPECT_EQ(g_vPickPoint.x, std::floor(g_vPickPoint.x));
    EXPECT_GE(g_vPickPoint.y, 50.0f);
    EXPECT_LE(g_vPickPoint.y, 52.0f);
    // A followed slot that is gone or outside the table is not walked to.
    g_wFollowActorSlot = 31;
    g_iPlayFrames = 9;
    Frame();
    g_wFollowActorSlot = 7000;
    g_iPlayFrames = 14;
    Frame();
    EXPECT_EQ(m_listener.moves, 1);

    g_wFollowActorSlot = 0;
    // From the cap, twelve more frames never take the count above the cap plus one.
    g_iPlayFrames = PLAY_FRAMES_CAP;
    for (int i = 0; i < 12; ++i) {
        Frame();
        EXPECT_LE(g_iPlayFrames, PLAY_FRAMES_CAP + 1);
    }
}

TEST_F(WorldUpdateTest, PlayerInformationWindowClosesWhenItsActorIsNoLongerShowable) {
    struct Case {
        const char* name;
        WORD slot;
        BYTE kind;
        BYTE used;
        BYTE dead;
        bool closes;
    };
    // Only a live player character or a live monster keeps the window open. Dead, NPC, freed, slot
    // 0, NO_ACTOR and slots past the table each close it once.
    const Case cases[] = {
        {"live player character", 40, ACTOR_KIND_PLAYER, 1, 0, false},
        {"live monster", 40, ACTOR_KIND_MONSTER, 1, 0, false},
        {"dead", 40, ACTOR_KIND_PLAYER, 1, 1, true},
        {"NPC", 40, ACTOR_KIND_NPC, 1, 0, true},
        {"slot freed", 40, ACTOR_KIND_PLAYER, 0, 0, true},
        {"slot 0", 0, ACTOR_KIND_PLAYER, 1, 0, true},
        {"no actor", NO_ACTOR, ACTOR_KIND_PLAYER, 1, 0, true},
        {"past the table", MAX_ACTORS, ACTOR_KIND_PLAYER, 1, 0, true},
    };
    for (const Case& c : cases) {
        // An actor is set up only for a slot inside the table. The other cases point the window at
        // a slot that cannot hold one.
        if (c.slot >= 1 && c.slot < MAX_ACTORS) {
            Actor& a = Add(c.slot, c.kind, 5.0f, 5.0f);
            a.m_bUsed = c.used;
            a.m_bDead = c.dead;
        }
        m_listener.closes = 0;
        m_listener.infoOpen = 1;
        m_listener.infoSlot = c.slot;
        Frame();
        EXPECT_EQ(m_listener.closes, c.closes ? 1 : 0) << c.name;
    }
    // Closed: nothing to check.
    m_listener.closes = 0;
    m_listener.infoOpen = 0;
    m_listener.infoSlot = NO_ACTOR;
    Frame();
    EXPECT_EQ(m_listener.closes, 0);
}

// Each dimmed frame lowers the brightness by 0.02 and scales the base material's diffuse and
// ambient colours into the world material. Alpha and power are copied unchanged.
TEST_F(WorldUpdateTest, DimmingLowersTheWorldMaterialAndRestoresIt) {
    memset(&g_Material, 0, sizeof g_Material);
    g_Material.Diffuse = {0.5f, 0.8f, 1.0f, 1.0f};
    g_Material.Ambient = {0.2f, 0.4f, 0.6f, 0.9f};
    g_Material.Power = 30.0f;
    m_terrain.m_mtrlFloor = {};

    g_bSceneDimmed = 1;
    Frame();
    EXPECT_NEAR(g_fSceneBrightness, 0.98f, 1e-6f);
    EXPECT_NEAR(g_WorldMaterial.Diffuse.r, 0.5f * 0.98f, 1e-6f);
    EXPECT_NEAR(g_WorldMaterial.Ambient.b, 0.6f * 0.98f, 1e-6f);
    EXPECT_EQ(g_WorldMaterial.Diffuse.a, 1.0f);
    EXPECT_EQ(g_WorldMaterial.Ambient.a, 0.9f);
    EXPECT_EQ(g_WorldMaterial.Power, 30.0f);
    EXPECT_EQ(m_terrain.m_mtrlFloor.Diffuse.r, 0.0f) << "the terrain keeps its material while dimmed";
    // 1 - 0.02 × 13 = 0.74 is the first value below 0.75, reached within these 31 frames, and it
    // then holds. 0.76 is not below the mark, so dimming goes one step further.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(g_fSceneBrightness, 0.74f, 1e-5f) << "stops at the first step below 0.75";
    EXPECT_NEAR(g_WorldMaterial.Diffuse.g, 0.8f * 0.74f, 1e-5f);

    // Undimmed frames raise the brightness by 0.02 and give the scaled material to the terrain's
    // floor and object materials too.
    g_bSceneDimmed = 0;
    Frame();
    EXPECT_NEAR(g_fSceneBrightness, 0.76f, 1e-5f);
    EXPECT_NEAR(g_WorldMaterial.Diffuse.r, 0.5f * 0.76f, 1e-5f);
    EXPECT_NEAR(m_terrain.m_mtrlFloor.Diffuse.r, 0.5f * 0.76f, 1e-5f) << "the brightening goes to the terrain";
    EXPECT_NEAR(m_terrain.m_mtrlObject.Ambient.g, 0.4f * 0.76f, 1e-5f);
    // From 0.76, twelve steps reach 1.0, and it stops there exactly. The world material is then
    // the base material again.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(g_fSceneBrightness, 1.0f);
    EXPECT_EQ(g_WorldMaterial.Diffuse.r, 0.5f);
    EXPECT_EQ(g_WorldMaterial.Ambient.g, 0.4f);

    // While a light transition runs its material is the one scaled; the transition's step still
    // hands the terrain the material on screen while the scene is dimmed.
    ASSERT_EQ(m_terrain.m_mtrlFloor.Diffuse.r, 0.5f);
    // A running phase transition (100 steps) makes g_CurrentMaterial the one scaled. With zero
    // steps its diffuse red stays at 0.25, and the terrain receives that 0.25 unscaled while the
    // scene is dimmed.
    g_iPhaseSteps = 100;
    g_CurrentMaterial = g_Material;
    g_CurrentMaterial.Diffuse.r = 0.25f;
    memset(g_MaterialDiffuseStep, 0, sizeof g_MaterialDiffuseStep);
    memset(g_MaterialAmbientStep, 0, sizeof g_MaterialAmbientStep);
    g_bSceneDimmed = 1;
    Frame();
    EXPECT_EQ(g_iPhaseSteps, 99);
    EXPECT_NEAR(g_WorldMaterial.Diffuse.r, 0.25f * 0.98f, 1e-6f);
    EXPECT_EQ(m_terrain.m_mtrlFloor.Diffuse.r, 0.25f);
    EXPECT_EQ(m_terrain.m_mtrlObject.Diffuse.r, 0.25f);
}

// (0.3, 0.4) over 10 units is (3, 4) in 1,000 ms. That is 0.048 per 16 ms frame in x, with the hit
// point re-grounded on every frame of the walk.
TEST_F(WorldUpdateTest, WalkIsInterpolatedFrameByFrameOnTheGround) {
    Actor& a = Add(9, ACTOR_KIND_MONSTER, 20.0f, 20.0f);
    Walk(a, 23.0f, 24.0f, 0.3f, 0.4f, 10.0f);  // 5 units of ground in 1,000 ms
    std::vector<float> xs;
    // The loop stops at the first frame after the walk time reaches 0. The 70-frame bound only
    // guards against a walk that never ends.
    for (int i = 0; i < 70 && (a.m_fMoveTime2 > 0.0f || xs.empty()); ++i) {
        Frame(16);
        xs.push_back(a.m_fX);
        EXPECT_EQ(a.m_vHitPoint[0], a.m_fX);
        EXPECT_EQ(a.m_vHitPoint[1], a.m_fY);
        EXPECT_NEAR(a.m_vHitPoint[2], kGround + 0.05f, 1e-4f);
        if (a.m_fMoveTime2 > 0.0f) {
            EXPECT_EQ(a.m_byMotion, MOTION_WALK);
        }
    }
    // 62 frames make 992 ms, still inside the walk, and the 63rd frame at 1,008 ms ends it on its
    // target.
    ASSERT_EQ(xs.size(), 63u) << "1,008 ms: the first frame past the duration ends the walk";
    // The last step is skipped because the ending frame snaps to the target instead of adding a
    // full step.
    for (size_t i = 1; i + 1 < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 0.048f, 1e-4f);
    EXPECT_EQ(a.m_fX, 23.0f);
    EXPECT_EQ(a.m_fY, 24.0f);
    EXPECT_EQ(a.m_byMotion, MOTION_STAND);
    // The facing is the walk direction's angle, atan2(0.4, 0.3).
    EXPECT_NEAR(a.m_fFacing, std::atan2(0.4f, 0.3f), 1e-5f);
    // Facing about 0.927 with heading offset 0: eighth 1, quarter 0.
    EXPECT_EQ(a.m_iDir8, 1);
    EXPECT_EQ(a.m_iDir4, 0);
}

// The interface's answer to the link upkeep: the own character asked for whenever the idle count
// reaches a multiple of 15 while its id is unknown (the play frames' count has no say), the
// keep-alive once it is known.
TEST_F(WorldUpdateTest, InterfaceLinkUpkeepAsksForTheOwnCharacterThenPings) {
    // Both buffers are pre-filled with 0xEE, so any byte the upkeep writes stands out.
    std::vector<BYTE> queue(SEND_QUEUE_BYTES, 0xEE), request(REQUEST_BUF_BYTES, 0xEE);
    BYTE* savedQueue = g_pSendQueue;
    BYTE* savedRequest = g_pRequestBuf;
    const WORD savedId = g_wMyServerId;
    const int savedState = g_iGameState;
    g_pSendQueue = queue.data();
    g_pRequestBuf = request.data();
    // Only the queue length is inspected afterwards, so it is zeroed after the queue is set up.
    InitSendQueue();
    g_iSendQueueLen = 0;
    g_iNetIdleFrames = 0;
    g_bPingPending = 0;
    g_iGameState = STATE_PLAY;
    g_wMyServerId = 0xFFFF;
    // Replaces the recording listener with the interface's, so frames now reach the real link
    // upkeep.
    InstallInterfaceListeners();
    const BYTE ask[5] = {42, 0, 0, 0, 0};
    // The idle count before the frames, the play frames' count, the frames run, and the frames
    // (1 = the first) that ask.
    struct Case {
        const char* name;
        int idle;
        int playFrames;
        int frames;
        std::vector<int> asks;
    } cases[] = {
        {"both counts from 0", 0, 0, 30, {15, 30}},
        {"play frames off by 7", 0, 7, 30, {15, 30}},
        {"play frames at a multiple of 15, idle not", 3, 14, 15, {12}},
        {"idle just below a multiple", 44, 100, 2, {1}},
        {"idle past 300 and no ping", 299, 0, 3, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iNetIdleFrames = c.idle;
        g_iPlayFrames = c.playFrames;
        g_bPingPending = 0;
        std::vector<int> asked;
        for (int f = 1; f <= c.frames; ++f) {
            // Cleared before each frame, so a non-zero length means this frame queued the
            // five-byte request.
            g_iSendQueueLen = 0;
            Frame();
            if (g_iSendQueueLen == 0) continue;
            ASSERT_EQ(g_iSendQueueLen, 5) << "frame " << f;
            EXPECT_EQ(0, memcmp(queue.data(), ask, 5)) << "frame " << f;
            asked.push_back(f);
        }
        EXPECT_EQ(asked, c.asks);
        // The idle count rises by one on every frame, whether or not a request was sent.
        EXPECT_EQ(g_iNetIdleFrames, c.idle + c.frames);
        EXPECT_EQ(g_bPingPending, 0) << "no ping while the own id is unknown";
    }

    g_iSendQueueLen = 0;
    // With the own id known and idle at 300, the frame raising it to 301 queues a 4-byte ping and
    // marks it pending.
    g_wMyServerId = 7;
    g_iNetIdleFrames = 300;
    Frame();
    EXPECT_EQ(g_iNetIdleFrames, 301);
    ASSERT_EQ(g_iSendQueueLen, 4) << "a ping after 300 silent frames";
    EXPECT_EQ(g_bPingPending, 1);

    // The other listeners that came with the interface's are not this suite's to keep.
    SetWorldUpdateListener(nullptr);
    SetLinkListener(nullptr);
    SetChatListener(nullptr);
    SetActorListener(nullptr);
    SetMapLoadScreen(nullptr);
    SetPickingQuery(nullptr);
    g_pSendQueue = savedQueue;
    g_pRequestBuf = savedRequest;
    g_wMyServerId = savedId;
    g_iGameState = savedState;
    g_iSendQueueLen = 0;
    g_bPingPending = 0;
    g_iNetIdleFrames = 0;
}

}  // namespace
