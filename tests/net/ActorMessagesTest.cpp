// Actor presence and actor values: the own character entering the world and coming back after a
// map change, actors appearing and leaving, and the per-actor value messages, each handler run
// on a hand-built payload in the middle of a block, with the failures that must apply nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "engine/graphics/RenderStates.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "tests/net/NetFixture.h"
#include "net/OwnCharacter.h"
#include "tests/support/SampleCatalogue.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/ShopWindows.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/MapState.h"
#include "world/Motion.h"
#include "world/SpriteSets.h"

namespace {

typedef std::vector<BYTE> Bytes;

void PutU16(Bytes& b, size_t at, unsigned v) {
    b[at] = (BYTE)v;
    b[at + 1] = (BYTE)(v >> 8);
}
void PutU32(Bytes& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)(v >> (8 * i));
}
void PutText(Bytes& b, size_t at, const char* text, size_t width) {
    memset(&b[at], 0, width);
    memcpy(&b[at], text, strnlen(text, width));
}

// Catalogue lines the handlers compare names and titles with.
const char* const kLesser = "Lesser";      // 1082: size class 3
const char* const kHulking = "Hulking";    // 1083: size class 6
const char* const kColossal = "Colossal";  // 1084: size class 10
const char* const kWarden = "Moonwarden";  // 1112: badge 178
const char* const kKeeper = "Sunkeeper";   // 1113: badge 175

const WORD kOwnId = 4321;
const BYTE kOwnLook[8] = {3, 1, 35, 0, 169, 2, 0, 5};

Bytes EnterWorld(WORD id = kOwnId) {
    Bytes b(196, 0);
    PutU16(b, 0, id);
    b[2] = 3;             // team
    b[3] = 5;             // night
    b[4] = 0;             // alive
    PutU16(b, 6, 325);    // speed x 100
    PutText(b, 8, "Hollyberry", 16);
    PutU32(b, 24, 8000);  // experience needed
    PutU16(b, 28, 200);   // HP
    PutU16(b, 30, 400);
    PutU16(b, 32, 30);    // MP
    PutU16(b, 34, 120);
    for (int i = 0; i < 8; ++i) b[36 + i] = (BYTE)(10 + i);  // attributes
    PutU16(b, 44, 140);   // attack speed
    PutU16(b, 46, 501);
    PutU16(b, 48, 502);
    for (int i = 0; i < 6; ++i) b[50 + i] = (BYTE)(60 + i);
    PutU16(b, 56, 503);
    PutU16(b, 58, 504);
    PutU16(b, 60, 123);   // x
    PutU16(b, 62, 456);   // y
    memcpy(&b[64], kOwnLook, 8);
    b[74] = 7;            // map byte
    b[75] = 2;            // gates
    for (int g = 0; g < 10; ++g) {
        PutU16(b, 76 + 12 * g, 1000 + g);
        PutU16(b, 78 + 12 * g, 2000 + g);
        PutU32(b, 80 + 12 * g, 77);
    }
    return b;
}

Bytes ReenterWorld(WORD id = kOwnId) {
    Bytes b(132, 0);
    PutU16(b, 0, id);
    PutU16(b, 2, 90);   // HP
    PutU16(b, 4, 31);   // x
    PutU16(b, 6, 32);   // y
    b[8] = 0;
    b[9] = 0;           // not a phase: day
    b[10] = 12;         // map byte
    b[11] = 1;
    PutU16(b, 12, 55);
    PutU16(b, 14, 66);
    return b;
}

Bytes PlayerAppear(WORD id, WORD duration = 0) {
    Bytes b(PLAYER_APPEAR_BYTES, 0);
    PutU16(b, 0, id);
    b[3] = 2;
    PutText(b, 4, "Thornwick", 16);
    PutText(b, 20, kKeeper, 16);
    PutU16(b, 36, 100);
    PutU16(b, 38, 200);
    PutU16(b, 42, duration);
    PutU16(b, 44, 140);
    PutU16(b, 46, 160);
    b[52] = 4;
    b[53] = 20;
    PutU16(b, 54, 200);
    const BYTE look[8] = {29, 0, 37, 0, 0, 3, 0, 63};  // the last entry of each table
    memcpy(&b[58], look, 8);
    PutU16(b, 68, 70);
    PutU16(b, 70, 80);
    return b;
}

Bytes NpcAppear(WORD id, WORD model = 127) {
    Bytes b(NPC_APPEAR_BYTES, 0);
    PutU16(b, 0, id);
    PutText(b, 4, "Ferryman", 16);
    PutU16(b, 20, 10);
    PutU16(b, 22, 11);
    PutU16(b, 26, model);
    return b;
}

Bytes MonsterAppear(WORD id, const char* name = "Bog hound", WORD kind = 499) {
    Bytes b(MONSTER_APPEAR_BYTES, 0);
    PutU16(b, 0, id);
    b[4] = 9;
    PutText(b, 8, name, 16);
    PutU16(b, 24, 40);
    PutU16(b, 26, 50);
    PutU16(b, 36, kind);
    PutU16(b, 40, 60);
    PutU16(b, 42, 60);
    return b;
}

// A list message: u32 count, then the entries.
Bytes List(const std::vector<std::vector<unsigned>>& entries, size_t entryBytes) {
    Bytes b(4 + entries.size() * entryBytes, 0);
    PutU32(b, 0, (DWORD)entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t k = 0; k < entries[i].size(); ++k) PutU16(b, 4 + i * entryBytes + 2 * k, entries[i][k]);
    return b;
}

class ActorMessagesTest : public nettest::LinkFixture {
protected:
    void SetUp() override {
        nettest::LinkFixture::SetUp();
        actors.assign(MAX_ACTORS, Actor{});
        slotById.assign(MAX_ACTORS, 0);
        g_pActors = actors.data();
        g_pActorSlotById = slotById.data();
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_wSavedMyServerId = 0xFFFF;
        memset(&g_SavedOwnActor, 0, sizeof g_SavedOwnActor);
        memset(g_aiWorldEntryPart, 0, sizeof g_aiWorldEntryPart);
        g_iWorldEntryFrames = 0;
        g_bWorldEntered = 0;
        g_fLoadProgress = g_fLoadProgressTarget = 0.0f;
        g_nMoonGates = 0;
        memset(g_aMoonGates, 0, sizeof g_aMoonGates);
        g_fHpPercent = g_fMpPercent = g_fExpPercent = -1.0f;
        g_iMoney = -1;
        g_iOnlineShopValue = -1;
        g_iPersonalShopState = 2;
        g_iDayPhase = 0;
        g_iGameState = STATE_PLAY;

        std::vector<std::string> lines = samplecatalogue::Lines(1200);
        lines[1082 - 1] = kLesser;
        lines[1083 - 1] = kHulking;
        lines[1084 - 1] = kColossal;
        lines[1112 - 1] = kWarden;
        lines[1113 - 1] = kKeeper;
        FreeCatalogues();
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_EQ(LoadCatalogues(), 1);

        memset(g_aCharSlots, 0, sizeof g_aCharSlots);
        CharSlot& cs = g_aCharSlots[1];
        memcpy(cs.m_szName, "Hollyberry", 10);
        memcpy(cs.m_szTitle, "Moonwarden", 10);
        cs.m_byClass = 35;
        cs.m_byLevel = 41;
        cs.m_dwExp = 2000;
        cs.m_dwMoney = 12345;
        cs.m_wAttrPoints = 6;
        cs.m_wSkillPoints = 9;
        g_iSelectedCharSlot = 1;
    }
    void TearDown() override {
        g_pActors = nullptr;
        g_pActorSlotById = nullptr;
        g_wMyActor = NO_ACTOR;
        nettest::LinkFixture::TearDown();
    }

