// The item messages: the equipment and inventory lists (in pieces and as the world entry's last
// parts), the own and carried summons, the two ground lists' items appearing and leaving, the item
// and summon description texts and the summon value, each fed inside a block, with the bounds that
// refuse a message and the table indexes checked before they are stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "effects/Missiles.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "tests/net/GameMessageFixture.h"
#include "tests/world/FloorFixture.h"
#include "ui/Listeners.h"
#include "ui/WindowManager.h"
#include "world/DataTables.h"
#include "world/GroundItems.h"
#include "world/MapState.h"

namespace {

using gamemsgtest::Block;

// One entry of an equipment or inventory list as ItemList writes it: the slot it goes to and the
// InvSlot whose fields are put on the wire.
struct Entry {
    WORD slot;
    InvSlot item;
};

// 265 or 266 with its entries as given (count as given when not -1).
Block& ItemList(Block& b, DWORD code, const std::vector<Entry>& entries, WORD more = 0, int count = -1) {
    // Header: code, a 16-bit entry count, then the 16-bit `more` word. A non-negative `count`
    // replaces the real count, so a message can announce entries it does not carry; for example,
    // count 2 with one entry. The tests treat `more` 0 as the last piece of a list.
    b.Code(code).U16((WORD)(count < 0 ? entries.size() : count)).U16(more);
    for (const Entry& e : entries) {
        // Each entry is 12 bytes: slot, a 0xEEEE filler word, item number, icon, kind byte,
        // upgrade byte and count word. The filler never reaches the tables, since whole InvSlots
        // are compared afterwards.
        b.U16(e.slot).U16(0xEEEE).U16(e.item.m_wItemId).U16(e.item.m_wIcon).U8(e.item.m_byKind);
        b.U8(e.item.m_byUpgrade).U16(e.item.m_wCount);
    }
    return b;
}

// Builds a zeroed row with fixed gauge 30/90, level 3 and skills 11 and 13 at indexes 0 and 2, so
// tests can check known values. `present` 0 builds a row marked empty.
SummonRow Summon(const std::string& name, WORD kind, BYTE icon, BYTE colour, BYTE present = 1) {
    SummonRow r;
    memset(&r, 0, sizeof r);
    // At most 16 bytes are copied and no terminator is forced. A 16-letter name fills the field
    // with no zero after it.
    memcpy(r.m_szName, name.data(), name.size() < 16 ? name.size() : 16);
    r.m_wMonsterKind = kind;
    r.m_wGauge = 30;
    r.m_wGaugeMax = 90;
    r.m_bPresent = present;
    r.m_byIcon = icon;
    r.m_byLevel = 3;
    r.m_byColour = colour;
    r.m_abySkill[0] = 11;
    r.m_abySkill[2] = 13;
    return r;
}

// Code 268, a 16-bit row count (overridable as in ItemList), a zero word, then for each row its
// slot, a zero word and the raw SummonRow bytes.
Block& SummonList(Block& b, const std::vector<std::pair<WORD, SummonRow>>& rows, int count = -1) {
    b.Code(268).U16((WORD)(count < 0 ? rows.size() : count)).U16(0);
    for (const auto& r : rows) b.U16(r.first).U16(0).Bytes(&r.second, sizeof r.second);
    return b;
}

// 280 or 285: id, toss flag, x and y in tenths, then a 20-byte block with the icon at offset 2.
Block& Appear(Block& b, DWORD code, WORD id, WORD toss, WORD x, WORD y, WORD icon) {
    b.Code(code).U16(id).U16(toss).U16(x).U16(y);
    BYTE block[GROUND_ITEM_DATA_BYTES];
    // The filler values 0x40+i let tests check that each byte lands at its own offset. Bytes 2 and
    // 3 are then overwritten with the icon, low byte first.
    for (int i = 0; i < GROUND_ITEM_DATA_BYTES; ++i) block[i] = (BYTE)(0x40 + i);
    block[2] = (BYTE)icon;
    block[3] = (BYTE)(icon >> 8);
    return b.Bytes(block, sizeof block);
}

// Code, a 32-bit count, then 16-bit ids. `count` is a long long so that counts up to 0xFFFFFFFF
// can be given, independent of the ids written.
Block& Leave(Block& b, DWORD code, const std::vector<WORD>& ids, long long count = -1) {
    b.Code(code).U32((DWORD)(count < 0 ? (long long)ids.size() : count));
    for (WORD id : ids) b.U16(id);
    return b;
}

// Code, a 16-bit number, a 16-bit length (the text size unless `length` overrides it), then the
// text bytes. A length of 200 with a 3-byte text announces more than the block holds.
Block& Text(Block& b, DWORD code, WORD number, const std::string& text, int length = -1) {
    return b.Code(code).U16(number).U16((WORD)(length < 0 ? text.size() : length)).Text(text);
}

// Records the shortcut-bar classes refreshed and counts inventory sorts; scroll resets are
// ignored.
class RecordingOwnLists : public OwnListListener {
public:
    void ResetListScroll(int, int, int) override {}
    void RefreshShortcutBar(int shortcutClass) override { refreshed.push_back(shortcutClass); }
    void SortInventorySlots() override { ++sorts; }
    std::vector<int> refreshed;
    int sorts = 0;
};

// One icon lookup. `summon` is true for summon quads, which arrive by pointer; item lookups carry
// the cell only, so `quad` is null for them.
struct IconCall {
    bool summon;
    int cell;
    const SpriteVertex* quad;
};

// Serves as both the item listener and the icon source, so lookups from both ground lists and
// description arrivals land in one record.
class RecordingItems : public ItemListener, public ItemIconSource {
public:
    void SetSummonIconTexCoords(int icon, SpriteVertex* quad) override { icons.push_back({true, icon, quad}); }
    void ItemDescriptionArrived(int lineCount) override { descriptions.push_back(lineCount); }
    // Vertex v of cell c gets (c, v); cells from `missingFrom` on have no picture.
    int GetItemIconTexCoords(WORD wIcon, float afUV[4][2]) override {
        // The lookup is recorded before the missing-picture check, so cells without a picture
        // still show up in `icons`.
        icons.push_back({false, wIcon, nullptr});
        if (wIcon >= missingFrom) return 0;
        for (int v = 0; v < 4; ++v) {
            afUV[v][0] = wIcon;
            afUV[v][1] = (float)v;
        }
        return 1;
    }
    std::vector<IconCall> icons;
    std::vector<int> descriptions;
    // By default every cell below the table size has a picture.
    int missingFrom = ITEM_ICON_CELLS;
};

// The item icon cell a ground quad shows, -1 when its coordinates are unset (or not the test's).
int QuadCell(const SpriteVertex* quad) {
    // A quad counts only if each vertex carries its own index as v and all share one u, the
    // pattern GetItemIconTexCoords writes. Anything else gives -1.
    for (int v = 0; v < 4; ++v)
        if (quad[v].v != (float)v || quad[v].u != quad[0].u) return -1;
    return quad[0].u == 0.0f && quad[1].v == 0.0f ? -1 : (int)quad[0].u;
}

const char kSeparator[] = "<sep>";

// Gives each test empty ground lists and id maps, cleared own lists and summons, a small
// catalogue, and recording listeners. TearDown puts every replaced global back.
class ItemMessagesTest : public gamemsgtest::GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
        g_iSummonValue = 0;
        g_szItemDescText[0] = '\0';
        // -1 in every description field lets a test tell which fields the handler wrote.
        g_iItemDescLines = g_iItemDescId = g_iItemDescKind = g_iItemDescLength = -1;
        for (int& part : g_aiWorldEntryPart) part = 0;
        // The real lists and id maps are saved and replaced with calloc'd zeroed arrays, so each
        // test starts with no ground items. TearDown frees these and restores the saved pointers.
        saved[0] = g_pGroundItems;
        saved[1] = g_pGroundItems2;
        savedMap[0] = g_pGroundItemSlotById;
        savedMap[1] = g_pGroundItem2SlotById;
        g_pGroundItems = (GroundItem*)calloc(MAX_GROUND_ITEMS, sizeof(GroundItem));
        g_pGroundItems2 = (GroundItem*)calloc(MAX_GROUND_ITEMS2, sizeof(GroundItem));
        g_pGroundItemSlotById = (WORD*)calloc(GROUND_ITEM_IDS, sizeof(WORD));
        g_pGroundItem2SlotById = (WORD*)calloc(GROUND_ITEM2_IDS, sizeof(WORD));
        savedTerrain = g_pTerrain;
        g_pTerrain = nullptr;
        // A catalogue whose line 583 is the separator.
        savedText = g_pMessageText;
        memcpy(savedOffsets, g_aMessageOffset, sizeof savedOffsets);
        for (int i = 1; i < 583; ++i) catalogue += "x\r\n";
        catalogue += std::string(kSeparator) + "\r\n";
        // The pushed zero makes the text a C string, and the size passed to SplitCatalogueText
        // leaves it out.
        catalogue.push_back('\0');
        SplitCatalogueText(catalogue.data(), (DWORD)catalogue.size() - 1, g_aMessageOffset);
        g_pMessageText = catalogue.data();
        SetOwnListListener(&lists);
        SetItemListener(&items);
        // The current icon source is saved and restored; the two listeners are reset to null
        // instead.
        savedIcons = GetItemIconSource();
        SetItemIconSource(&items);
    }
    void TearDown() override {
        // World entry parts are zeroed again because tests leave them set; the replaced globals
        // are then restored before the base TearDown.
        for (int& part : g_aiWorldEntryPart) part = 0;
        SetOwnListListener(nullptr);
        SetItemListener(nullptr);
        SetItemIconSource(savedIcons);
        g_pMessageText = savedText;
        memcpy(g_aMessageOffset, savedOffsets, sizeof savedOffsets);
        g_pTerrain = savedTerrain;
        free(g_pGroundItems);
        free(g_pGroundItems2);
        free(g_pGroundItemSlotById);
        free(g_pGroundItem2SlotById);
        g_pGroundItems = saved[0];
        g_pGroundItems2 = saved[1];
        g_pGroundItemSlotById = savedMap[0];
        g_pGroundItem2SlotById = savedMap[1];
        GameMessageTest::TearDown();
    }

    RecordingOwnLists lists;
    RecordingItems items;
    ItemIconSource* savedIcons = nullptr;
    GroundItem* saved[2] = {};
    WORD* savedMap[2] = {};
    CTerrain* savedTerrain = nullptr;
    char* savedText = nullptr;
    // Holds the whole offset table so TearDown can copy it back over the one SplitCatalogueText
    // rewrote.
    DWORD savedOffsets[CATALOGUE_LINES];
    std::string catalogue;
};

