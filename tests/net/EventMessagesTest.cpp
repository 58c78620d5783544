// The NPC dialog, sound, online-shop balance and quest list messages: their bounds, the state they
// write and what they ask of the interface.
#include "net/EventMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/sound/Sound.h"
#include "net/OwnCharacter.h"
#include "tests/net/GameMessageFixture.h"
#include "world/DataTables.h"

namespace {

using gamemsgtest::Block;

// One OpenEventWindow call: the window id and the position it was given.
struct WindowCall {
    int id, x, y;
};

// Keeps each interface request in order, so tests can check both what was asked and that nothing
// was asked.
class RecordingEvents : public EventListener {
public:
    void OpenEventWindow(int id, int x, int y) override { windows.push_back({id, x, y}); }
    void QuestListArrived(int count) override { questLists.push_back(count); }
    void PlaySound(int slot) override { sounds.push_back(slot); }
    std::vector<WindowCall> windows;
    std::vector<int> questLists;
    std::vector<int> sounds;
};

const WORD kOwnId = 700;
const WORD kOwnSlot = 12;

class EventMessagesTest : public gamemsgtest::GameMessageTest {
protected:
    // The dialog is reset and the quest list cleared. The balance is set to 1234 so an untaken
    // value shows. The NPC text table is saved because some tests overwrite its entries and
    // highest number; TearDown restores it.
    void SetUp() override {
        GameMessageTest::SetUp();
        SetEventListener(&events);
        ResetEventDialog();
        memset(g_aQuestList, 0, sizeof g_aQuestList);
        g_iQuestCount = 0;
        g_iOnlineShopValue = 1234;
        savedTextMax = g_nNpcTextMax;
        memcpy(savedTexts, g_apNpcText, sizeof savedTexts);
        memcpy(savedLengths, g_adwNpcTextLen, sizeof savedLengths);
    }
    void TearDown() override {
        SetEventListener(nullptr);
        ResetEventDialog();
        g_iQuestCount = 0;
        g_nNpcTextMax = savedTextMax;
        memcpy(g_apNpcText, savedTexts, sizeof savedTexts);
        memcpy(g_adwNpcTextLen, savedLengths, sizeof savedLengths);
        GameMessageTest::TearDown();
    }
    // Message 346 for a server id with the step bytes of quests 0 to 31.
    static Block& QuestList(Block& b, WORD id, const std::vector<std::pair<int, BYTE>>& steps) {
        // Quests not named get step 0. The message is the id word followed by QUEST_COUNT step
        // bytes, one per quest in quest order.
        BYTE bytes[QUEST_COUNT] = {};
        for (const auto& s : steps) bytes[s.first] = s.second;
        b.Code(346).U16(id).Bytes(bytes, sizeof bytes);
        return b;
    }
    // choices must hold at least EVENT_CHOICES entries, since each one is read by index.
    void ExpectDialog(WORD npc, WORD text, std::vector<WORD> choices) {
        EXPECT_EQ(g_wEventNpc, npc);
        EXPECT_EQ(g_wEventText, text);
        for (int k = 0; k < EVENT_CHOICES; ++k) EXPECT_EQ(g_awEventChoice[k], choices[k]) << "answer " << k;
    }

