// Entering the world, the map change and the quit, driven frame by frame on the record device with
// a fake clock and a small map written here: the loading frames, the requests of the waits, the
// completion that starts play, the time-outs and the failure exits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "effects/DayNight.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "net/CompositionMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/SocialMessages.h"
#include "platform/win32/TestHooks.h"
#include "platform/win32/Win32.h"
#include "shell/FrameTimer.h"
#include "shell/RunFrame.h"
#include "shell/WorldEntry.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/Resets.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/CharacterWindows.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/GroundItems.h"
#include "world/MapLoad.h"
#include "world/MapState.h"

namespace {

DWORD g_fakeNow = 100000;
DWORD FakeNow() { return g_fakeNow; }

// Map 32 of the table: a flat floor square of side 10 at height 0 and a walk grid of 300 x 200.
constexpr int kMap = 32;
const std::string kStem = "32ThinFogForest";
constexpr WORD kOwnId = 77;
constexpr WORD kOwnSlot = 5;

std::string SolidTxb(uint16_t w, uint16_t h, uint32_t argb) {
    return texturefixtures::TxbFile(w, h, TXB_TYPE_32BIT, "",
                                    texturefixtures::Le32(std::vector<uint32_t>((size_t)w * h, argb)));
}

datawriters::Me2MapData OneFloorMap() {
    datawriters::Me2MapData map;
    map.textures = {"Ground.tga"};
    datawriters::Me2MeshData floor;
    for (float y : {0.0f, 10.0f})
        for (float x : {0.0f, 10.0f}) {
            datawriters::Me2VertexData v;
            v.x = x;
            v.y = y;
            v.lu = x / 10;
            v.lv = y / 10;
            floor.vertices.push_back(v);
        }
    floor.faces = {{0, 1, 2}, {1, 3, 2}};
    map.floors.push_back(floor);
    return map;
}

// One request of the queue: its code and, for a part request, the part.
struct Request {
    DWORD code;
    int part;
    bool operator==(const Request& o) const { return code == o.code && part == o.part; }
};
std::ostream& operator<<(std::ostream& os, const Request& r) { return os << "{" << r.code << ", " << r.part << "}"; }

class WorldEntryTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        platform_test::SetTimeSource(FakeNow);
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        ASSERT_EQ(LoadCatalogues(), 1);
        CreateErrorLog(dataPath("Error.Log").c_str());
        snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
        Write("Map/" + kStem + ".blk", datawriters::WalkGridFile(300, 200, std::vector<uint8_t>(300 * 200, 1)));
        Write("Map/" + kStem + ".me2", datawriters::Me2File(OneFloorMap()));
        Write("Map/Textures/Ground.txb", SolidTxb(8, 8, 0xFF40A040u));
        Write("Map/" + kStem + "Shadow.txb", SolidTxb(4, 4, 0xFFFFFFFFu));

        if (!g_bFrameLockCreated) {
            InitializeCriticalSection(&g_csFrame);
            g_bFrameLockCreated = 1;
            m_madeFrameLock = true;
        }
        InitSendQueue();
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_drain.assign(DRAIN_BUF_BYTES, 0);
        g_pSendQueue = m_queue.data();
        g_pDrainBuf = m_drain.data();
        g_iSendQueueLen = 0;
        m_actors.assign(MAX_ACTORS, Actor{});
        m_slotById.assign(MAX_ACTORS, 0);
        g_pActors = m_actors.data();
        g_pActorSlotById = m_slotById.data();

        g_pd3dDevice = device();
        g_pUITextures = new CUITextures(device());
        g_pTextRenderer = new CTextRenderer(nullptr);
        ASSERT_EQ(g_pTextRenderer->Init(), 1);
        g_pTerrain = new CTerrain(device());
        g_pSmallMapImage = new CImage(device());
        g_pBigMapImage = new CImage(device());

