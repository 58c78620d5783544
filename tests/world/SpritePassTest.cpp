// The actor sprite pass over a small actor table with fixture sprite sets: fades and erasing,
// tints and their colours, brightness, spin, monster heights and scales, lead layers, picking
// corners and status box, NPC models, emotions, decals, status particles and anchors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "platform/win32/Files.h"
#include "world/Actors.h"
#include "world/PlayerLayers.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"

namespace {

// A particle start the pass asked for.
struct SpawnCall {
    std::string kind;
    const float* point;
    float p[3];
    float value;
    float rgba[4];
};

class RecordingSpawner : public ActorParticleSpawner {
public:
    std::vector<SpawnCall> calls;
    void Add(const char* kind, const float* point, float value, const float* rgba) {
        SpawnCall c{kind, point, {point[0], point[1], point[2]}, value, {0, 0, 0, 0}};
        if (rgba != NULL) memcpy(c.rgba, rgba, sizeof c.rgba);
        calls.push_back(c);
    }
    void SmokeColumnWide(const float* p, WORD n) override { Add("smoke column", p, n, NULL); }
    void StatusAura(const float* p, float s, const float* rgba) override { Add("aura", p, s, rgba); }
    void StatusAuraAimed(const float* p, float d, const float* rgba) override { Add("aimed aura", p, d, rgba); }
    void StatusSmoke(const float* p, int size, int count) override { Add("smoke", p, (float)(size * 100 + count), NULL); }
    void StatusMist(const float* p, int size, int count) override { Add("mist", p, (float)(size * 100 + count), NULL); }
    int Count(const char* kind) const {
        int n = 0;
        for (const SpawnCall& c : calls) n += c.kind == kind;
        return n;
    }
};

// The fixture record: corners (10, -20) (-10, -20) (10, 0) (-10, 0) about a pivot at the origin,
// the texture rectangle 0..20. Built unscaled it spans local y -10/15 to 11/15 and z -1/15 to
// 20/15 (the right and bottom edges take one more pixel).
void FillRecord(SpriteFrame* f) {
    memset(f, 0, sizeof *f);
    const float corner[8] = {10, -20, -10, -20, 10, 0, -10, 0};
    memcpy(f->m_afCorner, corner, sizeof corner);
    f->m_fRight = 20;
    f->m_fBottom = 20;
    f->m_wDuration = 4;
}

// A loaded set of nRecords fixture records whose entries are all none until Map names them.
SpriteFrame* LoadSet(int** index, SpriteFrame** frames, int entries, int nRecords) {
    *index = (int*)GlobalAlloc(GPTR, SPRITE_SET_INDEX_BYTES(entries));
    (*index)[0] = nRecords;
    for (int e = 0; e < entries; ++e) (*index)[1 + e] = -1;
    *frames = (SpriteFrame*)GlobalAlloc(GPTR, nRecords * sizeof(SpriteFrame));
    for (int r = 0; r < nRecords; ++r) FillRecord(&(*frames)[r]);
    return *frames;
}
void Map(int* index, int entry, int record) { index[1 + entry] = record; }

#define MONSTER 7
#define NPC_MODEL 5

class SpritePass : public ::testing::Test {
protected:
    void SetUp() override {
        savedActors = g_pActors;
        savedMap = g_pActorSlotById;
        savedDecals = g_pDecals;
        g_pActors = (Actor*)calloc(MAX_ACTORS, sizeof(Actor));
        g_pActorSlotById = (WORD*)calloc(MAX_ACTORS, sizeof(WORD));
        g_pDecals = (Decal*)calloc(MAX_DECALS, sizeof(Decal));
        g_nDecals = 0;
        D3DXMatrixIdentity(&g_matBillboard);
        g_iFrameCounter = 0;
        g_iFrameCounter720 = 0;
        InitPlayerLayerTables();
        FreeSpriteSetBlocks();
        ResetSpriteSetCaches();
        SetActorParticleSpawner(&spawner);

        // The monster set: layer 0 of motion 0 facing 0, frames 0 and 1, and layer 3 frame 0;
        // each entry its own record.
        monster = LoadSet(&g_apMonsterIndex[MONSTER], &g_apMonsterFrames[MONSTER], SPRITE_ENTRIES_MONSTER, 3);
        Map(g_apMonsterIndex[MONSTER], MonsterSpriteEntry(0, 0, 0, 0), 0);
        Map(g_apMonsterIndex[MONSTER], MonsterSpriteEntry(0, 0, 0, 1), 1);
        Map(g_apMonsterIndex[MONSTER], MonsterSpriteEntry(0, 3, 0, 0), 2);
        g_aiMonsterTex[MONSTER] = 1;
        g_afMonsterTexW[MONSTER] = g_afMonsterTexH[MONSTER] = 256;

        // The NPC set: model 5 facing 2, frame 0 only.
        npc = LoadSet(&g_pNpcIndex, &g_pNpcFrames, SPRITE_ENTRIES_NPC, 1);
        Map(g_pNpcIndex, NpcSpriteEntry(NPC_MODEL, 2, 0), 0);
        g_iNpcTex = 2;
        g_fNpcTexW = g_fNpcTexH = 256;

        // The emotion set: only emotion 3 (entries 160 to 239) has frames.
        emotion = LoadSet(&g_pEmotionIndex, &g_pEmotionFrames, SPRITE_ENTRIES_EMOTION, 1);
        for (int e = 160; e < 240; ++e) Map(g_pEmotionIndex, e, 0);
        g_iEmotionTex = 3;
        g_fEmotionTexW = g_fEmotionTexH = 256;
    }
    void TearDown() override {
        SetActorParticleSpawner(NULL);
        // Tests that lend the fixture's monster set to model 285 give it back before it is freed.
        if (g_apMonsterIndex[285] == g_apMonsterIndex[MONSTER]) {
            g_apMonsterIndex[285] = NULL;
            g_apMonsterFrames[285] = NULL;
        }
        FreeSpriteSetBlocks();
        ResetSpriteSetCaches();
        free(g_pActors);
        free(g_pActorSlotById);
        free(g_pDecals);
        g_pActors = savedActors;
        g_pActorSlotById = savedMap;
        g_pDecals = savedDecals;
        g_nDecals = 0;
        g_iFrameCounter = 0;
        g_iFrameCounter720 = 0;
    }

