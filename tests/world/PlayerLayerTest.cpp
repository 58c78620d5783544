// Player-character layers: the appearance tables' key rows, the part chosen for each layer by
// look, motion and facing, and the layers built from small loaded sets (weapon motions, hidden
// figures, tail, colour variants, rider seat, badges, dye and out-of-range look bytes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/win32/Files.h"
#include "world/Actors.h"
#include "world/PlayerLayers.h"
#include "world/SpriteSets.h"

namespace {

std::string RowOf(int headgear, int row) {
    std::string codes;
    for (int i = 0; i < LAYER_ORDER_PARTS; ++i)
        if (g_abyLayerOrder[headgear][row][i] != 0) codes += (char)('0' + g_abyLayerOrder[headgear][row][i]);
    return codes;
}

// Part codes 1 body, 2 head, 3 tail, 4 weapon, 5 headgear; listed from layer 0 up.
TEST(PlayerLayerTables, LayerOrderRowsOfEachPattern) {
    InitPlayerLayerTables();
    struct Case {
        int headgear, row;
        const char* codes;
    } cases[] = {
        {0, 0, "312"},     {0, 2, "123"},     {0, 3, "1243"},    {0, 7, "3124"},    {1, 0, "3125"},
        {1, 2, "1253"},    {1, 3, "12543"},   {179, 7, "31254"}, {3, 0, "3152"},    {45, 7, "31524"},
        {118, 1, "31524"}, {121, 2, "1253"},  {13, 4, "1523"},   {124, 3, "15243"}, {113, 0, "3125"},
        {103, 4, "5123"},  {104, 3, "12543"}, {125, 3, "51243"}, {139, 5, "51243"}, {161, 1, "35124"},
        {170, 0, "3512"},  {154, 4, "1253"},  {156, 4, "1235"},  {155, 3, "12543"}, {180, 0, ""},
        {200, 7, ""},      {46, 0, "3125"},   {140, 4, "1253"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "headgear " << c.headgear << " row " << c.row);
        EXPECT_EQ(RowOf(c.headgear, c.row), c.codes);
    }
}

TEST(PlayerLayerTables, TailVariantAndDyeEntries) {
    InitPlayerLayerTables();
    const int noTail[] = {8, 9, 91, 112, 115, 118, 121, 140, 142, 169, 171, 174, 201};
    for (int g : noTail) EXPECT_EQ(g_abTailShown[g], 0) << g;
    const int tail[] = {0, 1, 7, 10, 114, 122, 141, 170, 175, 200};
    for (int g : tail) EXPECT_EQ(g_abTailShown[g], 1) << g;

    EXPECT_EQ(g_aHeadVariant[0 * HEAD_VARIANTS + 3][1], 219.0f);
    EXPECT_EQ(g_aHeadVariant[0 * HEAD_VARIANTS + 5][1], 365.0f);
    EXPECT_EQ(g_aHeadVariant[20 * HEAD_VARIANTS + 1][1], 71.0f);
    EXPECT_EQ(g_aHeadVariant[6 * HEAD_VARIANTS + 9][1], 0.0f);
    EXPECT_EQ(g_aHeadVariant[13 * HEAD_VARIANTS + 9][0], 0.0f);
    EXPECT_EQ(g_aTailVariant[13 * HEAD_VARIANTS + 2][1], 190.0f);
    EXPECT_EQ(g_aTailVariant[4 * HEAD_VARIANTS + 1][1], 42.0f);
    EXPECT_EQ(g_aTailVariant[0 * HEAD_VARIANTS + 9][1], 0.0f);

    EXPECT_EQ(g_aDyeColor[1][0], 254);
    EXPECT_EQ(g_aDyeColor[1][1], 11);
    EXPECT_EQ(g_aDyeColor[6][2], 12);
    for (int d = 9; d < DYE_COLOURS; ++d) {
        EXPECT_EQ(g_aDyeColor[d][0], 249);
        EXPECT_EQ(g_aDyeColor[d][2], 203);
    }
}

class PlayerLayerChoice : public ::testing::Test {
protected:
    void SetUp() override {
        InitPlayerLayerTables();
        memset(&m_actor, 0, sizeof m_actor);
    }
    std::string Parts() {
        std::string s;
        for (int i = 0; i < ACTOR_LAYERS; ++i) s += (char)('0' + m_actor.m_abyLayerPart[i]);
        return s;
    }
    Actor m_actor;
};

TEST_F(PlayerLayerChoice, PartsByLookMotionAndFacing) {
    struct Case {
        int motion, dir8, dir4, headgear, rider;
        int row;
        const char* parts;
    } cases[] = {
        {0, 2, 0, 0, 0, 2, "12300000"},     // plain: tail on top
        {0, 2, 0, 1, 0, 2, "12530000"},     // headgear between head and tail
        {12, 0, 1, 0, 0, 3, "12430000"},    // four-direction motion: row 2d + 1
        {4, 5, 3, 1, 0, 7, "31254000"},     // death, facing 3
        {0, 2, 0, 190, 0, 2, "00000000"},   // hiding headgear
        {0, 2, 0, 200, 0, 2, "00000000"},   // the last hiding headgear
        {0, 2, 0, 201, 0, 2, "12300000"},   // beyond the table: no headgear
        {0, 2, 0, 250, 0, 2, "12300000"},
        {9, 0, 0, 0, 18, 0, "63120600"},    // riding, rider drawn again above
        {9, 0, 0, 1, 36, 0, "63125600"},
        {8, 1, 0, 1, 18, 1, "63125400"},    // a double rider only repeats facing 0
        {9, 0, 0, 1, 5, 0, "63125000"},     // other riders appear once
        {0, 8, 0, 0, 0, -1, "00000000"},    // facing outside the eight directions
        {12, 0, 4, 0, 0, -1, "00000000"},   // facing outside the four directions
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << c.motion << " headgear " << c.headgear << " rider " << c.rider);
        memset(&m_actor, 0, sizeof m_actor);
        m_actor.m_byMotion = (BYTE)c.motion;
        m_actor.m_iDir8 = c.dir8;
        m_actor.m_iDir4 = c.dir4;
        m_actor.m_abyLook[LOOK_HEADGEAR] = (BYTE)c.headgear;
        m_actor.m_abyLook[LOOK_RIDER] = (BYTE)c.rider;
        int d = -99;
        EXPECT_EQ(ChoosePlayerLayerParts(&m_actor, &d), c.row);
        EXPECT_EQ(Parts(), c.parts);
    }
}

