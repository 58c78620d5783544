// The sample effect sets as the client uses them: every kind that names a set finds its skin and
// ".cd6" set and loads them through the client's own loader without a log line; the plain sets
// each show a shape and colour of their own, growing over layer 0's frames; the summoned slime
// loads over the monster's skin; and the moon gate stands still on the ground between its pillars,
// drawn in every frame, without sending up the sparkles a running gate would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/AppWindow.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "effects/EffectLists.h"
#include "effects/EffectSlots.h"
#include "effects/ViewCulling.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleSpriteFolder.h"
#include "tests/support/TestEnv.h"
#include "tools/sampledata/SampleEffects.h"
#include "tools/sampledata/SampleSprites.h"
#include "tools/sampledata/SampleWorldSprites.h"
#include "world/SpritePass.h"
#include "world/SpriteQuad.h"
#include "world/SpriteSets.h"

namespace {

// The moon gate's point stands this high over the gate's ground (the world entry's placing).
const float kOverGround = 2.0f;
// The sample gate's pillars stand 6.5 units either side of it, 1.1 units thick from their axis.
const float kPillarGap = 2 * (6.5f - 1.1f);
// The pillars' tops, over the ground.
const float kPillarTop = 7.4f;

const std::string& SampleFolder() { return samplesprites::Folder(); }

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> texels;
    uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y) * w + x]; }
};

Picture DecodeSkin(const std::string& name) {
    Picture p;
    const std::string path = SampleFolder() + "/Effect/" + name + ".txb";
    TxbHeader header;
    EXPECT_TRUE(ReadTXBHeader(path.c_str(), &header)) << path;
    static std::vector<BYTE> file(TXB_WORK_BUFFER_BYTES), inflated(TXB_WORK_BUFFER_BYTES);
    p.texels.assign(static_cast<size_t>(header.wWidth) * header.wHeight, 0);
    EXPECT_TRUE(DecodeTXB(path.c_str(), &header, p.texels.data(), D3DFMT_A8R8G8B8, header.wWidth * 4, &p.w, &p.h,
                          file.data(), inflated.data()))
        << path;
    return p;
}

// The extent of a quad in its own frame: local y across the screen, z up.
struct Extent {
    float minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
};
Extent QuadExtent(const SpriteVertex (&quad)[4]) {
    Extent e;
    for (const SpriteVertex& v : quad) {
        e.minY = std::min(e.minY, v.y);
        e.maxY = std::max(e.maxY, v.y);
        e.minZ = std::min(e.minZ, v.z);
        e.maxZ = std::max(e.maxZ, v.z);
    }
    return e;
}

class SampleEffectsTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        m_oldDir = std::filesystem::current_path();
        samplesprites::ReadSpritesFromFolder();
        m_log = workDir() + "/Error.Log";
        CreateErrorLog(m_log.c_str());
        g_pUITextures = new CUITextures(device());
        ResetSpriteSetCaches();
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        D3DXMatrixIdentity(&g_matBillboard);
        g_iFrameSteps = 1;
    }
    void TearDown() override {
        memset(g_EffectSlots, 0, sizeof g_EffectSlots);
        g_nEffectDrawList = 0;
        ResetSpriteSetCaches();
        delete g_pUITextures;
        g_pUITextures = nullptr;
        memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
        std::filesystem::current_path(m_oldDir);
        devicefixture::RecordDeviceTest::TearDown();
    }

    std::string LoggedEvents() const {
        const std::string log = testenv::ReadFile(m_log);
        const size_t first = log.find("\r\n");
        return first == std::string::npos ? log : log.substr(first + 2);
    }

    // The frames a layer of a loaded set plays from frame 0 until the first missing or ending
    // record.
    static int LayerLength(const int* pIndex, const SpriteFrame* pFrames, int layer) {
        int n = 0;
        while (n < SPRITE_MOTION_FRAMES) {
            const SpriteFrame* f = GetSpriteSetFrame(pIndex, pFrames, SPRITE_ENTRIES_EFFECT, EffectSpriteEntry(layer, n));
            if (f == nullptr || f->m_wDuration == 0) break;
            ++n;
        }
        return n;
    }
    static int EffectLayerLength(int set, int layer) {
        return LayerLength(g_apEffectSetIndex[set], g_apEffectSetFrames[set], layer);
    }

    std::string m_log;
    std::filesystem::path m_oldDir;
};