        resets::Link();
        memset(g_aWindowState, 0, sizeof g_aWindowState);
        g_hMainWnd = NULL;
        g_iMapNo = kMap;
        g_bLightingReady = 0;
        g_bWorldEntered = 0;
        g_bFrameTimerOn = 0;
        for (int& part : g_aiWorldEntryPart) part = 0;
        g_iWorldEntryFrames = 0;
        g_wMyServerId = 0xFFFF;
        g_wMyActor = NO_ACTOR;
        OpenLink();
    }

    void TearDown() override {
        StopFrameTimer();
        g_bFrameTimerOn = 0;
        if (g_hSocket < NO_SOCKET) CloseGameSocket();
        g_SocketSet.m_nCount = 0;
        g_hSocket = NO_SOCKET;
        WSACleanup();
        FreeWalkGrid();
        g_bMapLoaded = 0;
        delete g_pSmallMapImage;
        delete g_pBigMapImage;
        g_pSmallMapImage = g_pBigMapImage = nullptr;
        delete g_pTerrain;
        g_pTerrain = nullptr;
        delete g_pTextRenderer;
        g_pTextRenderer = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        g_pd3dDevice = nullptr;
        g_pActors = nullptr;
        g_pActorSlotById = nullptr;
        g_pSendQueue = nullptr;
        g_pDrainBuf = nullptr;
        g_iSendQueueLen = 0;
        DeleteSendQueue();
        if (m_madeFrameLock) {
            g_bFrameLockCreated = 0;
            DeleteCriticalSection(&g_csFrame);
        }
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        }
        FreeCatalogues();
        g_szErrorLogPath[0] = '\0';
        g_iGamePhase = 0;
        g_iGameState = 0;
        g_wMyServerId = 0xFFFF;
        g_wMyActor = NO_ACTOR;
        g_bWorldEntered = 0;
        platform_test::SetTimeSource(nullptr);
        RecordDeviceTest::TearDown();
    }

    void Write(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(datawriters::WriteFile(dataPath(name), bytes)) << name;
    }

    // A socket of our own stands for the game link.
    void OpenLink() {
        g_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_LT(g_hSocket, NO_SOCKET);
        g_iSocketState = 1;
    }

    // Frames as the tick runs them, inside the frame lock.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            g_fakeNow += 16;
            LockFrame();
            RunFrame();
            UnlockFrame();
        }
    }

    void Enter(int phase, int state) {
        g_iGamePhase = phase;
        g_iGameState = state;
    }

    // The requests queued since the queue was last emptied.
    std::vector<Request> Requests() const {
        std::vector<Request> out;
        for (int at = 0; at + 4 <= g_iSendQueueLen;) {
            DWORD code;
            memcpy(&code, &m_queue[at], 4);
            at += 4;
            int part = 0;
            if (code == 42) part = m_queue[at++];
            out.push_back({code, part});
        }
        return out;
    }

    // What the enter message and the answers leave behind: the own actor in its slot.
    Actor& ArriveOwnActor(float x, float y) {
        Actor& own = m_actors[kOwnSlot];
        own.m_bUsed = 1;
        own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_wServerId = kOwnId;
        own.m_fX = x;
        own.m_fY = y;
        g_wMyServerId = kOwnId;
        g_wMyActor = kOwnSlot;
        return own;
    }

    // Entered and waiting for the own character, the map loaded.
    void LoadAndWait(int loadState) {
        Enter(5, loadState);
        Frames(1);
        ASSERT_EQ(g_iGamePhase, 5);
        ASSERT_EQ(g_iGameState, loadState + 1);
    }

    // Loaded in loadState, every part answered and the own character (server id, actor slot)
    // placed: play has started.
    void PlayAs(int loadState, WORD id, WORD slot) {
        LoadAndWait(loadState);
        for (int& part : g_aiWorldEntryPart) part = 3;
        Actor& own = m_actors[slot];
        own.m_bUsed = own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_wServerId = id;
        own.m_fX = own.m_fY = 5.0f;
        g_wMyServerId = id;
        g_wMyActor = slot;
        Frames(1);
        ASSERT_EQ(g_iGameState, 60);
    }

    std::vector<BYTE> m_queue, m_drain;
    std::vector<Actor> m_actors;
    std::vector<WORD> m_slotById;
    bool m_madeFrameLock = false;
};