    // A present actor at full alpha and brightness with its id map entry.
    Actor& Add(WORD slot, BYTE kind, WORD model = 0) {
        Actor& a = g_pActors[slot];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        a.m_wModel = model;
        a.m_wServerId = (WORD)(slot + 100);
        a.m_fAlpha = 1.0f;
        a.m_fBrightness = 1.0f;
        g_pActorSlotById[a.m_wServerId] = slot;
        return a;
    }
    Actor& AddNpc(WORD slot) {
        Actor& a = Add(slot, ACTOR_KIND_NPC, NPC_MODEL);
        a.m_iDir4 = 2;
        return a;
    }

    RecordingSpawner spawner;
    SpriteFrame* monster = nullptr;
    SpriteFrame* npc = nullptr;
    SpriteFrame* emotion = nullptr;
    Actor* savedActors = nullptr;
    WORD* savedMap = nullptr;
    Decal* savedDecals = nullptr;
};

DWORD Argb(int a, int r, int g, int b) { return ((DWORD)a << 24) | ((DWORD)r << 16) | ((DWORD)g << 8) | (DWORD)b; }

// ---------------------------------------------------------------------------------------------
// Fades.

TEST_F(SpritePass, ALeavingActorFadesAndIsErasedOnceItsAlphaIsSpent) {
    Actor& a = AddNpc(4);
    a.m_bActive = 0;
    a.m_fAlpha = 0.5f;
    UpdateActorSprites();
    // The fade counts twice in a layer (tint alpha and layer alpha), once in the shadow and tint.
    EXPECT_FLOAT_EQ(a.m_fAlpha, 0.49f);
    EXPECT_EQ(a.m_aLayerQuad[0][0].color, Argb(61, 124, 124, 124));
    EXPECT_EQ(a.m_aShadowQuad[0].color, 0x7CFFFFFFu);
    EXPECT_EQ(a.m_dwTint, 0x7CFFFFFFu);

    a.m_fAlpha = 0.05f;
    std::vector<float> alpha;
    for (int frame = 0; frame < 10 && a.m_bUsed; ++frame) {
        UpdateActorSprites();
        if (a.m_bUsed) alpha.push_back(a.m_fAlpha);
    }
    // 0.04, 0.03, 0.02 and about 0.01 are drawn; the first frame that finds 0.01 or less erases.
    ASSERT_GE(alpha.size(), 3u);
    ASSERT_LE(alpha.size(), 4u);
    EXPECT_NEAR(alpha[0], 0.04f, 1e-6);
    EXPECT_NEAR(alpha[2], 0.02f, 1e-6);
    EXPECT_GT(alpha.back(), 0.0f);
    EXPECT_EQ(a.m_bUsed, 0);
    const Actor zero{};
    EXPECT_EQ(memcmp(&a, &zero, sizeof a), 0);
    EXPECT_EQ(g_pActorSlotById[104], 0);
}

TEST_F(SpritePass, ErasingKeepsAnIdThatANewerActorHolds) {
    struct Case {
        WORD mapEntry;
        WORD expected;
    } cases[] = {{4, 0}, {9, 9}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapEntry);
        Actor& a = AddNpc(4);
        a.m_bActive = 0;
        a.m_fAlpha = 0.005f;
        g_pActorSlotById[104] = c.mapEntry;
        UpdateActorSprites();
        EXPECT_EQ(a.m_bUsed, 0);
        EXPECT_EQ(g_pActorSlotById[104], c.expected);
    }
    // A record whose id lies beyond the map is erased without touching the map.
    Actor& a = AddNpc(4);
    a.m_bActive = 0;
    a.m_fAlpha = 0.0f;
    a.m_wServerId = 60000;
    UpdateActorSprites();
    EXPECT_EQ(a.m_bUsed, 0);
}

