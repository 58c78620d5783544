// The particle system on the recording device with a seeded generator: emission rules, ageing
// and listing, keys, death emitters, registered emitters, trail copies, steering, bounces,
// culling, the draw order and the device states of a draw, and the login sparks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Particles.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"

namespace {

using d3d8::CommandType;
using devicefixture::Recorded;

// Planes that every point is inside of, and planes that every point is outside of.
const D3DXPLANE kOpenPlanes[4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
// A zero normal makes any point's distance equal to the plane's d. For the open planes that is 1,
// so every point is inside; here it is -100, so every point is outside.
const D3DXPLANE kClosedPlanes[4] = {{0, 0, 0, -100}, {0, 0, 0, -100}, {0, 0, 0, -100}, {0, 0, 0, -100}};
// Update() passes this view direction, and the draw order takes a particle's depth along it.
const D3DXVECTOR3 kViewDir(0.0f, 1.0f, 0.0f);

// Each test gets a new CEffectManager on the recording device and a generator seeded with 12345,
// so spreads, lifetimes and flicker repeat. It also gets open view planes, so culling hides
// nothing until a test sets others.
class ParticleTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        InitRandom(12345);
        m_fx = std::make_unique<CEffectManager>(device());
        // Texture 0 stands loaded without a picture: spawning only asks for the flag.
        m_fx->m_abTexLoaded[0] = 1;
        m_fx->SetViewPlanes(kOpenPlanes);
    }
    void TearDown() override {
        m_fx.reset();
        devicefixture::RecordDeviceTest::TearDown();
    }

    // A descriptor of one plain particle on texture 0.
    static EmitterDesc One(int life) {
        EmitterDesc d;
        // Zeroing the whole descriptor turns off every option a test does not set: no delay, keys,
        // trail, follow, steering, spread or random speed, with texture and frame 0.
        memset(&d, 0, sizeof d);
        d.m_wCount = 1;
        d.m_iLifeMin = life;
        d.m_iLifeMax = life;
        d.m_fSizeMin = d.m_fSizeMax = 1.0f;
        // Start and end colours are all 1, so the vertex colour stays opaque white unless a test
        // changes an end.
        for (int c = 0; c < 4; ++c) d.m_afColorStart[c] = d.m_afColorEnd[c] = 1.0f;
        D3DXMatrixIdentity(&d.m_matTransform);
        D3DXMatrixIdentity(&d.m_matSway);
        return d;
    }
    // Counts live slots in the whole pool, listed or not, with trail copies included.
    int Used() const {
        int n = 0;
        for (const ParticleSlot& s : m_fx->m_aSlot) n += s.m_bUsed ? 1 : 0;
        return n;
    }
    // Looks only at the first m_iDrawCount entries, which the latest update filled.
    bool Listed(int slot) const {
        for (int i = 0; i < m_fx->m_iDrawCount; ++i)
            if (m_fx->m_aDrawList[i].m_wSlot == slot) return true;
        return false;
    }
    // Both leading arguments are 0; only the seeded scene below passes other values.
    void Update() { m_fx->Update(0.0f, 0.0f, &kViewDir); }

    std::unique_ptr<CEffectManager> m_fx;
};

// A particle of lifetime L and delay D is listed in L updates and freed in update D + L + 1.
TEST_F(ParticleTest, LifetimeAndDelayDecideWhenAParticleIsListedAndFreed) {
    // Traced through the rule: life 5 with delay 2 waits two updates, is listed in updates 3 to 7
    // and is freed in update 8. Life 0 is never listed and is freed in update 1.
    struct Case {
        int life, delay;
    } cases[] = {{3, 0}, {1, 0}, {5, 2}, {0, 0}, {4, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " delay " << c.delay);
        m_fx->Clear();
        EmitterDesc d = One(c.life);
        d.m_iDelay = c.delay;
        m_fx->AddEffect(&d);
        ASSERT_EQ(Used(), 1);
        int listed = 0, freedAt = 0;
        // The bound leaves two updates past the expected free, and the loop stops once the slot is
        // seen free.
        for (int u = 1; u <= c.life + c.delay + 3 && freedAt == 0; ++u) {
            Update();
            if (Listed(0)) {
                ++listed;
                // No particle may be listed in any of its first delay updates.
                EXPECT_GT(u, c.delay) << "listed while waiting";
            }
            if (!m_fx->m_aSlot[0].m_bUsed) freedAt = u;
        }
        EXPECT_EQ(listed, c.life);
        EXPECT_EQ(freedAt, c.delay + c.life + 1);
    }
}

TEST_F(ParticleTest, CountTextureAndFrameDecideHowManySlotsAreTaken) {
    struct Case {
        const char* what;
        // loaded is the flag written for the case's texture, and expect is the number of slots the
        // spawn takes.
        int count, texture, frame, loaded, expect;
    } cases[] = {
        {"count 0", 0, 0, 0, 1, 0},         {"three", 3, 0, 0, 1, 3},
        {"texture not loaded", 3, 5, 0, 0, 0}, {"texture 64", 3, 64, 0, 1, 0},
        {"frame 64", 3, 0, 64, 1, 0},       {"frame 63", 3, 0, 63, 1, 3},
    };
    // Frame 63 spawns while frame 64 and texture 64 do not, and an unloaded texture spawns nothing
    // whatever the count. Registration still succeeds with count 0, since texture 0 is loaded and
    // frame 0 is in range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_fx->Clear();
        EmitterDesc d = One(10);
        d.m_wCount = static_cast<WORD>(c.count);
        d.m_byTexture = static_cast<BYTE>(c.texture);
        d.m_byFrame = static_cast<BYTE>(c.frame);
        // The flag is written only for texture numbers inside the table.
        if (c.texture < MAX_PARTICLE_TEXTURES) m_fx->m_abTexLoaded[c.texture] = c.loaded;
        m_fx->AddEffect(&d);
        EXPECT_EQ(Used(), c.expect);
        // Registration asks the same of the texture and frame, not of the count.
        EXPECT_EQ(m_fx->AddEmitter(&d, 5) >= 0, c.expect > 0 || c.count == 0);
    }
}

// A full pool drops the particles that find no slot and leaves the live ones alone.
TEST_F(ParticleTest, AFullPoolRefusesNewParticlesAndKeepsLiveOnes) {
    // Eight slots stay free, so of the 20 new particles eight are placed and twelve are dropped.
    EmitterDesc d = One(50);
    d.m_wCount = MAX_PARTICLES - 8;
    d.m_vPos = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    m_fx->AddEffect(&d);
    ASSERT_EQ(Used(), MAX_PARTICLES - 8);
    EmitterDesc e = One(50);
    e.m_wCount = 20;
    e.m_vPos = D3DXVECTOR3(-9.0f, -9.0f, -9.0f);
    m_fx->AddEffect(&e);
    EXPECT_EQ(Used(), MAX_PARTICLES);
    int moved = 0;
    // With no spread the first spawn sits exactly at x = 1, so any other value there means a new
    // particle overwrote a live one.
    for (int i = 0; i < MAX_PARTICLES - 8; ++i) moved += m_fx->m_aSlot[i].m_vPos.x != 1.0f ? 1 : 0;
    EXPECT_EQ(moved, 0);
    // Trail copies and clones are refused as well.
    EXPECT_EQ(m_fx->CloneSlot(0), -1);
    // With the pool full, a negative source and one past the last slot also give -1.
    EXPECT_EQ(m_fx->CloneSlot(-1), -1);
    EXPECT_EQ(m_fx->CloneSlot(MAX_PARTICLES), -1);
}