TEST_F(WorldEntryTest, EnteringLoadsTheMapWithItsLightClearsTheOldWorldAndWaitsForPartOne) {
    m_actors[9].m_bUsed = 1;
    m_slotById[300] = 9;
    m_queue[0] = 99;
    g_iSendQueueLen = 12;  // queued before the load: discarded
    g_bLinkLostShown = 1;
    LoadAndWait(50);

    EXPECT_EQ(g_bMapLoaded, 1);
    EXPECT_EQ(g_bLightingReady, 1);
    EXPECT_EQ(g_bFrameTimerOn, 1);
    EXPECT_EQ(g_bLinkLostShown, 0);
    EXPECT_EQ(g_fLoadProgress, 60.0f);
    EXPECT_EQ(m_actors[9].m_bUsed, 0);
    EXPECT_EQ(m_slotById[300], 0);
    EXPECT_EQ(g_wMyActor, NO_ACTOR);
    EXPECT_EQ(g_wMyServerId, 0xFFFF);
    EXPECT_EQ(std::vector<int>(g_aiWorldEntryPart, g_aiWorldEntryPart + 4), (std::vector<int>{1, 0, 0, 0}));
    EXPECT_TRUE(Requests().empty());
    Frames(1);
    EXPECT_EQ(Requests(), (std::vector<Request>{{42, 1}}));
    EXPECT_EQ(g_aiWorldEntryPart[0], 2);
}

TEST_F(WorldEntryTest, AMapThatCannotLoadQuitsWithoutItsWaterAndLightButWithTheTimerRunning) {
    struct Case {
        const char* name;
        int state;
        int map;
    };
    // A map number past the map table, and a map of the table whose terrain file is missing.
    std::remove(dataPath("Map/" + kStem + ".me2").c_str());
    const Case cases[] = {{"entering, no such map", 50, MAP_COUNT},
                          {"entering, no terrain", 50, kMap},
                          {"changing, no such map", 52, MAP_COUNT},
                          {"changing, no terrain", 52, kMap}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (g_hSocket >= NO_SOCKET) OpenLink();
        g_bLightingReady = 0;
        g_bFrameTimerOn = 0;
        g_bWorldEntered = 1;
        g_iMapNo = c.map;
        Enter(5, c.state);
        Frames(1);
        EXPECT_EQ(g_iGamePhase, 99);
        EXPECT_EQ(g_iGameState, 95);
        EXPECT_EQ(g_bFrameTimerOn, 1);
        EXPECT_EQ(g_bMapLoaded, 0);
        EXPECT_EQ(g_bLightingReady, 0);
        EXPECT_EQ(g_bWorldEntered, 0);
        EXPECT_EQ(g_iSocketState, 3);
        EXPECT_EQ(g_wMyServerId, 0xFFFF);
        EXPECT_EQ(g_wMyActor, NO_ACTOR);
        StopFrameTimer();
    }
}

TEST_F(WorldEntryTest, FourAnswersAtOnceStartPlayOnTheNextFrameWithOneAskAndOneInWorld) {
    LoadAndWait(50);
    Frames(1);
    // All four answers, the own actor and two gates arrive before the next frame.
    for (int& part : g_aiWorldEntryPart) part = 3;
    Actor& own = ArriveOwnActor(5.0f, 5.0f);
    g_nMoonGates = 2;
    g_aMoonGates[0] = MoonGate{4, 6, 0, 0, 0};
    g_aMoonGates[1] = MoonGate{10, 20, 1, 0, 0};
    g_fMiniMapCellPixels = 0.5f;
    g_fMiniMapLeft = 100.0f;
    g_fMiniMapTop = 50.0f;
    Frames(1);

    EXPECT_EQ(g_iGamePhase, 6);
    EXPECT_EQ(g_iGameState, 60);
    EXPECT_EQ(Requests(), (std::vector<Request>{{42, 1}, {44, 0}}));
    EXPECT_EQ(g_bWorldEntered, 1);
    EXPECT_EQ(g_dwFade, 260u);
    EXPECT_EQ(g_dwServerTimeStamp, g_fakeNow);
    EXPECT_TRUE(g_aWindowState[CnltMain].m_bOpen);
    // On the floor at height 0, found from 500 above.
    EXPECT_NEAR(own.m_fZ, 0.05f, 1e-3f);
    // The gates' minimap markers from the layout, the grid's height turning y over.
    EXPECT_FLOAT_EQ(g_afGateMiniMapX[0], 0.5f * 4 + 100.0f - 2.0f);
    EXPECT_FLOAT_EQ(g_afGateMiniMapY[0], 0.5f * (200 - 6) + 50.0f - 2.0f);
    EXPECT_FLOAT_EQ(g_afGateMiniMapY[1], 0.5f * (200 - 20) + 50.0f - 2.0f);
    EXPECT_NEAR(g_afGateZ[0], 0.0f, 1e-3f);
    g_nMoonGates = 0;
}