TEST_F(SpritePass, AnArrivingActorReachesFullAlphaInTwentyFrames) {
    Actor& a = AddNpc(3);
    a.m_fAlpha = 0.0f;
    std::vector<DWORD> alpha;
    for (int frame = 0; frame < 21; ++frame) {
        UpdateActorSprites();
        alpha.push_back(a.m_aLayerQuad[0][0].color >> 24);
    }
    EXPECT_EQ(alpha[0], 12u);
    EXPECT_EQ(alpha[1], 25u);
    EXPECT_EQ(alpha[2], 38u);
    EXPECT_EQ(alpha[18], 242u);
    EXPECT_EQ(alpha[19], 255u);
    EXPECT_EQ(alpha[20], 255u);
    EXPECT_GE(a.m_fAlpha, 1.0f);
    EXPECT_LT(a.m_fAlpha, 1.01f);
    // The shadow carries the same alpha, and the tint the fade-out will start from.
    EXPECT_EQ(a.m_aShadowQuad[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(a.m_dwTint, 0xFFFFFFFFu);
}

TEST_F(SpritePass, AnAlphaPastOneIsHeldToAByteInEveryColour) {
    // Back from leaving with an alpha that is no multiple of 0.05: one frame at 1.03.
    Actor& a = AddNpc(3);
    a.m_fAlpha = 0.98f;
    UpdateActorSprites();
    EXPECT_EQ(a.m_aLayerQuad[0][0].color, 0xFFFFFFFFu);
    EXPECT_EQ(a.m_aShadowQuad[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(a.m_dwTint, 0xFFFFFFFFu);
    // The own sum of a heavily tinted fading actor stays inside its channels too.
    ActorSpriteState st;
    memset(&st, 0, sizeof st);
    st.m_fA = 300.0f;
    st.m_fR = -20.0f;
    st.m_fG = 600.0f;
    st.m_fB = 255.0f;
    st.m_nTints = 1;
    EXPECT_EQ(ActorLayerColour(&st, 1.0f), Argb(255, 0, 255, 255));
    EXPECT_EQ(ActorLayerColour(&st, 0.5f), Argb(150, 0, 255, 127));
}

// ---------------------------------------------------------------------------------------------
// Tints, brightness and spin.

TEST_F(SpritePass, StatusTintsMixIntoTheLayerColour) {
    struct Case {
        WORD status, flags;
        DWORD colour;
    } cases[] = {
        {0x0, 0x0, Argb(255, 255, 255, 255)},
        {0x2, 0x0, Argb(255, 76, 216, 76)},
        {0x3, 0x0, Argb(255, 82, 153, 82)},
        {0x4, 0x0, Argb(255, 204, 204, 255)},
        {0x40, 0x0, Argb(63, 255, 255, 255)},
        {0x100, 0x0, Argb(255, 140, 63, 63)},
        {0x0, 0x4, Argb(255, 255, 255, 102)},
        {0x0, 0x200, Argb(76, 255, 255, 255)},
        {0x41, 0x200, Argb(131, 199, 199, 199)},  // (255 + 63.75 + 76.5) / 3, (89.25 + 510) / 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "status " << c.status << " flags " << c.flags);
        Actor& a = AddNpc(2);
        a.m_wStatus = c.status;
        a.m_wFlags = c.flags;
        UpdateActorSprites();
        EXPECT_EQ(a.m_aLayerQuad[0][0].color, c.colour);
        EXPECT_EQ(a.m_aLayerQuad[0][3].color, c.colour);
        EXPECT_EQ(a.m_dwTint, c.colour);
        EXPECT_EQ(a.m_aShadowQuad[0].color, (c.colour & 0xFF000000u) + 0xFFFFFFu);
    }
}

TEST_F(SpritePass, TheHitFlashTintsPlayerCharactersOnlyAndCountsDown) {
    Actor& npc = AddNpc(2);
    npc.m_iHitFlash = 3;
    Actor& pc = Add(3, ACTOR_KIND_PLAYER);
    pc.m_iHitFlash = 2;
    pc.m_abyLook[LOOK_CLASS] = 1;
    pc.m_iDir8 = 2;
    LoadSet(&g_apBodyIndex[1], &g_apBodyFrames[1], SPRITE_ENTRIES_CHARACTER, 1);
    Map(g_apBodyIndex[1], CharacterSpriteEntry(0, 2, 0), 0);
    g_aiBodyTex[1] = 4;
    g_afBodyTexW[1] = g_afBodyTexH[1] = 256;
    UpdateActorSprites();
    EXPECT_EQ(npc.m_iHitFlash, 3);
    EXPECT_EQ(npc.m_aLayerQuad[0][0].color, 0xFFFFFFFFu);
    EXPECT_EQ(pc.m_iHitFlash, 1);
    ASSERT_EQ(pc.m_abLayerShown[0], 1);
    EXPECT_EQ(pc.m_aLayerQuad[0][0].color, Argb(255, 242, 76, 76));
    UpdateActorSprites();
    UpdateActorSprites();
    EXPECT_EQ(pc.m_iHitFlash, 0);
    EXPECT_EQ(pc.m_aLayerQuad[0][0].color, 0xFFFFFFFFu);
}

TEST_F(SpritePass, TheFlickerTintFollowsTheSharedRandomNumbers) {
    // Status 0x8 draws one number per frame: 0 adds the blue tint. Both outcomes are seen.
    int seen[2] = {0, 0};
    for (DWORD seed = 1; seed < 40 && !(seen[0] && seen[1]); ++seed) {
        InitRandom(seed);
        const int draw = GetRandomBelow(2);
        InitRandom(seed);
        Actor& a = AddNpc(2);
        a.m_wStatus = 0x8;
        UpdateActorSprites();
        EXPECT_EQ(a.m_aLayerQuad[0][0].color, draw == 0 ? Argb(204, 102, 102, 255) : 0xFFFFFFFFu) << seed;
        seen[draw] = 1;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(SpritePass, BrightnessFollowsTheShadeInSteps) {
    Actor& a = AddNpc(2);
    a.m_dwShade = 255;
    std::vector<float> steps;
    for (int frame = 0; frame < 12; ++frame) {
        UpdateActorSprites();
        steps.push_back(a.m_fBrightness);
    }
    EXPECT_NEAR(steps[0], 0.95f, 1e-6);
    EXPECT_NEAR(steps[1], 0.90f, 1e-6);
    // It comes to rest inside one step of the target 0.5 and stays there.
    EXPECT_NEAR(steps[8], 0.55f, 1e-6);
    EXPECT_EQ(steps[11], steps[8]);
    // R, G and B take the brightness, alpha does not.
    const DWORD c = a.m_aLayerQuad[0][0].color;
    EXPECT_EQ(c >> 24, 255u);
    EXPECT_EQ((c >> 16) & 0xFF, (DWORD)(255.0f * steps[11]));
    EXPECT_EQ(c & 0xFF, (DWORD)(255.0f * steps[11]));

    // In the light again it climbs back to 1.0.
    a.m_dwShade = 0;
    a.m_fBrightness = 0.5f;
    for (int frame = 0; frame < 12; ++frame) UpdateActorSprites();
    EXPECT_GE(a.m_fBrightness, 0.95f);
    EXPECT_LE(a.m_fBrightness, 1.0f);
}

TEST_F(SpritePass, TheSpinStatusTurnsTheFacingAndWraps) {
    Actor& a = AddNpc(2);
    a.m_wStatus = 0x200;
    a.m_fFacing = 6.0f;
    UpdateActorSprites();
    EXPECT_FLOAT_EQ(a.m_fFacing, 6.2f);
    UpdateActorSprites();
    EXPECT_EQ(a.m_fFacing, 0.0f);
    UpdateActorSprites();
    EXPECT_FLOAT_EQ(a.m_fFacing, 0.2f);
    a.m_wStatus = 0;
    UpdateActorSprites();
    EXPECT_FLOAT_EQ(a.m_fFacing, 0.2f);
}

// ---------------------------------------------------------------------------------------------
// Monsters.

TEST_F(SpritePass, MonsterSizeSetsHeightAndTheScaleOfItsFrames) {
    struct Case {
        int sizeClass;
        WORD kind;
        float height, scale;
        WORD flag;
    } cases[] = {
        {3, MONSTER, 1.0f, 2.0f, SPRITE_FLAG_SCALE},  {6, MONSTER, 4.0f, 3.0f, SPRITE_FLAG_SCALE},
        {10, MONSTER, 6.0f, 5.0f, SPRITE_FLAG_SCALE}, {0, MONSTER, 0.0f, 1.0f, 0},
        {6, 285, 4.0f, 3.0f, SPRITE_FLAG_SCALE},      {0, 285, 8.0f, 8.0f, SPRITE_FLAG_SCALE},
    };
    // Model 285 shares the fixture's records.
    g_apMonsterIndex[285] = g_apMonsterIndex[MONSTER];
    g_apMonsterFrames[285] = g_apMonsterFrames[MONSTER];
    g_aiMonsterTex[285] = 1;
    g_afMonsterTexW[285] = g_afMonsterTexH[285] = 256;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size class " << c.sizeClass << " kind " << c.kind);
        monster[0].m_wFlags = SPRITE_FLAG_SCALE;  // whatever the last monster left
        monster[0].m_fScaleRate = 0.5f;
        Actor& a = Add(5, ACTOR_KIND_MONSTER, c.kind);
        a.m_iSizeClass = c.sizeClass;
        a.m_fX = 10.0f;
        a.m_fY = 20.0f;
        a.m_fZ = 2.0f;
        UpdateActorSprites();
        EXPECT_EQ(monster[0].m_wFlags & SPRITE_FLAG_SCALE, c.flag);
        EXPECT_EQ(monster[0].m_fScale, c.scale);
        EXPECT_EQ(monster[0].m_fScaleRate, 0.0f);
        ASSERT_EQ(a.m_abLayerShown[0], 1);
        // Scaled about the pivot: the top-right corner's local y, raised by the height.
        EXPECT_FLOAT_EQ(a.m_aLayerQuad[0][0].y, 20.0f + 11.0f * c.scale / 15.0f);
        EXPECT_FLOAT_EQ(a.m_aLayerQuad[0][0].z, 2.0f + c.height + 20.0f * c.scale / 15.0f);
        // The shadow lies flat above the raised point, as wide as the widest layer.
        const float hw = 11.0f * c.scale / 15.0f + 0.5f;
        EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].x, 10.0f + hw);
        EXPECT_FLOAT_EQ(a.m_aShadowQuad[3].y, 20.0f - hw);
        EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].z, 2.0f + c.height + 0.1f * (hw - 0.5f));
    }
    g_apMonsterIndex[285] = NULL;
    g_apMonsterFrames[285] = NULL;
}

TEST_F(SpritePass, ALeadFrameOnALaterLayerGivesTheAttachPoint) {
    Actor& a = Add(5, ACTOR_KIND_MONSTER, MONSTER);
    monster[2].m_afCorner[0] = 40;  // layer 3 reaches further right
    monster[2].m_afCorner[4] = 40;
    UpdateActorSprites();
    EXPECT_EQ(a.m_abLayerShown[0], 1);
    EXPECT_EQ(a.m_abLayerShown[3], 1);
    EXPECT_EQ(a.m_iLeadLayer, 0);
    EXPECT_NEAR(a.m_vAttach[0], SPRITE_LAYER_BASE, 1e-6);

    monster[2].m_wFlags = SPRITE_FLAG_LEAD;
    UpdateActorSprites();
    EXPECT_EQ(a.m_iLeadLayer, 3);
    EXPECT_NEAR(a.m_vAttach[0], SPRITE_LAYER_BASE + 3 * SPRITE_LAYER_STEP, 1e-6);
    EXPECT_NEAR(a.m_vAttach[1], (41.0f - 10.0f) / 2 / 15.0f, 1e-6);
    // The picking corners span both layers, at local x 3.5.
    EXPECT_FLOAT_EQ(a.m_avPickCorner[0][0], 3.5f);
    EXPECT_FLOAT_EQ(a.m_avPickCorner[0][1], 41.0f / 15.0f);
    EXPECT_FLOAT_EQ(a.m_avPickCorner[1][1], -10.0f / 15.0f);
    EXPECT_FLOAT_EQ(a.m_avPickCorner[0][2], 20.0f / 15.0f);
    EXPECT_FLOAT_EQ(a.m_avPickCorner[3][2], -1.0f / 15.0f);
    EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].x, 41.0f / 15.0f + 0.5f);
}