// Parameters come as id, icon, kind, count, upgrade, but are laid out as InvSlot's id, icon, kind,
// upgrade, count. So Item(7, 8, 9, 10) has count 10 and upgrade 0.
InvSlot Item(WORD id, WORD icon, BYTE kind, WORD count, BYTE upgrade = 0) { return {id, icon, kind, upgrade, count}; }

// A byte-for-byte comparison, so a stray change in any field shows.
bool Same(const InvSlot& a, const InvSlot& b) { return memcmp(&a, &b, sizeof a) == 0; }

// ---------------------------------------------------------------------------------------------
// Equipment and inventory lists.

TEST_F(ItemMessagesTest, ListBoundsRefuseTheMessage) {
    // The icon is the last cell of the second sheet and the item number is small, so only the
    // bound a case tests can get a message refused.
    const InvSlot sword = Item(9999, 2000 + ITEM_ICON_CELLS - 1, 1, 1);
    struct Case {
        const char* what;
        DWORD code;
        std::vector<Entry> entries;
        int count;
        size_t cut;
        bool accepted;
    };
    // The 31st inventory entry reuses slot 0, so only the count can be what refuses it. Cut cases
    // drop trailing bytes: one byte of an entry, or one of the 8-byte header.
    std::vector<Entry> seven, eight, thirty, thirtyOne;
    for (WORD i = 0; i < 7; ++i) seven.push_back({i, sword});
    eight = seven;
    eight.push_back({7, sword});
    for (WORD i = 0; i < 30; ++i) thirty.push_back({i, sword});
    thirtyOne = thirty;
    thirtyOne.push_back({0, sword});
    const Case cases[] = {
        {"seven equipment entries", 265, seven, -1, 0, true},
        {"eight equipment entries", 265, eight, -1, 0, false},
        {"equipment slot 7", 265, {{7, sword}}, -1, 0, true},
        {"equipment slot 8", 265, {{8, sword}}, -1, 0, false},
        {"thirty inventory entries", 266, thirty, -1, 0, true},
        {"thirty-one inventory entries", 266, thirtyOne, -1, 0, false},
        {"inventory slot 29", 266, {{29, sword}}, -1, 0, true},
        {"inventory slot 30", 266, {{30, sword}}, -1, 0, false},
        {"entry cut short", 266, {{1, sword}}, -1, 1, false},
        {"count beyond the entries", 266, {{1, sword}}, 2, 0, false},
        {"header cut short", 266, {}, -1, 1, false},
        {"an emptied entry's stale numbers are not looked at", 266, {{1, Item(60000, 65535, 1, 0)}}, -1, 0, true},
    };
    // The tables are cleared per case, so a refused case can check that nothing at all was
    // written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        Block b;
        ItemList(b, c.code, c.entries, 0, c.count).Cut(c.cut);
        const DWORD consumed = b.Apply();
        if (c.accepted) {
            EXPECT_EQ(consumed, b.size());
        } else {
            // A refused message ends the walk short of the block's end, whatever came before it.
            EXPECT_LT(consumed, b.size());
            // A refused message applies none of its entries.
            const InvSlot empty = {};
            for (const InvSlot& s : g_aInventory) EXPECT_TRUE(Same(s, empty));
            for (const InvSlot& s : g_aEquipSlots) EXPECT_TRUE(Same(s, empty));
        }
    }
}