    // Runs a handler on its payload placed after 4 bytes of an earlier message and followed by
    // tail bytes of a later one; a handler that succeeds must move the walk exactly past it.
    int Run(GameMsgHandler handler, const Bytes& payload, DWORD tail = 3) {
        Bytes block(4, 0xCC);
        block.insert(block.end(), payload.begin(), payload.end());
        block.insert(block.end(), tail, 0xDD);
        DWORD pos = 4;
        int r = handler(block.data(), (DWORD)block.size(), &pos);
        if (r) {
            EXPECT_EQ(pos, 4 + payload.size());
        }
        return r;
    }
    // The same payload cut to n bytes at the end of the block.
    int RunCut(GameMsgHandler handler, const Bytes& payload, size_t n) {
        return Run(handler, Bytes(payload.begin(), payload.begin() + n), 0);
    }

    // A present actor put into the table as the appear messages leave it.
    WORD Place(WORD slot, WORD id, BYTE kind) {
        Actor& a = g_pActors[slot];
        memset(&a, 0, sizeof a);
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_byKind = kind;
        a.m_wServerId = id;
        g_pActorSlotById[id] = slot;
        return slot;
    }
    int UsedSlots() const {
        int n = 0;
        for (const Actor& a : actors) n += a.m_bUsed;
        return n;
    }
    // The game link connected, so that dropping it can be seen.
    void ConnectGame() {
        Connect(1);
        ASSERT_LT(g_hSocket, (SOCKET)NO_SOCKET);
    }

    std::vector<Actor> actors;
    std::vector<WORD> slotById;
};

// ---------------------------------------------------------------------------------------------
// 210, the own character enters.

TEST_F(ActorMessagesTest, EnterWorldBuildsTheOwnActorFromMessageAndCharacterSlot) {
    g_iGameState = STATE_WORLD_ENTRY;
    Place(1, 9, ACTOR_KIND_NPC);  // slot 1 taken: the own actor takes the lowest free one
    ASSERT_EQ(Run(GameMsgEnterWorld, EnterWorld()), 1);

    ASSERT_EQ(g_wMyActor, 2);
    EXPECT_EQ(g_wMyServerId, kOwnId);
    EXPECT_EQ(g_pActorSlotById[kOwnId], 2);
    EXPECT_EQ(FindActorByServerId(kOwnId), 2);
    const Actor& a = g_pActors[2];
    EXPECT_EQ(a.m_bUsed, 1);
    EXPECT_EQ(a.m_bActive, 1);
    EXPECT_EQ(a.m_bShowGauge, 1);
    EXPECT_EQ(a.m_bGroundDirty, 1);
    EXPECT_EQ(a.m_fBrightness, 1.0f);
    EXPECT_EQ(a.m_byKind, ACTOR_KIND_PLAYER);
    EXPECT_EQ(a.m_wModel, 0);
    EXPECT_EQ(a.m_byTeam, 3);
    EXPECT_EQ(a.m_bDead, 0);
    EXPECT_EQ(a.m_byMotion, MOTION_STAND);
    EXPECT_FLOAT_EQ(a.m_fSpeed, 3.25f);
    // Name, title, class, level and experience come from the chosen character slot.
    EXPECT_STREQ(a.m_szName, "Hollyberry");
    EXPECT_EQ(std::string(a.m_szTitle, strnlen(a.m_szTitle, 16)), "Moonwarden");
    EXPECT_EQ(a.m_byClass, 35);
    EXPECT_EQ(a.m_byLevel, 41);
    EXPECT_EQ(a.m_dwExp, 2000u);
    EXPECT_EQ(a.m_dwExpNext, 8000u);
    EXPECT_EQ(g_iMoney, 12345);
    EXPECT_EQ(g_iStatPoints, 6);
    EXPECT_EQ(g_iSkillPoints, 9);
    EXPECT_EQ(g_iOnlineShopValue, 0);
    // The badges: headgear 169, class 35, the title of line 1112.
    EXPECT_EQ(a.m_aBadge[0].m_iNumber, 140);
    EXPECT_EQ(a.m_aBadge[1].m_iNumber, 145);
    EXPECT_EQ(a.m_aBadge[2].m_iNumber, 178);
    // Points, attributes and combat values in their wire order.
    EXPECT_EQ(a.m_wHp, 200);
    EXPECT_EQ(a.m_wMaxHp, 400);
    EXPECT_EQ(a.m_wMp, 30);
    EXPECT_EQ(a.m_wMaxMp, 120);
    EXPECT_FLOAT_EQ(g_fHpPercent, 50.0f);
    EXPECT_FLOAT_EQ(g_fMpPercent, 25.0f);
    EXPECT_FLOAT_EQ(g_fExpPercent, 25.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_aiStatBase[i], 10 + i);
        EXPECT_EQ(g_aiStat[i], 14 + i);
    }
    EXPECT_EQ(a.m_iAttackSpeed, 140);
    const int combat[4] = {501, 502, 503, 504};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_aiCombatValue[i], combat[i]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g_aiCombatPercent[i], 60 + i);
    for (int i = 0; i < ACTOR_CHANNELS; ++i) EXPECT_EQ(a.m_aiPrevFrame[i], 9999);
    // Place, look, map byte and the gates (only the count given).
    EXPECT_EQ(a.m_fX, 123.0f);
    EXPECT_EQ(a.m_fY, 456.0f);
    EXPECT_EQ(memcmp(a.m_abyLook, kOwnLook, 8), 0);
    EXPECT_EQ(a.m_byMap, 7);
    ASSERT_EQ(g_nMoonGates, 2);
    EXPECT_EQ(g_aMoonGates[1].m_wX, 1001);
    EXPECT_EQ(g_aMoonGates[1].m_wY, 2001);
    EXPECT_EQ(g_aMoonGates[1].m_dwLabel, 77u);
    EXPECT_EQ(g_aMoonGates[2].m_wX, 0);
    // The templates of a fresh record.
    EXPECT_EQ(a.m_ShadowQuad[0].color, 0xFFFFFFFFu);
    // The camera stands on the actor, looking from 50 above; no glide.
    EXPECT_EQ(g_vCameraTarget.x, 123.0f);
    EXPECT_EQ(g_vCameraTarget.y, 456.0f);
    EXPECT_EQ(g_vCameraTarget.z, a.m_fZ);
    EXPECT_EQ(g_vCameraLookAt.z, a.m_fZ + 50.0f);
    EXPECT_EQ(g_vCameraGlide.z, 0.0f);
    // The night phase of the message is taken.
    EXPECT_EQ(g_iDayPhase, 5);
    // First entry: part 1 received, part 2 asked.
    EXPECT_EQ(g_aiWorldEntryPart[0], 3);
    EXPECT_EQ(g_aiWorldEntryPart[1], 2);
    EXPECT_EQ(g_fLoadProgress, 60.0f);
    EXPECT_EQ(g_fLoadProgressTarget, 70.0f);
    EXPECT_EQ(g_iWorldEntryFrames, 40);
}

