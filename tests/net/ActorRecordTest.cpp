// Actor records from the wire: the appear messages' record parts against hand-built payloads
// (whole, cut short, bad ids), the bounded name and title copies, placing an appearing actor in
// the table, the vertex templates of a fresh record and the list counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/Net.h"
#include "world/Actors.h"
#include "world/SpritePass.h"

namespace {

void PutU16(std::vector<BYTE>& b, size_t at, WORD v) {
    b[at] = (BYTE)(v & 0xFF);
    b[at + 1] = (BYTE)(v >> 8);
}

void PutText(std::vector<BYTE>& b, size_t at, const char* text, size_t width) {
    memset(&b[at], 0, width);
    memcpy(&b[at], text, strnlen(text, width));
}

std::vector<BYTE> PlayerAppear(WORD id) {
    std::vector<BYTE> b(PLAYER_APPEAR_BYTES, 0);
    PutU16(b, 0, id);
    b[2] = 0;  // alive
    b[3] = 2;  // team
    PutText(b, 4, "Fernleaf", 16);
    PutText(b, 20, "Wanderer", 16);
    PutU16(b, 36, 100);  // x
    PutU16(b, 38, 200);  // y
    PutU16(b, 40, 157);  // facing x 100
    PutU16(b, 42, 20);   // move duration
    PutU16(b, 44, 140);  // target x
    PutU16(b, 46, 160);  // target y
    PutU16(b, 48, 7);    // model
    PutU16(b, 50, 12);   // attack speed
    b[52] = 10;          // class
    b[53] = 33;          // level
    PutU16(b, 54, 250);  // speed x 100
    const BYTE look[8] = {3, 1, 35, 0, 168, 2, 0, 0};
    memcpy(&b[58], look, 8);
    PutU16(b, 68, 450);
    PutU16(b, 70, 500);
    PutU16(b, 72, 0x0200);
    PutU16(b, 74, 0x0080);
    return b;
}

std::vector<BYTE> NpcAppear(WORD id) {
    std::vector<BYTE> b(NPC_APPEAR_BYTES, 0);
    PutU16(b, 0, id);
    PutText(b, 4, "Miller", 16);
    PutU16(b, 20, 300);
    PutU16(b, 22, 301);
    PutU16(b, 24, 314);
    PutU16(b, 26, 17);
    return b;
}

std::vector<BYTE> MonsterAppear(WORD id) {
    std::vector<BYTE> b(MONSTER_APPEAR_BYTES, 0);
    PutU16(b, 0, id);
    b[4] = 12;           // level
    b[5] = 1;            // dead
    PutU16(b, 6, 150);   // speed x 100
    PutText(b, 8, "Marsh toad", 16);
    PutU16(b, 24, 50);
    PutU16(b, 26, 60);
    PutU16(b, 28, 0);
    PutU16(b, 30, 0);    // standing
    PutU16(b, 32, 999);  // ignored while standing
    PutU16(b, 34, 999);
    PutU16(b, 36, 499);  // kind
    PutU16(b, 38, 9);
    PutU16(b, 40, 80);
    PutU16(b, 42, 90);
    PutU16(b, 44, 0x0008);
    PutU16(b, 46, 0x0004);
    return b;
}

typedef int (*AppearReader)(const BYTE*, DWORD, Actor*, float);
int ReadNpc(const BYTE* d, DWORD n, Actor* a, float) { return ReadGameMsgNpcAppear(d, n, a); }

TEST(ActorRecordWire, AppearReadersTakeWholeRecordsAndRefuseCutOnesAndBadIds) {
    struct Case {
        const char* name;
        AppearReader read;
        std::vector<BYTE> (*build)(WORD);
        int bytes;
    };
    const Case cases[] = {
        {"player", ReadGameMsgPlayerAppear, PlayerAppear, PLAYER_APPEAR_BYTES},
        {"npc", ReadNpc, NpcAppear, NPC_APPEAR_BYTES},
        {"monster", ReadGameMsgMonsterAppear, MonsterAppear, MONSTER_APPEAR_BYTES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor* a = (Actor*)calloc(1, sizeof(Actor));
        // Good records, the last id of the map included, and with bytes after them.
        for (WORD id : {(WORD)1, (WORD)5599}) {
            std::vector<BYTE> b = c.build(id);
            EXPECT_EQ(c.read(b.data(), (DWORD)b.size(), a, 0.0f), c.bytes);
            EXPECT_EQ(a->m_wServerId, id);
            b.resize(b.size() + 9, 0xEE);
            EXPECT_EQ(c.read(b.data(), (DWORD)b.size(), a, 0.0f), c.bytes);
        }
        // Cut records: every length short of the message.
        std::vector<BYTE> whole = c.build(5);
        for (int cut = 0; cut < c.bytes; ++cut) {
            memset(a, 0x5A, sizeof(Actor));
            ASSERT_EQ(c.read(whole.data(), (DWORD)cut, a, 0.0f), 0) << cut;
            ASSERT_EQ(a->m_bUsed, 0);  // left cleared, never half-filled
            ASSERT_EQ(a->m_wServerId, 0);
        }
        // Ids that can have no map entry.
        for (WORD id : {(WORD)5600, (WORD)9999, (WORD)0xFFFF}) {
            std::vector<BYTE> b = c.build(id);
            EXPECT_EQ(c.read(b.data(), (DWORD)b.size(), a, 0.0f), 0) << id;
        }
        EXPECT_EQ(c.read(nullptr, 100, a, 0.0f), 0);
        free(a);
    }
}

TEST(ActorRecordWire, PlayerAppearFillsItsFields) {
    Actor* a = (Actor*)calloc(1, sizeof(Actor));
    std::vector<BYTE> b = PlayerAppear(321);
    ASSERT_EQ(ReadGameMsgPlayerAppear(b.data(), (DWORD)b.size(), a, 5000.0f), PLAYER_APPEAR_BYTES);
    EXPECT_STREQ(a->m_szName, "Fernleaf");
    EXPECT_STREQ(a->m_szTitle, "Wanderer");
    EXPECT_EQ(a->m_byKind, ACTOR_KIND_PLAYER);
    EXPECT_EQ(a->m_byTeam, 2);
    EXPECT_EQ(a->m_byClass, 10);
    EXPECT_EQ(a->m_byLevel, 33);
    EXPECT_EQ(a->m_wModel, 7);
    EXPECT_EQ(a->m_iAttackSpeed, 12);
    EXPECT_EQ(a->m_wHp, 450);
    EXPECT_EQ(a->m_wMaxHp, 500);
    EXPECT_EQ(a->m_wMp, 1);
    EXPECT_EQ(a->m_wMaxMp, 1);
    EXPECT_FLOAT_EQ(a->m_fFacing, 1.57f);
    EXPECT_FLOAT_EQ(a->m_fSpeed, 2.5f);
    // Walking: velocity (target - position) / duration per 100 ms, from the given clock.
    EXPECT_EQ(a->m_fX, 100.0f);
    EXPECT_EQ(a->m_fY, 200.0f);
    EXPECT_EQ(a->m_fMoveTime2, 20.0f);
    EXPECT_FLOAT_EQ(a->m_fVelX, 2.0f);
    EXPECT_FLOAT_EQ(a->m_fVelY, -2.0f);
    EXPECT_EQ(a->m_fMoveStart, 5000.0f);
    EXPECT_EQ(a->m_fMoveLast, 5000.0f);
    // Appearance and the badges it selects; the shop bit sits the actor down.
    EXPECT_EQ(a->m_abyLook[2], 35);
    EXPECT_EQ(a->m_aBadge[0].m_iNumber, 140);
    EXPECT_EQ(a->m_aBadge[1].m_iNumber, 145);
    EXPECT_EQ(a->m_aBadge[2].m_iNumber, 0);  // no catalogue title matches without a catalogue
    EXPECT_EQ(a->m_wFlags, 0x0200);
    EXPECT_EQ(a->m_bPersonalShop, 1);
    EXPECT_EQ(a->m_byMotion, 2);
    for (int i = 0; i < ACTOR_CHANNELS; ++i) EXPECT_EQ(a->m_aiPrevFrame[i], 9999);
    EXPECT_EQ(a->m_bUsed, 0);  // the placing sets it
    free(a);
}

TEST(ActorRecordWire, MonsterAndNpcAppearFillTheirFields) {
    Actor* a = (Actor*)calloc(1, sizeof(Actor));
    std::vector<BYTE> m = MonsterAppear(77);
    ASSERT_EQ(ReadGameMsgMonsterAppear(m.data(), (DWORD)m.size(), a, 10.0f), MONSTER_APPEAR_BYTES);
    EXPECT_STREQ(a->m_szName, "Marsh toad");
    EXPECT_EQ(a->m_byKind, ACTOR_KIND_MONSTER);
    EXPECT_EQ(a->m_wModel, 499);
    EXPECT_EQ(a->m_byLevel, 12);
    EXPECT_EQ(a->m_bDead, 1);
    EXPECT_EQ(a->m_byMotion, 4);
    EXPECT_EQ(a->m_fMoveTime2, 0.0f);  // standing: target is the position
    EXPECT_EQ(a->m_fTargetX, 50.0f);
    EXPECT_EQ(a->m_fTargetY, 60.0f);
    EXPECT_EQ(a->m_fVelX, 0.0f);
    EXPECT_EQ(a->m_wHp, 80);
    EXPECT_EQ(a->m_wMaxHp, 90);
    EXPECT_EQ(a->m_wStatus, 0x0004);
    EXPECT_EQ(a->m_iSizeClass, 0);

    std::vector<BYTE> n = NpcAppear(78);
    ASSERT_EQ(ReadGameMsgNpcAppear(n.data(), (DWORD)n.size(), a), NPC_APPEAR_BYTES);
    EXPECT_STREQ(a->m_szName, "Miller");
    EXPECT_EQ(a->m_byKind, ACTOR_KIND_NPC);
    EXPECT_EQ(a->m_wModel, 17);
    EXPECT_EQ(a->m_byLevel, 1);
    EXPECT_EQ(a->m_wHp, 9999);
    EXPECT_EQ(a->m_wMaxHp, 9999);
    EXPECT_EQ(a->m_iAttackSpeed, 100);
    EXPECT_EQ(a->m_bDead, 0);
    EXPECT_FLOAT_EQ(a->m_fFacing, 3.14f);
    free(a);
}

TEST(ActorRecordWire, NamesEndInsideTheirFieldsTitlesMayFillThem) {
    struct Case {
        const char* wire;  // 16 bytes as sent
        const char* name;
    };
    const Case cases[] = {
        {"Fernleaf\0\0\0\0\0\0\0\0", "Fernleaf"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},  // no terminator: the first 15 kept
        {"ABCDEFGHIJKLMNO\0", "ABCDEFGHIJKLMNO"},
        {"\0BCDEFGHIJKLMNOP", ""},
        {"Ab\0garbage_after", "Ab"},
    };
    for (const Case& c : cases) {
        char field[ACTOR_NAME_BYTES];
        memset(field, 'z', sizeof field);
        CopyWireName(field, (const BYTE*)c.wire);
        EXPECT_STREQ(field, c.name);
        for (size_t i = strlen(c.name); i < sizeof field; ++i) EXPECT_EQ(field[i], 0) << c.name;
    }
    char title[ACTOR_TITLE_BYTES];
    CopyWireTitle(title, (const BYTE*)"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(memcmp(title, "ABCDEFGHIJKLMNOP", 16), 0);
}

class ActorPlacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedActors = g_pActors;
        savedMap = g_pActorSlotById;
        g_pActors = (Actor*)calloc(MAX_ACTORS, sizeof(Actor));
        g_pActorSlotById = (WORD*)calloc(MAX_ACTORS, sizeof(WORD));
        record = (Actor*)calloc(1, sizeof(Actor));
    }
    void TearDown() override {
        free(record);
        free(g_pActors);
        free(g_pActorSlotById);
        g_pActors = savedActors;
        g_pActorSlotById = savedMap;
    }
    WORD Appear(WORD id) {
        std::vector<BYTE> b = NpcAppear(id);
        if (!ReadGameMsgNpcAppear(b.data(), (DWORD)b.size(), record)) return NO_ACTOR;
        return PlaceAppearingActor(record);
    }
    Actor* savedActors = nullptr;
    WORD* savedMap = nullptr;
    Actor* record = nullptr;
};

TEST_F(ActorPlacingTest, AppearingActorsTakeTheLowestFreeSlotOrTheirOwn) {
    EXPECT_EQ(Appear(5599), 1);
    EXPECT_EQ(Appear(0), 2);
    EXPECT_EQ(FindActorByServerId(5599), 1);
    EXPECT_EQ(FindActorByServerId(0), 2);
    const Actor& a = g_pActors[1];
    EXPECT_EQ(a.m_bUsed, 1);
    EXPECT_EQ(a.m_bActive, 1);
    EXPECT_EQ(a.m_bGroundDirty, 1);
    EXPECT_EQ(a.m_fBrightness, 1.0f);
    EXPECT_EQ(a.m_fAlpha, 0.0f);  // fades in
    // A second appear for the same id reuses its slot.
    EXPECT_EQ(Appear(5599), 1);
    EXPECT_EQ(FindFreeActorSlot(), 3);
    // A leaving actor's slot is not taken; its id gets a fresh one.
    DespawnActor(2);
    EXPECT_EQ(Appear(0), 3);
    EXPECT_EQ(g_pActorSlotById[0], 3);
    // Ids outside the map are refused before anything changes.
    record->m_wServerId = 5600;
    EXPECT_EQ(PlaceAppearingActor(record), NO_ACTOR);
    EXPECT_EQ(FindFreeActorSlot(), 4);
}

TEST_F(ActorPlacingTest, AFullTableSkipsTheAppearWithNothingChanged) {
    for (int slot = 1; slot < MAX_ACTORS; ++slot) g_pActors[slot].m_bUsed = 1;
    EXPECT_EQ(Appear(40), NO_ACTOR);
    EXPECT_EQ(g_pActorSlotById[40], 0);
    EXPECT_EQ(ChooseActorSlot(40), NO_ACTOR);
}

TEST_F(ActorPlacingTest, ResetActorFillsOnlyTheVertexTemplates) {
    Actor& a = g_pActors[9];
    a.m_fX = 12.5f;
    a.m_byMotion = 9;
    strcpy(a.m_szName, "Keep");
    a.m_ShadowQuad[2].x = 4.0f;
    ResetActor(9);
    EXPECT_EQ(a.m_fX, 12.5f);
    EXPECT_EQ(a.m_byMotion, 9);
    EXPECT_STREQ(a.m_szName, "Keep");
    EXPECT_EQ(a.m_ShadowQuad[2].x, 4.0f);  // positions are the sprite pass's
    for (int layer = 0; layer < ACTOR_LAYERS; ++layer) {
        for (const SpriteVertex& v : a.m_aLayerQuad[layer]) {
            EXPECT_EQ(v.nx, 1.0f);
            EXPECT_EQ(v.nz, 0.0f);
            EXPECT_EQ(v.color, 0xFFFFFFFFu);
        }
    }
    for (const SpriteVertex* quad : {a.m_ExtraBodyQuad, a.m_ShadowQuad, a.m_SignQuad, a.m_aEmotionQuad[0],
                                     a.m_aEmotionQuad[1]}) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(quad[i].nz, 1.0f);
            EXPECT_EQ(quad[i].color, 0xFFFFFFFFu);
        }
    }
    EXPECT_EQ(a.m_aEmotionQuad[2][0].color, 0u);
    EXPECT_EQ(a.m_aEmotionQuad[3][3].color, 0u);
    EXPECT_FLOAT_EQ(a.m_ShadowQuad[0].u, 0.06066536f);
    EXPECT_FLOAT_EQ(a.m_ShadowQuad[0].v, 0.13111547f);
    EXPECT_FLOAT_EQ(a.m_ShadowQuad[3].u, 0.0039138943f);
    EXPECT_FLOAT_EQ(a.m_ShadowQuad[3].v, 0.18786693f);
    EXPECT_FLOAT_EQ(a.m_SignQuad[0].u, 0.28375733f);
    EXPECT_FLOAT_EQ(a.m_SignQuad[1].u, 0.1330724f);
    EXPECT_FLOAT_EQ(a.m_SignQuad[2].v, 0.18199609f);
    ResetActor(0);           // slot 0 is never an actor
    ResetActor(MAX_ACTORS);  // past the table: nothing
    EXPECT_EQ(g_pActors[0].m_aLayerQuad[0][0].color, 0u);
}

