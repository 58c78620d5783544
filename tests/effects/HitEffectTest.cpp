// The hit effects: the popup each kind starts (colour, size program, push, gravity and bounce on
// the low anchor), what it does to the actor, which sound it plays, the order of its random
// numbers, kinds that show nothing, and the push from a zero direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/HitEffects.h"
#include "engine/graphics/Billboard.h"
#include "engine/sound/Sound.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/MixerInternal.h"
#include "tests/support/SilentSounds.h"
#include "world/Actors.h"
#include "world/Motion.h"

namespace {

const WORD kSlot = 7;
const WORD kServerId = 0x1234;
const DWORD kSeed = 4242;
// The anchors of the fixture actor: the popup starts near the head and bounces on the low point.
const float kHead[3] = {10.0f, 20.0f, 30.0f};
const float kLow[3] = {10.0f, 20.0f, 25.0f};
const int kSounds[] = {HIT_SOUND_MISS, HIT_SOUND_HIT, HIT_SOUND_HIT_ALT, HIT_SOUND_SPECIAL};
const float kViolet[4] = {227.0f / 255.0f, 83.0f / 255.0f, 253.0f / 255.0f, 1.0f};

// The six numbers a hit draws first, from a freshly seeded generator; the generator is seeded
// again afterwards, so that the hit that follows draws the same numbers.
struct FirstDraws {
    float pos[3];
    float vel[3];
};

FirstDraws ExpectedDraws(DWORD seed) {
    InitRandom(seed);
    FirstDraws d;
    for (float& r : d.pos) r = GetRandomFloat();
    for (float& r : d.vel) r = GetRandomFloat();
    InitRandom(seed);
    return d;
}

class HitEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedActors = g_pActors;
        m_savedBillboard = g_pBillboard;
        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        m_billboard = std::make_unique<CBillboard>(nullptr);
        g_pBillboard = m_billboard.get();
        PlaceActor(ACTOR_KIND_MONSTER, MOTION_STAND);
        MakeSounds();
        InitRandom(kSeed);
    }

    void TearDown() override {
        for (int slot : kSounds) {
            if (g_apSoundBuffer[slot] != nullptr) g_apSoundBuffer[slot]->Release();
            g_apSoundBuffer[slot] = nullptr;
            g_abSoundLoaded[slot] = 0;
        }
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        g_pBillboard = m_savedBillboard;
        free(g_pActors);
        g_pActors = m_savedActors;
    }

    Actor& actor() { return g_pActors[kSlot]; }

    void PlaceActor(BYTE kind, BYTE motion) {
        Actor& a = actor();
        memset(&a, 0, sizeof a);
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        a.m_wServerId = kServerId;
        a.m_byMotion = motion;
        memcpy(a.m_vHeadAnchor, kHead, sizeof kHead);
        memcpy(a.m_vLowAnchor, kLow, sizeof kLow);
    }

    // The hit sounds as long silent buffers of a mixer that never runs, so that "played" means
    // started since the last question.
    void MakeSounds() {
        m_pSound = silentsounds::Make(kSounds, (int)(sizeof kSounds / sizeof kSounds[0]), 11025 * 10);
        ASSERT_NE(m_pSound, nullptr);
    }

    // The hit sounds started since the last question.
    std::vector<int> Played() {
        std::vector<int> played;
        for (int slot : kSounds) {
            DWORD status = 0;
            g_apSoundBuffer[slot]->GetStatus(&status);
            g_apSoundBuffer[slot]->Stop();
            if (status & DSBSTATUS_PLAYING) played.push_back(slot);
        }
        return played;
    }

    int PopupsInUse() const {
        int n = 0;
        for (const BillboardSlot& s : m_billboard->m_aSlot) n += s.m_bUsed ? 1 : 0;
        return n;
    }

    void Hit(int kind, int value, float x = 3.0f, float y = 4.0f, float z = 9.0f) {
        float dir[3] = {x, y, z};
        SpawnHitEffect(kSlot, dir, kind, value);
    }

    std::unique_ptr<CBillboard> m_billboard;
    IDirectSound* m_pSound = nullptr;

private:
    Actor* m_savedActors = nullptr;
    CBillboard* m_savedBillboard = nullptr;
    BOOL m_savedSoundDevice = 0;
    BOOL m_savedEnableSound = 0;
};