TEST_F(SpritePass, AMonsterWithoutFramesClearsItsPickingCorners) {
    Actor& a = Add(5, ACTOR_KIND_MONSTER, MONSTER);
    UpdateActorSprites();
    ASSERT_NE(a.m_avPickCorner[0][1], 0.0f);
    a.m_afFrameIndex[0] = 5;  // no frame 5 on any layer
    UpdateActorSprites();
    EXPECT_EQ(a.m_abLayerShown[0], 0);
    EXPECT_EQ(a.m_abLayerShown[3], 1);  // layer 3 plays its own channel
    a.m_afFrameIndex[3] = 5;
    UpdateActorSprites();
    EXPECT_EQ(a.m_abLayerShown[3], 0);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(a.m_avPickCorner[i][k], 0.0f);
    EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].x, 1.5f);  // the default shadow
    EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].z, 0.1f);
}

TEST_F(SpritePass, AMonsterKindWithoutItsSetKeepsItsCornersAndGetsTheDefaultShadow) {
    // Kinds beyond the table (from the wire) are treated like a kind whose set is not loaded.
    const WORD kinds[] = {MONSTER + 1, MONSTER_KINDS, 65535};
    for (WORD kind : kinds) {
        SCOPED_TRACE(kind);
        Actor& a = Add(5, ACTOR_KIND_MONSTER, kind);
        a.m_avPickCorner[2][1] = 7.0f;
        a.m_abLayerShown[4] = 1;
        a.m_bStatusBox = 1;
        a.m_wStatus = 0x4;
        UpdateActorSprites();
        EXPECT_EQ(a.m_abLayerShown[4], 0);
        EXPECT_EQ(a.m_bStatusBox, 0u);
        EXPECT_EQ(a.m_avPickCorner[2][1], 7.0f);
        EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].x, 1.5f);
        EXPECT_FLOAT_EQ(a.m_aShadowQuad[3].y, -1.5f);
    }
}