TEST_F(ItemMessagesTest, IconsPastTheIconTableAreStoredAsTheyCameAndTheBlockGoesOn) {
    // Cells 1221 and on have no picture (on either sheet); the windows simply do not draw them.
    for (WORD icon : {(WORD)ITEM_ICON_CELLS, (WORD)1999, (WORD)(2000 + ITEM_ICON_CELLS), (WORD)65535, (WORD)2000}) {
        for (DWORD code : {265u, 266u}) {
            SCOPED_TRACE(testing::Message() << code << " icon " << icon);
            memset(g_aInventory, 0, sizeof g_aInventory);
            memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
            g_iSummonValue = 0;
            const InvSlot odd = Item(5, icon, 1, 3, 2);
            const InvSlot plain = Item(6, 7, 1, 1);
            Block b;
            ItemList(b, code, {{1, odd}, {2, plain}});
            // The summon value after the list only arrives if the list was consumed whole and the
            // walk went on; 77 marks that it did.
            b.Code(288).U32(77);
            ASSERT_EQ(b.Apply(), b.size());
            const InvSlot* table = code == 265 ? g_aEquipSlots : g_aInventory;
            EXPECT_TRUE(Same(table[1], odd));
            EXPECT_TRUE(Same(table[2], plain));
            EXPECT_EQ(g_iSummonValue, 77u);
        }
    }
}

TEST_F(ItemMessagesTest, ItemNumbersPastTheItemTablesAreStoredAsTheyCameAndTheBlockGoesOn) {
    // Numbers 10000 and on have no name, description or class colour of their own; the windows
    // show them without a name. The list is taken whole and what follows it is read.
    for (WORD id : {(WORD)ITEM_ROWS, (WORD)12345, (WORD)65535}) {
        for (DWORD code : {265u, 266u}) {
            SCOPED_TRACE(testing::Message() << code << " item " << id);
            memset(g_aInventory, 0, sizeof g_aInventory);
            memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
            g_iSummonValue = 0;
            const InvSlot odd = Item(id, 5, 1, 2, 4);
            // ITEM_ROWS - 1 is the last number with table rows; it is the plain entry around the
            // out-of-range one.
            const InvSlot plain = Item(ITEM_ROWS - 1, 7, 1, 1);
            Block b;
            ItemList(b, code, {{1, plain}, {3, odd}, {4, plain}});
            b.Code(288).U32(78);
            ASSERT_EQ(b.Apply(), b.size());
            const InvSlot* table = code == 265 ? g_aEquipSlots : g_aInventory;
            EXPECT_TRUE(Same(table[1], plain));
            EXPECT_TRUE(Same(table[3], odd));
            EXPECT_TRUE(Same(table[4], plain));
            EXPECT_EQ(g_iSummonValue, 78u);
        }
    }
}