TEST_F(WorldEntryTest, AnAnsweredPartLetsTheNextBeAskedTwentyFramesLater) {
    LoadAndWait(50);
    Frames(1);
    // The answer to part 1: part 2 counts as asked, the wait stands at 40.
    g_aiWorldEntryPart[0] = 3;
    g_aiWorldEntryPart[1] = 2;
    g_iWorldEntryFrames = 40;
    Frames(19);
    EXPECT_EQ(Requests(), (std::vector<Request>{{42, 1}}));
    Frames(1);
    EXPECT_EQ(Requests(), (std::vector<Request>{{42, 1}, {42, 2}}));
    EXPECT_EQ(g_aiWorldEntryPart[1], 2);
}

TEST_F(WorldEntryTest, WithoutAnAnswerTheWaitAsksEverySixtyFramesAndGivesUpAfter3600) {
    struct Case {
        int loadState;
        Request ask;
    };
    // Entering asks for part 1; after a map change the own character is asked for again whole.
    for (const Case& c : {Case{50, {42, 1}}, Case{52, {43, 0}}}) {
        SCOPED_TRACE(c.loadState);
        if (g_hSocket >= NO_SOCKET) OpenLink();
        g_iMapNo = kMap;
        for (int& part : g_aiWorldEntryPart) part = 0;
        LoadAndWait(c.loadState);
        g_dwTickTime = 4242;
        g_dwLastSendFlush = 0;
        Frames(3600);
        // The first waiting frame, then frames 60, 120 ... 3600.
        EXPECT_EQ(Requests(), std::vector<Request>(61, c.ask));
        EXPECT_EQ(g_iGamePhase, 5);
        Frames(1);
        EXPECT_EQ(g_iGamePhase, 2);
        EXPECT_EQ(g_iGameState, 11);
        EXPECT_EQ(g_iSocketState, 3);
        EXPECT_EQ(g_bWorldEntered, 0);
        EXPECT_EQ(g_dwLastSendFlush, 4242u);
        EXPECT_EQ(Requests().size(), 61u);
        StopFrameTimer();
    }
}