TEST_F(ParticleTest, SpeedSpreadAndSpinRules) {
    // No random velocity while the upper end is 0, whatever the lower holds.
    EmitterDesc d = One(10);
    d.m_fSpeedMin = 5.0f;
    d.m_vVelocity = D3DXVECTOR3(0.25f, 0.0f, -0.5f);
    d.m_vPos = D3DXVECTOR3(3.0f, 4.0f, 5.0f);
    m_fx->AddEffect(&d);
    const ParticleSlot& a = m_fx->m_aSlot[0];
    // The given velocity is kept as it is. Spin and angle stay 0 because both are zero in the
    // descriptor.
    EXPECT_EQ(a.m_vVelocity, D3DXVECTOR3(0.25f, 0.0f, -0.5f));
    EXPECT_EQ(a.m_vPos, D3DXVECTOR3(3.0f, 4.0f, 5.0f)) << "a spread of 0 keeps the exact position";
    EXPECT_EQ(a.m_fSpin, 0.0f);
    EXPECT_EQ(a.m_fAngle, 0.0f);

    // Equal ends: exactly that speed in a random direction.
    for (int i = 0; i < 20; ++i) {
        // The twenty spawns draw different numbers from the same seeded sequence, and each must
        // meet the bounds.
        m_fx->Clear();
        EmitterDesc e = One(10);
        e.m_fSpeedMin = e.m_fSpeedMax = 2.0f;
        e.m_fSpin = 0.1f;
        e.m_fSpreadMin = e.m_fSpreadMax = 4.0f;
        m_fx->AddEffect(&e);
        const ParticleSlot& p = m_fx->m_aSlot[0];
        D3DXVECTOR3 v = p.m_vVelocity;
        EXPECT_NEAR(D3DXVec3Length(&v), 2.0f, 1e-4f);
        // A spin of 0.1 gives a random spin in [-0.1, 0.1).
        EXPECT_GE(p.m_fSpin, -0.1f);
        EXPECT_LT(p.m_fSpin, 0.1f);
        for (int k = 0; k < 3; ++k) {
            // A spread of 4 around the zero position gives each coordinate in [-2, 2), half the
            // spread either way.
            EXPECT_GE(p.m_vPos[k], -2.0f);
            EXPECT_LT(p.m_vPos[k], 2.0f);
        }
    }
    // Unequal ends: a random vector in a cube of an edge between the ends.
    for (int i = 0; i < 20; ++i) {
        m_fx->Clear();
        EmitterDesc e = One(10);
        e.m_fSpeedMin = 1.0f;
        e.m_fSpeedMax = 0.5f;  // the ends are ordered
        m_fx->AddEffect(&e);
        // With the edge between 0.5 and 1, half an edge is at most 0.5, so each coordinate lies in
        // [-0.5, 0.5).
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(m_fx->m_aSlot[0].m_vVelocity[k], -0.5f);
            EXPECT_LT(m_fx->m_aSlot[0].m_vVelocity[k], 0.5f);
        }
    }
}

// In follow mode the spread only moves the spawn; the first update puts the particle back at
// the followed point plus its offset. A following particle bounces while it keeps moving.
TEST_F(ParticleTest, FollowingParticleReturnsToItsPointAndBouncesOnItsFloor) {
    // The descriptor holds a pointer to this vector, so changing it later moves the particle.
    D3DXVECTOR3 followed(10.0f, 20.0f, 30.0f);
    EmitterDesc d = One(40);
    d.m_bFollow = 1;
    d.m_bBounce = 1;
    d.m_pvFollow = &followed;
    d.m_vPos = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    d.m_fSpreadMin = d.m_fSpreadMax = 3.0f;
    d.m_vVelocity = D3DXVECTOR3(0.5f, 0.0f, -0.6f);
    d.m_fFloorZ = 0.0f;
    d.m_fBounce = 0.0f;
    m_fx->AddEffect(&d);
    Update();
    const ParticleSlot& p = m_fx->m_aSlot[0];
    // The followed point (10, 20, 30), plus the spawn offset (0, 0, 1), plus one step of (0.5, 0,
    // -0.6), gives (10.5, 20, 30.4). The spread of 3 leaves no trace.
    EXPECT_EQ(p.m_vPos, D3DXVECTOR3(10.5f, 20.0f, 30.4f));
    followed = D3DXVECTOR3(0.0f, 0.0f, 0.0f);  // the point moves; the particle goes with it
    bool bounced = false;
    for (int u = 0; u < 6; ++u) {
        const float lastOffsetX = p.m_vFollowOffset.x;
        Update();
        // The floor only holds z, so x grows by 0.5 each update: 0.5 after the first update and
        // 3.5 after six more.
        EXPECT_FLOAT_EQ(p.m_vFollowOffset.x, lastOffsetX + 0.5f) << "keeps moving sideways";
        EXPECT_EQ(p.m_vPos, p.m_vFollowOffset) << "the followed point is now the origin";
        EXPECT_GE(p.m_vFollowOffset.z, 0.0f);
        // A bounce shows as an offset resting exactly on the floor at 0 with an upward velocity.
        if (p.m_vFollowOffset.z == 0.0f && p.m_vVelocity.z > 0.0f) bounced = true;
    }
    EXPECT_TRUE(bounced);
    EXPECT_FLOAT_EQ(p.m_vFollowOffset.x, 3.5f);
}

TEST_F(ParticleTest, KeysFireAtTheirAgeAndOnlyOnce) {
    struct Case {
        const char* what;
        int keyAge;
        int keyEmitterOffset;  // 0: the registered emitter; otherwise a number that is no emitter
        int fireUpdate;        // update in which the child appears, 0 never
    } cases[] = {
        {"age 0: first live update", 0, 0, 1},
        {"age 2: third live update", 2, 0, 3},
        {"emitter -1", 0, -1000, 0},
        {"emitter beyond the table", 0, 4000, 0},
    };
    // Emitter numbers -1000 and 4000 are used as given. Neither names a registered emitter, so
    // nothing spawns.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_fx->Clear();
        EmitterDesc child = One(30);
        child.m_wCount = 2;
        // Registered with a lifetime of 100, the emitter stays through all eight updates.
        const int e = m_fx->AddEmitter(&child, 100);
        ASSERT_GE(e, 1);
        EmitterDesc d = One(20);
        d.m_iKeyCount = 1;
        d.m_aiKeyAge[0] = c.keyAge;
        d.m_aiKeyEmitter[0] = c.keyEmitterOffset == 0 ? e : c.keyEmitterOffset;
        m_fx->AddEffect(&d);
        int appeared = 0;
        for (int u = 1; u <= 8; ++u) {
            Update();
            if (appeared == 0 && Used() > 1) appeared = u;
        }
        EXPECT_EQ(appeared, c.fireUpdate);
        // The parent lives 20 updates and its two children 30. After eight updates all three stand
        // when the key fired, and the parent stands alone when it did not.
        EXPECT_EQ(Used(), c.fireUpdate ? 3 : 1);
    }
}