TEST_F(ItemMessagesTest, AWorldEntryWhoseItemsAreUnknownOrHaveIconsPastTheTableCompletes) {
    // Parts 3 and 4 answered in one block, each list holding items without a picture or a name.
    g_iGameState = STATE_WORLD_ENTRY;
    g_aiWorldEntryPart[0] = g_aiWorldEntryPart[1] = 3;
    g_aiWorldEntryPart[2] = 2;
    g_aiWorldEntryPart[3] = 0;
    g_iWorldEntryFrames = 40;
    Block b;
    ItemList(b, 265, {{0, Item(100, 2000 + ITEM_ICON_CELLS, 3, 1)}, {4, Item(101, 8, 3, 1)}, {5, Item(ITEM_ROWS, 8, 3, 1)}});
    ItemList(b, 266, {{0, Item(200, ITEM_ICON_CELLS, 1, 5)}, {1, Item(201, 65535, 6, 1)}, {2, Item(202, 9, 1, 1)},
                      {3, Item(65535, 9, 1, 1)}});
    b.Code(288).U32(12);
    // The whole block must be consumed: the unknown numbers and icons in both lists refuse
    // nothing.
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(std::vector<int>(g_aiWorldEntryPart, g_aiWorldEntryPart + 4), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(g_fLoadProgress, 99.0f);
    EXPECT_EQ(g_iWorldEntryFrames, 0);
    EXPECT_EQ(g_aEquipSlots[0].m_wIcon, 2000 + ITEM_ICON_CELLS);
    EXPECT_EQ(g_aInventory[0].m_wIcon, ITEM_ICON_CELLS);
    EXPECT_EQ(g_aInventory[1].m_wIcon, 65535);
    EXPECT_EQ(g_aEquipSlots[5].m_wItemId, ITEM_ROWS);
    EXPECT_EQ(g_aInventory[3].m_wItemId, 65535);
    EXPECT_EQ(lists.sorts, 1);
    EXPECT_EQ(lists.refreshed, std::vector<int>{8});
    EXPECT_EQ(g_iSummonValue, 12u);
}

TEST_F(ItemMessagesTest, EquipmentListCopiesEntriesAndEndsWorldEntryPartThree) {
    // Slot 2 is not named in the message, so it must survive unchanged.
    g_aEquipSlots[2] = Item(7, 8, 9, 10);
    Block b;
    ItemList(b, 265, {{0, Item(100, 2100, 3, 1, 4)}, {6, Item(2600, 12, 20, 0)}});
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_TRUE(Same(g_aEquipSlots[0], Item(100, 2100, 3, 1, 4)));
    // An equipment entry is copied whole, an empty one too.
    EXPECT_TRUE(Same(g_aEquipSlots[6], Item(2600, 12, 20, 0)));
    EXPECT_TRUE(Same(g_aEquipSlots[2], Item(7, 8, 9, 10)));  // not named: kept
    EXPECT_EQ(g_aiWorldEntryPart[2], 0);                      // in play the world entry is left alone

    struct Case {
        int state;
        WORD more;
        bool ends;
    };
    // Only a last piece (`more` 0) during the world entry ends part three. A middle piece, or any
    // piece in play, leaves the parts, progress and frame count as they were.
    for (const Case& c : {Case{STATE_WORLD_ENTRY, 0, true}, Case{STATE_WORLD_ENTRY, 1, false}, Case{STATE_PLAY, 0, false}}) {
        SCOPED_TRACE(c.state * 10 + c.more);
        g_iGameState = c.state;
        // Parts 2 and 3 start at 1 so that both the ending (3 and 2) and no change (1 and 1) can
        // be seen.
        g_aiWorldEntryPart[2] = g_aiWorldEntryPart[3] = 1;
        g_fLoadProgress = g_fLoadProgressTarget = 0.0f;
        g_iWorldEntryFrames = 7;
        Block piece;
        ItemList(piece, 265, {{3, Item(1, 1, 1, 1)}}, c.more);
        ASSERT_EQ(piece.Apply(), piece.size());
        EXPECT_EQ(g_aiWorldEntryPart[2], c.ends ? 3 : 1);
        EXPECT_EQ(g_aiWorldEntryPart[3], c.ends ? 2 : 1);
        EXPECT_EQ(g_fLoadProgress, c.ends ? 80.0f : 0.0f);
        EXPECT_EQ(g_fLoadProgressTarget, c.ends ? 95.0f : 0.0f);
        EXPECT_EQ(g_iWorldEntryFrames, c.ends ? 40 : 7);
        EXPECT_TRUE(lists.refreshed.empty());
    }
    g_aiWorldEntryPart[2] = g_aiWorldEntryPart[3] = 0;
}

TEST_F(ItemMessagesTest, InventoryEntryOfCountZeroOnlyEmptiesTheSlot) {
    g_aInventory[4] = Item(321, 45, 6, 9, 2);
    g_aInventory[5] = Item(11, 12, 13, 14);
    Block b;
    // The count-0 entry names slot 4 with other numbers. Entries go by their slot field, not by
    // their order in the message.
    ItemList(b, 266, {{4, Item(999, 999, 1, 0, 7)}, {0, Item(500, 2300, 12, 3, 1)}});
    ASSERT_EQ(b.Apply(), b.size());
    // Only the count became 0. The old item number, icon, kind and upgrade stay, and the message's
    // 999s are not taken.
    EXPECT_TRUE(Same(g_aInventory[4], Item(321, 45, 6, 0, 2)));
    EXPECT_TRUE(Same(g_aInventory[0], Item(500, 2300, 12, 3, 1)));
    EXPECT_TRUE(Same(g_aInventory[5], Item(11, 12, 13, 14)));
}

TEST_F(ItemMessagesTest, InventoryPiecesSortAndRefreshOnlyOnTheLast) {
    g_iGameState = STATE_WORLD_ENTRY;
    g_aiWorldEntryPart[3] = 2;
    g_fLoadProgress = 80.0f;
    g_fLoadProgressTarget = 95.0f;
    g_iWorldEntryFrames = 40;
    Block first;
    // `more` 1 marks a middle piece: its entry is stored, but there is no sort, no refresh and no
    // change to the world entry.
    ItemList(first, 266, {{0, Item(1, 1, 1, 1)}}, 1);
    ASSERT_EQ(first.Apply(), first.size());
    EXPECT_EQ(g_aInventory[0].m_wCount, 1);
    EXPECT_EQ(lists.sorts, 0);
    EXPECT_TRUE(lists.refreshed.empty());
    EXPECT_EQ(g_aiWorldEntryPart[3], 2);
    EXPECT_EQ(g_iWorldEntryFrames, 40);

    Block last;
    // The last piece sorts once and refreshes class 8. During the world entry it also ends part 3,
    // with progress 99, target 100 and zero frames.
    ItemList(last, 266, {{1, Item(2, 2, 2, 2)}}, 0);
    ASSERT_EQ(last.Apply(), last.size());
    EXPECT_EQ(lists.sorts, 1);
    EXPECT_EQ(lists.refreshed, std::vector<int>{8});
    EXPECT_EQ(g_aiWorldEntryPart[3], 3);
    EXPECT_EQ(g_fLoadProgress, 99.0f);
    EXPECT_EQ(g_fLoadProgressTarget, 100.0f);
    EXPECT_EQ(g_iWorldEntryFrames, 0);

    // In play the last piece sorts and refreshes but leaves the world entry alone.
    g_iGameState = STATE_PLAY;
    g_aiWorldEntryPart[3] = 1;
    // The same last piece is applied again in play, with part 3 set to 1 to show it is left alone.
    ASSERT_EQ(last.Apply(), last.size());
    EXPECT_EQ(lists.sorts, 2);
    EXPECT_EQ(g_aiWorldEntryPart[3], 1);
    g_aiWorldEntryPart[3] = 0;
}

TEST_F(ItemMessagesTest, ListsFollowedByAnotherMessageInTheBlock) {
    Block b;
    ItemList(b, 266, {{2, Item(3, 4, 5, 6)}});
    ItemList(b, 265, {{1, Item(7, 8, 9, 1)}});
    // Four distinct bytes show the 32-bit value is read in the same byte order the Block writes
    // it.
    b.Code(288).U32(0x01020304);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_aInventory[2].m_wItemId, 3);
    EXPECT_EQ(g_aEquipSlots[1].m_wItemId, 7);
    EXPECT_EQ(g_iSummonValue, 0x01020304u);
}