// Each kind's popup: what it shows, its colour and size program, and whether it is pushed away
// from the attacker to fall and bounce on the low anchor.
TEST_F(HitEffectTest, EachKindFillsItsPopup) {
    struct Case {
        int kind;
        int glyph;
        float colour[4];
        float size;
        std::vector<BillboardSizeStep> program;
        bool pushed;
    };
    const std::vector<BillboardSizeStep> shrink = {{3, 1.0f, -0.15f}};
    const std::vector<BillboardSizeStep> special = {{2, 5.0f, 0.35f}, {3, 2.0f, -0.15f}};
    const Case cases[] = {
        {0, 1, {1, 0, 0, 1}, 4.0f, shrink, true},
        {1, 1, {1, 1, 1, 1}, 4.0f, shrink, true},
        {2, 0, {1, 0, 0, 1}, 4.0f, shrink, true},
        {3, 0, {1, 1, 1, 1}, 4.0f, shrink, true},
        {4, 0, {1, 1, 0, 1}, 2.0f, special, true},
        {5, 0, {1, 1, 1, 1}, 4.0f, shrink, true},
        {7, 0, {0, 1, 0, 1}, 4.0f, shrink, false},
        {8, 0, {0, 1, 1, 1}, 4.0f, shrink, false},
        {9, 0, {kViolet[0], kViolet[1], kViolet[2], kViolet[3]}, 4.0f, shrink, true},
    };
    // The direction (3, 4, 9) lies level as (0.6, 0.8): the push is (0.05, 0.8 / 12, 0.05).
    const float push[3] = {0.6f * (1.0f / 12.0f), 0.8f * (1.0f / 12.0f), 0.05f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_billboard->Clear();
        const FirstDraws r = ExpectedDraws(kSeed);
        Hit(c.kind, 321);
        ASSERT_EQ(PopupsInUse(), 1);
        const BillboardDesc& d = g_BillboardDesc;
        EXPECT_EQ(d.m_bFaceCamera, 1);
        EXPECT_EQ(d.m_bFollow, 0);
        EXPECT_EQ(d.m_bSizeProgram, 1);
        EXPECT_EQ(d.m_byGlyphMode, c.glyph);
        EXPECT_EQ(d.m_iValue, 321);
        EXPECT_EQ(d.m_iLifeMin, 120);
        EXPECT_EQ(d.m_iLifeMax, 120);
        EXPECT_EQ(d.m_iFadeIn, 10);
        EXPECT_EQ(d.m_iFadeOut, 20);
        EXPECT_EQ(d.m_fSizeMin, c.size);
        EXPECT_EQ(d.m_fSizeMax, c.size);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(d.m_afColorStart[k], c.colour[k]) << k;
            EXPECT_FLOAT_EQ(d.m_afColorEnd[k], c.colour[k]) << k;
        }
        for (int s = 0; s < BILLBOARD_SIZE_STEPS; ++s) {
            const BillboardSizeStep want = s < static_cast<int>(c.program.size()) ? c.program[s]
                                                                                 : BillboardSizeStep{0, 0.0f, 0.0f};
            EXPECT_EQ(d.m_aSizeStep[s].m_iTest, want.m_iTest) << s;
            EXPECT_FLOAT_EQ(d.m_aSizeStep[s].m_fLimit, want.m_fLimit) << s;
            EXPECT_FLOAT_EQ(d.m_aSizeStep[s].m_fChange, want.m_fChange) << s;
        }
        EXPECT_EQ(d.m_bBounce, c.pushed ? 1 : 0);
        EXPECT_FLOAT_EQ(d.m_fBounce, c.pushed ? -0.15f : 0.0f);
        EXPECT_FLOAT_EQ(d.m_fFloorZ, c.pushed ? kLow[2] : 0.0f);
        EXPECT_FLOAT_EQ(d.m_vAccel[0], 0.0f);
        EXPECT_FLOAT_EQ(d.m_vAccel[1], 0.0f);
        EXPECT_FLOAT_EQ(d.m_vAccel[2], c.pushed ? -0.005f : 0.0f);
        for (int k = 0; k < 3; ++k) {
            float v = (r.vel[k] - 0.5f) * 0.05f + (k == 2 ? 0.1f : 0.0f);
            if (c.pushed) v += push[k];
            EXPECT_FLOAT_EQ(d.m_vVelocity[k], v) << k;
        }
        // The popup took the description as it stands.
        const BillboardSlot& s = m_billboard->m_aSlot[0];
        EXPECT_EQ(s.m_byGlyphMode, c.glyph);
        EXPECT_EQ(s.m_fSize, c.size);
        EXPECT_EQ(s.m_iLife, 120);
        EXPECT_EQ(s.m_iQuadCount, c.glyph == 1 ? 1 : 3);
    }
}