TEST_F(ActorMessagesTest, EnterWorldAfterAMapChangeAndAgainReusesTheSlotAndLeavesTheEntryValues) {
    g_iGameState = STATE_MAP_CHANGE;
    g_aiWorldEntryPart[0] = 2;
    g_fLoadProgress = 12.0f;
    g_iWorldEntryFrames = 7;
    ASSERT_EQ(Run(GameMsgEnterWorld, EnterWorld()), 1);
    ASSERT_EQ(g_wMyActor, 1);
    EXPECT_EQ(g_aiWorldEntryPart[0], 2);
    EXPECT_EQ(g_aiWorldEntryPart[1], 0);
    EXPECT_EQ(g_fLoadProgress, 12.0f);
    EXPECT_EQ(g_iWorldEntryFrames, 7);

    // A second 210 for the same id refills the same slot from a cleared record.
    g_pActors[1].m_wStatus = 0x1234;
    Bytes again = EnterWorld();
    again[4] = 1;  // dead
    ASSERT_EQ(Run(GameMsgEnterWorld, again), 1);
    EXPECT_EQ(g_wMyActor, 1);
    EXPECT_EQ(UsedSlots(), 1);
    EXPECT_EQ(g_pActors[1].m_wStatus, 0);
    EXPECT_EQ(g_pActors[1].m_bDead, 1);
    EXPECT_EQ(g_pActors[1].m_byMotion, MOTION_DEATH);
}

TEST_F(ActorMessagesTest, EnterWorldGaugesHoldValuesToTheirMaxima) {
    struct Case {
        WORD hp, maxHp, wantHp;
        float want;
    } cases[] = {
        {500, 400, 400, 100.0f},  // above the maximum: lowered, in the record too
        {100, 400, 100, 25.0f},
        {0, 400, 0, 0.0f},
        {300, 0, 300, 0.0f},      // no maximum: no percentage, nothing divided by 0
    };
    g_iGameState = STATE_WORLD_ENTRY;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        Bytes b = EnterWorld();
        PutU16(b, 28, c.hp);
        PutU16(b, 30, c.maxHp);
        PutU16(b, 32, c.hp);  // MP the same way
        PutU16(b, 34, c.maxHp);
        PutU32(b, 24, c.maxHp);  // and experience against the amount needed
        g_aCharSlots[1].m_dwExp = c.hp;
        ASSERT_EQ(Run(GameMsgEnterWorld, b), 1);
        const Actor& a = g_pActors[g_wMyActor];
        EXPECT_EQ(a.m_wHp, c.wantHp);
        EXPECT_EQ(a.m_wMp, c.wantHp);
        EXPECT_EQ(a.m_dwExp, (DWORD)c.wantHp);
        EXPECT_FLOAT_EQ(g_fHpPercent, c.want);
        EXPECT_FLOAT_EQ(g_fMpPercent, c.want);
        EXPECT_FLOAT_EQ(g_fExpPercent, c.want);
    }
}

TEST_F(ActorMessagesTest, EnterWorldMoneyAndDayPhaseOutsideTheirRanges) {
    g_iGameState = STATE_WORLD_ENTRY;
    const struct {
        DWORD money;
        int want;
    } money[] = {{99999998, 99999998}, {99999999, 0}, {0xFFFFFFFF, 0}};
    for (const auto& m : money) {
        g_aCharSlots[1].m_dwMoney = m.money;
        ASSERT_EQ(Run(GameMsgEnterWorld, EnterWorld()), 1);
        EXPECT_EQ(g_iMoney, m.want) << m.money;
    }
    const struct {
        BYTE wire;
        int want;
    } phases[] = {{0, 1}, {1, 1}, {6, 6}, {7, 1}, {255, 1}};
    for (const auto& p : phases) {
        Bytes b = EnterWorld();
        b[3] = p.wire;
        ASSERT_EQ(Run(GameMsgEnterWorld, b), 1);
        EXPECT_EQ(g_iDayPhase, p.want) << (int)p.wire;
    }
}

// Entering lands on the phase's colours at once; coming back after a map change blends toward
// them from the colours on screen.
TEST_F(ActorMessagesTest, EnterWorldTakesThePhasesLightAtOnceReenterBlends) {
    g_iMapNo = 1;
    const MapEnvPreset& dusk = g_MapEnv[1].m_aPreset[1];
    const float start[3] = {10.0f, 20.0f, 30.0f};
    auto ResetLight = [&] {
        memcpy(g_vFogColor, start, sizeof start);
        memcpy(g_vAmbientColor, start, sizeof start);
        g_CurrentMaterial.Diffuse.r = 0.0f;
        g_SunLight.Diffuse.g = 0.0f;
        g_FillLight.Diffuse.b = 0.0f;
        g_FillLight.Ambient.r = 0.125f;
        g_dwFogColor = 0;
    };
    ResetLight();
    g_iGameState = STATE_WORLD_ENTRY;
    Bytes b = EnterWorld();
    b[3] = 2;  // towards dusk
    ASSERT_EQ(Run(GameMsgEnterWorld, b), 1);
    EXPECT_EQ(g_iDayPhase, 2);
    EXPECT_EQ(g_iPhaseSteps, DAY_PHASE_STEPS);  // the transition still counts
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_vFogColor[i], dusk.m_fFogColor[i]);
        EXPECT_EQ(g_vAmbientColor[i], dusk.m_fAmbientColor[i]);
    }
    EXPECT_EQ(g_CurrentMaterial.Diffuse.r, dusk.m_fMaterialDiffuse[0]);
    EXPECT_EQ(g_SunLight.Diffuse.g, dusk.m_fSunDiffuse[1]);
    EXPECT_EQ(g_FillLight.Diffuse.b, dusk.m_fFillDiffuse[2]);
    EXPECT_EQ(g_FillLight.Ambient.r, 0.125f);  // no target of its own
    EXPECT_EQ(g_dwFogColor, PackLightColor(dusk.m_fFogColor));
    EXPECT_EQ(g_dwAmbientColor, PackLightColor(dusk.m_fAmbientColor));

    ResetLight();
    g_SavedOwnActor.m_wServerId = kOwnId;
    g_wSavedMyServerId = kOwnId;
    g_iGameState = STATE_MAP_CHANGE;
    Bytes r = ReenterWorld();
    r[9] = 2;
    ASSERT_EQ(Run(GameMsgReenterWorld, r), 1);
    EXPECT_EQ(g_iDayPhase, 2);
    EXPECT_EQ(g_iPhaseSteps, DAY_PHASE_STEPS);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_vFogColor[i], start[i]);
    EXPECT_EQ(g_dwFogColor, 0u);
}