TEST_F(ParticleTest, AKeyWhoseAgeHasPassedNeverFires) {
    EmitterDesc child = One(30);
    const int e = m_fx->AddEmitter(&child, 100);
    EmitterDesc d = One(20);
    m_fx->AddEffect(&d);
    // Three updates age the particle past 1 before the key is written by hand.
    for (int u = 0; u < 3; ++u) Update();
    m_fx->m_aSlot[0].m_bHasKeys = 1;
    m_fx->m_aSlot[0].m_aiKeyAge[0] = 1;
    m_fx->m_aSlot[0].m_aiKeyEmitter[0] = e;
    for (int u = 0; u < 5; ++u) Update();
    EXPECT_EQ(Used(), 1);
    // The flag is cleared once no key is left to fire.
    EXPECT_FALSE(m_fx->m_aSlot[0].m_bHasKeys);
}

// A key count beyond the ten pairs is held to the ten.
TEST_F(ParticleTest, AKeyCountBeyondTheTableIsHeldToTen) {
    EmitterDesc d = One(20);
    // Fifty is cut to MAX_PARTICLE_KEYS, and each of the table's ages is still copied.
    d.m_iKeyCount = 50;
    for (int k = 0; k < MAX_PARTICLE_KEYS; ++k) d.m_aiKeyAge[k] = 100 + k;
    m_fx->AddEffect(&d);
    for (int k = 0; k < MAX_PARTICLE_KEYS; ++k) EXPECT_EQ(m_fx->m_aSlot[0].m_aiKeyAge[k], 100 + k);
    EXPECT_TRUE(m_fx->m_aSlot[0].m_bHasKeys);
    // A negative count gives a particle without keys. It lands in slot 1 because slot 0 is live.
    d.m_iKeyCount = -3;
    m_fx->AddEffect(&d);
    EXPECT_FALSE(m_fx->m_aSlot[1].m_bHasKeys);
}