TEST_F(SpritePass, TheStatusBoxTakesTheMonsterMargins) {
    Actor& a = Add(5, ACTOR_KIND_MONSTER, MONSTER);
    UpdateActorSprites();
    EXPECT_EQ(a.m_bStatusBox, 0u);
    a.m_wStatus = 0x4;
    UpdateActorSprites();
    ASSERT_EQ(a.m_bStatusBox, 1u);
    const SpriteVertex* q = a.m_aStatusBoxQuad;
    EXPECT_FLOAT_EQ(q[0].x, 4.0f);
    EXPECT_FLOAT_EQ(q[0].y, 11.0f / 15.0f + 1.0f);
    EXPECT_FLOAT_EQ(q[1].y, -10.0f / 15.0f - 1.0f);
    EXPECT_FLOAT_EQ(q[0].z, 20.0f / 15.0f + 1.5f);
    EXPECT_FLOAT_EQ(q[3].z, -1.0f / 15.0f - 0.5f);
    EXPECT_EQ(q[2].color, 0xFFFFFFFFu);
}

// ---------------------------------------------------------------------------------------------
// NPCs and other kinds.

TEST_F(SpritePass, AnNpcDrawsItsModelsFrame) {
    Actor& a = AddNpc(6);
    a.m_wStatus = 0x4;
    UpdateActorSprites();
    ASSERT_EQ(a.m_abLayerShown[0], 1);
    EXPECT_EQ(a.m_bStatusBox, 0u);  // NPCs have no status box
    EXPECT_FLOAT_EQ(a.m_avPickCorner[0][1], 11.0f / 15.0f);
    EXPECT_FLOAT_EQ(a.m_avPickCorner[3][2], -1.0f / 15.0f);
    EXPECT_NEAR(a.m_vAttach[1], 0.5f / 15.0f, 1e-6);
    EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].x, 11.0f / 15.0f + 0.5f);

    // Another facing, another model, or a model from the wire beyond the 128 of the set: no
    // frame; the corners stay as they were, the shadow falls back to the default.
    struct Case {
        WORD model;
        int dir4;
    } cases[] = {{NPC_MODEL, 1}, {NPC_MODEL + 1, 2}, {NPC_MODELS, 2}, {60000, 2}, {NPC_MODEL, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " facing " << c.dir4);
        a.m_wModel = c.model;
        a.m_iDir4 = c.dir4;
        UpdateActorSprites();
        EXPECT_EQ(a.m_abLayerShown[0], 0);
        EXPECT_FLOAT_EQ(a.m_avPickCorner[0][1], 11.0f / 15.0f);
        EXPECT_FLOAT_EQ(a.m_aShadowQuad[0].x, 1.5f);
    }
}