TEST_F(ActorMessagesTest, EnterWorldWithAnotherCharactersNameKeepsTheIdLeavesTheWorldAndAsksPartOneAgain) {
    const struct {
        const char* name;
        int state;
        int selected;
    } cases[] = {
        {"another name", STATE_WORLD_ENTRY, 1},
        {"after a map change", STATE_MAP_CHANGE, 1},
        {"no slot chosen", STATE_WORLD_ENTRY, -1},
        {"slot past the three", STATE_WORLD_ENTRY, CHAR_SLOTS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_iGameState = c.state;
        g_iSelectedCharSlot = c.selected;
        g_wMyServerId = 0xFFFF;
        // Part 1 asked and parts further on in any state: the entry starts again from part 1.
        g_aiWorldEntryPart[0] = 2;
        g_aiWorldEntryPart[1] = 3;
        g_aiWorldEntryPart[2] = 2;
        g_aiWorldEntryPart[3] = 1;
        g_bWorldEntered = 1;
        Bytes b = EnterWorld();
        if (c.selected == 1) PutText(b, 8, "Hollyberrz", 16);
        EXPECT_EQ(Run(GameMsgEnterWorld, b), 0);
        EXPECT_EQ(g_bWorldEntered, 0) << "a failed entry is not in the world";
        EXPECT_EQ(g_wMyServerId, kOwnId);
        EXPECT_EQ(g_wMyActor, NO_ACTOR);
        EXPECT_EQ(UsedSlots(), 0);
        EXPECT_EQ(g_pActorSlotById[kOwnId], 0);
        EXPECT_EQ(g_nMoonGates, 0);
        EXPECT_EQ(g_iMoney, -1);
        EXPECT_EQ(g_aiWorldEntryPart[0], 1);
        EXPECT_EQ(g_aiWorldEntryPart[1], 0);
        EXPECT_EQ(g_aiWorldEntryPart[2], 0);
        EXPECT_EQ(g_aiWorldEntryPart[3], 0);
    }
}

TEST_F(ActorMessagesTest, EnterWorldKeepsTheSlotsSixteenTitleBytes) {
    // The slot's title fills its field without a terminator: the own actor takes all 16 bytes,
    // and the name beside it is not read into the title.
    memcpy(g_aCharSlots[1].m_szTitle, "Sixteen-byte-ttl", 16);
    g_iGameState = STATE_WORLD_ENTRY;
    ASSERT_EQ(Run(GameMsgEnterWorld, EnterWorld()), 1);
    const Actor& a = g_pActors[g_wMyActor];
    EXPECT_EQ(memcmp(a.m_szTitle, "Sixteen-byte-ttl", 16), 0);
    EXPECT_STREQ(a.m_szName, "Hollyberry");
    EXPECT_EQ(a.m_aBadge[2].m_iNumber, 0);
}

TEST_F(ActorMessagesTest, EnterWorldWithALookPastTheSpriteTablesEnters) {
    // Head, class and rider past their tables, and every byte at its largest: the own
    // character enters with the look as sent (its layers are simply not drawn).
    const BYTE looks[][8] = {{30, 1, 35, 0, 169, 2, 0, 5},
                             {3, 1, 38, 0, 169, 2, 0, 5},
                             {3, 1, 35, 0, 169, 2, 0, 64},
                             {0, 0, 0, 0, 0, 0, 0, 0},
                             {255, 255, 255, 255, 255, 255, 255, 255}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look[0]);
        memset(actors.data(), 0, actors.size() * sizeof(Actor));
        memset(slotById.data(), 0, slotById.size() * sizeof(WORD));
        g_iGameState = STATE_WORLD_ENTRY;
        g_aiWorldEntryPart[0] = 2;
        g_aiWorldEntryPart[1] = 0;
        Bytes b = EnterWorld();
        memcpy(&b[64], look, 8);
        ASSERT_EQ(Run(GameMsgEnterWorld, b), 1);
        ASSERT_EQ(g_wMyActor, 1);
        const Actor& a = g_pActors[1];
        EXPECT_EQ(memcmp(a.m_abyLook, look, 8), 0);
        EXPECT_EQ(a.m_bUsed, 1);
        EXPECT_EQ(g_wMyServerId, kOwnId);
        EXPECT_EQ(g_pActorSlotById[kOwnId], 1);
        EXPECT_EQ(g_aiWorldEntryPart[0], 3);
        EXPECT_EQ(g_aiWorldEntryPart[1], 2);
    }
}