TEST_F(ParticleTest, DeathEmittersFireOnceInTheLastShownUpdate) {
    struct Case {
        const char* what;
        int life;
        int emitter;  // 1: the registered one; other values as given
        int children;
    } cases[] = {
        {"life 4", 4, 1, 3}, {"life 1 never fires", 1, 1, 0}, {"0 means none", 4, 0, 0},
        {"-1", 4, -1, 0},    {"beyond the table", 4, 999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_fx->Clear();
        EmitterDesc child = One(50);
        child.m_wCount = 3;
        const int e = m_fx->AddEmitter(&child, 200);
        ASSERT_GE(e, 1);
        EmitterDesc d = One(c.life);
        d.m_vPos = D3DXVECTOR3(7.0f, 0.0f, 0.0f);
        d.m_vVelocity = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        // Emitter numbers 0, -1 and 999 name nothing, and 0 is also what a zeroed descriptor
        // holds.
        d.m_iDeathEmitter = c.emitter == 1 ? e : c.emitter;
        m_fx->AddEffect(&d);
        int firedAt = 0;
        // Two updates past the lifetime leave room for a late firing to show.
        for (int u = 1; u <= c.life + 2; ++u) {
            Update();
            if (firedAt == 0 && Used() > 1) firedAt = u;
        }
        int children = 0;
        for (const ParticleSlot& s : m_fx->m_aSlot) children += s.m_bUsed && s.m_iLife == 50 ? 1 : 0;
        EXPECT_EQ(children, c.children);
        if (c.children) {
            // With life 4 the three children appear in update 3.
            EXPECT_EQ(firedAt, c.life - 1);
            // The children start where the parent was when it fired, without its velocity.
            for (const ParticleSlot& s : m_fx->m_aSlot) {
                if (s.m_bUsed && s.m_iLife == 50) {
                    // The parent moved at 1 along x. The zeroed child descriptor leaves
                    // m_bInheritVelocity at 0, so the children get none of it.
                    EXPECT_EQ(s.m_vVelocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
                }
            }
            EXPECT_FALSE(m_fx->m_aEmitter[e].m_bUsed) << "an emitter fires once";
        }
    }
}

// Two parents share one death emitter. The first firing uses it up, so four children come out, not
// eight.
TEST_F(ParticleTest, AnEmitterNamedByTwoParticlesSpawnsForTheFirstOnly) {
    EmitterDesc child = One(50);
    child.m_wCount = 4;
    child.m_bInheritVelocity = 1;
    child.m_fInheritScale = 0.5f;
    const int e = m_fx->AddEmitter(&child, 200);
    EmitterDesc d = One(3);
    d.m_iDeathEmitter = e;
    d.m_vVelocity = D3DXVECTOR3(2.0f, 0.0f, 0.0f);
    d.m_wCount = 2;
    m_fx->AddEffect(&d);
    for (int u = 0; u < 3; ++u) Update();
    int children = 0;
    for (const ParticleSlot& s : m_fx->m_aSlot) {
        if (!s.m_bUsed || s.m_iLife != 50) continue;
        ++children;
        // The inherited velocity is the parent's (2, 0, 0) times the scale 0.5.
        EXPECT_EQ(s.m_vVelocity, D3DXVECTOR3(1.0f, 0.0f, 0.0f)) << "inherited, scaled";
    }
    EXPECT_EQ(children, 4);
}

TEST_F(ParticleTest, EmittersAreNumberedFromOneAndExpireAfterTheirLifetime) {
    EmitterDesc d = One(10);
    std::vector<int> numbers;
    // MAX_EMITTERS calls hand out numbers 1 to MAX_EMITTERS - 1 and refuse the last, so number 0
    // is never handed out.
    for (int i = 0; i < MAX_EMITTERS; ++i) numbers.push_back(m_fx->AddEmitter(&d, 2));
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers[MAX_EMITTERS - 2], MAX_EMITTERS - 1);
    EXPECT_EQ(numbers.back(), -1) << "the table is full";
    // A lifetime of 2 stays for 3 updates.
    Update();
    Update();
    EXPECT_TRUE(m_fx->m_aEmitter[1].m_bUsed);
    Update();
    // Number 1 is freed by the third update, is the lowest free, and is handed out again.
    EXPECT_FALSE(m_fx->m_aEmitter[1].m_bUsed);
    EXPECT_EQ(m_fx->AddEmitter(&d, 2), 1);
    m_fx->Clear();
    // Clear frees registered emitters as well as particles.
    EXPECT_FALSE(m_fx->m_aEmitter[1].m_bUsed);
}

TEST_F(ParticleTest, TrailLengthDecidesTheCopies) {
    struct Case {
        // Lengths 1 and 2 make no copies, while 3 makes one per update.
        int trail, copiesAfterFour;
    } cases[] = {{1, 0}, {2, 0}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trail " << c.trail);
        m_fx->Clear();
        EmitterDesc d = One(20);
        d.m_byTrailLength = static_cast<BYTE>(c.trail);
        d.m_vVelocity = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        // The copy's alpha is the parent's 1 plus this -0.5, which gives the 0.5 checked below.
        d.m_fTrailAlpha = -0.5f;
        m_fx->AddEffect(&d);
        for (int u = 0; u < 4; ++u) Update();
        // One copy per update, each shown for 3 updates and freed in the fourth: after four
        // updates the four copies made so far all stand.
        int copies = 0;
        for (const ParticleSlot& s : m_fx->m_aSlot) {
            if (!s.m_bUsed || !s.m_bTrailCopy) continue;
            ++copies;
            // Copies do not move and fire no death emitter.
            EXPECT_EQ(s.m_iLife, 3);
            EXPECT_EQ(s.m_vVelocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
            EXPECT_EQ(s.m_iDeathEmitter, -1);
            EXPECT_FLOAT_EQ(s.m_afColorStart[3], 0.5f);
        }
        EXPECT_EQ(copies, c.copiesAfterFour);
    }
}

TEST_F(ParticleTest, WithAFullPoolTrailCopiesAndKeyEmissionsAreSkipped) {
    EmitterDesc child = One(30);
    const int e = m_fx->AddEmitter(&child, 100);
    EmitterDesc d = One(20);
    d.m_byTrailLength = 5;
    d.m_iKeyCount = 1;
    d.m_aiKeyEmitter[0] = e;
    // The key age is 0 from the zeroed descriptor, so the key would fire in the first update, but
    // no slot is free for it or for a trail copy.
    d.m_wCount = MAX_PARTICLES;
    m_fx->AddEffect(&d);
    ASSERT_EQ(Used(), MAX_PARTICLES);
    Update();
    EXPECT_EQ(Used(), MAX_PARTICLES);
    for (const ParticleSlot& s : m_fx->m_aSlot) EXPECT_FALSE(s.m_bTrailCopy);
}

// With the fixed seed, the particle is listed between 100 and 200 times over 300 updates. A trail
// copy is made in just the updates in which it is listed.
TEST_F(ParticleTest, AFlickeringParticleIsListedAboutHalfTheTimeAndTrailsOnlyThen) {
    EmitterDesc d = One(400);
    d.m_bFlicker = 1;
    d.m_byTrailLength = 3;
    m_fx->AddEffect(&d);
    int listed = 0, copiesMade = 0;
    for (int u = 0; u < 300; ++u) {
        Update();
        const bool isListed = Listed(0);
        listed += isListed ? 1 : 0;
        int fresh = 0;
        // A copy of age 0 was made in this update.
        for (int i = 0; i < MAX_PARTICLES; ++i)
            if (m_fx->m_aSlot[i].m_bUsed && m_fx->m_aSlot[i].m_bTrailCopy && m_fx->m_aSlot[i].m_iAge == 0) ++fresh;
        EXPECT_EQ(fresh, isListed ? 1 : 0);
        copiesMade += fresh;
    }
    EXPECT_GT(listed, 100);
    EXPECT_LT(listed, 200);
    EXPECT_EQ(copiesMade, listed);
}

// The target lies behind, just across the half-turn seam: the turn takes the smaller way.
TEST_F(ParticleTest, SteeringAcrossTheSeamTurnsThroughTheSmallerAngle) {
    struct Case {
        float vy;
        float turnSign;  // +1 counter-clockwise
    } cases[] = {{-0.1f, +1.0f}, {0.1f, -1.0f}};
    // From the origin, the target at x = 50 lies at angle 0. The heading atan2(-0.1, -1) is about
    // -3.04, which is 3.04 from angle 0 counter-clockwise against 3.24 clockwise, so the turn is
    // positive. With vy 0.1 it mirrors, and either way the turn is capped at m_fMaxTurn 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vy " << c.vy);
        m_fx->Clear();
        EmitterDesc d = One(100);
        d.m_bSteer = 1;
        d.m_fSteerTargetX = 50.0f;
        d.m_fMaxTurn = 0.5f;
        d.m_vVelocity = D3DXVECTOR3(-1.0f, c.vy, 0.0f);
        m_fx->AddEffect(&d);
        const float before = std::atan2(c.vy, -1.0f);
        Update();
        const ParticleSlot& p = m_fx->m_aSlot[0];
        float after = std::atan2(p.m_vVelocity.y, p.m_vVelocity.x);
        float turned = after - before;
        // Brings the difference into -pi to pi, so a turn across the seam reads as the small angle
        // it is.
        if (turned > 3.14159f) turned -= 6.28319f;
        if (turned < -3.14159f) turned += 6.28319f;
        EXPECT_NEAR(turned, 0.5f * c.turnSign, 1e-3f);
        // After steering, the local velocity must match the velocity.
        EXPECT_EQ(p.m_vLocal, p.m_vVelocity);
    }
}

TEST_F(ParticleTest, DieAtTargetEndsTheParticleAndFiresItsDeathEmitter) {
    EmitterDesc child = One(30);
    const int e = m_fx->AddEmitter(&child, 100);
    EmitterDesc d = One(100);
    d.m_bSteer = 1;
    d.m_bDieAtTarget = 1;
    d.m_fSteerTargetX = 3.5f;
    d.m_vVelocity = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    d.m_iDeathEmitter = e;
    m_fx->AddEffect(&d);
    int u = 0;
    // The loop ends when slot 0 is freed or holds another particle, whose life would not be 100,
    // and twenty updates bound it.
    while (m_fx->m_aSlot[0].m_bUsed && m_fx->m_aSlot[0].m_iLife == 100 && u < 20) {
        Update();
        ++u;
    }
    // At x = 3 (update 3) the target is nearer than one step: the death emitter fires, the
    // particle shows once more in update 4 and is freed in update 5.
    EXPECT_EQ(u, 5);
    EXPECT_EQ(Used(), 1);
    // The one-particle burst takes slot 1, the lowest free.
    EXPECT_EQ(m_fx->m_aSlot[1].m_iLife, 30) << "the burst";
}

// The size-1 square at the origin is culled by the closed planes, while the particle with given
// corners is listed all the same.
TEST_F(ParticleTest, CullingUsesThePlanesExceptForZeroSizedCorners) {
    EmitterDesc square = One(10);
    EmitterDesc corners = One(10);
    corners.m_bCorners = 1;
    corners.m_avCorner[0] = D3DXVECTOR3(0, 1, 1);
    corners.m_avCorner[1] = D3DXVECTOR3(0, -1, 1);
    corners.m_avCorner[2] = D3DXVECTOR3(0, 1, -1);
    corners.m_avCorner[3] = D3DXVECTOR3(0, -1, -1);
    m_fx->AddEffect(&square);
    m_fx->AddEffect(&corners);
    m_fx->SetViewPlanes(kClosedPlanes);
    Update();
    EXPECT_FALSE(Listed(0));
    EXPECT_TRUE(Listed(1));
    // Inside by the margin: a square at distance -0.5 from a plane with half size 1 is listed.
    const D3DXPLANE margin[4] = {{1, 0, 0, -0.5f}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // Only the first plane counts, since the other three are open. The origin is at -0.5 from it,
    // within the half size of 1.
    m_fx->SetViewPlanes(margin);
    Update();
    EXPECT_TRUE(Listed(0));
}

// Life 10 with fade-in 2 and fade-out 4: alpha is half of 255 in update 1 and full in updates 2 to
// 6. It is then 191, 127, 63 and 0 as the last four updates fade.
TEST_F(ParticleTest, ColourFadesAndVertexColours) {
    EmitterDesc d = One(10);
    d.m_iFadeIn = 2;
    d.m_iFadeOut = 4;
    d.m_afColorEnd[0] = 0.0f;
    m_fx->AddEffect(&d);
    std::vector<DWORD> alpha, red;
    for (int u = 0; u < 10; ++u) {
        Update();
        alpha.push_back(m_fx->m_aSlot[0].m_aVertex[0].color >> 24);
        red.push_back((m_fx->m_aSlot[0].m_aVertex[0].color >> 16) & 0xFF);
    }
    const std::vector<DWORD> expectAlpha = {127, 255, 255, 255, 255, 255, 191, 127, 63, 0};
    EXPECT_EQ(alpha, expectAlpha);
    // Red goes from 1 to the end value 0 over the life. The 229 of update 1 fits 0.9 × 255 = 229.5
    // cut down, and red is 0 at the end.
    EXPECT_EQ(red.back(), 0u);
    EXPECT_EQ(red.front(), 229u);
}

TEST_F(ParticleTest, SetFrameRectIgnoresWhatItCannotSet) {
    // Texture 0's sizes turn pixels into texture coordinates.
    m_fx->m_adwTexWidth[0] = 512;
    m_fx->m_adwTexHeight[0] = 256;
    // The checks below show that an edge at pixel 1 gives U0 = 1 / 512, and the far v edge at 1 +
    // 62 = 63 gives V1 = 63 / 256.
    m_fx->SetFrameRect(0, 5, 62, 62, 1, 1);
    EXPECT_FLOAT_EQ(m_fx->m_afU0[0][5], 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(m_fx->m_afV1[0][5], 63.0f / 256.0f);
    // Frames -1 and 64, texture 64 and the unloaded texture 3 change nothing, so the values read
    // below keep what they held before.
    m_fx->SetFrameRect(0, -1, 62, 62, 1, 1);
    m_fx->SetFrameRect(0, 64, 62, 62, 1, 1);
    m_fx->SetFrameRect(64, 0, 62, 62, 1, 1);
    m_fx->SetFrameRect(3, 0, 62, 62, 1, 1);  // not loaded
    EXPECT_EQ(m_fx->m_afU1[0][0], 1.0f);
    EXPECT_EQ(m_fx->m_afU1[3][0], 1.0f);
    EXPECT_EQ(m_fx->m_afU0[0][63], 0.0f);
}

TEST_F(ParticleTest, LoadersRefuseMissingFilesAndBadNumbers) {
    // Missing files give -1, as do slot numbers 64 and -1, and slot 1 is not marked loaded.
    EXPECT_EQ(m_fx->LoadTextureTXB("Texture\\Missing.txb", D3DFMT_A8R8G8B8, 1), -1);
    EXPECT_EQ(m_fx->LoadTextureTGA("Texture\\Missing.tga", D3DFMT_A8R8G8B8, 1), -1);
    EXPECT_EQ(m_fx->LoadTextureTGA("Texture\\Missing.tga", D3DFMT_A8R8G8B8, 64), -1);
    EXPECT_EQ(m_fx->LoadTextureTXB("Texture\\Missing.txb", D3DFMT_A8R8G8B8, -1), -1);
    EXPECT_EQ(m_fx->m_abTexLoaded[1], 0);
}

// Freed slots are taken again lowest first, by spawns and by copies alike, whatever the spawns
// before them passed over; a slot freed by hand is found again from the next update on.
TEST_F(ParticleTest, SpawnsAndCopiesTakeTheLowestFreeSlots) {
    const EmitterDesc longLived = One(50), shortLived = One(3);
    // Slots 2 and 5 hold the life-3 particles, and the fourth update has freed both.
    for (int i = 0; i < 8; ++i) m_fx->AddEffect(i == 2 || i == 5 ? &shortLived : &longLived);
    for (int u = 0; u < 4; ++u) Update();
    ASSERT_FALSE(m_fx->m_aSlot[2].m_bUsed);
    ASSERT_FALSE(m_fx->m_aSlot[5].m_bUsed);
    m_fx->AddEffect(&longLived);
    EXPECT_TRUE(m_fx->m_aSlot[2].m_bUsed);
    // Slot 2 went to the new spawn, so the copy takes the next free slot, 5.
    EXPECT_EQ(m_fx->CloneSlot(0), 5);
    EmitterDesc two = One(50);
    two.m_wCount = 2;
    m_fx->AddEffect(&two);
    // The pair takes slots 8 and 9, past the eight original slots.
    EXPECT_EQ(Used(), 10);
    EXPECT_TRUE(m_fx->m_aSlot[9].m_bUsed);

    // Marked free by hand, without Clear.
    m_fx->m_aSlot[1].m_bUsed = 0;
    Update();
    EXPECT_EQ(m_fx->CloneSlot(0), 1);
    m_fx->Clear();

    // Within one update: a key emission takes slot 3 before the particle in slot 0 ends, and the
    // trail copy made after that end takes slot 0.
    EmitterDesc burst = One(50);
    const int iEmitter = m_fx->AddEmitter(&burst, 100);
    ASSERT_GE(iEmitter, 1);
    EmitterDesc brief = One(1), trailing = One(50);
    trailing.m_byTrailLength = 5;
    trailing.m_iKeyCount = 1;
    trailing.m_aiKeyAge[0] = 1;
    trailing.m_aiKeyEmitter[0] = iEmitter;
    m_fx->AddEffect(&brief);
    m_fx->AddEffect(&trailing);
    Update();  // slot 2: the first trail copy
    ASSERT_TRUE(m_fx->m_aSlot[2].m_bTrailCopy);
    Update();
    // Slot 0's life of 1 ends in update 2, as the lifetime test has it, after the key of age 1 has
    // already taken slot 3.
    EXPECT_TRUE(m_fx->m_aSlot[3].m_bUsed && !m_fx->m_aSlot[3].m_bTrailCopy) << "the key's particle";
    EXPECT_TRUE(m_fx->m_aSlot[0].m_bUsed && m_fx->m_aSlot[0].m_bTrailCopy) << "the second trail copy";
    EXPECT_FALSE(m_fx->m_aSlot[4].m_bUsed);
    // A pool filled by hand refuses, and after a clear the spawns start from slot 0 again.
    for (ParticleSlot& s : m_fx->m_aSlot) s.m_bUsed = 1;
    m_fx->AddEffect(&longLived);
    EXPECT_EQ(m_fx->CloneSlot(0), -1);
    m_fx->Clear();
    m_fx->AddEffect(&two);
    EXPECT_TRUE(m_fx->m_aSlot[0].m_bUsed);
    EXPECT_TRUE(m_fx->m_aSlot[1].m_bUsed);
    EXPECT_EQ(Used(), 2);
}

// The draw list's order is the comparison's and, among entries it finds equal, the order of the
// slots: many particles alike in layer, texture kind and depth, and a view that makes every
// depth not a number (then only the layer and the texture kind order them).
TEST_F(ParticleTest, TheDrawListKeepsSlotOrderAmongEqualEntries) {
    // Used only as a value that differs from nullptr, which gives two texture kinds.
    IDirect3DTexture8* own = reinterpret_cast<IDirect3DTexture8*>(&m_fx);  // never drawn here
    for (int i = 0; i < 300; ++i) {
        EmitterDesc d = One(20);
        d.m_byDepthMode = static_cast<BYTE>(GetRandomBelow(3));
        d.m_pTexture = GetRandomBelow(4) == 0 ? own : nullptr;
        // Few depth modes, four y values and three z values make many entries tie.
        d.m_vPos = D3DXVECTOR3(0.0f, static_cast<float>(GetRandomBelow(4)), static_cast<float>(GetRandomBelow(3)));
        m_fx->AddEffect(&d);
    }
    const D3DXVECTOR3 slanted(0.0f, 1.0f, 0.5f);
    // A NaN y makes every depth taken along this view NaN.
    const D3DXVECTOR3 noNumber(0.0f, std::nanf(""), 0.0f);
    for (const D3DXVECTOR3* view : {&slanted, &noNumber}) {
        // The same particles are updated under each view, and a life of 20 outlasts both updates.
        m_fx->Update(0.0f, 0.0f, view);
        ASSERT_EQ(m_fx->m_iDrawCount, 300);
        std::vector<ParticleDrawEntry> expect(m_fx->m_aDrawList, m_fx->m_aDrawList + m_fx->m_iDrawCount);
        // The reference order is sorted by slot first, then stable-sorted by the comparison, so
        // ties keep slot order.
        std::sort(expect.begin(), expect.end(),
                  [](const ParticleDrawEntry& a, const ParticleDrawEntry& b) { return a.m_wSlot < b.m_wSlot; });
        std::stable_sort(expect.begin(), expect.end(), [](const ParticleDrawEntry& a, const ParticleDrawEntry& b) {
            return CEffectManager::CompareEntries(&a, &b) < 0;
        });
        for (int n = 0; n < m_fx->m_iDrawCount; ++n) {
            ASSERT_EQ(m_fx->m_aDrawList[n].m_wSlot, expect[n].m_wSlot) << "entry " << n;
        }
    }
}

// A seeded scene of every motion and form: each descriptor spawns a few particles every fifth
// update, and every update's draw list, corners, colours and positions are folded into one
// figure. The figure was taken from the update as it stood before its matrix steps ran four
// lanes at a time: the results are the same to the last bit. (The sines and cosines are the C
// library's, so a library that rounds them otherwise would give another figure.)
uint64_t Fold(uint64_t h, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    // 64-bit FNV-1a: each byte is xored in and the result multiplied by the FNV prime, and the
    // caller supplies the start value.
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

uint64_t SeededSceneFigure(CEffectManager* fx) {
    // Reseeded so the figure does not depend on draws made before the call.
    InitRandom(2024);
    // Static, so the address the case-9 particles hold stays valid after the function returns
    // while they remain in the manager.
    static const D3DXVECTOR3 follow(3.0f, -2.0f, 1.0f);
    const D3DXVECTOR3 corner[4] = {{0.0f, 1.0f, 1.2f}, {0.0f, -1.0f, 1.2f}, {0.0f, 1.0f, -0.8f}, {0.0f, -1.0f, -0.8f}};
    std::vector<EmitterDesc> descs;
    // There are fourteen descriptors. Each uses depth mode k % 3, is additive for odd k and faces
    // the camera unless k % 4 is 3. Odd k get a random speed range and the rest an exact speed of
    // 0.05. The switch gives each k its own motion, and k = 13 falls to the default.
    for (int k = 0; k < 14; ++k) {
        EmitterDesc d;
        memset(&d, 0, sizeof d);
        d.m_wCount = 6;
        d.m_iLifeMin = 20;
        d.m_iLifeMax = 40;
        d.m_fSizeMin = 0.3f;
        d.m_fSizeMax = 1.7f;
        d.m_iFadeIn = 3;
        d.m_iFadeOut = 6;
        for (int c = 0; c < 4; ++c) {
            d.m_afColorStart[c] = 0.9f;
            d.m_afColorEnd[c] = 0.2f + 0.05f * static_cast<float>(c);
        }
        d.m_vPos = D3DXVECTOR3(static_cast<float>(k), 2.0f * static_cast<float>(k % 3), 0.5f);
        d.m_fSpreadMin = 0.2f;
        d.m_fSpreadMax = 1.0f;
        d.m_fSpeedMin = 0.05f;
        d.m_fSpeedMax = k % 2 ? 0.2f : 0.05f;
        d.m_byDepthMode = static_cast<BYTE>(k % 3);
        d.m_bAdditive = static_cast<BYTE>(k & 1);
        d.m_bFaceCamera = k % 4 != 3;
        d.m_bRandomAngle = 1;
        d.m_fSpin = 0.12f;
        D3DXMATRIX rx, rz;
        D3DXMatrixMultiply(&d.m_matTransform, D3DXMatrixRotationX(&rx, 0.7f), D3DXMatrixRotationZ(&rz, -1.1f));
        D3DXMatrixRotationZ(&d.m_matSway, 0.4f);
        switch (k) {
        case 0:  // a facing square
            break;
        case 1:
            d.m_bBounce = 1;
            d.m_fFloorZ = 0.0f;
            d.m_fBounce = 0.01f;
            d.m_vAccel = D3DXVECTOR3(0, 0, -0.01f);
            break;
        case 2:
            d.m_bOrbit = 1;
            d.m_vOrbitOffset = D3DXVECTOR3(0, 1.5f, 0);
            d.m_vOrbitSpin = D3DXVECTOR3(0.02f, 0.03f, 0.1f);
            d.m_vOrbitGrowth = D3DXVECTOR3(0.01f, 0, 0);
            break;
        case 3:
            d.m_bOrbit = 1;
            d.m_vOrbitOffset = D3DXVECTOR3(0, 0, 2.0f);
            d.m_vOrbitAngle = D3DXVECTOR3(0.5f, 0, 1.0f);
            d.m_vOrbitSpin = D3DXVECTOR3(0, 0.07f, 0);
            break;
        case 4:  // under a matrix with a perspective part, so that the corners' w is not 1
            d.m_bCorners = 1;
            d.m_bApplyMatrix = 1;
            d.m_matTransform._24 = 0.05f;
            memcpy(d.m_avCorner, corner, sizeof corner);
            break;
        case 5:
            d.m_bCorners = 1;
            d.m_bStreak = 1;
            d.m_byTrailLength = 5;
            d.m_fTrailAlpha = -0.2f;
            memcpy(d.m_avCorner, corner, sizeof corner);
            break;
        case 6:
            d.m_bStreak = 1;
            d.m_byTrailLength = 4;
            d.m_fTrailSize = -0.1f;
            d.m_fTrailSizeStep = -0.02f;
            break;
        case 7:
            d.m_bSteer = 1;
            d.m_bStreak = 1;
            d.m_fSteerTargetX = 12.0f;
            d.m_fMaxTurn = 0.2f;
            d.m_iSteerPeriod = 2;
            d.m_vSteerAngle = D3DXVECTOR3(0.3f, 0.2f, 0.1f);
            d.m_vVelocity = D3DXVECTOR3(0.1f, 0.2f, 0);
            break;
        case 8:
            d.m_bSway = 1;
            d.m_fSwaySpeed = 0.3f;
            d.m_fSwayAmplitude = 1.5f;
            d.m_vVelocity = D3DXVECTOR3(0, 0, 0.05f);
            break;
        case 9:
            d.m_bFollow = 1;
            d.m_pvFollow = &follow;
            d.m_vVelocity = D3DXVECTOR3(0.02f, 0, 0);
            break;
        case 10:
            d.m_bHermite = 1;
            d.m_vHermiteP1 = D3DXVECTOR3(0, 0, 0);
            d.m_vHermiteT1 = D3DXVECTOR3(5, 0, 5);
            d.m_vHermiteP2 = D3DXVECTOR3(10, 3, 0);
            d.m_vHermiteT2 = D3DXVECTOR3(0, -5, 0);
            break;
        case 11:
            d.m_vAttractor = D3DXVECTOR3(4, 4, 4);
            d.m_fAttractorPull = 0.02f;
            d.m_fDamping = 0.95f;
            break;
        case 12:
            d.m_bFlicker = 1;
            d.m_fSizeStep = -0.02f;
            break;
        default:
            d.m_bCorners = 1;
            d.m_bMoveCorners = 1;
            d.m_bApplyMatrix = 1;
            d.m_bOrbit = 1;
            d.m_vOrbitAngle = D3DXVECTOR3(0, 0.8f, 0);
            memcpy(d.m_avCorner, corner, sizeof corner);
            for (D3DXVECTOR3& s : d.m_avCornerStep) s = D3DXVECTOR3(0, 0.01f, -0.02f);
            break;
        }
        descs.push_back(d);
    }
    // One plane that leaves out the far side of the scene.
    const D3DXPLANE planes[4] = {{-1, 0, 0, 9.0f}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // The distance 9 - x turns negative past x = 9, so the descriptors at x = 10 to 13 spawn near
    // or beyond this plane.
    fx->SetViewPlanes(planes);
    const D3DXVECTOR3 viewDir(0.3f, 0.9f, -0.3f);
    uint64_t h = 1469598103934665603ull;
    // Spawns come in updates 0, 5, and so on to 35: eight rounds of 14 descriptors of 6 particles.
    // Each update folds in the draw count and the listed entries' bytes. It then folds each live
    // slot, in slot order: its position, then every vertex's x, y, z and colour.
    for (int u = 0; u < 40; ++u) {
        if (u % 5 == 0)
            for (const EmitterDesc& d : descs) fx->AddEffect(&d);
        fx->Update(0.3f + 0.17f * static_cast<float>(u), -0.4f + 0.02f * static_cast<float>(u), &viewDir);
        h = Fold(h, &fx->m_iDrawCount, sizeof fx->m_iDrawCount);
        h = Fold(h, fx->m_aDrawList, sizeof fx->m_aDrawList[0] * fx->m_iDrawCount);
        for (const ParticleSlot& p : fx->m_aSlot) {
            if (!p.m_bUsed) continue;
            h = Fold(h, &p.m_vPos, sizeof p.m_vPos);
            for (const SpriteVertex& v : p.m_aVertex) {
                // Three floats from x on: the vertex's x, y and z.
                h = Fold(h, &v.x, 3 * sizeof v.x);
                h = Fold(h, &v.color, sizeof v.color);
            }
        }
    }
    return h;
}

TEST_F(ParticleTest, ASeededSceneGivesTheSameResultsToTheLastBit) {
    // Any change in the order of random draws, the slots chosen, the draw order or float rounding
    // changes this figure. The 844 live and 699 listed are the counts after the last update.
    EXPECT_EQ(SeededSceneFigure(m_fx.get()), 0x7404545d11ed2fefull);
    EXPECT_EQ(Used(), 844);
    EXPECT_EQ(m_fx->m_iDrawCount, 699);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

class ParticleDrawTest : public ParticleTest {
protected:
    // Lists the given particles as they are, without an update.
    void List(const std::vector<ParticleDrawEntry>& entries) {
        // Overwrites the list, so Draw works on these entries with the slots' fields as they
        // stand.
        m_fx->m_iDrawCount = 0;
        for (const ParticleDrawEntry& e : entries) m_fx->m_aDrawList[m_fx->m_iDrawCount++] = e;
    }
    // The values set for one render state, in the order they were recorded.
    std::vector<DWORD> StateValues(D3DRENDERSTATETYPE state) {
        std::vector<DWORD> out;
        for (const d3d8::Command& c : Recorded(CommandType::RenderState))
            if (c.state == static_cast<DWORD>(state)) out.push_back(c.value);
        return out;
    }
};

// With no listed particle, Draw records no command at all.
TEST_F(ParticleDrawTest, AnEmptyListChangesNoState) {
    d3d8::ClearRecording();
    m_fx->Draw();
    EXPECT_TRUE(d3d8::RecordedCommands().empty());
}

// The destination blend is set for the first particle and again at each of the three changes in 0,
// 1, 1, 0, 1, so the repeated 1 of slots 1 and 2 sets nothing.
TEST_F(ParticleDrawTest, StatesChangeOnlyWhereConsecutiveParticlesDiffer) {
    const int additive[] = {0, 1, 1, 0, 1};
    for (int i = 0; i < 5; ++i) m_fx->m_aSlot[i].m_bAdditive = static_cast<BYTE>(additive[i]);
    // Each entry gives the slot, then the fields the comparison orders by. The falling last field
    // keeps the entries in slot order.
    List({{0, 0, 0, 5}, {1, 0, 0, 4}, {2, 0, 0, 3}, {3, 0, 0, 2}, {4, 0, 0, 1}});
    d3d8::ClearRecording();
    m_fx->Draw();
    EXPECT_EQ(Recorded(CommandType::DrawPrimitive).size(), 5u);
    const std::vector<DWORD> destBlend = {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE};
    EXPECT_EQ(StateValues(D3DRS_DESTBLEND), destBlend);
    // Depth mode 0 only: the depth test is never turned on.
    EXPECT_EQ(StateValues(D3DRS_ZENABLE), std::vector<DWORD>{D3DZB_FALSE});
    const std::vector<DWORD> colourVertex = {TRUE, FALSE};
    // The colour-vertex state appears twice over the whole draw, TRUE and then FALSE.
    EXPECT_EQ(StateValues(D3DRS_COLORVERTEX), colourVertex);
    for (const d3d8::Command& c : Recorded(CommandType::DrawPrimitive)) {
        EXPECT_EQ(c.primitive, D3DPT_TRIANGLESTRIP);
        // Each particle is drawn as 36-byte vertices in the sprite format.
        EXPECT_EQ(c.stride, 36u);
        EXPECT_EQ(c.value, static_cast<DWORD>(D3DFVF_SPRITEVERTEX));
    }
}

TEST_F(ParticleDrawTest, TexturesBindOnceAndAMissingOneKeepsTheBinding) {
    IDirect3DTexture8* own = nullptr;
    IDirect3DTexture8* atlas = nullptr;
    ASSERT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &own), D3D_OK);
    ASSERT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &atlas), D3D_OK);
    m_fx->m_apTexture[0] = atlas;
    m_fx->m_aSlot[0].m_byTexture = 0;
    // Texture 7 holds nothing, so slot 1 binds nothing and the atlas stays bound.
    m_fx->m_aSlot[1].m_byTexture = 7;  // nothing there
    m_fx->m_aSlot[2].m_pTexture = own;
    m_fx->m_aSlot[3].m_pTexture = own;
    for (int i = 0; i < 4; ++i) m_fx->m_aSlot[i].m_byDepthMode = 1;
    // Slots 2 and 3 share their own texture, which is bound once for both.
    List({{0, 1, 0, 4}, {1, 1, 0, 3}, {2, 1, 1, 2}, {3, 1, 1, 1}});
    d3d8::ClearRecording();
    m_fx->Draw();
    const std::vector<UINT> bound = {devicefixture::TextureId(atlas), devicefixture::TextureId(own)};
    EXPECT_EQ(devicefixture::BoundTextures(0), bound);
    // Depth mode 1 switches the depth test to the manager's m_dwZMode after a first D3DZB_FALSE.
    EXPECT_EQ(StateValues(D3DRS_ZENABLE), (std::vector<DWORD>{D3DZB_FALSE, m_fx->m_dwZMode}));
    // Unbinds the texture and clears the manager's pointer before the textures are released.
    device()->SetTexture(0, nullptr);
    m_fx->m_apTexture[0] = nullptr;
    own->Release();
    atlas->Release();
}

// By the cases, a larger second field comes first, then a smaller third field, then a larger last
// field, and equal entries compare 0.
TEST_F(ParticleDrawTest, TheSortPutsLayersThenTextureKindThenFarthestFirst) {
    struct Case {
        ParticleDrawEntry a, b;
        int expect;  // sign
    } cases[] = {
        {{0, 2, 0, 0}, {1, 1, 0, 9}, -1}, {{0, 0, 0, 9}, {1, 1, 0, 0}, 1}, {{0, 1, 0, 0}, {1, 1, 1, 9}, -1},
        {{0, 1, 0, 9}, {1, 1, 0, 1}, -1}, {{0, 1, 0, 1}, {1, 1, 0, 9}, 1}, {{0, 1, 0, 3}, {1, 1, 0, 3}, 0},
    };
    for (const Case& c : cases) {
        const int r = CEffectManager::CompareEntries(&c.a, &c.b);
        // Only the sign of the result is checked.
        EXPECT_EQ((r > 0) - (r < 0), c.expect);
    }
    // Update sorts: of two depth-tested particles the farther along the view comes first.
    EmitterDesc d = One(10);
    d.m_byDepthMode = 1;
    d.m_vPos = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    m_fx->AddEffect(&d);
    d.m_vPos = D3DXVECTOR3(0.0f, 9.0f, 0.0f);
    m_fx->AddEffect(&d);
    EmitterDesc flat = One(10);
    flat.m_vPos = D3DXVECTOR3(0.0f, 50.0f, 0.0f);
    m_fx->AddEffect(&flat);
    // Along the view (0, 1, 0) the particle at y = 9 is farther than the one at y = 1. The one at
    // y = 50 has depth mode 0.
    Update();
    ASSERT_EQ(m_fx->m_iDrawCount, 3);
    EXPECT_EQ(m_fx->m_aDrawList[0].m_wSlot, 1);
    EXPECT_EQ(m_fx->m_aDrawList[1].m_wSlot, 0);
    EXPECT_EQ(m_fx->m_aDrawList[2].m_wSlot, 2) << "no depth test: drawn last";
}

// ---------------------------------------------------------------------------------------------
// The login sparks.

TEST_F(ParticleTest, LoginSparksEmitEveryThirdCallStaggeredByTheirCounters) {
    // SpawnLoginSparks spawns into the global manager, which is pointed here at this test's
    // manager.
    g_pEffectManager = m_fx.get();
    const BOOL oldOption = g_bEnableParticle;
    g_bEnableParticle = 0;  // the login sparks have no option gate
    // Counter k starts at k, which staggers the points.
    for (int k = 0; k < AMBIENT_TIMER_COUNT; ++k) g_aAmbientTimers[k] = k;
    int emitted[6] = {0, 0, 0, 0, 0, 0};
    for (int call = 0; call < 200; ++call) {
        int before[6];
        for (int k = 0; k < 6; ++k) before[k] = g_aAmbientTimers[k];
        SpawnLoginSparks();
        // A point has emitted in a call when its counter turned 0 from another value.
        for (int k = 0; k < 6; ++k)
            if (g_aAmbientTimers[k] == 0 && before[k] != 0) ++emitted[k];
    }
    // A counter starting at 0 or 3 emits 66 times in 200 calls and the others 67, as a cycle of
    // three gives.
    const int expect[6] = {66, 67, 67, 66, 67, 67};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(emitted[k], expect[k]) << "point " << k + 1;
    EXPECT_EQ(g_aAmbientTimers[6], 6) << "only the first six counters are the sparks'";
    // No update runs, so every spark spawned stays in its slot.
    int falling = 0, twinkling = 0;
    for (const ParticleSlot& s : m_fx->m_aSlot) {
        if (!s.m_bUsed) continue;
        EXPECT_EQ(s.m_byDepthMode, 1);
        EXPECT_EQ(s.m_bFaceCamera, 1);
        if (s.m_byFrame == 7) {
            ++falling;
            EXPECT_EQ(s.m_iLife, 200);
            EXPECT_EQ(s.m_vAccel, D3DXVECTOR3(0.0f, 0.0f, -0.001f));
        } else if (s.m_byFrame == 1) {
            ++twinkling;
            EXPECT_GE(s.m_iLife, 40);
            EXPECT_LT(s.m_iLife, 50);
        }
    }
    // The 400 emissions in all leave 200 falling and 200 twinkling particles.
    EXPECT_EQ(falling, 200);
    EXPECT_EQ(twinkling, 200);
    // Restores the option, and clears the global pointer so it no longer names this test's manager
    // once that is destroyed.
    g_bEnableParticle = oldOption;
    g_pEffectManager = nullptr;
}

}  // namespace