// Kind 6 flashes the actor and plays a hit sound but shows no popup.
TEST_F(HitEffectTest, KindSixShowsNoPopup) {
    Hit(HIT_NO_VALUE, 0);
    EXPECT_EQ(PopupsInUse(), 0);
    EXPECT_EQ(actor().m_iHitFlash, 6);
    EXPECT_EQ(Played().size(), 1u);
}

// The popup starts half a unit about the head anchor, a unit higher, from the first three draws;
// the next three make its velocity. Nothing is drawn before them.
TEST_F(HitEffectTest, PositionThenVelocityAreTheFirstSixDraws) {
    for (DWORD seed : {1u, 77u, 90210u}) {
        SCOPED_TRACE(seed);
        const FirstDraws r = ExpectedDraws(seed);
        InitRandom(seed);
        Hit(HIT_HEAL_GREEN, 50);  // no push, no reaction, no sound: only the six draws
        const BillboardDesc& d = g_BillboardDesc;
        for (int k = 0; k < 3; ++k) {
            const float p = kHead[k] + 0.5f * (r.pos[k] - 0.5f) + (k == 2 ? 1.0f : 0.0f);
            EXPECT_EQ(d.m_vPos[k], p) << k;
            const float v = (r.vel[k] - 0.5f) * 0.05f + (k == 2 ? 0.1f : 0.0f);
            EXPECT_EQ(d.m_vVelocity[k], v) << k;
        }
        // The generator stands right after the sixth draw.
        InitRandom(seed);
        for (int i = 0; i < 6; ++i) GetRandom();
        const DWORD next = GetRandom();
        InitRandom(seed);
        Hit(HIT_HEAL_GREEN, 50);
        EXPECT_EQ(GetRandom(), next);
    }
}

// The flinch of kinds 3 and 5 (forced with chance 20 in 100) is drawn after the six popup
// numbers and before the choice of the hit sound.
TEST_F(HitEffectTest, FlinchIsDrawnBeforeTheSound) {
    for (int kind : {HIT_OTHER, HIT_SKILL}) {
        std::set<int> forced, sounds;
        for (DWORD seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE(seed);
            InitRandom(seed);
            for (int i = 0; i < 6; ++i) GetRandomFloat();
            const bool force = GetRandomBelow(100) < 20;
            const int sound = GetRandomBelow(2) == 0 ? HIT_SOUND_HIT : HIT_SOUND_HIT_ALT;
            const DWORD after = GetRandom();

            PlaceActor(ACTOR_KIND_MONSTER, MOTION_ATTACK);
            m_billboard->Clear();
            InitRandom(seed);
            Hit(kind, 10);
            EXPECT_EQ(actor().m_byMotion, force ? MOTION_HIT : MOTION_ATTACK) << kind;
            EXPECT_EQ(Played(), std::vector<int>{sound}) << kind;
            EXPECT_EQ(GetRandom(), after) << kind;
            forced.insert(force);
            sounds.insert(sound);
        }
        // Both ways of each choice came up.
        EXPECT_EQ(forced.size(), 2u);
        EXPECT_EQ(sounds.size(), 2u);
    }
}