TEST_F(SampleEffectsTest, EveryKindThatNamesASetLoadsItsSampleSetWithoutALogLine) {
    std::set<std::string> named;
    for (int kind = 0; kind < EFFECT_KINDS; ++kind) {
        const EffectKind& k = g_EffectKinds[kind];
        if (k.m_iSpriteSet < 0) continue;
        SCOPED_TRACE("kind " + std::to_string(kind));
        named.insert(k.m_szName);
        LoadEffectSpriteSet(kind);
        const int s = k.m_iSpriteSet;
        const bool gate = std::strcmp(k.m_szName, sampledata::kMoonGateName) == 0;
        ASSERT_GT(g_aiEffectSetTex[s], 0);
        ASSERT_NE(g_apEffectSetIndex[s], nullptr);
        ASSERT_NE(g_apEffectSetFrames[s], nullptr);
        EXPECT_EQ(g_afEffectSetTexW[s], static_cast<float>(gate ? sampledata::kMoonGateSkinW : sampledata::kEffectSkinW));
        EXPECT_EQ(g_afEffectSetTexH[s], static_cast<float>(gate ? sampledata::kMoonGateSkinH : sampledata::kEffectSkinH));
        // Layer 0 sets the effect's life: eight frames of the plain sets, the gate's single step.
        EXPECT_EQ(EffectLayerLength(s, 0), gate ? 1 : sampledata::kEffectFrames);
        for (int l = gate ? 3 : 1; l < EFFECT_SLOT_LAYERS; ++l) EXPECT_EQ(EffectLayerLength(s, l), 0) << "layer " << l;
    }
    EXPECT_EQ(LoggedEvents(), "");
    // The sample writes the named sets and no others.
    std::set<std::string> written = {sampledata::kMoonGateName};
    for (const sampledata::SampleEffectSet& s : sampledata::SampleEffectSets()) written.insert(s.name);
    EXPECT_EQ(written, named);
    EXPECT_EQ(written.size(), sampledata::SampleEffectSets().size() + 1) << "a set written twice";
}

TEST_F(SampleEffectsTest, EachPlainSetIsAShapeAndColourOfItsOwnThatGrowsOverItsFrames) {
    std::set<std::pair<sampledata::Argb, int>> looks;
    for (const sampledata::SampleEffectSet& s : sampledata::SampleEffectSets()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(looks.insert({s.colour, s.shape}).second) << "a second set with the same colour and shape";
        const Picture p = DecodeSkin(s.name);
        ASSERT_EQ(p.w, sampledata::kEffectSkinW);
        ASSERT_EQ(p.h, sampledata::kEffectSkinH);
        int previous = 0;
        for (int f = 0; f < sampledata::kEffectFrames; ++f) {
            const sampledata::Rect c = sampledata::EffectFrameCell(f);
            int coloured = 0, other = 0;
            for (int y = c.y; y < c.y + c.h; ++y) {
                for (int x = c.x; x < c.x + c.w; ++x) {
                    const uint32_t t = p.At(x, y);
                    if ((t >> 24) == 0) continue;
                    if (t == s.colour) ++coloured;
                    else ++other;
                }
            }
            // The shape in its colour, ringed by a thin line; the cell's corners clear.
            EXPECT_GT(coloured, previous) << "frame " << f;
            EXPECT_GT(other, 0) << "frame " << f;
            EXPECT_LT(other, coloured) << "frame " << f;
            EXPECT_EQ(p.At(c.x, c.y) >> 24, 0u);
            EXPECT_EQ(p.At(c.x + c.w - 1, c.y + c.h - 1) >> 24, 0u);
            previous = coloured;
        }
    }
}