TEST_F(WorldEntryTest, AMapChangeKeepsThePartyAndHoldsTheKeptValuesToWhatThePanelsShow) {
    g_bInParty = 1;
    g_bWorldEntered = 1;
    g_wCompTarget = 4;
    g_aiCompRowSlot[2] = 7;
    g_aiCompRowCount[2] = 3;
    LoadAndWait(52);
    EXPECT_EQ(g_bInParty, 1);
    // A composition asked for on the old map is not sent from the new one.
    EXPECT_EQ(g_wCompTarget, 0xFFFF);
    EXPECT_EQ(g_aiCompRowSlot[2], -1);
    EXPECT_EQ(g_aiCompRowCount[2], 0);
    EXPECT_EQ(g_bLightingReady, 1);
    EXPECT_EQ(std::vector<int>(g_aiWorldEntryPart, g_aiWorldEntryPart + 4), (std::vector<int>{1, 0, 0, 0}));
    Frames(1);
    EXPECT_EQ(Requests(), (std::vector<Request>{{43, 0}}));

    // Message 211 restores the own actor with what it had before the change.
    Actor& own = ArriveOwnActor(5.0f, 5.0f);
    g_aiWorldEntryPart[0] = 3;
    own.m_dwExp = 100000000;
    own.m_dwExpNext = 200000000;
    own.m_wHp = own.m_wMaxHp = 40000;
    own.m_wMp = 12000;
    own.m_wMaxMp = 9999;
    own.m_iAttackSpeed = 1001;
    g_iMoney = 100000000;
    g_iOnlineShopValue = 99999998;
    for (int& v : g_aiStatBase) v = 200;
    g_aiStat[0] = 251;
    g_aiStat[1] = 250;
    g_aiCombatValue[0] = 50001;
    g_aiCombatValue[1] = 50000;
    g_aiCombatValue[2] = 5001;
    g_aiCombatValue[3] = 4999;
    for (int& v : g_aiCombatPercent) v = 10001;
    Frames(1);

    EXPECT_EQ(g_iGameState, 60);
    EXPECT_EQ(Requests(), (std::vector<Request>{{43, 0}, {44, 0}}));
    EXPECT_EQ(own.m_dwExp, 0u);
    EXPECT_EQ(own.m_dwExpNext, 99999999u);
    EXPECT_EQ(own.m_wHp, 30000);
    EXPECT_EQ(own.m_wMaxHp, 30000);
    EXPECT_EQ(own.m_wMp, 9999);
    EXPECT_EQ(own.m_wMaxMp, 9999);
    EXPECT_EQ(own.m_iAttackSpeed, 1000);
    EXPECT_EQ(g_iMoney, 0);
    EXPECT_EQ(g_iOnlineShopValue, 99999998);
    EXPECT_EQ(std::vector<int>(g_aiStatBase, g_aiStatBase + 4), (std::vector<int>{199, 199, 199, 199}));
    EXPECT_EQ(g_aiStat[0], 250);
    EXPECT_EQ(g_aiStat[1], 250);
    EXPECT_EQ(std::vector<int>(g_aiCombatValue, g_aiCombatValue + 4), (std::vector<int>{50000, 50000, 5000, 4999}));
    EXPECT_EQ(g_aiCombatPercent[5], 10000);
    g_bInParty = 0;
}