TEST_F(SpritePass, TheBillboardTurnsTheSpriteButNotItsShadow) {
    // A quarter turn about z: local (x, y, z) goes to (-y, x, z).
    D3DXMatrixRotationZ(&g_matBillboard, 1.5707963f);
    Actor& a = AddNpc(6);
    a.m_fX = 100.0f;
    a.m_fY = 50.0f;
    a.m_fZ = 3.0f;
    UpdateActorSprites();
    EXPECT_NEAR(a.m_aLayerQuad[0][0].x, 100.0f - 11.0f / 15.0f, 1e-4);
    EXPECT_NEAR(a.m_aLayerQuad[0][0].y, 50.0f + SPRITE_LAYER_BASE, 1e-4);
    EXPECT_NEAR(a.m_aLayerQuad[0][0].z, 3.0f + 20.0f / 15.0f, 1e-4);
    EXPECT_NEAR(a.m_avPickCorner[0][0], 100.0f - 11.0f / 15.0f, 1e-4);
    EXPECT_NEAR(a.m_avPickCorner[0][1], 50.0f + 3.5f, 1e-4);
    EXPECT_NEAR(a.m_aShadowQuad[0].x, 100.0f + 11.0f / 15.0f + 0.5f, 1e-4);
    EXPECT_NEAR(a.m_aShadowQuad[0].y, 50.0f + 11.0f / 15.0f + 0.5f, 1e-4);
    // The anchors turn with the sprite: (2.5, 0, 3.5) and (2.5, 0, -1) of the billboard.
    EXPECT_NEAR(a.m_vNameAnchor[0], 100.0f, 1e-4);
    EXPECT_NEAR(a.m_vNameAnchor[1], 52.5f, 1e-4);
    EXPECT_NEAR(a.m_vNameAnchor[2], 3.0f + 3.5f + 0.5f, 1e-4);
    EXPECT_NEAR(a.m_vLowAnchor[1], 52.5f, 1e-4);
    EXPECT_NEAR(a.m_vLowAnchor[2], 3.0f - 1.0f, 1e-4);
}

TEST_F(SpritePass, OtherKindsAndFreeSlotsBuildNothing) {
    Actor& odd = Add(7, 9);
    odd.m_wBalloonTimer = 2;
    odd.m_fAlpha = 0.5f;
    odd.m_aShadowQuad[0].x = 42.0f;
    Actor& unused = g_pActors[8];
    unused.m_byKind = ACTOR_KIND_NPC;
    unused.m_bActive = 1;
    unused.m_fAlpha = 0.5f;
    unused.m_wBalloonTimer = 2;
    UpdateActorSprites();
    EXPECT_EQ(odd.m_aShadowQuad[0].x, 42.0f);
    EXPECT_EQ(odd.m_abLayerShown[0], 0);
    EXPECT_FLOAT_EQ(odd.m_fAlpha, 0.55f);  // still faded in
    EXPECT_EQ(odd.m_wBalloonTimer, 1);
    UpdateActorSprites();
    UpdateActorSprites();
    EXPECT_EQ(odd.m_wBalloonTimer, 0);
    EXPECT_EQ(unused.m_fAlpha, 0.5f);
    EXPECT_EQ(unused.m_wBalloonTimer, 2);
    EXPECT_EQ(unused.m_abLayerShown[0], 0);
}

// ---------------------------------------------------------------------------------------------
// Emotions.