TEST_F(SampleEffectsTest, APlainSetStandsItsShapeTwoUnitsOverTheEffectsPoint) {
    const int kind = 122;  // the level-up
    LoadEffectSpriteSet(kind);
    const float at[3] = {0.0f, 0.0f, 0.0f};
    CreateSimpleEffect(at, kind, 0);
    ASSERT_TRUE(g_EffectSlots[0].m_bUsed);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const int set = g_EffectKinds[kind].m_iSpriteSet;
    int steps = 0;
    while (!AnimateEffectLayers(0, set) && steps < 1000) {
        ++steps;
        BuildEffectQuads(0, set, &world);
        ASSERT_EQ(g_EffectSlots[0].m_abLayerVisible[0], 1);
        // The cell centred over the point, its centre 2 up.
        const Extent x = QuadExtent(g_EffectSlots[0].m_aQuad[0]);
        EXPECT_NEAR(x.minY + x.maxY, 0.0f, 0.1f);
        EXPECT_NEAR((x.minZ + x.maxZ) / 2.0f, sampledata::kEffectRise / SPRITE_PIXELS_PER_UNIT, 0.1f);
        EXPECT_NEAR(x.maxZ - x.minZ, sampledata::kEffectCell / SPRITE_PIXELS_PER_UNIT, 0.1f);
    }
    // Each frame held its steps: the step that ends the last frame ends the effect.
    EXPECT_EQ(steps + 1, sampledata::kEffectFrames * sampledata::kEffectFrameSteps);
}

TEST_F(SampleEffectsTest, TheSummonedSlimeLoadsOverTheMonstersSkin) {
    LoadSummonSpriteSet(sampledata::kSampleMonsterKind);
    EXPECT_EQ(LoggedEvents(), "");
    const int k = sampledata::kSampleMonsterKind;
    ASSERT_GT(g_aiMonsterTex[k], 0);
    ASSERT_NE(g_apSummonIndex[k], nullptr);
    EXPECT_EQ(LayerLength(g_apSummonIndex[k], g_apSummonFrames[k], 0), sampledata::kSummonFrames);
    for (int f = 0; f < sampledata::kSummonFrames; ++f) {
        const SpriteFrame* fr = GetSpriteSetFrame(g_apSummonIndex[k], g_apSummonFrames[k], SPRITE_ENTRIES_EFFECT,
                                                  EffectSpriteEntry(0, f));
        ASSERT_NE(fr, nullptr);
        EXPECT_EQ(fr->m_wDuration, sampledata::kSummonFrameSteps);
    }
    for (int l = 1; l < 8; ++l) EXPECT_EQ(LayerLength(g_apSummonIndex[k], g_apSummonFrames[k], l), 0);
}