TEST_F(ActorMessagesTest, EnterWorldRefusalsApplyNothingAndDropTheLink) {
    struct Case {
        const char* name;
        int state;
        size_t bytes;  // the payload cut to this
        void (*edit)(Bytes&);
        WORD wantServerId;
    } cases[] = {
        {"in play", STATE_PLAY, 196, nullptr, 0x1111},
        {"loading", STATE_WORLD_ENTRY_LOAD, 196, nullptr, 0x1111},
        {"nothing", STATE_WORLD_ENTRY, 0, nullptr, 0xFFFF},
        {"only the id", STATE_WORLD_ENTRY, 2, nullptr, 0xFFFF},
        {"one short", STATE_WORLD_ENTRY, 195, nullptr, 0xFFFF},
        {"id 5600", STATE_WORLD_ENTRY, 196, [](Bytes& b) { PutU16(b, 0, 5600); }, 0xFFFF},
        {"id 0xFFFF", STATE_WORLD_ENTRY, 196, [](Bytes& b) { PutU16(b, 0, 0xFFFF); }, 0xFFFF},
        {"11 gates", STATE_WORLD_ENTRY, 196, [](Bytes& b) { b[75] = 11; }, 0xFFFF},
        {"255 gates", STATE_MAP_CHANGE, 196, [](Bytes& b) { b[75] = 255; }, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectGame();
        g_iGameState = c.state;
        g_wMyServerId = 0x1111;
        Bytes b = EnterWorld();
        if (c.edit) c.edit(b);
        EXPECT_EQ(RunCut(GameMsgEnterWorld, b, c.bytes), 0);
        EXPECT_EQ(g_hSocket, (SOCKET)NO_SOCKET);  // the link is dropped
        EXPECT_EQ(g_wMyServerId, c.wantServerId);
        EXPECT_EQ(g_wMyActor, NO_ACTOR);
        EXPECT_EQ(UsedSlots(), 0);
        EXPECT_EQ(g_nMoonGates, 0);
        EXPECT_EQ(g_iMoney, -1);
        EXPECT_EQ(g_aiWorldEntryPart[0], 0);
        for (WORD e : slotById) ASSERT_EQ(e, 0);
    }
    // Ten gates is the table.
    g_iGameState = STATE_WORLD_ENTRY;
    Bytes ten = EnterWorld();
    ten[75] = 10;
    ASSERT_EQ(Run(GameMsgEnterWorld, ten), 1);
    EXPECT_EQ(g_nMoonGates, 10);
    EXPECT_EQ(g_aMoonGates[9].m_wX, 1009);
}

TEST_F(ActorMessagesTest, EnterWorldWithoutAFreeSlotIsPassedOver) {
    g_iGameState = STATE_WORLD_ENTRY;
    for (WORD s = 1; s < MAX_ACTORS; ++s) g_pActors[s].m_bUsed = 1;
    EXPECT_EQ(Run(GameMsgEnterWorld, EnterWorld()), 1);
    EXPECT_EQ(g_wMyServerId, 0xFFFF);
    EXPECT_EQ(g_wMyActor, NO_ACTOR);
    EXPECT_EQ(g_pActorSlotById[kOwnId], 0);
    EXPECT_EQ(g_aiWorldEntryPart[0], 0);
}

// ---------------------------------------------------------------------------------------------
// 211, the own character comes back after a map change.

class ReenterWorldTest : public ActorMessagesTest {
protected:
    void SetUp() override {
        ActorMessagesTest::SetUp();
        if (HasFatalFailure()) return;
        // The own actor as the map change kept it.
        Actor& s = g_SavedOwnActor;
        s.m_bUsed = 1;
        s.m_bActive = 1;
        s.m_byKind = ACTOR_KIND_PLAYER;
        s.m_wServerId = kOwnId;
        s.m_byLevel = 41;
        memcpy(s.m_szName, "Hollyberry", 10);
        memcpy(s.m_szTitle, "Sixteen-byte-ttl", 16);
        memcpy(s.m_abyLook, kOwnLook, 8);
        s.m_wMaxHp = 400;
        s.m_wHp = 390;
        s.m_wMp = 50;
        s.m_wMaxMp = 100;
        s.m_dwExp = 100;
        s.m_dwExpNext = 400;
        s.m_wModel = 33;
        s.m_byMotion = MOTION_WALK;
        s.m_bDead = 1;
        s.m_fSpeed = 2.5f;
        g_wSavedMyServerId = kOwnId;
        g_iGameState = STATE_MAP_CHANGE;
    }
};

TEST_F(ReenterWorldTest, PutsTheSavedActorBackWithTheMessagesValues) {
    Place(1, 70, ACTOR_KIND_MONSTER);
    Place(3, 71, ACTOR_KIND_MONSTER);
    Place(5, kOwnId, ACTOR_KIND_MONSTER);  // even an actor with the own id: 211 takes a free slot
    g_pActors[5].m_bActive = 0;
    ASSERT_EQ(Run(GameMsgReenterWorld, ReenterWorld()), 1);
    ASSERT_EQ(g_wMyActor, 2);
    EXPECT_EQ(g_wMyServerId, kOwnId);
    EXPECT_EQ(g_pActorSlotById[kOwnId], 2);
    const Actor& a = g_pActors[2];
    // Kept from the saved record.
    EXPECT_EQ(a.m_byLevel, 41);
    EXPECT_STREQ(a.m_szName, "Hollyberry");
    EXPECT_EQ(memcmp(a.m_szTitle, "Sixteen-byte-ttl", 16), 0);
    EXPECT_EQ(memcmp(a.m_abyLook, kOwnLook, 8), 0);
    EXPECT_EQ(a.m_wMaxHp, 400);
    EXPECT_EQ(a.m_dwExp, 100u);
    EXPECT_EQ(a.m_fSpeed, 2.5f);
    // From the message.
    EXPECT_EQ(a.m_wHp, 90);
    EXPECT_EQ(a.m_fX, 31.0f);
    EXPECT_EQ(a.m_fY, 32.0f);
    EXPECT_EQ(a.m_byMap, 12);
    EXPECT_EQ(a.m_wModel, 0);
    EXPECT_EQ(a.m_bDead, 0);
    EXPECT_EQ(a.m_byMotion, MOTION_STAND);
    EXPECT_EQ(a.m_bUsed, 1);
    EXPECT_EQ(a.m_bActive, 1);
    EXPECT_EQ(a.m_bGroundDirty, 1);
    ASSERT_EQ(g_nMoonGates, 1);
    EXPECT_EQ(g_aMoonGates[0].m_wX, 55);
    EXPECT_EQ(g_aMoonGates[0].m_wY, 66);
    EXPECT_FLOAT_EQ(g_fHpPercent, 22.5f);
    EXPECT_FLOAT_EQ(g_fMpPercent, 50.0f);
    EXPECT_FLOAT_EQ(g_fExpPercent, 25.0f);
    EXPECT_EQ(g_iDayPhase, 1);
    // The camera looks at the actor itself.
    EXPECT_EQ(g_vCameraLookAt.x, 31.0f);
    EXPECT_EQ(g_vCameraLookAt.z, a.m_fZ);
    // The saved record is used up; part 1 is in.
    EXPECT_EQ(g_SavedOwnActor.m_bUsed, 0);
    EXPECT_EQ(g_SavedOwnActor.m_wServerId, 0);
    EXPECT_EQ(g_aiWorldEntryPart[0], 3);
    EXPECT_EQ(g_fLoadProgress, 99.0f);
    EXPECT_EQ(g_fLoadProgressTarget, 100.0f);
    EXPECT_EQ(g_iWorldEntryFrames, 0);
}

TEST_F(ReenterWorldTest, DeadFlagAndStates) {
    for (int state : {STATE_WORLD_ENTRY, STATE_MAP_CHANGE_LOAD, STATE_MAP_CHANGE}) {
        SCOPED_TRACE(state);
        g_iGameState = state;
        Actor saved = g_SavedOwnActor;
        Bytes b = ReenterWorld();
        b[8] = 1;
        ASSERT_EQ(Run(GameMsgReenterWorld, b), 1);
        EXPECT_EQ(g_pActors[g_wMyActor].m_bDead, 1);
        EXPECT_EQ(g_pActors[g_wMyActor].m_byMotion, MOTION_DEATH);
        g_SavedOwnActor = saved;
    }
}

TEST_F(ReenterWorldTest, RefusalsApplyNothingAndStartTheEntryAgain) {
    struct Case {
        const char* name;
        size_t bytes;
        WORD id;
        BYTE gates;
        WORD savedId;
    } cases[] = {
        {"nothing", 0, kOwnId, 1, kOwnId},
        {"one short", 131, kOwnId, 1, kOwnId},
        {"another id", 132, kOwnId + 1, 1, kOwnId},
        {"11 gates", 132, kOwnId, 11, kOwnId},
        // No map change kept an id: an id of 0xFFFF must not pass as the saved one.
        {"no saved id", 132, 0xFFFF, 1, 0xFFFF},
        {"saved id past the map", 132, 5600, 1, 5600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_wSavedMyServerId = c.savedId;
        g_wMyServerId = 0x2222;
        g_aiWorldEntryPart[0] = 2;
        g_aiWorldEntryPart[2] = 3;
        g_bWorldEntered = 1;
        Bytes b = ReenterWorld(c.id);
        b[11] = c.gates;
        EXPECT_EQ(RunCut(GameMsgReenterWorld, b, c.bytes), 0);
        EXPECT_EQ(g_wMyServerId, 0xFFFF);
        EXPECT_EQ(g_aiWorldEntryPart[0], 1);
        EXPECT_EQ(g_aiWorldEntryPart[2], 0);
        EXPECT_EQ(g_bWorldEntered, 0);
        EXPECT_EQ(g_wMyActor, NO_ACTOR);
        EXPECT_EQ(UsedSlots(), 0);
        EXPECT_EQ(g_nMoonGates, 0);
        EXPECT_EQ(g_SavedOwnActor.m_wServerId, kOwnId);  // still kept for the next try
        for (WORD e : slotById) ASSERT_EQ(e, 0);
    }
    // In play it is refused without touching the entry.
    g_iGameState = STATE_PLAY;
    g_wSavedMyServerId = kOwnId;
    g_wMyServerId = 0x2222;
    g_aiWorldEntryPart[0] = 3;
    EXPECT_EQ(Run(GameMsgReenterWorld, ReenterWorld()), 0);
    EXPECT_EQ(g_wMyServerId, 0x2222);
    EXPECT_EQ(g_aiWorldEntryPart[0], 3);
    EXPECT_EQ(UsedSlots(), 0);
}

TEST_F(ReenterWorldTest, WithoutAFreeSlotIsPassedOver) {
    for (WORD s = 1; s < MAX_ACTORS; ++s) g_pActors[s].m_bUsed = 1;
    EXPECT_EQ(Run(GameMsgReenterWorld, ReenterWorld()), 1);
    EXPECT_EQ(g_wMyServerId, 0xFFFF);
    EXPECT_EQ(g_wMyActor, NO_ACTOR);
}

// ---------------------------------------------------------------------------------------------
// 212 to 214, others appear.

TEST_F(ActorMessagesTest, AppearingActorsTakeTheLowestFreeSlotOrTheirOwn) {
    Place(1, 50, ACTOR_KIND_NPC);
    // A leaving actor with the id is not the id's actor: the newcomer takes a fresh slot.
    Place(2, 60, ACTOR_KIND_PLAYER);
    g_pActors[2].m_bActive = 0;
    g_iGameState = STATE_WORLD_ENTRY;  // any state
    ASSERT_EQ(Run(GameMsgPlayerAppear, PlayerAppear(60)), 1);
    EXPECT_EQ(g_pActorSlotById[60], 3);
    const Actor& p = g_pActors[3];
    EXPECT_EQ(p.m_bUsed, 1);
    EXPECT_EQ(p.m_bActive, 1);
    EXPECT_EQ(p.m_byKind, ACTOR_KIND_PLAYER);
    EXPECT_STREQ(p.m_szName, "Thornwick");
    EXPECT_EQ(p.m_aBadge[2].m_iNumber, 175);  // the title of line 1113
    // Standing: target is the position, no velocity.
    EXPECT_EQ(p.m_fMoveTime2, 0.0f);
    EXPECT_EQ(p.m_fTargetX, 100.0f);
    EXPECT_EQ(p.m_fTargetY, 200.0f);
    EXPECT_EQ(p.m_fVelX, 0.0f);

    // Appearing again (now walking for 2 s) refills the same slot.
    ASSERT_EQ(Run(GameMsgPlayerAppear, PlayerAppear(60, 20)), 1);
    EXPECT_EQ(g_pActorSlotById[60], 3);
    EXPECT_EQ(UsedSlots(), 3);
    EXPECT_EQ(p.m_fMoveTime2, 20.0f);
    EXPECT_FLOAT_EQ(p.m_fVelX, 2.0f);
    EXPECT_FLOAT_EQ(p.m_fVelY, -2.0f);

    g_iGameState = STATE_PLAY;
    ASSERT_EQ(Run(GameMsgNpcAppear, NpcAppear(61)), 1);
    EXPECT_EQ(g_pActorSlotById[61], 4);
    EXPECT_EQ(g_pActors[4].m_byKind, ACTOR_KIND_NPC);
    EXPECT_EQ(g_pActors[4].m_wModel, 127);
    ASSERT_EQ(Run(GameMsgMonsterAppear, MonsterAppear(5599)), 1);
    EXPECT_EQ(g_pActorSlotById[5599], 5);
    EXPECT_EQ(g_pActors[5].m_byKind, ACTOR_KIND_MONSTER);
    EXPECT_EQ(g_pActors[5].m_wModel, 499);
    EXPECT_EQ(g_pActors[5].m_fAlpha, 0.0f);
    EXPECT_EQ(g_pActors[5].m_bGroundDirty, 1);
    EXPECT_EQ(FindActorByServerId(5599), 5);
}

TEST_F(ActorMessagesTest, MonsterSizeClassFromTheFirstSixBytesOfItsName) {
    const struct {
        const char* name;
        int want;
    } cases[] = {
        {"Lesser imp", 3}, {"Hulkin", 6}, {"Hulking ogre", 6}, {"Colossus", 10}, {"Hulk", 0}, {"Bog hound", 0},
    };
    WORD id = 100;
    for (const auto& c : cases) {
        ASSERT_EQ(Run(GameMsgMonsterAppear, MonsterAppear(id, c.name)), 1);
        EXPECT_EQ(g_pActors[g_pActorSlotById[id]].m_iSizeClass, c.want) << c.name;
        ++id;
    }
}

TEST_F(ActorMessagesTest, AppearRefusalsApplyNothing) {
    struct Case {
        const char* name;
        GameMsgHandler handler;
        Bytes payload;
        size_t bytes;
    };
    const Case cases[] = {
        {"player cut", GameMsgPlayerAppear, PlayerAppear(7), PLAYER_APPEAR_BYTES - 1},
        {"player id 5600", GameMsgPlayerAppear, PlayerAppear(5600), PLAYER_APPEAR_BYTES},
        {"npc cut", GameMsgNpcAppear, NpcAppear(7), NPC_APPEAR_BYTES - 1},
        {"npc id 0xFFFF", GameMsgNpcAppear, NpcAppear(0xFFFF), NPC_APPEAR_BYTES},
        {"monster cut", GameMsgMonsterAppear, MonsterAppear(7), 2},
        {"monster id 9999", GameMsgMonsterAppear, MonsterAppear(9999), MONSTER_APPEAR_BYTES},
    };
    Place(1, 7, ACTOR_KIND_NPC);  // the id's actor stays as it was
    g_pActors[1].m_wHp = 33;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCut(c.handler, c.payload, c.bytes), 0);
        EXPECT_EQ(UsedSlots(), 1);
        EXPECT_EQ(g_pActors[1].m_wHp, 33);
        EXPECT_EQ(g_pActors[1].m_byKind, ACTOR_KIND_NPC);
        for (size_t id = 0; id < slotById.size(); ++id) ASSERT_EQ(slotById[id], id == 7 ? 1 : 0);
    }
}