// ---------------------------------------------------------------------------------------------
// Summons.

TEST_F(ItemMessagesTest, OwnSummonIsCopiedWholeWithItsNameBounded) {
    SummonRow row = Summon("ABCDEFGHIJKLMNOP", 42, 4, 9);  // sixteen letters: no terminator
    row.m_abyUnused0[0] = 0x77;
    row.m_byUnused1 = 0x55;
    Block b;
    b.Code(267).Bytes(&row, sizeof row);
    ASSERT_EQ(b.Apply(), b.size());
    // 16 letters arrive without a terminator, and 15 remain, so the stored name is bounded with a
    // zero in its last byte.
    EXPECT_EQ(std::string(g_OwnSummon.m_szName), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(g_OwnSummon.m_wMonsterKind, 42);
    EXPECT_EQ(g_OwnSummon.m_wGauge, 30);
    EXPECT_EQ(g_OwnSummon.m_wGaugeMax, 90);
    EXPECT_EQ(g_OwnSummon.m_byIcon, 4);
    EXPECT_EQ(g_OwnSummon.m_byLevel, 3);
    EXPECT_EQ(g_OwnSummon.m_byColour, 9);
    EXPECT_EQ(g_OwnSummon.m_abySkill[0], 11);
    EXPECT_EQ(g_OwnSummon.m_abySkill[2], 13);
    EXPECT_EQ(g_OwnSummon.m_byUnused1, 0x55);
    EXPECT_EQ(g_acrSummonName[1], 0xFA9696u);
    EXPECT_EQ(g_acrSummonName[5], 0xC832C8u);
}

TEST_F(ItemMessagesTest, SummonRowsAreKeptAsTheyCameWhateverTheirKindIconAndColour) {
    // A monster kind past the monster table has no sprite set or portrait, an icon past the five
    // no picture, a colour past the ten the first colour: none of them costs the message or the
    // rest of the block.
    const struct {
        const char* what;
        SummonRow row;
    } cases[] = {
        {"last of every table", Summon("a", 499, 4, 9)},
        {"monster kind 500", Summon("a", 500, 0, 0)},
        {"monster kind 65535", Summon("a", 65535, 0, 0)},
        {"summon icon 5", Summon("a", 1, 5, 0)},
        {"summon icon 255", Summon("a", 1, 255, 9)},
        {"name colour 10", Summon("a", 1, 0, 10)},
        {"name colour 255", Summon("a", 1, 0, 255)},
        {"all at once", Summon("a", 60000, 200, 200)},
        {"an empty row's stale values", Summon("a", 60000, 200, 200, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        g_iSummonValue = 0;
        Block b;
        // Each odd row is sent three ways in one block: as the own summon (267), in slot 1 of a
        // summon list next to a plain row in slot 0, and then followed by a summon value (288).
        b.Code(267).Bytes(&c.row, sizeof c.row);
        SummonList(b, {{0, Summon("good", 3, 1, 1)}, {1, c.row}});
        b.Code(288).U32(79);
        ASSERT_EQ(b.Apply(), b.size());
        // A byte-equal comparison: out-of-range kind, icon and colour are stored as they came, not
        // clamped or replaced.
        EXPECT_EQ(memcmp(&g_OwnSummon, &c.row, sizeof c.row), 0);
        EXPECT_EQ(g_aSummonSlots[0].m_bPresent, 1);
        EXPECT_EQ(memcmp(&g_aSummonSlots[1], &c.row, sizeof c.row), 0);
        EXPECT_EQ(g_iSummonValue, 79u);
    }
}

TEST_F(ItemMessagesTest, SummonListBounds) {
    std::vector<std::pair<WORD, SummonRow>> five;
    // Row i goes to slot 4 - i, so slot r ends with kind 4 - r and name "s(4 - r)". This shows
    // rows are placed by their slot field.
    for (WORD i = 0; i < 5; ++i) five.push_back({(WORD)(4 - i), Summon("s" + std::to_string(i), i, i, i)});
    Block b;
    SummonList(b, five);
    ASSERT_EQ(b.Apply(), b.size());
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(g_aSummonSlots[row].m_wMonsterKind, 4 - row);
        EXPECT_EQ(std::string(g_aSummonSlots[row].m_szName), "s" + std::to_string(4 - row));
    }
    struct Case {
        const char* what;
        std::vector<std::pair<WORD, SummonRow>> rows;
        int count;
        size_t cut;
    };
    std::vector<std::pair<WORD, SummonRow>> six = five;
    // The sixth row reuses slot 0, so the row count alone refuses it.
    six.push_back({0, Summon("x", 1, 1, 1)});
    const Case refused[] = {
        {"six rows", six, -1, 0},
        {"row 5", {{5, Summon("x", 1, 1, 1)}}, -1, 0},
        {"cut row", {{0, Summon("x", 1, 1, 1)}}, -1, 1},
        {"count beyond the rows", {{0, Summon("x", 1, 1, 1)}}, 2, 0},
        {"count near its limit with nothing behind", {}, 0xFFFF, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Block r;
        SummonList(r, c.rows, c.count).Cut(c.cut);
        EXPECT_LT(r.Apply(), r.size());
        // Slot 0 still holds "s4" from the first list, so no refused case wrote a row.
        EXPECT_EQ(std::string(g_aSummonSlots[0].m_szName), "s4");
    }
}

// ---------------------------------------------------------------------------------------------
// Ground items.

TEST_F(ItemMessagesTest, GroundItemIsPlacedFromTheMessage) {
    CTerrain terrain(nullptr);
    // A flat floor at height 12 over 0..400 covers both items' positions.
    floorfixture::BuildFloors(terrain, {floorfixture::FlatRect(0, 0, 400, 400, 12.0f)});
    g_pTerrain = &terrain;
    Block b;
    Appear(b, 280, 9999, 1, 1234, 567, 2000 + 17);
    Appear(b, 280, 77, 2, 1000, 1000, 1220);
    ASSERT_EQ(b.Apply(), b.size());
    // Cleared before `terrain` leaves scope, so no global points at it afterwards.
    g_pTerrain = nullptr;

    // The first item placed takes slot 1.
    const WORD slot = FindGroundItemById(9999);
    ASSERT_EQ(slot, 1);
    const GroundItem& tossed = g_pGroundItems[slot];
    EXPECT_EQ(tossed.m_bUsed, 1);
    EXPECT_EQ(tossed.m_wServerId, 9999);
    EXPECT_FLOAT_EQ(tossed.m_fX, 123.4f);
    EXPECT_FLOAT_EQ(tossed.m_fY, 56.7f);
    EXPECT_NEAR(tossed.m_fRestZ, 12.0f, 1e-3f);
    EXPECT_EQ(tossed.m_bFalling, 1);
    // A tossed item starts 3.5 above its rest height and falls at 0.5.
    EXPECT_FLOAT_EQ(tossed.m_fFallSpeed, 0.5f);
    EXPECT_FLOAT_EQ(tossed.m_vPos[2], tossed.m_fRestZ + 3.5f);
    EXPECT_EQ(tossed.m_abyItemData[0], 0x40);
    EXPECT_EQ(tossed.m_abyItemData[2] | (tossed.m_abyItemData[3] << 8), 2017);
    EXPECT_EQ(tossed.m_abyItemData[19], 0x40 + 19);
    EXPECT_EQ(tossed.m_Quad[0].color, 0xFFFFFFFFu);

    // A toss flag other than 1 rests at once.
    const GroundItem& resting = g_pGroundItems[FindGroundItemById(77)];
    EXPECT_EQ(resting.m_bFalling, 0);
    EXPECT_EQ(resting.m_fFallSpeed, 0.0f);
    EXPECT_FLOAT_EQ(resting.m_vPos[2], resting.m_fRestZ);

    EXPECT_EQ(QuadCell(tossed.m_Quad), 17);
    EXPECT_EQ(QuadCell(resting.m_Quad), 1220);
}

TEST_F(ItemMessagesTest, GroundItemPlacedAgainKeepsItsSlot) {
    Block b;
    Appear(b, 280, 5, 0, 10, 10, 1);
    Appear(b, 280, 6, 0, 20, 20, 1);
    // Placing id 5 again updates slot 1: x becomes 30 tenths (3.0) and it falls. Id 6 keeps slot
    // 2, and slot 3 stays unused.
    Appear(b, 280, 5, 1, 30, 40, 2);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(FindGroundItemById(5), 1);
    EXPECT_EQ(FindGroundItemById(6), 2);
    EXPECT_FLOAT_EQ(g_pGroundItems[1].m_fX, 3.0f);
    EXPECT_EQ(g_pGroundItems[1].m_bFalling, 1);
    EXPECT_EQ(g_pGroundItems[3].m_bUsed, 0);
    // Without a terrain the item rests at 0.
    EXPECT_EQ(g_pGroundItems[2].m_fRestZ, 0.0f);
}

TEST_F(ItemMessagesTest, GroundItemBoundsAndIconCells) {
    struct Case {
        const char* what;
        DWORD code;
        WORD id;
        WORD icon;
        size_t cut;
        bool accepted;
        int iconCalls;  // -1: none
        bool summon;
    };
    // `iconCalls` is the cell of the one expected lookup. Summon icon 0x1204 comes out as cell 4,
    // the byte at offset 2 alone. An id past its map or a cut message places nothing and looks up
    // nothing; an icon past its table places the item but looks up nothing.
    const Case cases[] = {
        {"first list, last id", 280, GROUND_ITEM_IDS - 1, 5, 0, true, 5, false},
        {"first list, id beyond the map", 280, GROUND_ITEM_IDS, 5, 0, false, -1, false},
        {"second list, last id", 285, GROUND_ITEM2_IDS - 1, 0x1204, 0, true, 4, true},
        {"second list, id beyond the map", 285, GROUND_ITEM2_IDS, 1, 0, false, -1, true},
        {"message cut short", 280, 3, 5, 1, false, -1, false},
        {"item icon cell beyond the table", 280, 3, ITEM_ICON_CELLS, 0, true, -1, false},
        {"item icon on the second sheet beyond the table", 280, 3, 2000 + ITEM_ICON_CELLS, 0, true, -1, false},
        {"summon icon beyond the table", 285, 3, SUMMON_ICON_CELLS, 0, true, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memset(g_pGroundItems, 0, MAX_GROUND_ITEMS * sizeof(GroundItem));
        memset(g_pGroundItems2, 0, MAX_GROUND_ITEMS2 * sizeof(GroundItem));
        items.icons.clear();
        Block b;
        Appear(b, c.code, c.id, 0, 10, 10, c.icon).Cut(c.cut);
        const DWORD consumed = b.Apply();
        EXPECT_EQ(consumed == b.size(), c.accepted);
        const GroundItem* list = c.summon ? g_pGroundItems2 : g_pGroundItems;
        // When accepted, the item lands in slot 1 of its own list.
        EXPECT_EQ(list[1].m_bUsed, c.accepted ? 1 : 0);
        if (c.iconCalls < 0) {
            EXPECT_TRUE(items.icons.empty());
            EXPECT_EQ(QuadCell(list[1].m_Quad), -1);
        } else {
            ASSERT_EQ(items.icons.size(), 1u);
            EXPECT_EQ(items.icons[0].summon, c.summon);
            EXPECT_EQ(items.icons[0].cell, c.iconCalls);
            if (c.summon) {
                // Summon coordinates are written by the source into the item's own quad, which it
                // receives by pointer.
                EXPECT_EQ(items.icons[0].quad, list[1].m_Quad);
            } else {
                EXPECT_EQ(QuadCell(list[1].m_Quad), c.iconCalls);
            }
        }
    }
    // A cell inside the table whose picture the interface lacks leaves the coordinates unset.
    items.missingFrom = 100;
    Block b;
    Appear(b, 280, 9, 0, 10, 10, 150);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(QuadCell(g_pGroundItems[FindGroundItemById(9)].m_Quad), -1);
}

TEST_F(ItemMessagesTest, FullSecondListDropsTheItemSilently) {
    Block b;
    // Ten items go to the second list, which holds nine. The tenth is dropped without refusing the
    // message, as the 288 behind it shows.
    for (WORD id = 1; id <= 10; ++id) Appear(b, 285, id, 0, 10, 10, 1);
    b.Code(288).U32(9);
    ASSERT_EQ(b.Apply(), b.size());
    // Id n lands in slot n, so slots 1 to 9 fill in order.
    for (WORD id = 1; id <= 9; ++id) EXPECT_EQ(FindGroundItem2ById(id), id);
    EXPECT_EQ(FindGroundItem2ById(10), NO_GROUND_ITEM);
    EXPECT_EQ(items.icons.size(), 9u);
    EXPECT_EQ(g_iSummonValue, 9u);  // the walk went on
}

TEST_F(ItemMessagesTest, LeaveRemovesEveryRecordOfTheId) {
    Block b;
    Appear(b, 280, 5, 0, 10, 10, 1);
    Appear(b, 280, 8, 0, 10, 10, 1);
    Appear(b, 285, 5, 0, 10, 10, 1);
    ASSERT_EQ(b.Apply(), b.size());
    // Two records carrying id 5 and a stale map entry pointing at neither (slot 2 holds id 8).
    g_pGroundItems[7] = g_pGroundItems[1];
    // The map entry for id 5 now points at slot 2, which holds id 8.
    g_pGroundItemSlotById[5] = 2;
    Block leave;
    // Ids 0 and 1234 match nothing and refuse nothing. Id 5 clears both of its records and its map
    // entry, while id 8 in slot 2 stays.
    Leave(leave, 281, {0, 5, 1234});
    ASSERT_EQ(leave.Apply(), leave.size());
    EXPECT_EQ(g_pGroundItems[1].m_bUsed, 0);
    EXPECT_EQ(g_pGroundItems[7].m_bUsed, 0);
    EXPECT_EQ(g_pGroundItemSlotById[5], 0);
    EXPECT_EQ(FindGroundItemById(8), 2);
    EXPECT_EQ(FindGroundItem2ById(5), 1);  // the other list is not touched

    Block leave2;
    // 286 works on the second list only. Its unknown ids, 65535 among them, pass without refusing
    // the message.
    Leave(leave2, 286, {5, 99, 100, 65535});
    ASSERT_EQ(leave2.Apply(), leave2.size());
    EXPECT_EQ(g_pGroundItems2[1].m_bUsed, 0);
    EXPECT_EQ(FindGroundItemById(8), 2);
}

TEST_F(ItemMessagesTest, LeaveCountsBeyondTheBlockAreRefused) {
    Block b;
    Appear(b, 280, 5, 0, 10, 10, 1);
    ASSERT_EQ(b.Apply(), b.size());
    // Each count is larger than the one id present. The largest counts give sizes past 32 bits
    // when doubled, and all are refused with the item kept.
    for (long long count : {2LL, 0x7FFFFFFFLL, 0xFFFFFFFFLL}) {
        SCOPED_TRACE(count);
        Block leave;
        Leave(leave, 281, {5}, count);
        EXPECT_LT(leave.Apply(), leave.size());
        EXPECT_EQ(FindGroundItemById(5), 1);
    }
    Block cut;
    // The count field is only two bytes long, so the header itself is cut.
    cut.Code(281).U16(0);
    EXPECT_LT(cut.Apply(), cut.size());
}

// ---------------------------------------------------------------------------------------------
// Description texts and the summon value.

TEST_F(ItemMessagesTest, ItemTextJoinsServerTextSeparatorAndDescription) {
    strcpy(g_aszItemDesc[120], "A blade.");
    Block b;
    // Nine characters of server text, then the separator, then the 8-character table description.
    Text(b, 282, 120, "+5 attack");
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(std::string(g_szItemDescText), std::string("+5 attack") + kSeparator + "A blade.");
    // The length counts the server text and the description but not the separator: 9 + 8 = 17.
    EXPECT_EQ(g_iItemDescLength, 9 + 8);
    EXPECT_EQ(g_iItemDescId, 120);
    // Kinds seen here: 0 when the number is in no inventory slot, and 1 to 3 from the slot's kind
    // (see the next test). Summon texts always get 4.
    EXPECT_EQ(g_iItemDescKind, 0);  // not in the inventory: no header picture
    EXPECT_EQ(g_iItemDescLines, 0);  // no text renderer here
    EXPECT_EQ(items.descriptions, std::vector<int>{0});
    g_aszItemDesc[120][0] = '\0';

    strcpy(g_aszSummonDesc[499], "A wolf.");
    Block s;
    // An empty server text leaves the separator first; the length is the description's 7
    // characters alone.
    Text(s, 287, 499, "");
    ASSERT_EQ(s.Apply(), s.size());
    EXPECT_EQ(std::string(g_szItemDescText), std::string(kSeparator) + "A wolf.");
    EXPECT_EQ(g_iItemDescKind, 4);
    EXPECT_EQ(g_iItemDescLength, 7);
    g_aszSummonDesc[499][0] = '\0';

    // Numbers beyond the description tables show the server's text alone.
    for (DWORD code : {282u, 287u}) {
        SCOPED_TRACE(code);
        Block beyond;
        // The first number past each table has no description, so only the server's text and the
        // separator remain, with length 1.
        Text(beyond, code, code == 282 ? ITEM_ROWS : SUMMON_ROWS, "t");
        ASSERT_EQ(beyond.Apply(), beyond.size());
        EXPECT_EQ(std::string(g_szItemDescText), std::string("t") + kSeparator);
        EXPECT_EQ(g_iItemDescLength, 1);
        EXPECT_EQ(g_iItemDescId, code == 282 ? ITEM_ROWS : SUMMON_ROWS);
    }
}

TEST_F(ItemMessagesTest, ItemTextKindComesFromTheLastInventorySlotOfTheNumber) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, BYTE>> slots;  // slot, kind, holding the number 300
        int kind;
    };
    const Case cases[] = {
        {"kinds 1 to 4", {{3, 4}}, 1},
        {"kind 1", {{3, 1}}, 1},
        {"kinds 5 to 14", {{3, 5}}, 2},
        {"kind 14", {{3, 14}}, 2},
        {"kind 0", {{3, 0}}, 3},
        {"kind 15", {{3, 15}}, 3},
        {"the last slot decides", {{2, 15}, {29, 2}, {10, 7}}, 1},
        {"not in the inventory", {}, 0},
    };
    // Kind 1 to 4 gives 1, kind 5 to 14 gives 2, and 0 or 15 gives 3. Slots holding another number
    // are ignored; the count is not checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        memset(g_aInventory, 0, sizeof g_aInventory);
        for (const auto& s : c.slots) g_aInventory[s.first] = Item(300, 1, s.second, 0);  // count not looked at
        Block b;
        Text(b, 282, 300, "x");
        ASSERT_EQ(b.Apply(), b.size());
        EXPECT_EQ(g_iItemDescKind, c.kind);
    }
    // Number 0 matches no slot, though empty slots carry item number 0.
    memset(g_aInventory, 0, sizeof g_aInventory);
    // Slot 0 has a kind but item number 0. Text number 0 still gives kind 0, so number 0 is never
    // matched.
    g_aInventory[0].m_byKind = 3;
    Block zero;
    Text(zero, 282, 0, "x");
    ASSERT_EQ(zero.Apply(), zero.size());
    EXPECT_EQ(g_iItemDescKind, 0);
}

TEST_F(ItemMessagesTest, DescriptionTextIsCutToItsBuffer) {
    // A table description without a terminator, filling its whole row.
    memset(g_aszItemDesc[7], 'd', ITEM_DESC_BYTES);
    Block b;
    Text(b, 282, 7, std::string(100, 's'));
    ASSERT_EQ(b.Apply(), b.size());
    const size_t separator = strlen(kSeparator);
    // 100 server characters, the separator and the unterminated description are cut together to
    // the buffer size minus its terminator.
    EXPECT_EQ(strlen(g_szItemDescText), (size_t)ITEM_DESC_TEXT_BYTES - 1);
    EXPECT_EQ(g_iItemDescLength, (int)(ITEM_DESC_TEXT_BYTES - 1 - separator));
    EXPECT_EQ(g_szItemDescText[ITEM_DESC_TEXT_BYTES - 2], 'd');

    // The longest server text fills the buffer alone.
    Block full;
    Text(full, 282, 7, std::string(ITEM_DESC_TEXT_BYTES, 's'));
    ASSERT_EQ(full.Apply(), full.size());
    EXPECT_EQ(std::string(g_szItemDescText), std::string(ITEM_DESC_TEXT_BYTES - 1, 's'));
    EXPECT_EQ(g_iItemDescLength, ITEM_DESC_TEXT_BYTES - 1);
    memset(g_aszItemDesc[7], 0, ITEM_DESC_BYTES);

    // A zero inside the server's text ends it there.
    Block zero;
    // All 5 bytes are consumed, but the text stops at the zero, so only "ab" (length 2) is used.
    Text(zero, 282, 7, std::string("ab\0cd", 5));
    ASSERT_EQ(zero.Apply(), zero.size());
    EXPECT_EQ(std::string(g_szItemDescText), std::string("ab") + kSeparator);
    EXPECT_EQ(g_iItemDescLength, 2);
}

TEST_F(ItemMessagesTest, TheDescriptionWindowScrollsOnlyPastSixLines) {
    // The interface's own listener, on the window state it keeps.
    InstallInterfaceListeners();
    ItemListener* listener = GetItemListener();
    ASSERT_NE(listener, nullptr);
    WindowState& w = g_aWindowState[CnltItemDesc];
    w.m_iThumbRange = 80;
    const struct {
        int lines;
        int maxFirstRow;
        float rowsPerPixel;
    } cases[] = {{0, 0, 0.0f}, {6, 0, 0.0f}, {7, 1, 1.0f / 80.0f}, {30, 24, 24.0f / 80.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        w.m_bThumbDrag = 1;
        w.m_iFirstRow = 3;
        w.m_iThumbPos = 40;
        // Each call drops any thumb drag, returns to the top and opens the window. The maximum
        // first row is the line count minus 6, never below 0, and rows per pixel is that maximum
        // over the thumb range: 30 lines give 24 and 24/80.
        listener->ItemDescriptionArrived(c.lines);
        EXPECT_EQ(w.m_bThumbDrag, 0);
        EXPECT_EQ(w.m_iFirstRow, 0);
        EXPECT_EQ(w.m_iThumbPos, 0);
        EXPECT_EQ(w.m_iMaxFirstRow, c.maxFirstRow);
        EXPECT_FLOAT_EQ(w.m_fRowsPerPixel, c.rowsPerPixel);
        EXPECT_EQ(w.m_bOpen, 1);
    }
    CloseWindow(CnltItemDesc);
}

TEST_F(ItemMessagesTest, DescriptionTextsRefused) {
    struct Case {
        const char* what;
        DWORD code;
        int state;
        std::string text;
        int length;
        size_t cut;
    };
    const Case cases[] = {
        {"item text in the world entry", 282, STATE_WORLD_ENTRY, "x", -1, 0},
        {"summon text before play", 287, 50, "x", -1, 0},
        {"text longer than the buffer", 282, STATE_PLAY, std::string(ITEM_DESC_TEXT_BYTES + 1, 'x'), -1, 0},
        {"text cut short", 287, STATE_PLAY, "abc", -1, 1},
        {"length beyond the block", 282, STATE_PLAY, "abc", 200, 0},
        {"header cut short", 282, STATE_PLAY, "", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_iGameState = c.state;
        // "before" has to survive every refused case, and the listener must not be called.
        strcpy(g_szItemDescText, "before");
        items.descriptions.clear();
        Block b;
        Text(b, c.code, 1, c.text, c.length).Cut(c.cut);
        // The rules refused here are: item texts outside play, summon texts before it, a server
        // text longer than the buffer, and a text or header cut short or announced beyond the
        // block.
        EXPECT_LT(b.Apply(), b.size());
        EXPECT_EQ(std::string(g_szItemDescText), "before");
        EXPECT_TRUE(items.descriptions.empty());
    }
}

TEST_F(ItemMessagesTest, SummonValueNeedsItsFourBytes) {
    Block b;
    // The largest 32-bit value is stored unchanged.
    b.Code(288).U32(0xFFFFFFFF);
    ASSERT_EQ(b.Apply(), b.size());
    EXPECT_EQ(g_iSummonValue, 0xFFFFFFFFu);
    Block cut;
    // Only three bytes follow the code. The message is refused and the earlier value stays.
    cut.Code(288).U16(1).U8(0);
    EXPECT_LT(cut.Apply(), cut.size());
    EXPECT_EQ(g_iSummonValue, 0xFFFFFFFFu);
}

}  // namespace