// Seen from close by, a running gate's sparkles rise past the top of the view; the sample gate is
// restarted in every frame and so sends up none, while it is drawn in every frame: the ring
// blended, the veil and the glow additive, standing on the ground between the gate's pillars.
TEST_F(SampleEffectsTest, TheMoonGateStandsStillBetweenItsPillarsAndSendsUpNoSparkle) {
    const int gate = EFFECT_KIND_MOON_GATE;
    ASSERT_STREQ(g_EffectKinds[gate].m_szName, sampledata::kMoonGateName);
    CEffectManager particles(nullptr);
    particles.m_abTexLoaded[0] = 1;  // the atlas the sparkles take their picture from
    CEffectManager* savedParticles = g_pEffectManager;
    g_pEffectManager = &particles;
    const BOOL savedOption = g_bEnableParticle;
    g_bEnableParticle = 1;
    const float savedDistance = g_fViewDistance;
    g_fViewDistance = 1000.0f;
    // Planes that hold every point: the gate is in view.
    for (D3DXPLANE& p : g_Frustum) p = D3DXPLANE(0.0f, 0.0f, 0.0f, 1.0f);
    g_vCameraEye = D3DXVECTOR3(0.0f, -50.0f, 20.0f);

    const float at[3] = {0.0f, 0.0f, kOverGround};
    CreateSimpleEffect(at, gate, 0);
    ASSERT_TRUE(g_EffectSlots[0].m_bUsed);
    EffectSlot& e = g_EffectSlots[0];
    for (int frame = 0; frame < 300; ++frame) {
        g_iFrameCounter = frame;
        UpdateEffects();
        ASSERT_TRUE(e.m_bUsed);
        ASSERT_EQ(g_nEffectDrawList, 1) << "frame " << frame;
        ASSERT_EQ(e.m_abLayerVisible[0], 1);
        ASSERT_EQ(e.m_abLayerVisible[1], 1);
        ASSERT_EQ(e.m_abLayerVisible[2], 1);
        ASSERT_EQ(e.m_abLayerVisible[3], 0);
        EXPECT_EQ(e.m_abLayerAdditive[0], 0);
        EXPECT_EQ(e.m_abLayerAdditive[1], 1);
        EXPECT_EQ(e.m_abLayerAdditive[2], 1);
        EXPECT_NEAR(static_cast<int>(e.m_aQuad[1][0].color >> 24), sampledata::kMoonGateVeilAlpha, 1);
    }
    int sparkles = 0;
    for (const ParticleSlot& p : particles.m_aSlot) sparkles += p.m_bUsed;
    EXPECT_EQ(sparkles, 0);

    // The ring's quad, in units from the effect's point (local y across the screen, z up):
    // centred on the gate, narrower than the gap between the pillars, its foot on the ground and
    // its top under the pillars' tops; the veil and the glow with it.
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    BuildEffectQuads(0, e.m_iSpriteSet, &world);
    // The cell is larger than the glowing ring by its transparent margin.
    const float margin =
        (sampledata::kMoonGateCell / 2 - sampledata::kMoonGateRadius - sampledata::kMoonGateGlow) / SPRITE_PIXELS_PER_UNIT;
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        const Extent x = QuadExtent(e.m_aQuad[l]);
        EXPECT_NEAR(x.minY + x.maxY, 0.0f, 0.1f);
        EXPECT_LT(x.maxY - x.minY, kPillarGap);
        EXPECT_GT(x.maxY - x.minY, 0.6f * kPillarGap);
        EXPECT_NEAR(x.minZ + margin, -kOverGround, 0.15f);
        EXPECT_LT(x.maxZ - margin + kOverGround, kPillarTop);
    }

    g_pEffectManager = savedParticles;
    g_bEnableParticle = savedOption;
    g_fViewDistance = savedDistance;
}

TEST_F(SampleEffectsTest, TheMoonGateSkinShowsAPaleVioletRingWithAClearMiddle) {
    const Picture p = DecodeSkin(sampledata::kMoonGateName);
    ASSERT_EQ(p.w, sampledata::kMoonGateSkinW);
    ASSERT_EQ(p.h, sampledata::kMoonGateSkinH);
    const int c = sampledata::kMoonGateCell / 2, r = sampledata::kMoonGateRadius;
    // On the band, left, right and bottom: opaque, blue over green, red over green.
    for (const auto& at : {std::pair<int, int>{c - r, c}, {c + r, c}, {c, c + r}}) {
        const uint32_t t = p.At(at.first, at.second);
        EXPECT_GE(t >> 24, 0xF0u);
        const uint32_t red = (t >> 16) & 0xFF, green = (t >> 8) & 0xFF, blue = t & 0xFF;
        EXPECT_GE(blue, green);
        EXPECT_GE(red, green);
    }
    // The glint at the top is white.
    const uint32_t glint = p.At(c, c - r);
    for (int shift = 0; shift <= 16; shift += 8) EXPECT_GE((glint >> shift) & 0xFF, 0xF0u);
    // The middle and the corners are clear: the ring's cell is only the ring.
    EXPECT_EQ(p.At(c, c) >> 24, 0u);
    EXPECT_EQ(p.At(0, 0) >> 24, 0u);
    EXPECT_EQ(p.At(2 * c - 1, 2 * c - 1) >> 24, 0u);
    // The glow's cell, below the ring's: faint light a few pixels outside the band, none far out.
    const int gy = sampledata::kMoonGateCell;
    const uint32_t glow = p.At(c + r + 4, gy + c) >> 24;
    EXPECT_GT(glow, 0u);
    EXPECT_LT(glow, 0xC0u);
    EXPECT_EQ(p.At(c + r + sampledata::kMoonGateGlow + 1, gy + c) >> 24, 0u);
}

}  // namespace