TEST_F(ActorMessagesTest, PlayerAppearKeepsALookPastTheSpriteTables) {
    // Look bytes 58 to 65: head, class and rider past their tables are kept as sent.
    const struct {
        const char* name;
        size_t at;
        BYTE value;
    } cases[] = {{"head 30", 58, 30}, {"head 255", 58, 255}, {"class 38", 60, 38},
                 {"class 255", 60, 255}, {"rider 64", 65, 64}, {"rider 255", 65, 255}};
    WORD id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = PlayerAppear(id);
        b[c.at] = c.value;
        ASSERT_EQ(Run(GameMsgPlayerAppear, b), 1);
        const WORD slot = g_pActorSlotById[id];
        ASSERT_NE(slot, 0);
        const Actor& a = g_pActors[slot];
        EXPECT_EQ(a.m_bUsed, 1);
        EXPECT_EQ(a.m_bActive, 1);
        EXPECT_EQ(memcmp(a.m_abyLook, &b[58], 8), 0);
        EXPECT_EQ(a.m_wServerId, id);
        ++id;
    }
    // The walk goes on to the message behind it.
    Bytes head = PlayerAppear(40);
    head[58] = 30;
    Bytes block(head);
    Bytes next = PlayerAppear(41);
    block.insert(block.end(), next.begin(), next.end());
    DWORD pos = 0;
    ASSERT_EQ(GameMsgPlayerAppear(block.data(), (DWORD)block.size(), &pos), 1);
    ASSERT_EQ(GameMsgPlayerAppear(block.data(), (DWORD)block.size(), &pos), 1);
    EXPECT_EQ(pos, block.size());
    EXPECT_NE(g_pActorSlotById[41], 0);
}

TEST_F(ActorMessagesTest, NpcAndMonsterAppearKeepAModelPastTheirTables) {
    // The NPC model and the monster kind are kept as sent; the monster's loader does nothing for a
    // kind past the table, and the walk goes on to the message behind.
    const struct {
        const char* name;
        GameMsgHandler handler;
        WORD id;
        BYTE kind;
        WORD model;
    } cases[] = {
        {"npc model 128", GameMsgNpcAppear, 30, ACTOR_KIND_NPC, NPC_MODELS},
        {"npc model 65535", GameMsgNpcAppear, 31, ACTOR_KIND_NPC, 65535},
        {"monster kind 500", GameMsgMonsterAppear, 32, ACTOR_KIND_MONSTER, MONSTER_KINDS},
        {"monster kind 65535", GameMsgMonsterAppear, 33, ACTOR_KIND_MONSTER, 65535},
    };
    g_iGameState = STATE_PLAY;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WORD id = c.id;
        const Bytes own = c.kind == ACTOR_KIND_NPC ? NpcAppear(id, c.model) : MonsterAppear(id, "Bog hound", c.model);
        Bytes block(own);
        const Bytes next = PlayerAppear(id + 10);
        block.insert(block.end(), next.begin(), next.end());
        DWORD pos = 0;
        ASSERT_EQ(c.handler(block.data(), (DWORD)block.size(), &pos), 1);
        EXPECT_EQ(pos, own.size());
        ASSERT_EQ(GameMsgPlayerAppear(block.data(), (DWORD)block.size(), &pos), 1);
        EXPECT_EQ(pos, block.size());
        const WORD slot = g_pActorSlotById[id];
        ASSERT_NE(slot, 0);
        const Actor& a = g_pActors[slot];
        EXPECT_EQ(a.m_bUsed, 1);
        EXPECT_EQ(a.m_bActive, 1);
        EXPECT_EQ(a.m_byKind, c.kind);
        EXPECT_EQ(a.m_wModel, c.model);
        EXPECT_NE(g_pActorSlotById[id + 10], 0);
    }
}

