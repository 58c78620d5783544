// The actor table: the record's layout, slot search, look-up by server id, the reference test,
// despawn, and the balloon and name accessors the chat uses.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "ui/CharacterWindows.h"
#include "ui/Listeners.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"

namespace {

// Each test runs on its own zeroed actor table and id-to-slot map, so slot states set in one test
// never carry into the next or into the globals the rest of the program had.
class ActorTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The live globals are kept here and put back in TearDown, after the test buffers are
        // freed.
        savedActors = g_pActors;
        savedMap = g_pActorSlotById;
        // calloc gives all-zero records, so every slot starts unused and inactive and every map
        // entry names slot 0.
        g_pActors = (Actor*)calloc(MAX_ACTORS, sizeof(Actor));
        g_pActorSlotById = (WORD*)calloc(MAX_ACTORS, sizeof(WORD));
        // Windows are reset here so the despawn tests check the player information window from a
        // known state.
        ResetWindowStates();
        InstallInterfaceListeners();
        g_wSelectedActorSlot = NO_ACTOR;
    }
    void TearDown() override {
        free(g_pActors);
        free(g_pActorSlotById);
        g_pActors = savedActors;
        g_pActorSlotById = savedMap;
        // Reset again so a window opened by one test is not still open in the next.
        ResetWindowStates();
    }
    // A present actor in a slot, carrying an id, with its map entry.
    Actor& Present(WORD slot, WORD id) {
        // Only the presence flags, the id and the map entry are set; the rest of the record stays
        // zero. The id indexes the map directly, so it must be below MAX_ACTORS.
        Actor& a = g_pActors[slot];
        a.m_bUsed = 1;
        a.m_bActive = 1;
        a.m_wServerId = id;
        g_pActorSlotById[id] = slot;
        return a;
    }
    Actor* savedActors = nullptr;
    WORD* savedMap = nullptr;
};

// Pins the record's byte layout: inserting, resizing or reordering a field shifts these offsets or
// the 3656-byte total.
TEST(ActorRecordLayout, FieldsSitAtTheirOffsets) {
    struct Case {
        const char* field;
        size_t offset;
        size_t expected;
    };
    const Case cases[] = {
        {"m_bUsed", offsetof(Actor, m_bUsed), 0},
        {"m_bDead", offsetof(Actor, m_bDead), 12},
        {"m_wServerId", offsetof(Actor, m_wServerId), 14},
        {"m_wModel", offsetof(Actor, m_wModel), 16},
        {"m_dwExp", offsetof(Actor, m_dwExp), 20},
        {"m_szGuildName", offsetof(Actor, m_szGuildName), 32},
        {"m_iSizeClass", offsetof(Actor, m_iSizeClass), 56},
        {"m_szName", offsetof(Actor, m_szName), 60},
        {"m_szTitle", offsetof(Actor, m_szTitle), 76},
        {"m_fX", offsetof(Actor, m_fX), 92},
        {"m_afFrameIndex", offsetof(Actor, m_afFrameIndex), 148},
        {"m_aiPrevFrame", offsetof(Actor, m_aiPrevFrame), 216},
        {"m_wHp", offsetof(Actor, m_wHp), 248},
        {"m_vBasePos", offsetof(Actor, m_vBasePos), 260},
        {"m_szBalloon", offsetof(Actor, m_szBalloon), 428},
        {"m_aHitPopup", offsetof(Actor, m_aHitPopup), 2932},
        {"m_abyLook", offsetof(Actor, m_abyLook), 3172},
        {"m_aBadge", offsetof(Actor, m_aBadge), 3212},
    };
    // All cases share one expectation line, so the streamed field name shows which offset moved.
    for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
    EXPECT_EQ(sizeof(Actor), 3656u);
}

// Each pair names the same storage, so code using either name reads and writes the same bytes.
TEST(ActorRecordLayout, BothNamesOfAFieldShareItsBytes) {
    EXPECT_EQ(offsetof(Actor, m_bSitting), offsetof(Actor, m_bPersonalShop));
    EXPECT_EQ(offsetof(Actor, m_byGrade), offsetof(Actor, m_byClass));
    EXPECT_EQ(offsetof(Actor, m_vHitPoint), offsetof(Actor, m_vBasePos));
    EXPECT_EQ(offsetof(Actor, m_vNameAnchor), offsetof(Actor, m_vHeadAnchor));
    EXPECT_EQ(offsetof(Actor, m_fCastTotal), offsetof(Actor, m_fCircleTotal));
    EXPECT_EQ(offsetof(Actor, m_wCircleTarget), offsetof(Actor, m_wCircleLinked));
    EXPECT_EQ(offsetof(Actor, m_aDyeQuad), offsetof(Actor, m_ExtraBodyQuad));
    EXPECT_EQ(offsetof(Actor, m_abyQuest), offsetof(Actor, m_abyQuestStep));
    // The quads are whole vertices in sequence, the way the drawing code hands them on.
    EXPECT_EQ(sizeof(((Actor*)nullptr)->m_aLayerQuad), 8u * 4u * 36u);
    // 4 x 4 x 36 = 576 bytes, half the 8 x 4 x 36 = 1152 of the layer quads.
    EXPECT_EQ(sizeof(((Actor*)nullptr)->m_aEmotionQuad), 4u * 4u * 36u);
}