    RecordingEvents events;
    int savedTextMax = 0;
    char* savedTexts[NPC_TEXT_ENTRIES];
    DWORD savedLengths[NPC_TEXT_ENTRIES];
};

// N is the value ResetEventDialog puts in the text and in every answer, as
// QuestionStraightAfterThePlayStartShowsNoText checks.
const WORD N = EVENT_TEXT_NONE;

// ---------------------------------------------------------------------------------------------
// Bounds and state: a refused message stops the pass and writes nothing.

TEST_F(EventMessagesTest, ShortPayloadsAndOtherStatesRefuseTheMessage) {
    // The own actor must exist under kOwnId for the quest list case to be accepted.
    PlaceOwn(kOwnSlot, kOwnId, 10, 10);
    struct Case {
        const char* what;
        Block message;
        int state;
        size_t cut;
        bool accepted;
    };
    // Each lambda builds a fresh message, so the case table holds independent copies.
    auto text = [] { return Block().Code(302).U16(5).U16(6); };
    auto choice = [] { return Block().Code(303).U16(5).U16(0).U16(6).U16(7).U16(8).U16(9).U16(10).U16(11); };
    // n is the text length word sent and bytes is how much text follows. They differ only in the
    // case whose length runs past the pass.
    auto question = [](WORD n, size_t bytes) {
        Block b;
        b.Code(304).U16(0).U16(7).U16(8).U16(n).Text(std::string(bytes, 'q'));
        return b;
    };
    auto sound = [] { return Block().Code(305).U32(3); };
    auto balance = [] { return Block().Code(345).U32(55); };
    auto quests = [] {
        Block b;
        return QuestList(b, kOwnId, {{3, 2}});
    };
    // The sound message is the only one accepted outside play. Cutting QUEST_COUNT bytes removes
    // every step byte and leaves the id; one more reaches into the id.
    const Case cases[] = {
        {"text", text(), STATE_PLAY, 0, true},
        {"text cut", text(), STATE_PLAY, 1, false},
        {"text outside play", text(), STATE_WORLD_ENTRY, 0, false},
        {"answers", choice(), STATE_PLAY, 0, true},
        {"answers cut", choice(), STATE_PLAY, 1, false},
        {"answers outside play", choice(), STATE_MAP_CHANGE, 0, false},
        {"question without text", question(0, 0), STATE_PLAY, 0, true},
        {"question with its text", question(9, 9), STATE_PLAY, 0, true},
        {"question's text cut", question(9, 9), STATE_PLAY, 1, false},
        {"question's text length past the pass", question(65535, 3), STATE_PLAY, 0, false},
        {"question's header cut", question(0, 0), STATE_PLAY, 1, false},
        {"question outside play", question(0, 0), STATE_WORLD_ENTRY, 0, false},
        {"sound", sound(), STATE_PLAY, 0, true},
        {"sound in any state", sound(), STATE_WORLD_ENTRY, 0, true},
        {"sound cut", sound(), STATE_PLAY, 1, false},
        {"balance", balance(), STATE_PLAY, 0, true},
        {"balance cut", balance(), STATE_PLAY, 1, false},
        {"balance outside play", balance(), STATE_MAP_CHANGE, 0, false},
        {"quest list", quests(), STATE_PLAY, 0, true},
        {"quest list cut", quests(), STATE_PLAY, 1, false},
        {"quest list cut to its id", quests(), STATE_PLAY, QUEST_COUNT, false},
        {"quest list cut inside its id", quests(), STATE_PLAY, QUEST_COUNT + 1, false},
        {"quest list outside play", quests(), STATE_WORLD_ENTRY, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every piece of state a message could write is reset, so a refused case can be checked
        // against known values.
        ResetEventDialog();
        g_iOnlineShopValue = 1234;
        g_iQuestCount = 0;
        memset(g_pActors[kOwnSlot].m_abyQuestStep, 0, QUEST_COUNT);
        // The object is reassigned in place, so the listener pointer set in SetUp still refers to
        // it.
        events = RecordingEvents();
        g_iGameState = c.state;
        Block b = c.message;
        // A cut message ends the block; a whole one is followed by another message, which shows
        // whether the pass went on.
        if (c.cut != 0) {
            b.Cut(c.cut);
        } else {
            // Apply consuming the whole block, trailing code 0 included, shows the pass went on
            // past the message.
            b.Code(0);
        }
        const DWORD consumed = b.Apply();
        if (c.accepted) {
            EXPECT_EQ(consumed, b.size());
        } else {
            EXPECT_LT(consumed, b.size());
            ExpectDialog(0, N, {N, N, N, N, N});
            EXPECT_EQ(g_iOnlineShopValue, 1234);
            EXPECT_EQ(g_iQuestCount, 0);
            EXPECT_EQ(g_pActors[kOwnSlot].m_abyQuestStep[3], 0);
            EXPECT_TRUE(events.windows.empty());
            EXPECT_TRUE(events.questLists.empty());
            EXPECT_TRUE(events.sounds.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dialogs.

TEST_F(EventMessagesTest, EachDialogMessageWritesItsPartOfTheDialogAndOpensItsWindowInPlace) {
    // A text: NPC and text, the answers left alone.
    g_awEventChoice[2] = 44;
    Block text;
    text.Code(302).U16(281).U16(6239);
    ASSERT_EQ(text.Apply(), text.size());
    ExpectDialog(281, 6239, {N, N, 44, N, N});
    ASSERT_EQ(events.windows.size(), 1u);
    EXPECT_EQ(events.windows[0].id, EVENT_TEXT_WINDOW);
    EXPECT_EQ(events.windows[0].x, 218);
    EXPECT_EQ(events.windows[0].y, 292);

    // Answers: the word after the NPC is not read; answers 3 to 5 of 0 leave two answers.
    Block choice;
    // The words after the NPC are 0xBEEF (skipped), the text, then five answers. Zeros among the
    // answers are stored as sent.
    choice.Code(303).U16(30).U16(0xBEEF).U16(6281).U16(6282).U16(6283).U16(0).U16(0).U16(0);
    ASSERT_EQ(choice.Apply(), choice.size());
    ExpectDialog(30, 6281, {6282, 6283, 0, 0, 0});
    ASSERT_EQ(events.windows.size(), 2u);
    EXPECT_EQ(events.windows[1].id, EVENT_CHOICE_WINDOW);
    EXPECT_EQ(events.windows[1].x, 218);
    EXPECT_EQ(events.windows[1].y, 222);

    // The question: the first two answers only; its text is passed over, and the message after
    // it is read where the text ends.
    Block question;
    // The question keeps the NPC and text of the answer message, 30 and 6281. It sets answers 0
    // and 1 and zeroes the other three. It then skips its 5 text bytes, so the balance message
    // that follows is read and sets 777.
    question.Code(304).U16(0xBEEF).U16(11).U16(12).U16(5).Text("guild").Code(345).U32(777);
    ASSERT_EQ(question.Apply(), question.size());
    ExpectDialog(30, 6281, {11, 12, 0, 0, 0});
    EXPECT_EQ(g_iOnlineShopValue, 777);
    ASSERT_EQ(events.windows.size(), 3u);
    EXPECT_EQ(events.windows[2].id, EVENT_QUESTION_WINDOW);
    EXPECT_EQ(events.windows[2].x, 318);
    EXPECT_EQ(events.windows[2].y, 192);
}

TEST_F(EventMessagesTest, DialogNumbersAreStoredAsSentForTheWindowsToJudge) {
    // Texts 0, past the loaded texts and past the table all reach the window, which checks them.
    for (WORD t : {(WORD)0, (WORD)60000, (WORD)65535}) {
        SCOPED_TRACE(t);
        // The NPC and text numbers are copied without range checks. One window is opened per
        // message, three in all.
        Block b;
        b.Code(302).U16(65535).U16(t);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_wEventNpc, 65535);
        EXPECT_EQ(g_wEventText, t);
    }
    EXPECT_EQ(events.windows.size(), 3u);
}

TEST_F(EventMessagesTest, QuestionStraightAfterThePlayStartShowsNoText) {
    g_wEventNpc = 9;
    g_wEventText = 10;
    g_awEventChoice[4] = 3;
    // ResetEventDialog rewrites the values set just above. A question arriving before any text
    // then leaves the text as N, which GetNpcText refuses.
    ResetEventDialog();
    ExpectDialog(0, N, {N, N, N, N, N});
    Block b;
    b.Code(304).U16(0).U16(1).U16(2).U16(0);
    ASSERT_EQ(b.Apply(), b.size());
    ExpectDialog(0, N, {1, 2, N, N, N});
    EXPECT_EQ(GetNpcText(g_wEventText, nullptr, nullptr), 0);
}

TEST_F(EventMessagesTest, WithoutAListenerTheStateIsStillWritten) {
    // Messages still write their state when no listener is set.
    SetEventListener(nullptr);
    // Without a device the fallback play does nothing.
    const BOOL savedDevice = g_bSoundDevice;
    g_bSoundDevice = 0;
    Block b;
    b.Code(303).U16(1).U16(0).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).Code(305).U32(1);
    // The own actor is placed before Apply, which is when the quest list is read.
    PlaceOwn(kOwnSlot, kOwnId, 10, 10);
    QuestList(b, kOwnId, {{2, 1}});
    ASSERT_EQ(b.Apply(), b.size());
    g_bSoundDevice = savedDevice;
    ExpectDialog(1, 2, {3, 4, 5, 6, 7});
    EXPECT_EQ(g_iQuestCount, 1);
}

// ---------------------------------------------------------------------------------------------
// Readers the windows use.

TEST_F(EventMessagesTest, NpcTextZeroAndTextsPastTheTableAreNotShown) {
    // Static arrays keep the pointers valid for the whole test; TearDown puts the saved table
    // back.
    static char a[] = "first", b[] = "last";
    // Entry 0 is filled so that only the number check can refuse it. Entry 41 is filled but lies
    // past the highest number, 40. Entry 2 is null.
    g_apNpcText[0] = a;  // text 0 is never a text, whatever entry 0 holds
    g_adwNpcTextLen[0] = 5;
    g_apNpcText[1] = a;
    g_adwNpcTextLen[1] = 5;
    g_apNpcText[40] = b;
    g_adwNpcTextLen[40] = 4;
    g_apNpcText[41] = b;
    g_apNpcText[2] = nullptr;
    g_nNpcTextMax = 40;
    struct Case {
        int n;
        bool shown;
    };
    const Case cases[] = {{0, false}, {-1, false}, {1, true}, {2, false}, {40, true}, {41, false}, {65535, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const char* text = nullptr;
        DWORD length = 99;
        // A refused number writes neither output, so text stays null and length stays 99.
        EXPECT_EQ(GetNpcText(c.n, &text, &length) == 1, c.shown);
        if (c.shown) {
            EXPECT_EQ(text, g_apNpcText[c.n]);
            EXPECT_EQ(length, g_adwNpcTextLen[c.n]);
        } else {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(length, 99u);
        }
    }
    // A highest number past the table still keeps the reads inside it.
    g_nNpcTextMax = NPC_TEXT_ENTRIES + 5;
    EXPECT_EQ(GetNpcText(NPC_TEXT_ENTRIES, nullptr, nullptr), 0);
    EXPECT_EQ(GetNpcText(NPC_TEXT_ENTRIES + 5, nullptr, nullptr), 0);
}

TEST_F(EventMessagesTest, QuestSelectionsFrom32AndPastTheCountGiveNoRow) {
    struct Case {
        int count, sel;
        bool row;
    };
    // A row exists only for 0 <= sel < count. The 32 row limit applies even when the count is 40.
    const Case cases[] = {{3, -1, false}, {3, 0, true},       {3, 2, true},   {3, 3, false},
                          {32, 31, true}, {32, 32, false},    {32, 33, false}, {0, 0, false},
                          {40, 32, false}, {40, 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " rows, selection " << c.sel);
        g_iQuestCount = c.count;
        const QuestListEntry* row = GetQuestListRow(c.sel);
        EXPECT_EQ(row != nullptr, c.row);
        if (row != nullptr) {
            EXPECT_EQ(row, &g_aQuestList[c.sel]);
        }
    }
}

// A name filling its whole field and a map past the catalogue's lines stay inside their tables.
TEST_F(EventMessagesTest, QuestHeadingReadsNamesWithinTheirFields) {
    // The name rows, message text and offsets are saved and restored at the end, since this test
    // swaps in its own catalogue.
    char savedNames[3][NPC_NAME_BYTES];
    memcpy(savedNames, g_aszNpcName, sizeof savedNames);
    char* savedText = g_pMessageText;
    DWORD* savedOffsets = new DWORD[CATALOGUE_LINES];
    memcpy(savedOffsets, g_aMessageOffset, CATALOGUE_LINES * sizeof(DWORD));
    std::string catalogue;
    for (int i = 1; i < 423; ++i) catalogue += "x\r\n";
    catalogue += "Meadow\r\n";  // line 423, map 22
    catalogue.push_back('\0');
    // The length passed excludes the terminator pushed just above. The string must stay alive
    // while g_pMessageText points into it.
    SplitCatalogueText(catalogue.data(), (DWORD)catalogue.size() - 1, g_aMessageOffset);
    g_pMessageText = catalogue.data();

    // Name row 1 fills its whole field with no terminator. Row 2 holds a terminated "Rowan".
    memcpy(g_aszNpcName[1], "ABCDEFGHIJKLMNOPQ", NPC_NAME_BYTES);  // no terminator
    memcpy(g_aszNpcName[2], "Rowan\0", 6);
    struct Case {
        const char* what;
        QuestListEntry row;
        const char* name;
        const char* heading;
    };
    // A heading is the name, six spaces, the map name, two spaces, then X and Y. A missing name or
    // map is left empty while its spacing stays. Map CATALOGUE_LINES-401 lands on line
    // CATALOGUE_LINES, and -402 lands on line -1.
    const Case cases[] = {
        {"a name and a map", {3, 2, 22, 93, 197, 1, 1, 0, 0}, "Rowan", "Rowan      Meadow  X:93 Y:197"},
        {"a name filling its field", {3, 1, 22, 1, 2, 1, 1, 0, 0}, "ABCDEFGHIJKLMNOPQ",
         "ABCDEFGHIJKLMNOPQ      Meadow  X:1 Y:2"},
        {"an NPC past the names", {3, NPC_NAME_ROWS, 22, 1, 2, 1, 1, 0, 0}, "", "      Meadow  X:1 Y:2"},
        {"a negative NPC", {3, -1, 22, 1, 2, 1, 1, 0, 0}, "", "      Meadow  X:1 Y:2"},
        {"a map past the catalogue", {3, 2, CATALOGUE_LINES - 401, 1, 2, 1, 1, 0, 0}, "Rowan", "Rowan        X:1 Y:2"},
        {"a negative map", {3, 2, -402, 1, 2, 1, 1, 0, 0}, "Rowan", "Rowan        X:1 Y:2"},
        {"the largest map", {3, 2, 0x7FFFFFFF, 1, 2, 1, 1, 0, 0}, "Rowan", "Rowan        X:1 Y:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char name[40];
        // Filling with '#' shows any byte the reader leaves unset or unterminated.
        memset(name, '#', sizeof name);
        GetQuestGiverName(c.row, name, sizeof name);
        EXPECT_STREQ(name, c.name);
        char heading[80];
        FormatQuestHeading(c.row, heading, sizeof heading);
        EXPECT_STREQ(heading, c.heading);
    }
    // A short buffer cuts the name and stays terminated.
    char small[4];
    // A 4-byte buffer keeps three characters and a terminator. A 10-byte heading keeps "Rowan" and
    // four of its spaces.
    GetQuestGiverName(cases[1].row, small, sizeof small);
    EXPECT_STREQ(small, "ABC");
    char tiny[10];
    FormatQuestHeading(cases[0].row, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Rowan    ");

    g_pMessageText = savedText;
    memcpy(g_aMessageOffset, savedOffsets, CATALOGUE_LINES * sizeof(DWORD));
    delete[] savedOffsets;
    memcpy(g_aszNpcName, savedNames, sizeof savedNames);
}

// ---------------------------------------------------------------------------------------------
// Sound and balance.

TEST_F(EventMessagesTest, SoundNumbersOneTo92PlayTheSlotBelow) {
    struct Case {
        DWORD s;
        int slot;  // -1 none
    };
    // Numbers 1 to 92 play slot number minus 1. 0, 93 and large values play nothing, and every one
    // is still consumed.
    const Case cases[] = {{0, -1}, {1, 0}, {50, 49}, {92, 91}, {93, -1}, {0x80000000u, -1}, {0xFFFFFFFFu, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        events.sounds.clear();
        Block b;
        b.Code(305).U32(c.s);
        ASSERT_EQ(b.Apply(), b.size());
        if (c.slot < 0) {
            EXPECT_TRUE(events.sounds.empty());
        } else {
            EXPECT_EQ(events.sounds, std::vector<int>{c.slot});
        }
    }
}

TEST_F(EventMessagesTest, BalanceAboveTheLimitIsConsumedAndNotTaken) {
    struct Case {
        DWORD value;
        int kept;
    };
    // Values up to 99999999 are taken. From 100000000 up, the old 1234 stays, yet the message is
    // consumed.
    const Case cases[] = {{0, 0}, {99999999, 99999999}, {100000000, 1234}, {0x80000000u, 1234}, {0xFFFFFFFFu, 1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        g_iOnlineShopValue = 1234;
        Block b;
        b.Code(345).U32(c.value);
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_iOnlineShopValue, c.kept);
    }
}

// ---------------------------------------------------------------------------------------------
// Quests.

TEST_F(EventMessagesTest, QuestListRowsComeFromTheTableStepsTheServerNames) {
    Actor& own = PlaceOwn(kOwnSlot, kOwnId, 10, 10);
    Block b;
    // Only quests 3 and 20 give rows. Steps on quests 0, 2, 8 and 31 are stored but add none.
    QuestList(b, kOwnId, {{2, 7}, {3, 2}, {20, 4}, {8, 1}, {0, 1}, {31, 255}});
    ASSERT_EQ(b.Apply(), b.size());
    // Every step byte is kept, those without a row too.
    for (int q = 0; q < QUEST_COUNT; ++q) {
        const BYTE expected = q == 2 ? 7 : q == 3 ? 2 : q == 20 ? 4 : q == 8 || q == 0 ? 1 : q == 31 ? 255 : 0;
        EXPECT_EQ(own.m_abyQuestStep[q], expected) << q;
    }
    ASSERT_EQ(g_iQuestCount, 2);
    // A row is filled from the quest table for the step the server names, so the whole struct is
    // compared byte for byte.
    const QuestListEntry q3 = {3, 30, 22, 93, 197, 2, 6281, 6284, 6285};
    const QuestListEntry q20 = {20, 185, 14, 295, 108, 4, 6255, 6353, 0};
    EXPECT_EQ(memcmp(&g_aQuestList[0], &q3, sizeof q3), 0);
    EXPECT_EQ(memcmp(&g_aQuestList[1], &q20, sizeof q20), 0);
    const QuestListEntry empty = {};
    // Rows past the count must be zero, so no earlier list can leave stale rows.
    for (int i = 2; i < QUEST_COUNT; ++i) EXPECT_EQ(memcmp(&g_aQuestList[i], &empty, sizeof empty), 0) << i;
    EXPECT_EQ(events.questLists, std::vector<int>{2});

    // The next list starts afresh.
    Block again;
    QuestList(again, kOwnId, {{26, 6}});
    ASSERT_EQ(again.Apply(), again.size());
    ASSERT_EQ(g_iQuestCount, 1);
    const QuestListEntry q26 = {26, 139, 13, 393, 201, 6, 6274, 6280, 0};
    EXPECT_EQ(memcmp(&g_aQuestList[0], &q26, sizeof q26), 0);
    EXPECT_EQ(memcmp(&g_aQuestList[1], &empty, sizeof empty), 0);
    // The new list's step bytes replace all earlier ones, so quest 3 drops back to 0.
    EXPECT_EQ(own.m_abyQuestStep[3], 0);
    EXPECT_EQ(events.questLists, (std::vector<int>{2, 1}));
}

TEST_F(EventMessagesTest, EveryQuestInUseGivesOneRowInQuestOrder) {
    PlaceOwn(kOwnSlot, kOwnId, 10, 10);
    std::vector<std::pair<int, BYTE>> steps;
    for (int q = 0; q < QUEST_COUNT; ++q) steps.push_back({q, 1});
    Block b;
    QuestList(b, kOwnId, steps);
    ASSERT_EQ(b.Apply(), b.size());
    // Step 1 on every quest yields a row only for the 18 quests in use, in ascending quest order.
    const int inUse[] = {2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 18, 19, 20, 22, 24, 25, 26};
    ASSERT_EQ(g_iQuestCount, (int)(sizeof inUse / sizeof inUse[0]));
    for (int i = 0; i < g_iQuestCount; ++i) {
        EXPECT_EQ(g_aQuestList[i].m_iQuest, inUse[i]);
        EXPECT_EQ(g_aQuestList[i].m_iStep, 1);
    }
}

TEST_F(EventMessagesTest, QuestListForAnotherIdOrWithoutTheOwnActor) {
    Actor& own = PlaceOwn(kOwnSlot, kOwnId, 10, 10);
    g_iQuestCount = 1;
    g_aQuestList[0].m_iQuest = 9;

    // Another character's list: refused, nothing stored.
    Block foreign;
    QuestList(foreign, kOwnId + 1, {{3, 1}});
    // A list for another id is refused before any byte is consumed.
    EXPECT_EQ(foreign.Apply(), 0u);
    EXPECT_EQ(own.m_abyQuestStep[3], 0);
    EXPECT_EQ(g_iQuestCount, 1);
    EXPECT_EQ(g_aQuestList[0].m_iQuest, 9);

    // The own id but no actor found for it: consumed, the list and its count stay.
    own.m_bUsed = 0;
    g_pActorSlotById[kOwnId] = NO_ACTOR;
    Block lost;
    QuestList(lost, kOwnId, {{3, 1}});
    lost.Code(345).U32(5);
    EXPECT_EQ(lost.Apply(), lost.size());
    EXPECT_EQ(g_iOnlineShopValue, 5);
    EXPECT_EQ(g_iQuestCount, 1);
    EXPECT_EQ(g_aQuestList[0].m_iQuest, 9);
    EXPECT_TRUE(events.questLists.empty());
}

// The windows index the NPC names, the catalogue's map names and the NPC texts with the table's
// numbers: every row in use must lie inside those tables.
TEST(QuestTable, RowsInUseIndexTheNameAndTextTables) {
    // Counts the rows in use. Unused rows must be entirely zero, so a zero quest number alone
    // marks them.
    int used = 0;
    for (int q = 0; q < QUEST_COUNT; ++q) {
        SCOPED_TRACE(q);
        const QuestDef& def = g_aQuestTable[q];
        if (def.m_iQuest == 0) {
            const QuestDef zero = {};
            EXPECT_EQ(memcmp(&def, &zero, sizeof zero), 0);
            continue;
        }
        ++used;
        // Each row's quest number equals its index. Its NPC lies inside the name table and 401
        // plus its map lies inside the catalogue.
        EXPECT_EQ(def.m_iQuest, q);
        EXPECT_GT(def.m_iNpc, 0);
        EXPECT_LT(def.m_iNpc, NPC_NAME_ROWS);
        EXPECT_GE(def.m_iMapNo, 0);
        EXPECT_LT(401 + def.m_iMapNo, CATALOGUE_LINES);
        // Step 1 comes first, and the last step slot is always 0.
        EXPECT_EQ(def.m_aStep[0].m_iStep, 1);
        EXPECT_EQ(def.m_aStep[QUEST_STEPS - 1].m_iStep, 0);
        for (const QuestStep& s : def.m_aStep) {
            for (int t : {s.m_iText1, s.m_iText2, s.m_iText3}) {
                EXPECT_GE(t, 0);
                EXPECT_LT(t, NPC_TEXT_ENTRIES);
            }
        }
    }
    // 18 rows in use, matching the list in EveryQuestInUseGivesOneRowInQuestOrder.
    EXPECT_EQ(used, 18);
    // Spot checks of single table entries, so a shifted or edited row is caught.
    const QuestStep last = g_aQuestTable[20].m_aStep[5];
    EXPECT_EQ(last.m_iStep, 6);
    EXPECT_EQ(last.m_iText1, 6255);
    EXPECT_EQ(last.m_iText2, 6260);
    EXPECT_EQ(g_aQuestTable[9].m_aStep[2].m_iText2, 6248);
    EXPECT_EQ(g_aQuestTable[5].m_iX, 237);
    EXPECT_EQ(g_aQuestTable[5].m_iY, 462);
}

}  // namespace