TEST_F(PlayerLayerChoice, ALaterMotionKeepsNoRiderFromTheLastRide) {
    // The double rider's second copy (layer 5) does not stay on foot: the next row covers it.
    m_actor.m_byMotion = 9;
    m_actor.m_abyLook[LOOK_RIDER] = 18;
    m_actor.m_abyLook[LOOK_HEADGEAR] = 1;
    int d;
    ChoosePlayerLayerParts(&m_actor, &d);
    m_actor.m_byMotion = 0;
    m_actor.m_abyLook[LOOK_RIDER] = 18;  // the mount byte may lag a frame behind the motion
    ChoosePlayerLayerParts(&m_actor, &d);
    EXPECT_EQ(Parts(), "31250000");
}

TEST_F(PlayerLayerChoice, LayerSixKeepsWhatTheLastRideGaveIt) {
    // A ride fills layers 1 to 6 from the row; a later motion on foot (here the hit recoil)
    // refills layers 0 to 5 and leaves layer 6 as the ride left it. The sample order has no
    // sixth part, so one is put in the riding row for the test (the set-up rebuilds the table).
    g_abyLayerOrder[1][0][5] = LAYER_PART_WEAPON;
    m_actor.m_abyLook[LOOK_HEADGEAR] = 1;
    m_actor.m_abyLook[LOOK_RIDER] = 5;
    m_actor.m_byMotion = 9;
    int d;
    ChoosePlayerLayerParts(&m_actor, &d);
    EXPECT_EQ(Parts(), "63125040");
    m_actor.m_byMotion = 3;
    m_actor.m_iDir4 = 1;
    ChoosePlayerLayerParts(&m_actor, &d);
    EXPECT_EQ(Parts(), "12543040");
    // The layer past the drawn ones is left alone as well.
    m_actor.m_abyLayerPart[7] = LAYER_PART_RIDER;
    ChoosePlayerLayerParts(&m_actor, &d);
    EXPECT_EQ(Parts(), "12543046");
}