// The search starts at slot 1 and returns the lowest slot whose m_bUsed is zero; m_bActive plays
// no part, as slot 3 shows.
TEST_F(ActorTableTest, FreeSlotsAreHandedOutLowestFirstNeverSlotZero) {
    EXPECT_EQ(FindFreeActorSlot(), 1);
    g_pActors[1].m_bUsed = 1;
    g_pActors[2].m_bUsed = 1;
    EXPECT_EQ(FindFreeActorSlot(), 3);
    // A leaving actor still holds its slot until the sprite pass frees it.
    g_pActors[3].m_bUsed = 1;
    g_pActors[3].m_bActive = 0;
    EXPECT_EQ(FindFreeActorSlot(), 4);
    // Released slots are reused, the lowest first.
    memset(&g_pActors[2], 0, sizeof(Actor));
    EXPECT_EQ(FindFreeActorSlot(), 2);
}

TEST_F(ActorTableTest, AFullTableIsRefused) {
    // Slot 0 stays unused, yet the result below is NO_ACTOR, so a free slot 0 is still never
    // handed out.
    for (int slot = 1; slot < MAX_ACTORS; ++slot) g_pActors[slot].m_bUsed = 1;
    EXPECT_EQ(FindFreeActorSlot(), NO_ACTOR);
    g_pActors[MAX_ACTORS - 1].m_bUsed = 0;
    // The last slot lies inside the search range.
    EXPECT_EQ(FindFreeActorSlot(), MAX_ACTORS - 1);
}

// The map entry alone never decides: a hit needs the slot in range, used, active and carrying the
// same server id.
TEST_F(ActorTableTest, LookUpByServerIdAnswersOnlyPresentActorsThatCarryTheId) {
    Present(7, 5599);
    Present(8, 42);
    Actor& leaving = Present(9, 43);
    leaving.m_bActive = 0;
    Actor& other = Present(10, 44);
    other.m_wServerId = 45;  // the entry names a slot that now carries another id
    g_pActorSlotById[46] = 11;  // a free slot
    // MAX_ACTORS is one past the last slot, so this entry must be refused before the table is
    // indexed.
    g_pActorSlotById[47] = MAX_ACTORS;  // an entry past the table
    g_pActorSlotById[48] = 0;

    struct Case {
        WORD id;
        WORD slot;
    };
    const Case cases[] = {
        {5599, 7}, {42, 8}, {43, NO_ACTOR}, {44, NO_ACTOR}, {46, NO_ACTOR},
        {47, NO_ACTOR}, {48, NO_ACTOR}, {5600, NO_ACTOR}, {0xFFFF, NO_ACTOR},
    };
    // Id 5600 was never set, so its entry is the calloc zero, slot 0, which holds no actor.
    for (const Case& c : cases) EXPECT_EQ(FindActorByServerId(c.id), c.slot) << c.id;
}

TEST_F(ActorTableTest, PendingHitPopupsKeepAnActorReferenced) {
    // Every popup delay is zero from calloc, so the actor is not referenced.
    Actor& a = Present(5, 50);
    EXPECT_EQ(IsActorReferenced(5), 0);
    // Only the last popup is set, so the check has to look past the first popups.
    a.m_aHitPopup[ACTOR_HIT_POPUPS - 1].m_iDelay = 1;
    EXPECT_EQ(IsActorReferenced(5), 1);
    // A delay of 0 and a delay of -3 both count as done; a delay of 1 keeps the actor referenced.
    a.m_aHitPopup[ACTOR_HIT_POPUPS - 1].m_iDelay = -3;  // spent
    EXPECT_EQ(IsActorReferenced(5), 0);
    // Slot 0, one past the end and NO_ACTOR are each answered 0.
    EXPECT_EQ(IsActorReferenced(0), 0);
    EXPECT_EQ(IsActorReferenced(MAX_ACTORS), 0);
    EXPECT_EQ(IsActorReferenced(NO_ACTOR), 0);
}