TEST_F(SpritePass, EmotionThreeDrawsEntries160To239WithTheFramesOwnAlpha) {
    Actor& a = AddNpc(6);
    a.m_bActive = 0;  // fading: the emotion keeps its own alpha
    a.m_fAlpha = 0.5f;
    a.m_iEmotion = 3;
    const int frames[4] = {0, 7, 19, 3};
    for (int k = 0; k < 4; ++k) a.m_aiEmotionFrame[k] = frames[k];
    emotion[0].m_wFlags = SPRITE_FLAG_ALPHA;
    emotion[0].m_fAlpha = 127.5f;
    UpdateActorSprites();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(a.m_abEmotionShown[k], 1);
        EXPECT_EQ(a.m_aEmotionQuad[k][0].color, 0x7FFFFFFFu);  // the frame's 0.5, truncated
        EXPECT_FLOAT_EQ(a.m_aEmotionQuad[k][0].x, SPRITE_LAYER_BASE + k * SPRITE_LAYER_STEP);
        EXPECT_FLOAT_EQ(a.m_aEmotionQuad[k][0].z, (20.0f + 100.0f) / 15.0f);  // 100 pixels up
    }
    EXPECT_EQ(a.m_aLayerQuad[0][0].color >> 24, 61u);  // the layer fades: 0.49 x 0.49 x 255

    // Emotions 2 and 4 have no entries here; 25 and above and frames past 19 are none.
    struct Case {
        int emotion, frame;
    } cases[] = {{2, 0}, {4, 0}, {25, 0}, {1000, 0}, {3, 20}, {3, -1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "emotion " << c.emotion << " frame " << c.frame);
        a.m_iEmotion = c.emotion;
        for (int k = 0; k < 4; ++k) a.m_aiEmotionFrame[k] = c.frame;
        a.m_fAlpha = 0.5f;
        UpdateActorSprites();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(a.m_abEmotionShown[k], 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Decals.

TEST_F(SpritePass, DecalsTurnWithTheFrameCounters) {
    g_nDecals = 4;
    Decal* d = g_pDecals;
    d[0] = Decal{1, 2, 3, {10.0f, 20.0f, 1.0f}, {}};
    d[1] = Decal{2, 7, 2, {0.0f, 0.0f, 0.0f}, {}};
    d[2] = Decal{3, 1, 5, {0.0f, 0.0f, 0.0f}, {}};
    d[3] = Decal{1, 8, 1, {0.0f, 0.0f, 0.0f}, {}};
    d[2].m_aQuad[0].x = 99.0f;
    d[3].m_aQuad[0].color = 0x12345678;
    g_iFrameCounter = 45;       // type 1: 90 degrees
    g_iFrameCounter720 = 360;   // type 2: 180 degrees
    UpdateActorSprites();
    // Type 1: P0 (3, 3, 0) turned a quarter to (-3, 3) and moved to the centre.
    EXPECT_NEAR(d[0].m_aQuad[0].x, 10.0f - 3.0f, 1e-2);
    EXPECT_NEAR(d[0].m_aQuad[0].y, 20.0f + 3.0f, 1e-2);
    EXPECT_NEAR(d[0].m_aQuad[0].z, 1.0f, 1e-6);
    EXPECT_NEAR(d[0].m_aQuad[3].x, 10.0f + 3.0f, 1e-2);
    EXPECT_FLOAT_EQ(d[0].m_aQuad[0].u, 64.0f / 511.0f);
    EXPECT_FLOAT_EQ(d[0].m_aQuad[3].v, 64.0f / 511.0f);
    EXPECT_FLOAT_EQ(d[0].m_aQuad[1].u, 1.0f / 511.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d[0].m_aQuad[k].color, 0xFFFF0000u);
    // Type 2: P0 (2, 2) half a turn to (-2, -2).
    EXPECT_NEAR(d[1].m_aQuad[0].x, -2.0f, 1e-2);
    EXPECT_NEAR(d[1].m_aQuad[0].y, -2.0f, 1e-2);
    EXPECT_FLOAT_EQ(d[1].m_aQuad[0].u, 128.0f / 511.0f);
    EXPECT_FLOAT_EQ(d[1].m_aQuad[2].v, 226.0f / 511.0f);
    EXPECT_EQ(d[1].m_aQuad[1].color, 0xFF12FF00u);
    // Other types are left as they were; a colour index past the table keeps the colour.
    EXPECT_EQ(d[2].m_aQuad[0].x, 99.0f);
    EXPECT_EQ(d[3].m_aQuad[0].color, 0x12345678u);

    // The counters stand still: the turn stays; a count past the list is held to it.
    g_iFrameCounter = 0;
    g_nDecals = MAX_DECALS + 100;
    UpdateActorSprites();
    EXPECT_NEAR(d[0].m_aQuad[0].x, 10.0f + 3.0f, 1e-4);
    EXPECT_NEAR(d[0].m_aQuad[0].y, 20.0f + 3.0f, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Status particles.

TEST_F(SpritePass, StatusParticlesStartOnTheirFrames) {
    struct Case {
        WORD status, flags;
        BYTE cls;
        int counter;
        const char* kind;
        int calls;
    } cases[] = {
        {0x100, 0, 0, 29, "smoke column", 1}, {0x100, 0, 0, 28, "smoke column", 0},
        {0, 0x4, 0, 59, "aura", 1},           {0, 0x4, 0, 30, "aura", 0},
        {0, 0, 15, 29, "aimed aura", 1},      {0, 0, 18, 179, "aimed aura", 1},
        {0, 0, 19, 29, "aimed aura", 0},      {0, 0, 26, 11, "aimed aura", 1},
        {0, 0, 33, 1, "aimed aura", 1},       {0, 0, 30, 29, "aimed aura", 0},
        {0x400, 0, 0, 49, "aura", 1},         {0x400, 0, 0, 99, "aura", 1},
        {0x400, 0, 0, 48, "aura", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.counter);
        spawner.calls.clear();
        Actor& a = AddNpc(6);
        a.m_wStatus = c.status;
        a.m_wFlags = c.flags;
        a.m_abyLook[LOOK_CLASS] = c.cls;
        a.m_vAttach[0] = 1.0f;
        a.m_vAttach[1] = 2.0f;
        a.m_vAttach[2] = 3.0f;
        g_iFrameCounter = c.counter;
        UpdateActorSprites();
        EXPECT_EQ(spawner.Count(c.kind), c.calls);
        EXPECT_EQ((int)spawner.calls.size(), c.calls);
        for (const SpawnCall& call : spawner.calls) {
            // The point is the actor's own attach point as the last frame left it.
            EXPECT_EQ(call.point, a.m_vAttach);
            EXPECT_EQ(call.p[0], 1.0f);
            EXPECT_EQ(call.p[2], 3.0f);
        }
    }
}

TEST_F(SpritePass, StatusParticleColoursAndCounts) {
    Actor& a = AddNpc(6);
    a.m_wStatus = 0x100 | 0x400;
    a.m_wFlags = 0x4;
    a.m_abyLook[LOOK_CLASS] = 16;
    g_iFrameCounter = 149;  // 149 mod 30 = 29 and mod 50 = 49
    InitRandom(77);
    const int expectedCount = GetRandomBelow(10);
    InitRandom(77);
    UpdateActorSprites();
    ASSERT_EQ(spawner.calls.size(), 4u);
    EXPECT_EQ(spawner.calls[0].kind, "smoke column");
    EXPECT_EQ(spawner.calls[0].value, (float)expectedCount);
    EXPECT_EQ(spawner.calls[1].kind, "aura");
    EXPECT_EQ(spawner.calls[1].value, 2.0f);
    EXPECT_EQ(spawner.calls[1].rgba[2], 0.5f);
    EXPECT_EQ(spawner.calls[1].rgba[3], 0.4f);
    EXPECT_EQ(spawner.calls[2].kind, "aimed aura");
    EXPECT_EQ(spawner.calls[2].value, 0.5f);
    EXPECT_EQ(spawner.calls[2].rgba[0], 0.9f);
    EXPECT_EQ(spawner.calls[3].kind, "aura");
    EXPECT_EQ(spawner.calls[3].rgba[0], 0.5f);
    EXPECT_EQ(spawner.calls[3].rgba[3], 0.2f);
}

TEST_F(SpritePass, MonstersRepeatTheirParticlesPerLayer) {
    // Status 0x400: once for the actor, once more for each layer with a frame (0 and 3).
    Actor& a = Add(5, ACTOR_KIND_MONSTER, MONSTER);
    a.m_wStatus = 0x400;
    g_iFrameCounter = 49;
    UpdateActorSprites();
    EXPECT_EQ(spawner.Count("aura"), 3);

    // Model 285 trails smoke and mist from its ground point at every layer, every frame.
    spawner.calls.clear();
    g_apMonsterIndex[285] = g_apMonsterIndex[MONSTER];
    g_apMonsterFrames[285] = g_apMonsterFrames[MONSTER];
    g_aiMonsterTex[285] = 1;
    g_afMonsterTexW[285] = g_afMonsterTexH[285] = 256;
    Actor& m = Add(9, ACTOR_KIND_MONSTER, 285);
    m.m_vHitPoint[0] = 50.0f;
    m.m_vHitPoint[1] = 60.0f;
    m.m_vHitPoint[2] = 7.0f;
    g_iFrameCounter = 3;
    UpdateActorSprites();
    ASSERT_EQ(spawner.Count("smoke"), 2);
    ASSERT_EQ(spawner.Count("mist"), 2);
    for (const SpawnCall& c : spawner.calls) {
        if (c.kind == "mist") {
            EXPECT_EQ(c.point, m.m_vHitPoint);
            EXPECT_EQ(c.value, 4001.0f);
        } else {
            EXPECT_EQ(c.value, 6001.0f);
            EXPECT_GE(c.p[0], 50.0f);
            EXPECT_LE(c.p[0], 60.0f);
            EXPECT_GE(c.p[1], 60.0f);
            EXPECT_LE(c.p[1], 70.0f);
            EXPECT_EQ(c.p[2], 7.0f);
        }
    }
    // A size class takes the place of the smoke.
    spawner.calls.clear();
    m.m_iSizeClass = 3;
    UpdateActorSprites();
    EXPECT_EQ(spawner.Count("smoke"), 0);
    g_apMonsterIndex[285] = NULL;
    g_apMonsterFrames[285] = NULL;
}

TEST_F(SpritePass, WithoutASpawnerThePassStillDrawsAndDrawsTheSameRandomNumbers) {
    SetActorParticleSpawner(NULL);
    Actor& a = AddNpc(6);
    a.m_wStatus = 0x100 | 0x400 | 0x8;
    g_iFrameCounter = 149;
    InitRandom(5);
    GetRandomBelow(2);
    GetRandomBelow(10);
    const DWORD next = GetRandom();
    InitRandom(5);
    UpdateActorSprites();
    EXPECT_EQ(a.m_abLayerShown[0], 1);
    EXPECT_EQ(GetRandom(), next);
}

}  // namespace