// Small loaded sets: every entry of every set names the one record, so any motion, facing and
// frame finds it.
class PlayerLayerBuild : public ::testing::Test {
protected:
    void SetUp() override {
        InitPlayerLayerTables();
        FreeSpriteSetBlocks();
        ResetSpriteSetCaches();
        memset(&m_actor, 0, sizeof m_actor);
        m_actor.m_abyLook[LOOK_CLASS] = 1;
        m_actor.m_iDir8 = 2;
        m_actor.m_iDir4 = 1;
        m_body = Load(&g_apBodyIndex[1], &g_apBodyFrames[1], SPRITE_ENTRIES_CHARACTER);
        m_body->m_fX = 3;   // neck point
        m_body->m_fY = -20;
        m_body->m_fAX = 5;  // attachment point
        m_body->m_fAY = -30;
        g_aiBodyTex[1] = 1;
        g_afBodyTexW[1] = g_afBodyTexH[1] = 512;
        Load(&g_apHeadIndex[0], &g_apHeadFrames[0], SPRITE_ENTRIES_CHARACTER);
        g_aiHeadTex[0] = 2;
        g_afHeadTexW[0] = g_afHeadTexH[0] = 512;
        Load(&g_apTailIndex[0], &g_apTailFrames[0], SPRITE_ENTRIES_CHARACTER);
        g_aiTailTex[0] = 3;
        g_afTailTexW[0] = g_afTailTexH[0] = 512;
        Load(&g_apWeaponIndex[1], &g_apWeaponFrames[1], SPRITE_ENTRIES_CHARACTER);
        for (int w = 0; w < WEAPON_TEXTURES; ++w) {
            g_aiWeaponTex[w] = 4;
            g_afWeaponTexW[w] = g_afWeaponTexH[w] = 256;
        }
        Load(&g_pHelmetIndex, &g_pHelmetFrames, SPRITE_ENTRIES_HELMET);
        g_iHelmetTex = 5;
        g_fHelmetTexW = g_fHelmetTexH = 256;
        m_rider = Load(&g_apRiderIndex[18], &g_apRiderFrames[18], SPRITE_ENTRIES_CHARACTER);
        m_rider->m_fAX = 30;  // the seat
        m_rider->m_fAY = -45;
        g_aiRiderTex[18] = 6;
        g_afRiderTexW[18] = g_afRiderTexH[18] = 512;

        memset(&m_state, 0, sizeof m_state);
        D3DXMatrixIdentity(&m_state.m_matWorld);
        D3DXMatrixIdentity(&m_state.m_matPlace);
        m_state.m_fFade = 1.0f;
        m_state.m_fA = m_state.m_fR = m_state.m_fG = m_state.m_fB = 255.0f;
        m_state.m_nTints = 1;
    }
    void TearDown() override {
        FreeSpriteSetBlocks();
        ResetSpriteSetCaches();
    }

    static SpriteFrame* Load(int** index, SpriteFrame** frames, int entries) {
        *index = (int*)GlobalAlloc(GPTR, SPRITE_SET_INDEX_BYTES(entries));
        (*index)[0] = 1;
        for (int e = 0; e < entries; ++e) (*index)[1 + e] = 0;
        *frames = (SpriteFrame*)GlobalAlloc(GPTR, sizeof(SpriteFrame));
        SpriteFrame* f = *frames;
        const float corner[8] = {10, -20, -10, -20, 10, 0, -10, 0};
        memcpy(f->m_afCorner, corner, sizeof corner);
        f->m_fRight = 20;
        f->m_fBottom = 20;
        f->m_wDuration = 4;
        return f;
    }

    std::string Shown() {
        std::string s;
        for (int i = 0; i < ACTOR_LAYERS; ++i)
            s += m_actor.m_abLayerShown[i] ? (char)('0' + m_actor.m_abyLayerPart[i]) : '.';
        return s;
    }
    void Build() { BuildPlayerLayers(&m_actor, &m_state); }

    Actor m_actor;
    ActorSpriteState m_state;
    SpriteFrame* m_body = nullptr;
    SpriteFrame* m_rider = nullptr;
};

TEST_F(PlayerLayerBuild, WeaponShowsOnlyInItsMotions) {
    struct Case {
        int motion, weapon;
        const char* shown;
    } cases[] = {
        {0, 3, "123....."},   // held but not drawn standing
        {12, 3, "1243...."},  // attack motions
        {5, 6, "1243...."},   // weapon type 6 also in motions 5 and 6
        {6, 6, "1243...."},
        {5, 3, "12.3...."},
        {12, 0, "12.3...."},
        {12, 10, "12.3...."},  // beyond the weapon textures: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "motion " << c.motion << " weapon " << c.weapon);
        m_actor.m_byMotion = (BYTE)c.motion;
        m_actor.m_abyLook[LOOK_WEAPON] = (BYTE)c.weapon;
        Build();
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(PlayerLayerBuild, HeadgearPlacesAndHidesLayers) {
    m_actor.m_abyLook[LOOK_HEADGEAR] = 1;
    Build();
    EXPECT_EQ(Shown(), "1253....");
    // The headgear hangs from the body's attachment point, the head from its neck point.
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[2][0].y, (10 + 1 + 5) / 15.0f);
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[1][0].y, (10 + 1 + 3) / 15.0f);
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[1][0].z, (20 + 20) / 15.0f);

    m_actor.m_abyLook[LOOK_HEADGEAR] = 8;  // hides the tail
    Build();
    EXPECT_EQ(Shown(), "125.....");

    // A hiding headgear builds nothing: no shadow, an empty picking rectangle.
    memset(m_actor.m_aShadowQuad, 0x11, sizeof m_actor.m_aShadowQuad);
    m_actor.m_avPickCorner[0][0] = 9;
    m_actor.m_abyLook[LOOK_HEADGEAR] = 180;
    Build();
    EXPECT_EQ(Shown(), "........");
    EXPECT_EQ(m_actor.m_aShadowQuad[0].color, 0x11111111u);
    EXPECT_EQ(m_actor.m_avPickCorner[0][0], 0.0f);
}