// DespawnActor clears m_bActive but leaves m_bUsed set, so the record stays reserved.
TEST_F(ActorTableTest, DespawnEndsPresenceButKeepsTheSlot) {
    Actor& a = Present(12, 60);
    a.m_fMoveTime2 = 5.0f;
    a.m_fCastTotal = 10.0f;
    a.m_fCastElapsed = 4.0f;
    a.m_byCircleKind = 8;
    a.m_wCircleTarget = 3;
    a.m_bShowGauge = 1;
    a.m_iHitFlash = 7;
    a.m_fMoveStart = a.m_fMoveNow = a.m_fMoveLast = 1234.0f;
    a.m_iEmotion = 5;
    a.m_aiEmotionFrame[3] = 2;
    a.m_aiEmotionTime[0] = 9;
    a.m_bStatusBox = 1;
    a.m_wBalloonTimer = 100;
    a.m_dwTint = 0x80FFFFFF;
    // Every balloon byte is non-zero, so the loop below shows despawn cleared the whole field, not
    // just its first byte.
    memset(a.m_szBalloon, 'x', sizeof a.m_szBalloon);
    a.m_wHp = 77;

    DespawnActor(12);
    EXPECT_EQ(a.m_bUsed, 1);
    EXPECT_EQ(a.m_bActive, 0);
    EXPECT_EQ(a.m_fMoveTime2, 0.0f);
    EXPECT_EQ(a.m_fCastTotal, 0.0f);
    EXPECT_EQ(a.m_fCastElapsed, 0.0f);
    EXPECT_EQ(a.m_byCircleKind, 0);
    EXPECT_EQ(a.m_wCircleTarget, NO_ACTOR);
    EXPECT_EQ(a.m_bShowGauge, 0);
    EXPECT_EQ(a.m_iHitFlash, 0);
    EXPECT_EQ(a.m_fMoveLast, 0.0f);
    EXPECT_EQ(a.m_iEmotion, 0);
    EXPECT_EQ(a.m_aiEmotionFrame[3], 0);
    EXPECT_EQ(a.m_aiEmotionTime[0], 0);
    EXPECT_EQ(a.m_bStatusBox, 0u);
    EXPECT_EQ(a.m_wBalloonTimer, 0);
    // The alpha byte of m_dwTint, 0x80 = 128, becomes m_fAlpha = 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(a.m_fAlpha, 128.0f / 255.0f);
    for (char c : a.m_szBalloon) ASSERT_EQ(c, 0);
    EXPECT_EQ(a.m_wHp, 77);  // values the message did not end stay
    // Fading out: no longer found, and its slot is not handed to a new actor.
    EXPECT_EQ(FindActorByServerId(60), NO_ACTOR);
    // The slot is still marked used, so the free-slot search passes over it.
    EXPECT_NE(FindFreeActorSlot(), 12);
    // The map entry still names slot 12; the look-up refuses it because m_bActive is 0.
    EXPECT_EQ(g_pActorSlotById[60], 12);
}

// The window closes only when the despawned slot is the selected one.
TEST_F(ActorTableTest, DespawnClosesThePlayerInformationOnlyForItsActor) {
    Present(3, 30);
    Present(4, 31);
    OpenWindow(CnltPlayerInfo);
    g_wSelectedActorSlot = 3;
    DespawnActor(4);
    EXPECT_EQ(g_aWindowState[CnltPlayerInfo].m_bOpen, 1);
    DespawnActor(3);
    EXPECT_EQ(g_aWindowState[CnltPlayerInfo].m_bOpen, 0);
    // Slot 0 is out of range too; these calls must return without touching the table or the
    // window.
    DespawnActor(0);
    DespawnActor(MAX_ACTORS);  // out of the table: nothing
}

TEST_F(ActorTableTest, BalloonAndNameStayInsideTheirFields) {
    Actor& a = Present(20, 70);
    strcpy(a.m_szName, "Fernleaf");
    EXPECT_STREQ(GetActorName(20), "Fernleaf");
    // Slot 21 is unused, so its name comes back empty.
    EXPECT_STREQ(GetActorName(21), "");
    EXPECT_STREQ(GetActorName(MAX_ACTORS), "");
    memset(a.m_szName, 'n', sizeof a.m_szName);  // no terminator: never read on
    // With all 16 bytes of the name field non-zero, the accessor returns an empty string rather
    // than reading on into m_szTitle.
    EXPECT_STREQ(GetActorName(20), "");

    char longText[400];
    memset(longText, 'b', sizeof longText);
    longText[sizeof longText - 1] = '\0';
    // 399 characters are cut to 255 with a terminator at index 255, and the 14 asked lines are
    // capped at ACTOR_BALLOON_MAX_LINES.
    SetActorBalloon(20, longText, 399, 14, 300);
    EXPECT_EQ(a.m_wBalloonLen, 255);
    EXPECT_EQ(a.m_szBalloon[255], '\0');
    EXPECT_EQ(a.m_wBalloonLines, ACTOR_BALLOON_MAX_LINES);
    EXPECT_EQ(a.m_wBalloonTimer, 300);

    // The given length 11 becomes m_wBalloonLen. Index 12 lies past the new terminator but inside
    // the old run of 'b', so checking it shows the earlier text was cleared.
    SetActorBalloon(20, "Fernleaf:hi", 11, 1, 90);
    EXPECT_STREQ(a.m_szBalloon, "Fernleaf:hi");
    EXPECT_EQ(a.m_szBalloon[12], '\0');  // the longer text before it is gone
    EXPECT_EQ(a.m_wBalloonLen, 11);
    SetActorBalloon(MAX_ACTORS, "x", 1, 1, 1);  // out of the table: nothing
}

}  // namespace