TEST_F(ActorMessagesTest, AppearWithoutAFreeSlotIsPassedOver) {
    for (WORD s = 1; s < MAX_ACTORS; ++s) g_pActors[s].m_bUsed = 1;
    EXPECT_EQ(Run(GameMsgPlayerAppear, PlayerAppear(8)), 1);
    EXPECT_EQ(Run(GameMsgNpcAppear, NpcAppear(8)), 1);
    EXPECT_EQ(Run(GameMsgMonsterAppear, MonsterAppear(8)), 1);
    EXPECT_EQ(g_pActorSlotById[8], 0);
}

// ---------------------------------------------------------------------------------------------
// 215, actors leave.

TEST_F(ActorMessagesTest, LeavingActorsAreDespawnedOrLeftToTheWorldUpdate) {
    Place(1, 11, ACTOR_KIND_PLAYER);
    Place(2, 12, ACTOR_KIND_NPC);
    Place(3, 13, ACTOR_KIND_MONSTER);                   // free to go
    Place(4, 14, ACTOR_KIND_MONSTER);                   // in its death motion
    g_pActors[4].m_byMotion = MOTION_DEATH;
    Place(5, 15, ACTOR_KIND_MONSTER);                   // dead
    g_pActors[5].m_bDead = 1;
    Place(6, 16, ACTOR_KIND_MONSTER);                   // a hit still to show
    g_pActors[6].m_aHitPopup[3].m_iDelay = 2;
    Place(7, 17, ACTOR_KIND_PLAYER);                    // leaving already: found by search
    g_pActors[7].m_bActive = 0;
    Place(8, 0, ACTOR_KIND_MONSTER);                    // id 0 is passed over
    Place(9, 19, ACTOR_KIND_MONSTER);                   // not in the list
    g_iGameState = STATE_MAP_CHANGE;                    // any state
    ASSERT_EQ(Run(GameMsgActorsLeave, List({{11}, {12}, {13}, {14}, {15}, {16}, {17}, {0}, {4000}}, 2)), 1);

    for (WORD s : {1, 2, 3}) {
        EXPECT_EQ(g_pActors[s].m_bActive, 0) << s;
        EXPECT_EQ(g_pActors[s].m_bUsed, 1) << s;  // the sprite pass frees it after the fade
    }
    EXPECT_EQ(g_pActors[3].m_bLeavePending, 1);
    for (WORD s : {4, 5, 6}) {
        EXPECT_EQ(g_pActors[s].m_bActive, 1) << s;
        EXPECT_EQ(g_pActors[s].m_bLeavePending, 1) << s;
    }
    for (WORD id : {11, 12, 13, 14, 15, 16, 17}) EXPECT_EQ(g_pActorSlotById[id], 0) << id;
    EXPECT_EQ(g_pActors[8].m_bActive, 1);
    EXPECT_EQ(g_pActors[8].m_bLeavePending, 0);
    EXPECT_EQ(g_pActors[9].m_bActive, 1);
    EXPECT_EQ(g_pActorSlotById[19], 9);
}

// In a block, the leave and death messages that name ids no longer listed share one look over
// the table; a message that can bring an actor makes the next one look again.
TEST_F(ActorMessagesTest, LeavingActorsAreFoundAcrossABlockAndAfterAnArrival) {
    Place(7, 17, ACTOR_KIND_PLAYER);  // leaving already: only a search finds it
    g_pActors[7].m_bActive = 0;
    Bytes block;
    auto message = [&](DWORD code, const Bytes& payload) {
        for (int i = 0; i < 4; ++i) block.push_back((BYTE)(code >> (8 * i)));
        block.insert(block.end(), payload.begin(), payload.end());
    };
    auto death = [](WORD id, WORD state) { return Bytes{(BYTE)id, (BYTE)(id >> 8), (BYTE)state, 0}; };
    message(240, death(88, 1));   // nobody carries 88: the table is looked over
    message(240, death(17, 1));   // the leaving player, from the same look
    message(214, MonsterAppear(500));
    message(240, death(500, 1));  // listed: it dies
    message(215, List({{500}}, 2));  // dying, it is left to finish: no longer listed
    message(240, death(500, 0));  // found by a look that knows of its arrival
    ASSERT_EQ(GameMessageIn(block.data(), (DWORD)block.size()), block.size());

    EXPECT_EQ(g_pActors[7].m_bDead, 1);
    const WORD monster = 1;
    ASSERT_EQ(g_pActors[monster].m_wServerId, 500);
    EXPECT_EQ(g_pActors[monster].m_bLeavePending, 1);
    EXPECT_EQ(g_pActorSlotById[500], 0);
    EXPECT_EQ(g_pActors[monster].m_bDead, 0);
    EXPECT_EQ(g_pActors[monster].m_bUsed, 1);
}

TEST_F(ActorMessagesTest, LeaveListsThatDoNotFitApplyNothing) {
    Place(1, 11, ACTOR_KIND_PLAYER);
    Bytes whole = List({{11}, {12}}, 2);
    for (size_t n : {(size_t)0, (size_t)3, whole.size() - 1}) EXPECT_EQ(RunCut(GameMsgActorsLeave, whole, n), 0) << n;
    // A count whose size wraps 32 bits.
    Bytes wrap = List({{11}, {11}}, 2);
    PutU32(wrap, 0, 0x80000002u);
    EXPECT_EQ(Run(GameMsgActorsLeave, wrap, 0), 0);
    EXPECT_EQ(g_pActors[1].m_bActive, 1);
    EXPECT_EQ(g_pActorSlotById[11], 1);
    // An empty list is whole.
    EXPECT_EQ(Run(GameMsgActorsLeave, List({}, 2)), 1);
}

// ---------------------------------------------------------------------------------------------
// The value messages.

TEST_F(ActorMessagesTest, LevelOnlyFromOneTo250) {
    Place(1, 11, ACTOR_KIND_PLAYER);
    g_pActors[1].m_byLevel = 9;
    const struct {
        WORD level;
        int want;
    } cases[] = {{0, 9}, {251, 9}, {0x0101, 9}, {1, 1}, {250, 250}};
    for (const auto& c : cases) {
        Bytes b(4, 0);
        PutU16(b, 0, 11);
        PutU16(b, 2, c.level);
        EXPECT_EQ(Run(GameMsgActorLevel, b), 1);
        EXPECT_EQ(g_pActors[1].m_byLevel, c.want) << c.level;
    }
}