// An own character whose map byte lies past the map table is refused in either wait and asked
// for again from the first request; the last map byte of the table is taken.
TEST_F(WorldEntryTest, AnOwnCharacterWithAMapBytePastTheTableIsAskedForAgain) {
    struct Case {
        const char* name;
        int loadState;
        Request ask;
    };
    const Case cases[] = {{"entering", 50, {42, 1}}, {"changing the map", 52, {43, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bWorldEntered = 1;
        LoadAndWait(c.loadState);
        Frames(1);
        ASSERT_EQ(Requests(), (std::vector<Request>{c.ask}));
        // Everything the wait waits for has come, the own actor with the map byte given.
        auto arrive = [&](BYTE mapByte) {
            for (int i = 0; i < 4; ++i) {
                if (c.loadState == 50 || i == 0) g_aiWorldEntryPart[i] = 3;
            }
            ArriveOwnActor(5.0f, 5.0f).m_byEntryByte = mapByte;
        };
        arrive(82);
        Frames(1);
        EXPECT_EQ(g_iGamePhase, 5);
        EXPECT_EQ(g_iGameState, c.loadState + 1);
        EXPECT_EQ(g_bWorldEntered, 0);
        EXPECT_EQ(g_wMyServerId, 0xFFFF);
        EXPECT_EQ(g_wMyActor, NO_ACTOR);
        EXPECT_EQ(std::vector<int>(g_aiWorldEntryPart, g_aiWorldEntryPart + 4), (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(Requests(), (std::vector<Request>{c.ask}));
        Frames(1);
        EXPECT_EQ(Requests(), (std::vector<Request>{c.ask, c.ask}));

        arrive(81);
        Frames(1);
        EXPECT_EQ(g_iGamePhase, 6);
        EXPECT_EQ(g_iGameState, 60);
    }
}

// The party and the guild belong to the character: a map change keeps them (only the selections
// go when play starts again), another character entering starts with none, nor with the member
// counts the windows' lists were set for.
TEST_F(WorldEntryTest, ASecondCharacterSeesNoPartyOrGuildOfTheFirst) {
    auto joinPartyAndGuild = [] {
        g_bInParty = 1;
        g_byPartyMode = 1;
        g_iPartyCount = 2;
        g_aPartyMembers[1].m_bPresent = 1;
        snprintf(g_aPartyMembers[1].m_szName, sizeof g_aPartyMembers[1].m_szName, "Bramble");
        g_aPartyDots[1].m_bShown = 1;
        g_wPartyListedCount = 2;
        g_iPartySel = 1;
        g_GuildInfo.m_wMemberCount = 3;
        g_GuildInfo.m_byLevel = 2;
        g_GuildInfo.m_dwPoints = 5000;
        snprintf(g_GuildInfo.m_aMembers[2].m_szName, sizeof g_GuildInfo.m_aMembers[2].m_szName, "Thistle");
        g_wGuildListedCount = 3;
        g_iGuildSel = 2;
    };
    const GuildInfo noGuild = {};
    const PartyMember noMember = {};

    PlayAs(50, kOwnId, kOwnSlot);
    joinPartyAndGuild();
    g_bWorldEntered = 1;
    PlayAs(52, kOwnId, kOwnSlot);
    EXPECT_EQ(g_bInParty, 1);
    EXPECT_EQ(g_iPartyCount, 2);
    EXPECT_EQ(g_GuildInfo.m_wMemberCount, 3);
    EXPECT_EQ(g_wGuildListedCount, 3);
    EXPECT_EQ(g_iPartySel, -1);
    EXPECT_EQ(g_iGuildSel, -1);

    joinPartyAndGuild();
    PlayAs(50, kOwnId + 1, kOwnSlot + 1);
    EXPECT_EQ(memcmp(&g_GuildInfo, &noGuild, sizeof noGuild), 0);
    EXPECT_EQ(g_wGuildListedCount, 0);
    EXPECT_EQ(g_iGuildSel, -1);
    EXPECT_EQ(g_bInParty, 0);
    EXPECT_EQ(g_byPartyMode, 0);
    EXPECT_EQ(g_iPartyCount, 0);
    for (const PartyMember& member : g_aPartyMembers) EXPECT_EQ(memcmp(&member, &noMember, sizeof noMember), 0);
    EXPECT_EQ(g_aPartyDots[1].m_bShown, 0u);
    EXPECT_EQ(g_wPartyListedCount, 0);
    EXPECT_EQ(g_iPartySel, -1);

    memset(&g_GuildInfo, 0, sizeof g_GuildInfo);
    memset(g_aPartyMembers, 0, sizeof g_aPartyMembers);
    memset(g_aPartyDots, 0, sizeof g_aPartyDots);
    g_bInParty = g_byPartyMode = 0;
    g_iPartyCount = 0;
    g_wPartyListedCount = g_wGuildListedCount = 0;
}

// What a character wears, its own summon and its raise hints belong to it: a map change keeps the
// first two and forgets the hints (the re-entered character's values light them again); entering
// with another character forgets all three, so its windows offer nothing of the first one's and
// no drag or raise sends a request about it.
TEST_F(WorldEntryTest, ASecondCharacterEntersWithNothingOfTheFirstOnesWornItemsSummonOrHints) {
    // What the player's hand does with what the windows show: the helmet dropped on the ground,
    // the own summon put away, the first attribute raised; the number of requests it queued.
    auto reach = [&]() {
        g_iSendQueueLen = 0;
        g_iDropWindow = CnltNone;
        g_wDropSlot = 0xFFFF;
        for (int source : {(int)CnltEQ, (int)CnltEQSummon}) {
            g_bDragIcon = 1;
            g_iDragSrcWindow = source;
            g_iDragSrcSlot = 2;
            DoGameLButtonUp();
        }
        g_bDragIcon = 0;
        g_aWindowState[CnltState].m_iX = 100;
        g_aWindowState[CnltState].m_iY = 100;
        g_iMouseX = 100 + 95;
        g_iMouseY = 100 + 109 + 5;
        ClickWndState();
        int requests = 0;
        for (int at = 0; at + 8 <= g_iSendQueueLen; ++requests) {
            DWORD header[2];
            memcpy(header, &m_queue[at], sizeof header);
            EXPECT_EQ(header[0], 50u);
            at += header[1] == 114 ? 10 : 20;  // a raise carries one word, a move five
        }
        return requests;
    };

    std::vector<BYTE> requestBuffer(REQUEST_BUF_BYTES, 0);
    BYTE* const savedRequestBuffer = g_pRequestBuf;
    g_pRequestBuf = requestBuffer.data();

    // Play as the first character, who wears a helmet, has a summon out and points to raise with.
    PlayAs(50, kOwnId, kOwnSlot);
    g_aEquipSlots[2] = InvSlot{3000, 9, 5, 0, 1};
    g_OwnSummon.m_bPresent = 1;
    g_OwnSummon.m_byIcon = 1;
    g_iStatPoints = 5;
    g_aiStatBase[0] = 20;
    UpdateLevelUpHints();
    ASSERT_EQ(g_bStatUpHint, 1);
    EXPECT_EQ(reach(), 3);

    g_bWorldEntered = 1;
    PlayAs(52, kOwnId, kOwnSlot);
    EXPECT_EQ(g_bStatUpHint, 0);
    EXPECT_EQ(g_awStatUpCost[0], 0);
    EXPECT_EQ(g_aEquipSlots[2].m_wItemId, 3000);
    EXPECT_EQ(reach(), 2);

    // Back at the character list, another character enters; its lists bring no equipment and
    // no summon, and its points have not come yet.
    g_bSkillUpHint = 1;
    g_awSkillUpCost[3] = 4;
    PlayAs(50, kOwnId + 1, kOwnSlot + 1);
    for (const InvSlot& worn : g_aEquipSlots) EXPECT_EQ(worn.m_wCount, 0);
    EXPECT_EQ(g_aEquipSlots[2].m_wItemId, 0);
    EXPECT_EQ(g_OwnSummon.m_bPresent, 0);
    EXPECT_EQ(g_OwnSummon.m_byIcon, 0);
    EXPECT_EQ(g_bStatUpHint, 0);
    EXPECT_EQ(g_bSkillUpHint, 0);
    EXPECT_EQ(g_awSkillUpCost[3], 0);
    EXPECT_EQ(g_iInvCapacity, 15);
    EXPECT_EQ(reach(), 0);
    g_pRequestBuf = savedRequestBuffer;
}

// The quit gives up the frame lock while it waits for the receive thread, which may be waiting
// for that lock to apply what it has read.
std::string g_logPath;
bool g_timeoutLoggedWhenLocked = true;

DWORD FrameLockedNetThread(LPVOID) {
    LockFrame();
    g_timeoutLoggedWhenLocked = testenv::ReadFile(g_logPath).find("Net Thread Stop Timeout") != std::string::npos;
    UnlockFrame();
    return 0;
}

class QuitLockTest : public testenv::WorkDirTest {};

TEST_F(QuitLockTest, TheQuitNeverWaitsForTheNetThreadWhileHoldingTheFrameLock) {
    g_logPath = dataPath("Error.Log");
    CreateErrorLog(g_logPath.c_str());
    InitializeCriticalSection(&g_csFrame);
    g_bFrameLockCreated = 1;
    g_iGamePhase = 99;
    g_iGameState = 95;
    g_pUITextures = new CUITextures(nullptr);
    g_pTextRenderer = new CTextRenderer(nullptr);

    LockFrame();
    g_hNetStopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
    g_hNetThread = CreateThread(NULL, 0, FrameLockedNetThread, NULL, 0, &g_dwNetThreadId);
    ASSERT_NE(g_hNetThread, nullptr);
    RunFrame();
    UnlockFrame();

    // The thread got the lock before any wait for it had run out.
    EXPECT_FALSE(g_timeoutLoggedWhenLocked);
    EXPECT_EQ(g_hNetThread, nullptr);
    EXPECT_EQ(g_iGameState, 96);

    delete g_pTextRenderer;
    g_pTextRenderer = nullptr;
    delete g_pUITextures;
    g_pUITextures = nullptr;
    g_bFrameLockCreated = 0;
    DeleteCriticalSection(&g_csFrame);
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
    g_szErrorLogPath[0] = '\0';
    g_iGamePhase = 0;
    g_iGameState = 0;
}

}  // namespace