// The shadow is the 29-texel square from (2, 67) to (31, 96) of the 512-texel interface sheet,
// laid flat under the actor: each corner the sprite pass places must take the sheet corner on its
// own side, or the shadow shows mirrored, twisted into a bow-tie or cut from the wrong texels.
TEST_F(ActorPlacingTest, EachShadowCornerTakesTheSheetCornerOnItsSide) {
    Actor& a = g_pActors[9];
    ResetActor(9);
    ActorSpriteState state = {};
    D3DXMatrixIdentity(&state.m_matPlace);
    state.m_fA = 255.0f;
    BuildActorShadow(&a, &state, 2.0f);
    bool taken[2][2] = {};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const SpriteVertex& v = a.m_ShadowQuad[i];
        ASSERT_NE(v.x, 0.0f);
        ASSERT_NE(v.y, 0.0f);
        const bool right = v.x > 0.0f;
        const bool far = v.y > 0.0f;
        EXPECT_FLOAT_EQ(v.u * 511.0f, right ? 31.0f : 2.0f);
        EXPECT_FLOAT_EQ(v.v * 511.0f, far ? 67.0f : 96.0f);
        EXPECT_FALSE(taken[right][far]) << "two vertices on one corner";
        taken[right][far] = true;
    }
}

TEST(ActorRecordWire, ListCountsMustFitTheBytesReceived) {
    struct Case {
        DWORD count;
        DWORD length;
        DWORD entry;
        DWORD bytes;
    };
    const Case cases[] = {
        {0, 4, 2, 4},          {3, 10, 2, 10},         {3, 9, 2, 0},          {2, 20, 8, 20},
        {2, 19, 8, 0},         {0x80000000u, 100, 2, 0}, {0xFFFFFFFFu, 100, 8, 0}, {1, 3, 2, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> b(c.length < 4 ? 4 : c.length, 0);
        for (int i = 0; i < 4; ++i) b[i] = (BYTE)(c.count >> (8 * i));
        DWORD n = 99;
        EXPECT_EQ(ReadActorListCount(b.data(), c.length, c.entry, &n), c.bytes) << c.count << " " << c.length;
        EXPECT_EQ(n, c.bytes ? c.count : 0u);
    }
}

}  // namespace