TEST_F(ActorMessagesTest, StatusListSetsFlagsAndThePersonalShop) {
    WORD own = Place(1, 11, ACTOR_KIND_PLAYER);
    g_wMyActor = own;
    Place(2, 12, ACTOR_KIND_PLAYER);
    g_aWindowState[CnltPersonalItemSell].m_bOpen = 1;
    g_aWindowState[CnltPersonalSummonSell].m_bOpen = 1;

    g_iGameState = STATE_MAP_CHANGE;  // any state
    ASSERT_EQ(Run(GameMsgActorStatusList, List({{11, 0x0200, 0x0084}, {999, 1, 0x80}, {12, 0, 0x0080}}, 8)), 1);
    for (WORD s : {1, 2}) {
        EXPECT_EQ(g_pActors[s].m_bPersonalShop, 1);
        EXPECT_EQ(g_pActors[s].m_byMotion, MOTION_SIT);
    }
    EXPECT_EQ(g_pActors[1].m_wFlags, 0x0200);
    EXPECT_EQ(g_pActors[1].m_wStatus, 0x0084);

    // The other actor's shop ends: the own windows stay.
    ASSERT_EQ(Run(GameMsgActorStatusList, List({{12, 0, 0}}, 8)), 1);
    EXPECT_EQ(g_pActors[2].m_bPersonalShop, 0);
    EXPECT_EQ(g_aWindowState[CnltPersonalItemSell].m_bOpen, 1);
    EXPECT_EQ(g_iPersonalShopState, 2);
    // The own shop ends: its two windows close and the shop is over.
    ASSERT_EQ(Run(GameMsgActorStatusList, List({{11, 0, 0x0004}}, 8)), 1);
    EXPECT_EQ(g_pActors[1].m_bPersonalShop, 0);
    EXPECT_EQ(g_pActors[1].m_wStatus, 0x0004);
    EXPECT_EQ(g_aWindowState[CnltPersonalItemSell].m_bOpen, 0);
    EXPECT_EQ(g_aWindowState[CnltPersonalSummonSell].m_bOpen, 0);
    EXPECT_EQ(g_iPersonalShopState, 0);

    // A list cut short changes no entry.
    Bytes cut = List({{12, 7, 0x80}, {11, 7, 0x80}}, 8);
    EXPECT_EQ(RunCut(GameMsgActorStatusList, cut, cut.size() - 2), 0);
    EXPECT_EQ(g_pActors[2].m_wFlags, 0);
    EXPECT_EQ(g_pActors[2].m_bPersonalShop, 0);
}

TEST_F(ActorMessagesTest, HpAndMpListsHoldValuesToTheirMaximaAndDriveTheOwnGauges) {
    struct Case {
        const char* name;
        GameMsgHandler handler;
        WORD Actor::*value;
        WORD Actor::*maximum;
        float* percent;
    } cases[] = {
        {"hp", GameMsgActorHpList, &Actor::m_wHp, &Actor::m_wMaxHp, &g_fHpPercent},
        {"mp", GameMsgActorMpList, &Actor::m_wMp, &Actor::m_wMaxMp, &g_fMpPercent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_wMyActor = Place(1, 11, ACTOR_KIND_PLAYER);
        Place(2, 12, ACTOR_KIND_MONSTER);
        *c.percent = -1.0f;
        ASSERT_EQ(Run(c.handler, List({{12, 90, 80}, {404, 1, 1}}, 8)), 1);
        EXPECT_EQ(g_pActors[2].*c.value, 80);  // above the maximum: the maximum
        EXPECT_EQ(g_pActors[2].*c.maximum, 80);
        EXPECT_EQ(*c.percent, -1.0f);  // not the own actor
        ASSERT_EQ(Run(c.handler, List({{11, 30, 120}}, 8)), 1);
        EXPECT_FLOAT_EQ(*c.percent, 25.0f);
        ASSERT_EQ(Run(c.handler, List({{11, 30, 0}}, 8)), 1);
        EXPECT_EQ(g_pActors[1].*c.value, 0);
        EXPECT_EQ(*c.percent, 0.0f);

        // Only in play, and nothing of a list cut short.
        g_iGameState = STATE_MAP_CHANGE;
        EXPECT_EQ(Run(c.handler, List({{12, 5, 5}}, 8)), 0);
        g_iGameState = STATE_PLAY;
        Bytes cut = List({{12, 5, 5}, {11, 5, 5}}, 8);
        EXPECT_EQ(RunCut(c.handler, cut, cut.size() - 1), 0);
        EXPECT_EQ(g_pActors[2].*c.value, 80);
    }
}

TEST_F(ActorMessagesTest, TitleIsKeptWholeAndPicksItsBadge) {
    Place(1, 11, ACTOR_KIND_PLAYER);
    const struct {
        const char* title;
        int badge;
    } cases[] = {{kWarden, 178}, {kKeeper, 175}, {"Sixteen-byte-ttl", 0}, {"", 0}};
    for (const auto& c : cases) {
        Bytes b(20, 0);
        PutU16(b, 0, 11);
        PutText(b, 4, c.title, 16);
        ASSERT_EQ(Run(GameMsgActorTitle, b), 1);
        EXPECT_EQ(memcmp(g_pActors[1].m_szTitle, &b[4], 16), 0) << c.title;
        EXPECT_EQ(g_pActors[1].m_aBadge[2].m_iNumber, c.badge) << c.title;
    }
    g_iGameState = STATE_WORLD_ENTRY;
    Bytes b(20, 0);
    PutU16(b, 0, 11);
    EXPECT_EQ(Run(GameMsgActorTitle, b), 0);
}

TEST_F(ActorMessagesTest, SingleValueMessages) {
    Place(1, 11, ACTOR_KIND_PLAYER);
    Bytes size(8, 0), speed(4, 0), team(4, 0), level(4, 0);
    for (Bytes* b : {&size, &speed, &team, &level}) PutU16(*b, 0, 11);
    PutU32(size, 4, 10);
    PutU16(speed, 2, 275);
    team[2] = 3;
    PutU16(level, 2, 40);
    struct Case {
        const char* name;
        GameMsgHandler handler;
        const Bytes* payload;
        bool playOnly;
    } cases[] = {
        {"size class", GameMsgActorSizeClass, &size, false},
        {"speed", GameMsgActorSpeed, &speed, false},
        {"team", GameMsgActorTeam, &team, false},
        {"level", GameMsgActorLevel, &level, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cut short, or outside play for those that need it: refused.
        for (size_t n = 0; n < c.payload->size(); ++n) ASSERT_EQ(RunCut(c.handler, *c.payload, n), 0) << n;
        g_iGameState = STATE_MAP_CHANGE;
        EXPECT_EQ(Run(c.handler, *c.payload), c.playOnly ? 0 : 1);
        g_iGameState = STATE_PLAY;
        // An id without an actor is consumed without effect.
        Bytes other = *c.payload;
        PutU16(other, 0, 5600);
        EXPECT_EQ(Run(c.handler, other), 1);
    }
    EXPECT_EQ(g_pActors[1].m_iSizeClass, 10);
    EXPECT_FLOAT_EQ(g_pActors[1].m_fSpeed, 2.75f);
    EXPECT_EQ(g_pActors[1].m_byTeam, 3);
    EXPECT_EQ(g_pActors[1].m_byLevel, 0);  // never applied: play only, and refused
    ASSERT_EQ(Run(GameMsgActorLevel, level), 1);
    EXPECT_EQ(g_pActors[1].m_byLevel, 40);
}

}  // namespace