// What each kind does to the actor: effect timer, hit flash and the hit reaction, by value,
// flags and whether the actor is in the middle of an attack.
TEST_F(HitEffectTest, EachKindTreatsTheActorAsItsOwn) {
    struct Case {
        int kind;
        int value;
        WORD flags;
        BYTE before;
        WORD timer;  // 77 unchanged
        int flash;   // 55 unchanged
        BYTE after;
    };
    const Case cases[] = {
        {0, 10, 0, MOTION_STAND, 77, 55, MOTION_STAND},
        {1, 10, 0, MOTION_STAND, 77, 55, MOTION_STAND},
        {2, 10, 0, MOTION_STAND, 8, 6, MOTION_HIT},
        {2, 10, 0x8, MOTION_STAND, 8, 6, MOTION_STAND},    // walks through hits
        {2, 10, 0x7, MOTION_STAND, 8, 6, MOTION_HIT},      // only bit 0x8 counts
        {2, 10, 0, MOTION_ATTACK, 8, 6, MOTION_ATTACK},    // never forced
        {2, 0, 0, MOTION_STAND, 8, 6, MOTION_STAND},       // flashes, no flinch
        {3, 0, 0, MOTION_STAND, 8, 6, MOTION_STAND},
        {3, 10, 0x8, MOTION_STAND, 8, 6, MOTION_HIT},      // the flag is kind 2's alone
        {4, 10, 0, MOTION_ATTACK, 8, 6, MOTION_HIT},       // always forced
        {4, 10, 0x8, MOTION_STAND, 8, 6, MOTION_HIT},
        {4, 0, 0, MOTION_ATTACK, 8, 6, MOTION_ATTACK},
        {5, 10, 0, MOTION_STAND, 8, 6, MOTION_HIT},
        {5, 0, 0, MOTION_STAND, 8, 6, MOTION_STAND},
        {6, 10, 0, MOTION_STAND, 77, 6, MOTION_STAND},
        {7, 10, 0, MOTION_STAND, 77, 55, MOTION_STAND},
        {8, 10, 0, MOTION_STAND, 77, 55, MOTION_STAND},
        {9, 10, 0, MOTION_STAND, 77, 55, MOTION_STAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value << " flags " << c.flags);
        PlaceActor(ACTOR_KIND_MONSTER, c.before);
        actor().m_wFlags = c.flags;
        actor().m_wEffectTimer = 77;
        actor().m_iHitFlash = 55;
        m_billboard->Clear();
        Hit(c.kind, c.value);
        EXPECT_EQ(actor().m_wEffectTimer, c.timer);
        EXPECT_EQ(actor().m_iHitFlash, c.flash);
        EXPECT_EQ(actor().m_byMotion, c.after);
        EXPECT_EQ(actor().m_wFlags, c.flags);
    }
}

// The sound by kind; the two hit sounds are chosen by the first draw after the popup's (kinds
// 2 and 6 draw no flinch here: kind 2 with the value 0, kind 6 never).
TEST_F(HitEffectTest, EachKindPlaysItsSound) {
    struct Case {
        int kind;
        std::vector<int> sounds;
    };
    const Case fixed[] = {
        {0, {HIT_SOUND_MISS}}, {1, {HIT_SOUND_MISS}}, {4, {HIT_SOUND_SPECIAL}},
        {7, {}},               {8, {}},               {9, {}},
    };
    for (const Case& c : fixed) {
        SCOPED_TRACE(c.kind);
        m_billboard->Clear();
        Hit(c.kind, 10);
        EXPECT_EQ(Played(), c.sounds);
    }
    for (int kind : {HIT_PLAYER, HIT_NO_VALUE}) {
        std::set<int> heard;
        for (DWORD seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed);
            InitRandom(seed);
            for (int i = 0; i < 6; ++i) GetRandomFloat();
            const int sound = GetRandomBelow(2) == 0 ? HIT_SOUND_HIT : HIT_SOUND_HIT_ALT;
            m_billboard->Clear();
            InitRandom(seed);
            Hit(kind, 0);
            EXPECT_EQ(Played(), std::vector<int>{sound});
            heard.insert(sound);
        }
        EXPECT_EQ(heard.size(), 2u);
    }
}

// Without a sound device, or with sound switched off, no hit sound plays and no number is drawn
// for the choice; the miss still asks for its sound, which the sound layer then drops.
TEST_F(HitEffectTest, SoundOffDrawsNoSoundChoice) {
    struct Case {
        BOOL device;
        BOOL enable;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.device << c.enable);
        for (int kind : {0, 2, 4, 6}) {
            SCOPED_TRACE(kind);
            InitRandom(kSeed);
            for (int i = 0; i < 6; ++i) GetRandom();
            const DWORD next = GetRandom();
            g_bSoundDevice = c.device;
            g_bEnableSound = c.enable;
            m_billboard->Clear();
            InitRandom(kSeed);
            Hit(kind, 0);
            EXPECT_EQ(GetRandom(), next);
            EXPECT_TRUE(Played().empty());
        }
    }
}

// A kind outside 0 to 9 shows nothing, plays nothing and leaves the actor as it was.
TEST_F(HitEffectTest, KindsOutsideTheTableChangeNothing) {
    actor().m_wEffectTimer = 77;
    actor().m_iHitFlash = 55;
    actor().m_byMotion = MOTION_STAND;
    Actor before;
    memcpy(&before, &actor(), sizeof before);
    for (int kind : {-1, 10, 11, 118, 32767, -32768, 65536 + 2}) {
        SCOPED_TRACE(kind);
        Hit(kind, 10);
        EXPECT_EQ(PopupsInUse(), 0);
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(memcmp(&before, &actor(), sizeof before), 0);
    }
}