TEST_F(PlayerLayerBuild, ColourVariantShiftsTheHeadRectangle) {
    m_actor.m_abyLook[LOOK_VARIANT] = 3;
    Build();
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[1][0].v, 219.0f / 512.0f);
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[2][0].v, 0.0f);  // head 0's tail has no variants
    m_actor.m_wFlags = 0x4;
    Build();
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[1][0].v, 365.0f / 512.0f);
    m_actor.m_wFlags = 0;
    m_actor.m_abyLook[LOOK_VARIANT] = 10;  // beyond the variants: the plain image
    Build();
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[1][0].v, 0.0f);
}

TEST_F(PlayerLayerBuild, RiderSeatsTheLayersAboveAndTheSecondCopyStandsAtTheOrigin) {
    m_actor.m_byMotion = 9;
    m_actor.m_iDir8 = 0;
    m_actor.m_abyLook[LOOK_RIDER] = 18;
    Build();
    EXPECT_EQ(Shown(), "6312.6..");
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[0][0].y, 11 / 15.0f);              // rider at the origin
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[2][0].y, (11 + 30) / 15.0f);       // body on the seat
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[2][0].z, (20 + 45) / 15.0f);
    EXPECT_FLOAT_EQ(m_actor.m_aLayerQuad[5][0].y, 11 / 15.0f);              // second copy off the seat
}

TEST_F(PlayerLayerBuild, BadgesTakeTheirFadeAndPlace) {
    m_actor.m_aBadge[0].m_iNumber = 140;
    m_actor.m_aBadge[1].m_iNumber = 145;
    m_actor.m_aBadge[2].m_iNumber = 201;  // no such entry: skipped
    m_actor.m_aBadge[2].m_aQuad[0].color = 0x01020304;
    Build();
    EXPECT_EQ(m_actor.m_aBadge[0].m_aQuad[0].color >> 24, 170u);  // 255 x 2/3
    EXPECT_EQ(m_actor.m_aBadge[1].m_aQuad[0].color >> 24, 127u);  // halved
    EXPECT_EQ(m_actor.m_aBadge[2].m_aQuad[0].color, 0x01020304u);
    // The second badge stands 40 pixels below the first.
    EXPECT_FLOAT_EQ(m_actor.m_aBadge[0].m_aQuad[0].z - m_actor.m_aBadge[1].m_aQuad[0].z, 40.0f / 15.0f);
    EXPECT_EQ(m_actor.m_aBadge[0].m_aQuad[0].x, SPRITE_LAYER_BASE + 7 * SPRITE_LAYER_STEP);
}

TEST_F(PlayerLayerBuild, DyeBodyShadowAndAttach) {
    m_actor.m_abyLook[LOOK_DYE] = 1;
    m_actor.m_wStatus = 0x4;
    Build();
    // (254 + 255 / 1.5) / 2 = 212, (11 + 170) / 2 = 90, A = 255.
    EXPECT_EQ(m_actor.m_aDyeQuad[0].color, 0xFFD45A5Au);
    EXPECT_EQ(m_actor.m_aDyeQuad[3].y, m_actor.m_aLayerQuad[0][3].y);
    EXPECT_EQ(m_actor.m_iLeadLayer, 0);
    EXPECT_NEAR(m_actor.m_vAttach[1], 0.5f / 15.0f, 1e-6);
    EXPECT_FLOAT_EQ(m_actor.m_aShadowQuad[0].x, 11 / 15.0f + 0.5f);
    EXPECT_EQ(m_actor.m_bStatusBox, 1u);

    memset(m_actor.m_aDyeQuad, 0, sizeof m_actor.m_aDyeQuad);
    m_actor.m_abyLook[LOOK_DYE] = 16;  // beyond the colours: none
    Build();
    EXPECT_EQ(m_actor.m_aDyeQuad[0].color, 0u);
}

TEST_F(PlayerLayerBuild, LookBytesBeyondTheirTablesBuildNothingOfTheirs) {
    m_actor.m_abyLook[LOOK_CLASS] = 200;
    m_actor.m_abyLook[LOOK_HEAD] = 99;
    m_actor.m_abyLook[LOOK_RIDER] = 255;
    m_actor.m_afFrameIndex[0] = 1e30f;
    Build();
    EXPECT_EQ(Shown(), "........");
    m_actor.m_abyLook[LOOK_CLASS] = 1;
    Build();
    EXPECT_EQ(Shown(), "........");  // the body's frame number is no frame
    m_actor.m_afFrameIndex[0] = 0;
    Build();
    EXPECT_EQ(Shown(), "1.......");  // no head 99, so no head or tail
}

}  // namespace