// A slot outside the actor table is refused before anything is read or drawn.
TEST_F(HitEffectTest, SlotsOutsideTheTableAreRefused) {
    for (WORD slot : {WORD(0), WORD(MAX_ACTORS), WORD(65535)}) {
        SCOPED_TRACE(slot);
        InitRandom(kSeed);
        const DWORD first = GetRandom();
        InitRandom(kSeed);
        float dir[3] = {1.0f, 0.0f, 0.0f};
        SpawnHitEffect(slot, dir, HIT_PLAYER, 10);
        EXPECT_EQ(PopupsInUse(), 0);
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(GetRandom(), first);
    }
}

// The caller's direction comes back as the push: level, one twelfth long, lifted by 0.05. A
// zero direction, or one straight up or down, pushes only upward.
TEST_F(HitEffectTest, TheDirectionBecomesThePush) {
    struct Case {
        float dir[3];
        float push[3];
    };
    const Case cases[] = {
        {{3.0f, 4.0f, 9.0f}, {0.6f / 12.0f, 0.8f / 12.0f, 0.05f}},
        {{-30.0f, 0.0f, 0.0f}, {-1.0f / 12.0f, 0.0f, 0.05f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.05f}},
        {{0.0f, 0.0f, -7.0f}, {0.0f, 0.0f, 0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir[0] << "," << c.dir[1] << "," << c.dir[2]);
        m_billboard->Clear();
        const FirstDraws r = ExpectedDraws(kSeed);
        float dir[3] = {c.dir[0], c.dir[1], c.dir[2]};
        SpawnHitEffect(kSlot, dir, HIT_OTHER, 5);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(dir[k], c.push[k], 1e-7f) << k;
            EXPECT_FLOAT_EQ(g_BillboardDesc.m_vVelocity[k],
                            (r.vel[k] - 0.5f) * 0.05f + (k == 2 ? 0.1f : 0.0f) + dir[k])
                << k;
        }
    }
}

// The popup falls and bounces on the actor's low anchor, not on the point above the sprite it
// starts from.
TEST_F(HitEffectTest, PopupBouncesOnTheLowAnchor) {
    Hit(HIT_OTHER, 99, 1.0f, 0.0f, 0.0f);
    ASSERT_EQ(PopupsInUse(), 1);
    const BillboardSlot& s = m_billboard->m_aSlot[0];
    EXPECT_EQ(s.m_fFloorZ, kLow[2]);
    const float planes[16] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};  // nothing culled
    m_billboard->SetViewPlanes(planes);
    const float view[3] = {0.0f, 1.0f, 0.0f};
    float lowest = s.m_vPos[2];
    int landings = 0;
    for (int f = 0; f < 119 && s.m_bUsed; ++f) {
        m_billboard->Update(0.0f, 0.0f, view);
        if (s.m_vPos[2] < lowest) lowest = s.m_vPos[2];
        if (s.m_vPos[2] == kLow[2]) ++landings;
    }
    // Without a floor it would fall far below both anchors in its two seconds.
    EXPECT_EQ(lowest, kLow[2]);
    EXPECT_GE(landings, 1);
}

// The value is shown as its digits: 0 as one digit, 65535 as all five.
TEST_F(HitEffectTest, ValuesShowTheirDigits) {
    for (int value : {0, 7, 65535}) {
        SCOPED_TRACE(value);
        m_billboard->Clear();
        Hit(HIT_PLAYER, value);
        EXPECT_EQ(m_billboard->m_aSlot[0].m_iQuadCount, value == 65535 ? 5 : 1);
        EXPECT_EQ(g_BillboardDesc.m_iValue, value);
    }
}

// With every popup in use the hit still flashes the actor and sounds.
TEST_F(HitEffectTest, FullPopupTableStillFlashesTheActor) {
    for (int i = 0; i < MAX_BILLBOARDS; ++i) m_billboard->m_aSlot[i].m_bUsed = 1;
    Hit(HIT_SPECIAL, 10);
    EXPECT_EQ(actor().m_iHitFlash, 6);
    EXPECT_EQ(actor().m_byMotion, MOTION_HIT);
    EXPECT_EQ(Played(), std::vector<int>{HIT_SOUND_SPECIAL});
}

// Without the popup object (no engine yet) the actor is still treated.
TEST_F(HitEffectTest, NoPopupObjectStillTreatsTheActor) {
    g_pBillboard = nullptr;
    Hit(HIT_PLAYER, 10);
    EXPECT_EQ(actor().m_iHitFlash, 6);
    EXPECT_EQ(actor().m_byMotion, MOTION_HIT);
}

}  // namespace
