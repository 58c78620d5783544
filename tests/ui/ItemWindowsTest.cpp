// The inventory and equipment windows on the recording device: the sort into pages, the icon
// sheets and cells, counts and names as painted, the description and amount windows, the
// clicks that scroll, change pages, start drags and send the use and move requests, and the
// dragged icons the scene draws under the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "shell/Scene.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"
#include "tests/net/GameMessageFixture.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tests/support/SilentSounds.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/GameMouse.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/Listeners.h"
#include "ui/PreGame.h"
#include "ui/ShopWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "ui/WindowPictures.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"

namespace {


// The own character sits in actor slot 7 with server id 321. Every use and move request the tests
// read back carries 321 as the word at byte 8.
const WORD kMySlot = 7;
const WORD kMyId = 321;
// Texture slots of the sheets the windows bind.
const int kInterfaceSlot = 10, kImeSlot = 11, kItemSlot = 12, kItem2Slot = 13, kMouseSlot = 14;
// Where the tests put the windows.
const int kItemX = 300, kItemY = 200;
const int kEqX = 40, kEqY = 400;
const int kDescX = 500, kDescY = 300;
const int kAskX = 320, kAskY = 210;
// The item numbers whose names the tests write.
const int kNamedItems[] = {40, 300, 5100, 7600, 9999};

// One picture or text the recording shows: a picture named by its height, "icon" for a quad of
// an item sheet, "header" for the re-cut description header, or "text:" and the text.
using screenquads::Drawn;
using screenquads::Find;
using screenquads::Named;
using screenquads::Texts;

// Pairs a short name with the address of a global window picture pointer. SetUp can then create
// each picture and give it its own height, and TearDown can delete it and null it through the same
// address.
struct NamedImage {
    const char* name;
    CImage** slot;
};
// The order here sets each picture's height in SetUp: entry k is 100 + k pixels tall. So "item" is
// 100, "eq" 101, and so on to "header" at 110. Quads turns a recorded quad's rounded height back
// into this name.
const NamedImage kImages[] = {
    {"item", &g_pImageWndItem},           {"eq", &g_pImageWndEQ},
    {"desc", &g_pImageWndItemDesc},       {"ask", &g_pImageWndAskDragAmount},
    {"page", &g_pImageWndPartSlotHighlight}, {"thumb", &g_pImageWndPartScrollThumb},
    {"up", &g_pImageWndPartScrollUp},     {"down", &g_pImageWndPartScrollDown},
    {"ok", &g_pImageOkButton},            {"caret", &g_pImageCaret},
    {"header", &g_pImageWndPartTitleBar},
};

// A request in the send queue: its code and bytes; code 0 when nothing was sent.
struct Sent {
    // Queued leaves code at 0 unless at least 8 bytes are queued. Otherwise it joins the
    // little-endian words at bytes 4 and 6, low word first.
    DWORD code = 0;
    std::vector<BYTE> bytes;
    // Reads a little-endian word: the byte at offset is the low half and the next byte the high
    // half. For example, bytes 0x41 0x01 give 0x0141, which is 321, the own id.
    WORD U16(int offset) const { return (WORD)(bytes[offset] | bytes[offset + 1] << 8); }
};

// Builds on the recording device fixture, so every quad and text a painter draws can be read back.
// SetUp prepares catalogues, textures, pictures, actors, the send queue and a silent sound device.
// TearDown releases them and restores the globals it replaced.
class ItemWindowsTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        // Index = message number minus 1, so message 144 is lines[143]. The four texts put in are
        // the ones the tests look for painted or in the chat: the price and amount questions and
        // the two no-room messages.
        std::vector<std::string> lines = samplecatalogue::Lines(900);
        lines[144 - 1] = "Price?";
        lines[317 - 1] = "Amount? (1-%d)";
        lines[373 - 1] = "No room for the summon";
        lines[802 - 1] = "No room in the inventory";
        // The same lines go into both catalogue files. The current directory is then pointed at
        // the work directory before LoadCatalogues runs, and the test requires it to return 1.
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);

        // Each texture number global is bound to a slot, counting up from kInterfaceSlot in the
        // order of this list. The constants at the top name slots 10 to 14 in that same order.
        m_tools = std::make_unique<screenquads::PaintTools>(
            device(), std::vector<int*>{&g_iInterfaceTex, &g_iSystemImeTex, &g_iItemTex, &g_iItem2Tex, &g_iMouseTex},
            kInterfaceSlot);
        ASSERT_TRUE(m_tools->Ready());
        // Records the device's texture id for each slot. Quads and ExpectOneIcon compare a quad's
        // texture with these ids to tell item sheet quads and the bound atlas apart.
        for (int slot : {kInterfaceSlot, kImeSlot, kItemSlot, kItem2Slot, kMouseSlot})
            m_textureId[slot] = m_tools->TextureIdOfSlot(slot);
        // k numbers the pictures in kImages order. It gives each a distinct height, 100 + k, while
        // the 256 by 256 sheet size and 40 pixel width stay the same for all.
        int k = 0;
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            const float h = 100.0f + (float)k;
            (*image.slot)->Init(256.0f, 256.0f, 40.0f, h, 0.0f, 0.0f);
            // The key is the height as a long, 100 to 110. Quads looks it up with lround of the
            // recorded height, so small float error in a drawn quad still finds the name.
            m_imageByHeight[(long)h] = image.name;
            ++k;
        }
        // One picture per icon cell is created before InitItemIconSprites cuts them. The icon test
        // checks the cut: 30 by 26 cells on a 1024 sheet, 33 to a row, 31 pixels apart across and
        // 27 down.
        for (CImage*& icon : g_apItemIconImage) icon = new CImage(device());
        InitItemIconSprites();
        // The edit boxes are fresh for each test and deleted in TearDown. The chat box is made
        // active, so the amount box starts without the focus, and the focus test can show that a
        // press gives it the focus.
        for (CEditBox*& box : g_apEditBox) box = new CEditBox();
        g_iActiveEditBox = EDITBOX_CHAT;

        // calloc zeroes all MAX_ACTORS actors, so only slot 7 is in use: the own player, with id
        // 321 on the actor and in g_wMyServerId. free in TearDown matches this allocation.
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = kMySlot;
        Actor& own = g_pActors[kMySlot];
        own.m_bUsed = own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_wServerId = kMyId;
        g_wMyServerId = kMyId;
        g_iGameState = STATE_PLAY;

        // The send queue and request buffer are swapped for the fixture's zeroed vectors before
        // InitSendQueue runs. Queued reads m_queue up to g_iSendQueueLen, and TearDown puts the
        // saved pointers back.
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0);
        m_savedQueue = g_pSendQueue;
        m_savedRequest = g_pRequestBuf;
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        InitSendQueue();

        // The sound flags are saved for TearDown. The silent device gets sound slot 0, which is
        // the buffer Clicked asks whether a press played a sound. The set-up fails at once if no
        // device is made.
        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        const int soundSlots[] = {0};
        m_pSound = silentsounds::Make(soundSlots, 1, 11025 * 10);
        ASSERT_NE(m_pSound, nullptr);

        // Inventory, equipment, own and carried summons, description and drag and move state are
        // all zeroed. Each test starts from an empty bag on page 0. Money is 4321, the figure the
        // grid test finds painted.
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
        memset(g_szItemDescText, 0, sizeof g_szItemDescText);
        g_iItemDescLines = g_iItemDescKind = g_iItemDescLength = g_iItemDescId = 0;
        g_iInvTab = 0;
        g_iPersonalShopState = 0;
        g_bDragIcon = 0;
        g_iDragSrcWindow = g_iDragSrcSlot = 0;
        g_iMoveSrcWindow = g_iMoveSrcSlot = g_iMoveDstWindow = g_iMoveDstSlot = g_iMoveCount = 0;
        g_iMoney = 4321;
        ClearChatRing();
        // ResetWindowStates runs first, because it would undo the placements that follow. Only the
        // four windows' coordinates are set here. Tests open windows themselves where a click
        // depends on it.
        ResetWindowStates();
        Place(CnltItem, kItemX, kItemY);
        Place(CnltEQ, kEqX, kEqY);
        Place(CnltItemDesc, kDescX, kDescY);
        Place(CnltAskDragAmount, kAskX, kAskY);
        // Sets up the Item window scroll: a 63 pixel thumb track over first rows 0 to 2, so 2/63
        // rows per pixel. The arrow test traces it: first row 1 puts the thumb at 1 / (2/63) =
        // 31.5, stored as 31; row 2 puts it at 63.
        WindowState& item = g_aWindowState[CnltItem];
        item.m_iFirstRow = item.m_iThumbPos = 0;
        item.m_iThumbRange = 63;
        item.m_iMaxFirstRow = 2;
        item.m_fRowsPerPixel = 2.0f / 63.0f;
        // The image vertex format is set before the recording is cleared. Nothing drawn during
        // set-up shows up in a test's Quads.
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }

    // Undoes SetUp roughly in reverse. It releases the sound buffer and silent device before
    // restoring the sound flags, and frees actors, edit boxes and pictures. The catalogues are
    // freed before the base fixture tears the device down.
    void TearDown() override {
        ResetWindowStates();
        ClearChatRing();
        // The buffer is released, nulled and marked unloaded together, so the next test's sound
        // set-up starts with no buffer in slot 0.
        if (g_apSoundBuffer[0] != nullptr) g_apSoundBuffer[0]->Release();
        g_apSoundBuffer[0] = nullptr;
        g_abSoundLoaded[0] = 0;
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        // Clears only the item names listed in kNamedItems. A test that writes a name under
        // another number would leave it for the next test.
        for (int id : kNamedItems) memset(g_aszItemName[id], 0, ITEM_NAME_BYTES);
        g_pSendQueue = m_savedQueue;
        g_pRequestBuf = m_savedRequest;
        g_iSendQueueLen = 0;
        // The own server id goes back to 0xFFFF rather than 0, undoing the 321 SetUp gave it.
        g_wMyServerId = 0xFFFF;
        g_iGameState = 0;
        free(g_pActors);
        g_pActors = nullptr;
        g_wMyActor = NO_ACTOR;
        for (CEditBox*& box : g_apEditBox) {
            delete box;
            box = nullptr;
        }
        for (CImage*& icon : g_apItemIconImage) {
            delete icon;
            icon = nullptr;
        }
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        g_bDragIcon = 0;
        g_iLButtonHeldFrames = 0;
        g_iInvTab = 0;
        g_iPersonalShopState = 0;
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aEquipSlots, 0, sizeof g_aEquipSlots);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        memset(&g_OwnSummon, 0, sizeof g_OwnSummon);
        m_tools.reset();
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    // Sets only the window's coordinates. Whether the window is open and its scroll state are left
    // as they are.
    static void Place(int id, int x, int y) {
        g_aWindowState[id].m_iX = x;
        g_aWindowState[id].m_iY = y;
    }

    // Fills an inventory slot with id, icon, kind, upgrade and count, in InvSlot order. A count of
    // 0 makes the sort treat the slot as empty whatever its other fields.
    static void Item(int slot, WORD id, WORD icon, BYTE kind, WORD count, BYTE upgrade = 0) {
        g_aInventory[slot] = InvSlot{id, icon, kind, upgrade, count};
    }

    // Clears the whole row first, so fields the test does not set are zero. The name is cut to the
    // field by snprintf, and the row is marked present.
    static void Summon(SummonRow& row, const char* name, BYTE icon, BYTE colour) {
        memset(&row, 0, sizeof row);
        snprintf(row.m_szName, sizeof row.m_szName, "%s", name);
        row.m_bPresent = 1;
        row.m_byIcon = icon;
        row.m_byColour = colour;
    }

    // Only moves the mouse. The tests then call a ClickWnd function with 0 for a press and 1 for a
    // double click, as the drag and use tests show.
    static void Click(int x, int y) {
        g_iMouseX = x;
        g_iMouseY = y;
    }

    // The item icon cell whose texture coordinates the quad's top-left corner carries; -1.
    static int CellOf(const Drawn& d) {
        // Compares against vertex 1 of each cell, the corner whose u and v the recording gives as
        // a quad's own. The first matching cell is returned.
        for (int i = 0; i < ITEM_ICON_IMAGES; ++i) {
            const ImageVertex& corner = g_apItemIconImage[i]->m_aVertex[1];
            if (corner.u == d.u && corner.v == d.v) return i;
        }
        return -1;
    }

    // Names every recorded quad. Item sheet textures are checked first, so an icon is "icon"
    // whatever its size. Next comes the 80 by 16 header, then a picture height from SetUp, and
    // anything else is "quad".
    std::vector<Drawn> Quads() {
        return screenquads::Recorded([this](float width, float height, UINT texture) -> std::string {
            if (texture == m_textureId[kItemSlot] || texture == m_textureId[kItem2Slot]) return "icon";
            // The description header is re-cut to its kind before it is drawn.
            if (width == 80.0f && height == 16.0f) return "header";
            const auto image = m_imageByHeight.find(std::lround(height));
            return image != m_imageByHeight.end() ? image->second : "quad";
        });
    }

    // Copies only the bytes queued so far. A test that expects nothing sent can check that
    // g_iSendQueueLen is 0, or that the code is 0.
    Sent Queued() const {
        Sent s;
        s.bytes.assign(m_queue.begin(), m_queue.begin() + g_iSendQueueLen);
        // Bytes 4 to 7 hold the code, low word first. For example, 70 00 00 00 gives 112, the code
        // ExpectMove requires.
        if (s.bytes.size() >= 8) s.code = (DWORD)(s.U16(4) | s.U16(6) << 16);
        return s;
    }
    // A move request is 20 bytes. Its words are: own id at 8, source window at 10, source slot at
    // 12, destination window at 14, destination slot at 16 and amount at 18. An ASSERT failing
    // here returns from this helper only.
    void ExpectMove(const Sent& s, WORD from, WORD fromSlot, WORD to, WORD toSlot, WORD amount) {
        ASSERT_EQ(s.code, 112u);
        ASSERT_EQ(s.bytes.size(), 20u);
        EXPECT_EQ(s.U16(8), kMyId);
        EXPECT_EQ(s.U16(10), from);
        EXPECT_EQ(s.U16(12), fromSlot);
        EXPECT_EQ(s.U16(14), to);
        EXPECT_EQ(s.U16(16), toSlot);
        EXPECT_EQ(s.U16(18), amount);
    }

    // No icon for sheet 0; else exactly one, of that sheet and cell, at (x, y).
    void ExpectOneIcon(const std::vector<Drawn>& icons, int sheet, int cell, float x, float y) {
        // Sheet 0 in a case table means nothing may be drawn. It stands for icon numbers with no
        // cell and for empty sources.
        if (sheet == 0) {
            EXPECT_TRUE(icons.empty());
            return;
        }
        ASSERT_EQ(icons.size(), 1u);
        // The icon's texture must be that sheet's id and its cell must match by corner
        // coordinates. Its drawn position must equal the given point exactly.
        EXPECT_EQ(icons[0].texture, m_textureId[sheet]);
        EXPECT_EQ(CellOf(icons[0]), cell);
        EXPECT_FLOAT_EQ(icons[0].x, x);
        EXPECT_FLOAT_EQ(icons[0].y, y);
    }

    // 1 when sound 0 was started since the last question.
    bool Clicked() {
        // Reads whether slot 0 is playing, then stops it. A second call reports only a sound
        // started after the first, so each click is checked on its own.
        DWORD status = 0;
        g_apSoundBuffer[0]->GetStatus(&status);
        g_apSoundBuffer[0]->Stop();
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    static std::string NewestChatLine() {
        // g_iChatWrite is the next line to be written, so the newest is one behind it. Adding
        // CHAT_LINES before the modulo keeps the index non-negative when g_iChatWrite is 0.
        return g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_szText;
    }

    std::unique_ptr<screenquads::PaintTools> m_tools;
    std::map<long, std::string> m_imageByHeight;
    std::map<int, UINT> m_textureId;
    std::vector<BYTE> m_queue, m_request;
    BYTE* m_savedQueue = nullptr;
    BYTE* m_savedRequest = nullptr;
    IDirectSound* m_pSound = nullptr;
    int m_savedSoundDevice = 0;
    int m_savedEnableSound = 0;
};

// ---------------------------------------------------------------------------------------------
// The sort into pages

TEST_F(ItemWindowsTest, TheSortPutsEachFilledSlotOnThePageOfItsKindInSlotOrder) {
    // Eight items go into slots 0, 3, 6 up to 21. The expectation below puts kinds 1, 4 and 3 on
    // page 0, kinds 5 and 14 on page 1, and kinds 0, 15 and 200 on page 2, each page in slot
    // order.
    const BYTE kinds[] = {1, 4, 5, 14, 0, 15, 200, 3};
    for (int s = 0; s < 8; ++s) Item(3 * s, (WORD)(100 + s), 1, kinds[s], 1);
    // An empty slot is left out whatever its kind.
    Item(1, 50, 1, 1, 0);
    // Filling the lists with 0x55 first shows that the sort writes every entry, including the -1
    // that ends each page.
    memset(g_aiInvListByKind, 0x55, sizeof g_aiInvListByKind);
    SortInventorySlots();
    const std::vector<int> expected[3] = {{0, 3, 21}, {6, 9}, {12, 15, 18}};
    for (int page = 0; page < INVENTORY_PAGES; ++page) {
        SCOPED_TRACE(page);
        std::vector<int> got;
        for (int entry : g_aiInvListByKind[page]) got.push_back(entry);
        // Pages 3 and up must come out empty. Every page is padded with -1 to INVENTORY_SLOTS
        // entries before the comparison.
        std::vector<int> want = page < 3 ? expected[page] : std::vector<int>{};
        want.resize(INVENTORY_SLOTS, -1);
        EXPECT_EQ(got, want);
    }
    // Eight filled slots give count 8. Slot 1's zero count is left out. With no bag, the capacity
    // stays at the base of 15.
    EXPECT_EQ(g_iInvCount, 8);
    EXPECT_EQ(g_iInvCapacity, 15);
}

TEST_F(ItemWindowsTest, BagsRaiseTheCapacityToTheLargestTheyGive) {
    struct Case {
        std::vector<WORD> items;
        int capacity;
    };
    // Item 1022 gives 20, 1023 gives 25 and 1024 gives 30, whatever their order. Numbers 1021 and
    // 1025 give nothing. Two of the same bag still give 25, so the raise is the largest bag's, not
    // a sum.
    const Case cases[] = {
        {{}, 15},           {{1022}, 20},       {{1023, 1022}, 25}, {{1022, 1023}, 25},
        {{1024, 1022}, 30}, {{1021, 1025}, 15}, {{1023, 1023}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.items));
        memset(g_aInventory, 0, sizeof g_aInventory);
        // Each case fills slots from 5 upward with count 1, after clearing the whole inventory, so
        // an earlier case's bags cannot carry over.
        for (size_t i = 0; i < c.items.size(); ++i) Item((int)(5 + i), c.items[i], 1, 20, 1);
        SortInventorySlots();
        EXPECT_EQ(g_iInvCapacity, c.capacity);
        EXPECT_EQ(g_iInvCount, (int)c.items.size());
    }
    // A bag whose slot is empty gives nothing, and a full sort starts again from 15.
    memset(g_aInventory, 0, sizeof g_aInventory);
    // Item 1024 with count 0 is an empty slot. It raises nothing and is not counted.
    Item(2, 1024, 1, 20, 0);
    SortInventorySlots();
    EXPECT_EQ(g_iInvCapacity, 15);
    EXPECT_EQ(g_iInvCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Icon pictures

TEST_F(ItemWindowsTest, IconCellsAreCutRowByRowAndTheSummonIconsAreTheBottomRow) {
    struct Case {
        int cell;
        float x, y;
    };
    // Cells run 33 to a row. Cell 32 ends the first row at x 1 + 31 × 32 = 993, and cell 33 starts
    // the next at y 28. Cell 1220 is row 36, column 32: (993, 1 + 27 × 36 = 973).
    for (const Case& c : {Case{0, 1, 1}, Case{32, 993, 1}, Case{33, 1, 28}, Case{34, 32, 28}, Case{1220, 993, 973}}) {
        SCOPED_TRACE(c.cell);
        const CImage* icon = g_apItemIconImage[c.cell];
        EXPECT_EQ(icon->m_fTexWidth, 1024.0f);
        EXPECT_EQ(icon->m_fTexHeight, 1024.0f);
        EXPECT_EQ(icon->m_fWidth, 30.0f);
        EXPECT_EQ(icon->m_fHeight, 26.0f);
        EXPECT_EQ(icon->m_fSrcX, c.x);
        EXPECT_EQ(icon->m_fSrcY, c.y);
    }
    // The summon icons lie on the same row as cell 1220, at y 973, stepping 31 pixels from x 1.
    // SummonIconImage gives null for SUMMON_ICON_CELLS, 255 and -1.
    for (int k = 0; k < SUMMON_ICON_CELLS; ++k) {
        SCOPED_TRACE(k);
        const CImage* icon = SummonIconImage(k);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->m_fSrcX, 1.0f + 31.0f * (float)k);
        EXPECT_EQ(icon->m_fSrcY, 973.0f);
    }
    EXPECT_EQ(SummonIconImage(SUMMON_ICON_CELLS), nullptr);
    EXPECT_EQ(SummonIconImage(255), nullptr);
    EXPECT_EQ(SummonIconImage(-1), nullptr);
}

TEST_F(ItemWindowsTest, TheShopSheetPicturesAndSkillIconsGetTheirRectangles) {
    // The sheet sprites and two skill icon pictures are replaced for this test alone. The
    // originals are saved and put back at the end.
    CImage* saved[SHEET_SPRITES];
    for (int k = 0; k < SHEET_SPRITES; ++k) {
        saved[k] = g_apSheetSprite[k];
        g_apSheetSprite[k] = new CImage(device());
    }
    CImage* savedSkill[2] = {g_apSkillIcon[17], g_apSkillIcon[255]};
    g_apSkillIcon[17] = new CImage(device());
    g_apSkillIcon[255] = new CImage(device());
    InitSkillIconSprites();
    EXPECT_EQ(g_apSheetSprite[0]->m_fWidth, 256.0f);
    EXPECT_EQ(g_apSheetSprite[0]->m_fHeight, 256.0f);
    // After sprite 0, which takes the whole 256 by 256, the sprites run in pairs on a 512 sheet.
    // Column x is 256 or 384, and rows step 128 from y 0.
    const float expected[8][2] = {{256, 0}, {384, 0}, {256, 128}, {384, 128}, {256, 256}, {384, 256}, {256, 384}, {384, 384}};
    for (int k = 1; k < SHEET_SPRITES; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(g_apSheetSprite[k]->m_fTexWidth, 512.0f);
        EXPECT_EQ(g_apSheetSprite[k]->m_fWidth, 127.0f);
        EXPECT_EQ(g_apSheetSprite[k]->m_fHeight, 128.0f);
        EXPECT_EQ(g_apSheetSprite[k]->m_fSrcX, expected[k - 1][0]);
        EXPECT_EQ(g_apSheetSprite[k]->m_fSrcY, expected[k - 1][1]);
    }
    // Both skill points fit a grid of 16 per row at 64 pixel steps. Icon 17 is row 1, column 1, at
    // (64, 64), and 255 is row 15, column 15, at (960, 960).
    EXPECT_EQ(g_apSkillIcon[17]->m_fSrcX, 64.0f);
    EXPECT_EQ(g_apSkillIcon[17]->m_fSrcY, 64.0f);
    EXPECT_EQ(g_apSkillIcon[255]->m_fSrcX, 960.0f);
    EXPECT_EQ(g_apSkillIcon[255]->m_fSrcY, 960.0f);
    for (int k = 0; k < SHEET_SPRITES; ++k) {
        delete g_apSheetSprite[k];
        g_apSheetSprite[k] = saved[k];
    }
    delete g_apSkillIcon[17];
    delete g_apSkillIcon[255];
    g_apSkillIcon[17] = savedSkill[0];
    g_apSkillIcon[255] = savedSkill[1];
}

TEST_F(ItemWindowsTest, TheIconNumberChoosesTheSheetAndTheCellAndCellsPastTheTableDrawNothing) {
    struct Case {
        WORD icon;
        int sheet;  // 0: nothing drawn
        int cell;
    };
    // The cases fit this rule: cell = icon mod 2000, on the second sheet from 2000 up. A cell past
    // 1220 draws nothing. For example, 3220 gives 1220 on sheet 2; 3221 gives 1221, nothing; 65535
    // gives 1535, nothing; 4000 gives 0 on sheet 2.
    const Case cases[] = {
        {0, kItemSlot, 0},         {1999, 0, -1},
        {2000, kItemSlot, 0},      {2001, kItem2Slot, 1},
        {1220, kItemSlot, 1220},   {3220, kItem2Slot, 1220},
        {1221, 0, -1},             {3221, 0, -1},
        {65535, 0, -1},            {4000, kItem2Slot, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        memset(g_aInventory, 0, sizeof g_aInventory);
        // The item goes in slot 4 as the only filled slot, so it is list entry 0. Its icon, if
        // any, falls in the first cell at (26, 24) from the window corner.
        Item(4, 7, c.icon, 1, 1);
        SortInventorySlots();
        d3d8::ClearRecording();
        DrawWndItem(0);
        ExpectOneIcon(Named(Quads(), "icon"), c.sheet, c.cell, kItemX + 26.0f, kItemY + 24.0f);
    }
}

// An inventory or equipment entry as the lists carry it: slot, a word not read, the item.
gamemsgtest::Block& SlotEntry(gamemsgtest::Block& b, WORD slot, const InvSlot& s) {
    // The fields are written in InvSlot order after the slot word and an unread zero word. The
    // block is returned so entries can be chained onto a list header.
    return b.U16(slot).U16(0).U16(s.m_wItemId).U16(s.m_wIcon).U8(s.m_byKind).U8(s.m_byUpgrade).U16(s.m_wCount);
}

TEST_F(ItemWindowsTest, ItemsAndSummonsWhoseIconsHaveNoPictureArriveAndShowAllButTheirIcon) {
    snprintf(g_aszItemName[300], ITEM_NAME_BYTES, "Sword");
    snprintf(g_aszItemName[40], ITEM_NAME_BYTES, "Cake");
    SummonRow imp, wolf;
    Summon(imp, "Imp", SUMMON_ICON_CELLS, 1);
    Summon(wolf, "Wolf", 2, 1);
    // The inventory, the equipment, the own summon and the carried summons, in one block.
    gamemsgtest::Block b;
    // Inventory slot 0 holds icon 1221, which has no cell, and slot 1 holds icon 7. Both are item
    // 40 with counts 12 and 3, so both counts show but only one icon.
    SlotEntry(SlotEntry(b.Code(266).U16(2).U16(0), 0, InvSlot{40, 1221, 1, 0, 12}), 1, InvSlot{40, 7, 1, 0, 3});
    SlotEntry(SlotEntry(b.Code(265).U16(2).U16(0), 0, InvSlot{300, 3221, 10, 0, 1}), 2, InvSlot{300, 9, 10, 0, 1});
    b.Code(267).Bytes(&imp, sizeof imp);
    b.Code(268).U16(2).U16(0).U16(0).U16(0).Bytes(&imp, sizeof imp).U16(1).U16(0).Bytes(&wolf, sizeof wolf);
    // Apply must consume the whole block. The check fails if any of the four lists is read short
    // or long.
    ASSERT_EQ(b.Apply(), b.size());
    SortInventorySlots();

    // Page 0: both stacks count; only the second has a picture.
    g_aWindowState[CnltItem].m_byHoverSlot = 0;
    DrawWndItem(0);
    std::vector<Drawn> all = Quads();
    // Only the second stack's icon is drawn, one column over at +32. "2/15" is two filled slots
    // over the base capacity.
    ExpectOneIcon(Named(all, "icon"), kItemSlot, 7, kItemX + 26.0f + 32.0f, kItemY + 24.0f);
    EXPECT_NE(Find(all, "text:12"), nullptr);
    EXPECT_NE(Find(all, "text: 3"), nullptr);
    EXPECT_NE(Find(all, "text:Cake"), nullptr);
    EXPECT_NE(Find(all, "text:2/15"), nullptr);

    // Page 3: the carried imp is named when hovered, the wolf has its picture.
    g_iInvTab = 3;
    d3d8::ClearRecording();
    DrawWndItem(0);
    all = Quads();
    // The carried rows are imp then wolf. The wolf's icon 2 is drawn in the second column, and the
    // imp, icon SUMMON_ICON_CELLS, has none.
    ExpectOneIcon(Named(all, "icon"), kItemSlot, SUMMON_ICON_FIRST_CELL + 2, kItemX + 26.0f + 32.0f, kItemY + 24.0f);
    EXPECT_NE(Find(all, "text:Imp"), nullptr);

    // The EQ window: both swords named, one picture; the own imp named without one.
    d3d8::ClearRecording();
    DrawWndEQ(0);
    all = Quads();
    // Equipment slot 2 sits at (4, 51), 28 below slot 0 at (4, 23). Slot 0's icon 3221 draws
    // nothing. The three texts are the two sword names and the own imp's.
    ExpectOneIcon(Named(all, "icon"), kItemSlot, 9, kEqX + 4.0f, kEqY + 51.0f);
    EXPECT_EQ(Texts(all).size(), 3u);
    EXPECT_NE(Find(all, "text:Imp"), nullptr);

    // Dragged, such an item shows no icon under the cursor either.
    g_bCursorShown = 1;
    g_iLButtonHeldFrames = 2;
    g_iCursorTargetKind = CURSOR_TARGET_NONE;
    g_iRaidaMapMode = 0;
    for (int window : {(int)CnltItem, (int)CnltEQ}) {
        SCOPED_TRACE(window);
        g_bDragIcon = 1;
        g_iDragSrcWindow = window;
        g_iDragSrcSlot = 0;
        d3d8::ClearRecording();
        DrawInterface();
        EXPECT_TRUE(Named(Quads(), "icon").empty());
    }
    g_bCursorShown = 0;
}

TEST_F(ItemWindowsTest, UnknownItemsAndSummonsOfOddKindOrColourArriveAndShowAllButWhatTheyLack) {
    snprintf(g_aszItemName[40], ITEM_NAME_BYTES, "Cake");
    SummonRow ghost;
    Summon(ghost, "Ghost", 2, SUMMON_NAME_COLOURS);
    ghost.m_wMonsterKind = MONSTER_KINDS;
    SummonRow wisp;
    Summon(wisp, "Wisp", 1, 255);
    wisp.m_wMonsterKind = 65535;
    // The inventory and equipment with item numbers past the tables, the own summon and the
    // carried summons past the monster table and the ten colours, in one block.
    gamemsgtest::Block b;
    // Item number ITEM_ROWS lies past the tables but has icon 7 and upgrade 2. The equipment
    // entry, 65535, has icon 9 and upgrade 3. Both should still show their icons.
    SlotEntry(SlotEntry(b.Code(266).U16(2).U16(0), 0, InvSlot{ITEM_ROWS, 7, 1, 2, 12}), 1, InvSlot{40, 8, 1, 0, 3});
    SlotEntry(b.Code(265).U16(1).U16(0), 0, InvSlot{65535, 9, 10, 3, 1});
    b.Code(267).Bytes(&ghost, sizeof ghost);
    b.Code(268).U16(1).U16(0).U16(0).U16(0).Bytes(&wisp, sizeof wisp);
    ASSERT_EQ(b.Apply(), b.size());
    SortInventorySlots();

    // Page 0: both stacks with their pictures and counts; the unknown one, hovered, shows its
    // upgrade alone, ending left of the window as any name does.
    g_aWindowState[CnltItem].m_byHoverSlot = 0;
    DrawWndItem(0);
    std::vector<Drawn> all = Quads();
    EXPECT_EQ(Named(all, "icon").size(), 2u);
    EXPECT_NE(Find(all, "text:12"), nullptr);
    EXPECT_NE(Find(all, "text: 3"), nullptr);
    const Drawn* upgrade = Find(all, "text:+2");
    ASSERT_NE(upgrade, nullptr);
    // The upgrade "+2" is two characters of 6 pixels, ending 2 pixels left of the window: 300 − 12
    // − 2 = 286, as any hovered name is placed.
    EXPECT_FLOAT_EQ(upgrade->x, kItemX - 6 * 2 - 2);
    EXPECT_EQ(upgrade->textColour, g_acrItemClassText[0]);
    g_aWindowState[CnltItem].m_byHoverSlot = 1;
    d3d8::ClearRecording();
    DrawWndItem(0);
    EXPECT_NE(Find(Quads(), "text:Cake"), nullptr);

    // Page 3: the carried wisp has its picture and is named in the first colour.
    g_iInvTab = 3;
    g_aWindowState[CnltItem].m_byHoverSlot = 0;
    d3d8::ClearRecording();
    DrawWndItem(0);
    all = Quads();
    // The wisp's kind 65535 and colour 255 lie past their tables, yet its icon 1 is drawn. Its
    // name takes the 0xFAFAFA the test expects for the first colour.
    ExpectOneIcon(Named(all, "icon"), kItemSlot, SUMMON_ICON_FIRST_CELL + 1, kItemX + 26.0f, kItemY + 24.0f);
    const Drawn* wispName = Find(all, "text:Wisp");
    ASSERT_NE(wispName, nullptr);
    EXPECT_EQ(wispName->textColour, 0xFAFAFAu);

    // The EQ window: the unknown item's picture and its upgrade alone in the first class colour,
    // the ghost named in the first summon colour.
    d3d8::ClearRecording();
    DrawWndEQ(0);
    all = Quads();
    EXPECT_EQ(Named(all, "icon").size(), 2u);
    const std::vector<Drawn> texts = Texts(all);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].what, "text:+3");
    EXPECT_EQ(texts[0].textColour, g_acrItemClassText[0]);
    EXPECT_EQ(texts[1].what, "text:Ghost");
    EXPECT_EQ(texts[1].textColour, 0xFAFAFAu);
}

// ---------------------------------------------------------------------------------------------
// The Item window's painter

TEST_F(ItemWindowsTest, TheGridShowsThePageFromItsFirstRowWithCountsAboveOne) {
    // Page 1: eight items, the first row scrolled away.
    for (int s = 0; s < 8; ++s) Item(s + 10, (WORD)(200 + s), (WORD)(40 + s), 6, (WORD)(s == 6 ? 12 : s == 7 ? 1 : 5));
    // Page 1 holds slots 10 to 17 with icons 40 to 47. All counts are 5, except 12 in slot 16 and
    // 1 in slot 17. First row 1 with the thumb at 31 matches the scroll set-up in SetUp.
    SortInventorySlots();
    g_iInvTab = 1;
    g_aWindowState[CnltItem].m_iFirstRow = 1;
    g_aWindowState[CnltItem].m_iThumbPos = 31;
    DrawWndItem(0);
    const std::vector<Drawn> all = Quads();
    ASSERT_NE(Find(all, "item"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "item")->x, kItemX);
    const std::vector<Drawn> page = Named(all, "page");
    ASSERT_EQ(page.size(), 1u);
    // Tab 1's highlight is at y 54. This fits the tab hover rule in the page tab test, where 70 +
    // (y − 28) / 28 puts tab 1 at y 56.
    EXPECT_FLOAT_EQ(page[0].y, kItemY + 54.0f);
    ASSERT_EQ(Named(all, "thumb").size(), 1u);
    EXPECT_FLOAT_EQ(Named(all, "thumb")[0].x, kItemX + 190.0f);
    EXPECT_FLOAT_EQ(Named(all, "thumb")[0].y, kItemY + 34.0f + 31.0f);
    EXPECT_FLOAT_EQ(Named(all, "up")[0].y, kItemY + 22.0f);
    EXPECT_FLOAT_EQ(Named(all, "down")[0].y, kItemY + 123.0f);
    // Row 1 of the page holds list entries 5 to 7: slots 15, 16, 17 in the first shown row.
    const std::vector<Drawn> icons = Named(all, "icon");
    // With five cells to a row, page row 1 holds entries 5 to 9. Only 5 to 7 exist, so three icons
    // are drawn, with cells 45 to 47, in the top shown row at y 24.
    ASSERT_EQ(icons.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(CellOf(icons[c]), 45 + c);
        EXPECT_FLOAT_EQ(icons[c].x, kItemX + 26.0f + 32.0f * c);
        EXPECT_FLOAT_EQ(icons[c].y, kItemY + 24.0f);
    }
    // Counts: 5 as " 5", 12 as "12", and a stack of 1 shows no number.
    const Drawn* five = Find(all, "text: 5");
    const Drawn* twelve = Find(all, "text:12");
    ASSERT_NE(five, nullptr);
    ASSERT_NE(twelve, nullptr);
    // A count is drawn 41 pixels right of the window for column 0, stepping 32 per column, and
    // padded to two characters. So 5 paints as " 5", and a count of 1 paints nothing.
    EXPECT_FLOAT_EQ(five->x, kItemX + 41.0f);
    EXPECT_FLOAT_EQ(five->y, kItemY + 23.0f);
    EXPECT_FLOAT_EQ(twelve->x, kItemX + 41.0f + 32.0f);
    EXPECT_EQ(Find(all, "text: 1"), nullptr);
    EXPECT_EQ(Find(all, "text:1"), nullptr);
    const Drawn* fill = Find(all, "text:8/15");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->x, kItemX + 63.0f);
    EXPECT_EQ(fill->textColour, g_crTextWhite);
    const Drawn* money = Find(all, "text:4321");
    ASSERT_NE(money, nullptr);
    EXPECT_FLOAT_EQ(money->y, kItemY + 146.0f);
    // The painter leaves the atlas bound for the next window.
    EXPECT_EQ(devicefixture::BoundTextures(0).back(), m_textureId[kInterfaceSlot]);
}

TEST_F(ItemWindowsTest, AFirstRowPastThePageDrawsNoCellFromBeyondIt) {
    // All slots are filled, making a 6-row page of 30 entries. Four rows are shown: first row 4
    // shows rows 4 and 5, 10 icons. First row −3 reaches only row 0, 5 icons.
    for (int s = 0; s < INVENTORY_SLOTS; ++s) Item(s, 9, 3, 1, 1);
    SortInventorySlots();
    g_aWindowState[CnltItem].m_iFirstRow = 4;  // rows 4 to 7 of a 6-row page
    DrawWndItem(0);
    EXPECT_EQ(Named(Quads(), "icon").size(), 10u);
    g_aWindowState[CnltItem].m_iFirstRow = -3;
    d3d8::ClearRecording();
    DrawWndItem(0);
    EXPECT_EQ(Named(Quads(), "icon").size(), 5u);
}

TEST_F(ItemWindowsTest, TheHoveredSlotsNameEndsJustLeftOfTheWindowInItsClassColour) {
    snprintf(g_aszItemName[7600], ITEM_NAME_BYTES, "Axe");
    snprintf(g_aszItemName[40], ITEM_NAME_BYTES, "Cap");
    Item(0, 40, 1, 1, 1);
    Item(1, 7600, 2, 1, 1, 3);
    SortInventorySlots();
    struct Case {
        int hover;
        const char* text;
        float y;
        COLORREF colour;
    };
    // Names end 2 pixels left of the window at 6 pixels a character: "Axe+3" starts at 300 − 30 −
    // 2 = 268. Item 40 takes class colour 0 and 7600 class 3, matching the bands of 2500 checked
    // in the next test.
    for (const Case& c : {Case{0, "Cap", 24, g_acrItemClassText[0]}, Case{1, "Axe+3", 24, g_acrItemClassText[3]}}) {
        SCOPED_TRACE(c.text);
        g_aWindowState[CnltItem].m_byHoverSlot = (BYTE)c.hover;
        d3d8::ClearRecording();
        DrawWndItem(0);
        const std::vector<Drawn> all = Quads();
        const Drawn* name = Find(all, std::string("text:") + c.text);
        ASSERT_NE(name, nullptr);
        EXPECT_FLOAT_EQ(name->x, kItemX - 6.0f * (float)strlen(c.text) - 2.0f);
        EXPECT_FLOAT_EQ(name->y, kItemY + c.y);
        EXPECT_EQ(name->textColour, c.colour);
    }
    // A hovered page tab (70 and above) names nothing.
    g_aWindowState[CnltItem].m_byHoverSlot = 72;
    d3d8::ClearRecording();
    DrawWndItem(0);
    EXPECT_EQ(Find(Quads(), "text:Cap"), nullptr);
}

TEST_F(ItemWindowsTest, ItemNumbersPastTheTablesHaveNoTextsAndTheFirstClassColour) {
    // Numbers from 10,000 on lie past the name, code and description tables and past the four
    // class colours: they read as a row of empty texts in the first class colour, and their name
    // is their upgrade alone.
    COLORREF saved[4];
    // The class colours are saved, given distinct values so each band can be told apart, and put
    // back before the window is drawn.
    memcpy(saved, g_acrItemClassText, sizeof saved);
    g_acrItemClassText[0] = 0x101010;
    g_acrItemClassText[1] = 0x202020;
    g_acrItemClassText[3] = 0x404040;
    // Numbers from 10000, and −1, give three empty texts and class colour 0. FormatItemName
    // returns 1 and "+2" with an upgrade. It returns 0 and an empty string without one.
    for (int id : {10000, 12500, 65535, -1}) {
        SCOPED_TRACE(id);
        const ItemTableRow row = LookUpItem(id);
        EXPECT_STREQ(row.m_pName, "");
        EXPECT_STREQ(row.m_pCode, "");
        EXPECT_STREQ(row.m_pDesc, "");
        EXPECT_EQ(row.m_crName, 0x101010u);
        if (id < 0) continue;
        char name[64] = "x";
        EXPECT_EQ(FormatItemName(InvSlot{(WORD)id, 1, 1, 2, 1}, name, sizeof name), 1);
        EXPECT_STREQ(name, "+2");
        EXPECT_EQ(FormatItemName(InvSlot{(WORD)id, 1, 1, 0, 1}, name, sizeof name), 0);
        EXPECT_STREQ(name, "");
    }
    // A row of the tables whose name is empty reads the same way.
    {
        char name[64] = "x";
        // Row 9999's name is empty in the catalogue, so upgrade 255 alone gives "+255".
        EXPECT_EQ(FormatItemName(InvSlot{9999, 1, 1, 255, 1}, name, sizeof name), 1);
        EXPECT_STREQ(name, "+255");
    }
    // The class bands: 2499 gives colour 0, 2500 colour 1 and 9999 colour 3. So a class is the
    // number divided by 2500, below 10000.
    EXPECT_EQ(LookUpItem(9999).m_crName, 0x404040u);
    EXPECT_EQ(LookUpItem(2499).m_crName, 0x101010u);
    EXPECT_EQ(LookUpItem(2500).m_crName, 0x202020u);
    // For numbers inside the tables, the row points straight into the name, code and description
    // arrays rather than holding copies.
    EXPECT_EQ(LookUpItem(9999).m_pName, g_aszItemName[9999]);
    EXPECT_EQ(LookUpItem(9999).m_pCode, g_aszItemCode[9999]);
    EXPECT_EQ(LookUpItem(0).m_pDesc, g_aszItemDesc[0]);
    memcpy(g_acrItemClassText, saved, sizeof saved);
    // A name that fills its field without a terminator is read no further than the field.
    memset(g_aszItemName[9999], 'N', ITEM_NAME_BYTES);
    char name[64];
    ASSERT_EQ(FormatItemName(InvSlot{9999, 1, 1, 0, 1}, name, sizeof name), 1);
    EXPECT_EQ(strlen(name), (size_t)ITEM_NAME_BYTES);
    memset(g_aszItemName[9999], 0, ITEM_NAME_BYTES);
    // The window draws the icon of such an item and, without an upgrade, no name.
    Item(0, 10000, 5, 1, 1);
    SortInventorySlots();
    g_aWindowState[CnltItem].m_byHoverSlot = 0;
    DrawWndItem(0);
    const std::vector<Drawn> all = Quads();
    EXPECT_EQ(Named(all, "icon").size(), 1u);
    // Item 10000 with no upgrade has an empty name, so no text may start left of the window, where
    // hovered names are drawn.
    for (const Drawn& d : Texts(all)) EXPECT_GE(d.x, (float)kItemX) << d.what;
}

TEST_F(ItemWindowsTest, TheSummonPageShowsPresentRowsAndNamesTheHoveredOneInItsColour) {
    // Rows 0, 2 and 4 are present. Row 2's icon 9 has no cell, so two icons are drawn: wolf in
    // column 0 and bat in column 4 at +128. The summon page draws no thumb.
    Summon(g_aSummonSlots[0], "Wolf", 2, 3);
    Summon(g_aSummonSlots[2], "Imp", 9, 40);  // icon and colour past their tables
    Summon(g_aSummonSlots[4], "Bat", 4, 9);
    g_iInvTab = 3;
    g_aWindowState[CnltItem].m_byHoverSlot = 2;
    DrawWndItem(0);
    std::vector<Drawn> all = Quads();
    EXPECT_TRUE(Named(all, "thumb").empty());
    const std::vector<Drawn> icons = Named(all, "icon");
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(CellOf(icons[0]), SUMMON_ICON_FIRST_CELL + 2);
    EXPECT_EQ(icons[0].texture, m_textureId[kItemSlot]);
    EXPECT_FLOAT_EQ(icons[0].x, kItemX + 26.0f);
    EXPECT_EQ(CellOf(icons[1]), SUMMON_ICON_FIRST_CELL + 4);
    EXPECT_FLOAT_EQ(icons[1].x, kItemX + 26.0f + 128.0f);
    const Drawn* imp = Find(all, "text:Imp");
    ASSERT_NE(imp, nullptr);
    // Colour 40 lies past the colour table and takes colour 0. The name "Imp" ends 2 pixels left
    // of the window: 300 − 18 − 2.
    EXPECT_EQ(imp->textColour, g_acrSummonName[0]);  // colour 40: the first colour
    EXPECT_FLOAT_EQ(imp->x, kItemX - 18.0f - 2.0f);
    g_aWindowState[CnltItem].m_byHoverSlot = 4;
    d3d8::ClearRecording();
    DrawWndItem(0);
    all = Quads();
    ASSERT_NE(Find(all, "text:Bat"), nullptr);
    EXPECT_EQ(Find(all, "text:Bat")->textColour, g_acrSummonName[9]);
}

// ---------------------------------------------------------------------------------------------
// The EQ window's painter

TEST_F(ItemWindowsTest, TheEquipmentShowsEachFilledSlotAndTheOwnSummonAtTheirPlaces) {
    snprintf(g_aszItemName[300], ITEM_NAME_BYTES, "Sword");
    snprintf(g_aszItemName[5100], ITEM_NAME_BYTES, "Ring");
    // Slot 0 is drawn at (4, 23) and slot 5 at (197, 79). Slot 5's icon 2100 is cell 100 on the
    // second sheet. Slot 3's count of 0 makes it empty, so it draws nothing.
    g_aEquipSlots[0] = InvSlot{300, 7, 10, 0, 1};
    g_aEquipSlots[5] = InvSlot{5100, 2100, 12, 2, 1};
    g_aEquipSlots[3] = InvSlot{301, 8, 9, 0, 0};  // empty
    Summon(g_OwnSummon, "Drake", 1, 2);
    DrawWndEQ(0);
    const std::vector<Drawn> all = Quads();
    ASSERT_NE(Find(all, "eq"), nullptr);
    const std::vector<Drawn> icons = Named(all, "icon");
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(CellOf(icons[0]), 7);
    EXPECT_FLOAT_EQ(icons[0].x, kEqX + 4.0f);
    EXPECT_FLOAT_EQ(icons[0].y, kEqY + 23.0f);
    EXPECT_EQ(CellOf(icons[1]), 100);
    EXPECT_EQ(icons[1].texture, m_textureId[kItem2Slot]);
    EXPECT_FLOAT_EQ(icons[1].x, kEqX + 197.0f);
    EXPECT_FLOAT_EQ(icons[1].y, kEqY + 79.0f);
    EXPECT_EQ(CellOf(icons[2]), SUMMON_ICON_FIRST_CELL + 1);
    EXPECT_FLOAT_EQ(icons[2].x, kEqX + 197.0f);
    EXPECT_FLOAT_EQ(icons[2].y, kEqY + 107.0f);
    const Drawn* sword = Find(all, "text:Sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_FLOAT_EQ(sword->x, kEqX + 44.0f);
    EXPECT_FLOAT_EQ(sword->y, kEqY + 35.0f);
    // The ring is item 5100, so it takes class colour 2 (5100 / 2500). Its upgrade 2 is appended
    // to the name.
    const Drawn* ring = Find(all, "text:Ring+2");
    ASSERT_NE(ring, nullptr);
    EXPECT_FLOAT_EQ(ring->x, kEqX + 236.0f);
    EXPECT_EQ(ring->textColour, g_acrItemClassText[2]);
    const Drawn* drake = Find(all, "text:Drake");
    ASSERT_NE(drake, nullptr);
    EXPECT_FLOAT_EQ(drake->y, kEqY + 119.0f);
    EXPECT_EQ(drake->textColour, g_acrSummonName[2]);
    EXPECT_EQ(Texts(all).size(), 3u);
}

TEST_F(ItemWindowsTest, AnOwnSummonWithIconAndColourPastTheirTablesShowsOnlyItsNameInTheFirstColour) {
    Summon(g_OwnSummon, "Ghost", SUMMON_ICON_CELLS, SUMMON_NAME_COLOURS);
    // A name that fills its field without a terminator.
    memset(g_OwnSummon.m_szName, 'G', sizeof g_OwnSummon.m_szName);
    DrawWndEQ(0);
    const std::vector<Drawn> all = Quads();
    EXPECT_TRUE(Named(all, "icon").empty());
    const std::vector<Drawn> texts = Texts(all);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].what, "text:" + std::string(16, 'G'));
    EXPECT_EQ(texts[0].textColour, 0xFAFAFAu);
}

// ---------------------------------------------------------------------------------------------
// The description and amount windows' painters

TEST_F(ItemWindowsTest, TheDescriptionShowsSixLinesFromItsFirstRowAndArrowsOnlyForLongerTexts) {
    std::string text;
    // Nine lines are joined by newlines, with none after the last. g_iItemDescLines, set per case,
    // decides how many the painter counts.
    for (int i = 0; i < 9; ++i) text += "line" + std::to_string(i) + (i < 8 ? "\n" : "");
    snprintf(g_szItemDescText, sizeof g_szItemDescText, "%s", text.c_str());
    g_iItemDescSource = CnltItem;
    g_iItemDescKind = 2;
    struct Case {
        int lines, firstRow;
        bool arrows;
    };
    // Arrows appear only above six lines: 6 lines show none, while 7 and 9 show them. Six lines
    // are drawn from the first row: 9 − 2 = 7 leaves six, and 7 − 0 leaves six too.
    for (const Case& c : {Case{6, 0, false}, Case{9, 2, true}, Case{7, 0, true}}) {
        SCOPED_TRACE(c.lines);
        g_iItemDescLines = c.lines;
        g_aWindowState[CnltItemDesc].m_iFirstRow = c.firstRow;
        d3d8::ClearRecording();
        DrawWndItemDesc(0);
        const std::vector<Drawn> all = Quads();
        EXPECT_EQ(Named(all, "thumb").size(), c.arrows ? 1u : 0u);
        if (c.arrows) {
            EXPECT_FLOAT_EQ(Named(all, "thumb")[0].x, kDescX + 282.0f);
            EXPECT_FLOAT_EQ(Named(all, "up")[0].y, kDescY + 25.0f);
            EXPECT_FLOAT_EQ(Named(all, "down")[0].y, kDescY + 120.0f);
        }
        ASSERT_NE(Find(all, "ok"), nullptr);
        EXPECT_FLOAT_EQ(Find(all, "ok")->x, kDescX + 128.0f);
        EXPECT_FLOAT_EQ(Find(all, "ok")->y, kDescY + 109.0f);
        const Drawn* header = Find(all, "header");
        ASSERT_NE(header, nullptr);
        EXPECT_FLOAT_EQ(header->x, kDescX + 12.0f);
        EXPECT_FLOAT_EQ(header->y, kDescY + 7.0f);
        const int shown = std::min(6, c.lines - c.firstRow);
        // Every line is one strip of the same cached picture: count the draws at the text's x.
        std::vector<float> ys;
        for (const Drawn& d : Texts(all))
            if (d.x == kDescX + 11.0f) ys.push_back(d.y);
        ASSERT_EQ((int)ys.size(), shown);
        EXPECT_FLOAT_EQ(ys[0], kDescY + 31.0f);
    }
    // Kind 2 cuts the header from entry 1 of kAtlasDescHeader, one below the kind.
    EXPECT_EQ(g_pImageWndPartTitleBar->m_fSrcY, (float)kAtlasDescHeader[1].y);
    // No header for kind 0.
    g_iItemDescKind = 0;
    d3d8::ClearRecording();
    DrawWndItemDesc(0);
    EXPECT_EQ(Find(Quads(), "header"), nullptr);
}

TEST_F(ItemWindowsTest, ADescriptionWithoutATerminatorIsDrawnNoFurtherThanItsBuffer) {
    memset(g_szItemDescText, 'A', sizeof g_szItemDescText);
    // The buffer is all 'A' with a newline at every 50th byte and no terminator. With one line
    // counted, exactly one strip is drawn. The first byte is zeroed afterwards, so the buffer is
    // left terminated.
    for (size_t i = 49; i < sizeof g_szItemDescText; i += 50) g_szItemDescText[i] = '\n';
    g_iItemDescLines = 1;
    g_iItemDescSource = CnltItem;
    DrawWndItemDesc(0);
    int texts = 0;
    for (const Drawn& d : Texts(Quads())) texts += d.x == kDescX + 11.0f;
    EXPECT_EQ(texts, 1);
    g_szItemDescText[0] = '\0';
}

TEST_F(ItemWindowsTest, TheAmountDialogAsksForAPriceOrAnAmountAndShowsTheBoxWithItsSelection) {
    // The question fills in 37 for %d. The four typed characters end at 48 + 4 × 6, so the caret
    // sits one pixel before that, at 71.
    g_iMoveAmountMax = 37;
    g_iMoveDstWindow = CnltItem;
    g_apEditBox[EDITBOX_AMOUNT]->InsertText("1234");
    DrawWndAskDragAmount(0);
    std::vector<Drawn> all = Quads();
    const Drawn* question = Find(all, "text:Amount? (1-37)");
    ASSERT_NE(question, nullptr);
    EXPECT_FLOAT_EQ(question->x, kAskX + 24.0f);
    EXPECT_FLOAT_EQ(question->y, kAskY + 15.0f);
    ASSERT_NE(Find(all, "text:1234"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "text:1234")->x, kAskX + 48.0f);
    ASSERT_NE(Find(all, "caret"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "caret")->x, kAskX + 48.0f + 24.0f - 1.0f);
    EXPECT_FLOAT_EQ(Find(all, "caret")->y, kAskY + 45.0f);
    EXPECT_EQ(devicefixture::BoundTextures(0).back(), m_textureId[kInterfaceSlot]);

    // Both personal shop windows as destination switch the question to "Price?", drawn 6 pixels
    // further left than the amount question.
    for (int shop : {CnltPersonalItemSell, CnltPersonalSummonSell}) {
        g_iMoveDstWindow = shop;
        d3d8::ClearRecording();
        DrawWndAskDragAmount(0);
        const std::vector<Drawn> drawn = Quads();
        const Drawn* price = Find(drawn, "text:Price?");
        ASSERT_NE(price, nullptr);
        EXPECT_FLOAT_EQ(price->x, kAskX + 18.0f);
    }

    // While the box is active with a selection: the runs around it and the selection boxed.
    SetActiveEditBox(EDITBOX_AMOUNT, 0);
    CEditBox* box = g_apEditBox[EDITBOX_AMOUNT];
    box->SetCaret(1);
    box->StartSelection(1);
    box->ExtendSelection(3);
    d3d8::ClearRecording();
    DrawWndAskDragAmount(0);
    all = Quads();
    ASSERT_NE(Find(all, "text:1"), nullptr);
    ASSERT_NE(Find(all, "text:23"), nullptr);
    ASSERT_NE(Find(all, "text:4"), nullptr);
    EXPECT_FLOAT_EQ(Find(all, "text:23")->x, kAskX + 48.0f + 6.0f);
    EXPECT_EQ(Find(all, "text:23")->textColour, g_crTextDarkGrey);
    EXPECT_FLOAT_EQ(Find(all, "text:4")->x, kAskX + 48.0f + 18.0f);
}

// ---------------------------------------------------------------------------------------------
// The Item window's clicks

TEST_F(ItemWindowsTest, TheCloseBoxIsRefusedWhileTheAmountDialogIsOpen) {
    // The first press, on the close box, is refused while the amount dialog is open, and no sound
    // plays. After the dialog closes, a press closes the Item window and clicks.
    OpenWindow(CnltItem);
    OpenWindow(CnltAskDragAmount);
    Click(kItemX + 190, kItemY + 3);
    ClickWndItem(0);
    EXPECT_TRUE(g_aWindowState[CnltItem].m_bOpen);
    EXPECT_FALSE(Clicked());
    CloseWindow(CnltAskDragAmount);
    Click(kItemX + 205, kItemY + 18);
    ClickWndItem(0);
    EXPECT_FALSE(g_aWindowState[CnltItem].m_bOpen);
    EXPECT_TRUE(Clicked());
}

TEST_F(ItemWindowsTest, PageTabsChangeThePageUnlessAPersonalShopSetUpHoldsIt) {
    struct Case {
        int openShop;  // 0 none, 38 or 39
        int y;         // relative to the window
        int from, to;
        bool sound;
    };
    // Tabs: y 28 and 43 give page 0, 56 page 1, 99 page 2, 112 and 127 page 3. The gap at 50 and y
    // 128 do nothing. With window 39 open, only the page 3 tab answers. With 38 open, the page 3
    // tab sounds but leaves page 0.
    const Case cases[] = {
        {0, 28, 3, 0, true},   {0, 43, 3, 0, true},   {0, 56, 0, 1, true},    {0, 99, 0, 2, true},
        {0, 112, 0, 3, true},  {0, 127, 0, 3, true},  {0, 50, 0, 0, false},   {0, 128, 2, 2, false},
        {39, 28, 3, 3, false}, {39, 84, 3, 3, false}, {39, 112, 3, 3, true},  {38, 112, 0, 0, true},
        {38, 56, 0, 1, true},
    };
    OpenWindow(CnltItem);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.openShop << " y " << c.y << " from " << c.from);
        CloseWindow(CnltPersonalItemSell);
        CloseWindow(CnltPersonalSummonSell);
        if (c.openShop != 0) OpenWindow(c.openShop);
        g_iInvTab = c.from;
        g_aWindowState[CnltItem].m_byHoverSlot = WINDOW_NO_HOVER;
        // The x varies with y inside the tab column, so each case presses at a different column
        // offset.
        Click(kItemX + 5 + (c.y % 18), kItemY + c.y);
        ClickWndItem(0);
        EXPECT_EQ(g_iInvTab, c.to);
        EXPECT_EQ(Clicked(), c.sound);
        if (c.sound) {
            // A tab press sets the hover slot to 70 + (y − 28) / 28. For example, y 99 gives 70 +
            // 2 = 72, and y 127 gives 73.
            EXPECT_EQ(g_aWindowState[CnltItem].m_byHoverSlot, 70 + (c.y - 28) / 28);
        }
    }
}

TEST_F(ItemWindowsTest, ACellPressStartsADragOfItsSlotAndADoubleClickUsesIt) {
    // Slots 2 to 17 fill list entries 0 to 15. With first row 1, column 3 of shown row 1 is page
    // row 2, entry 2 × 5 + 3 = 13, which is slot 15.
    for (int s = 0; s < 16; ++s) Item(s + 2, (WORD)(10 + s), 1, 1, 3);
    SortInventorySlots();
    g_aWindowState[CnltItem].m_iFirstRow = 1;
    // Column 3, shown row 1: page row 2, list entry 13, slot 15.
    const int cornerX = kItemX + 26 + 96, cornerY = kItemY + 24 + 28;
    Click(cornerX + 29, cornerY + 25);
    ClickWndItem(0);
    EXPECT_EQ(g_bDragIcon, 1);
    EXPECT_EQ(g_iDragSrcWindow, CnltItem);
    EXPECT_EQ(g_iDragSrcSlot, 15);
    // The anchor is the cell corner minus the mouse, here (−29, −25). The dragged icon then keeps
    // the grab point under the cursor.
    EXPECT_EQ(g_iDragAnchorX, -29);
    EXPECT_EQ(g_iDragAnchorY, -25);
    EXPECT_EQ(g_iSendQueueLen, 0);

    // While a drag runs another press starts nothing.
    Click(cornerX - 32, cornerY);
    ClickWndItem(0);
    EXPECT_EQ(g_iDragSrcSlot, 15);

    g_bDragIcon = 0;
    Click(cornerX + 3, cornerY + 4);
    // A double click on the same cell sends the use request, code 109, with own id 321 and slot
    // 15, and starts no drag.
    ClickWndItem(1);
    EXPECT_EQ(g_bDragIcon, 0);
    const Sent s = Queued();
    ASSERT_EQ(s.code, 109u);
    EXPECT_EQ(s.U16(8), kMyId);
    EXPECT_EQ(s.U16(10), 15);

    // Empty cells and the gaps between cells do nothing.
    g_iSendQueueLen = 0;
    // Offsets 30 and 31 past a corner are outside the cell, so a cell answers at offsets 0 to 29
    // across. Column 2 of shown row 2 is entry 17, past the 16 filled.
    for (int x : {cornerX + 30, cornerX + 31}) {
        Click(x, cornerY + 4);
        ClickWndItem(1);
        ClickWndItem(0);
    }
    Click(kItemX + 26 + 64, kItemY + 24 + 28 * 2);  // page row 3, entry 17: past the 16 listed
    ClickWndItem(1);
    ClickWndItem(0);
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(g_bDragIcon, 0);
}

TEST_F(ItemWindowsTest, OnTheSummonPageAPressDragsTheRowAndADoubleClickEquipsIt) {
    Summon(g_aSummonSlots[3], "Wolf", 1, 1);
    g_iInvTab = 3;
    // Summon row 3 is column 3 of the single row the summon page has. A press drags from the
    // carried summon window with slot 3 and an anchor of −10.
    const int cornerX = kItemX + 26 + 96, cornerY = kItemY + 24;
    Click(cornerX + 10, cornerY + 10);
    ClickWndItem(0);
    EXPECT_EQ(g_bDragIcon, 1);
    EXPECT_EQ(g_iDragSrcWindow, CnltCarrySummon);
    EXPECT_EQ(g_iDragSrcSlot, 3);
    EXPECT_EQ(g_iDragAnchorX, -10);
    g_bDragIcon = 0;
    ClickWndItem(1);
    // A double click sends a move of one summon from window 9 row 3 to window 7 slot 7. It also
    // records the same five values in the move globals and plays the click.
    ExpectMove(Queued(), 9, 3, 7, 7, 1);
    EXPECT_EQ(g_iMoveSrcWindow, 9);
    EXPECT_EQ(g_iMoveSrcSlot, 3);
    EXPECT_EQ(g_iMoveDstWindow, 7);
    EXPECT_EQ(g_iMoveDstSlot, 7);
    EXPECT_EQ(g_iMoveCount, 1);
    EXPECT_TRUE(Clicked());
    // A row not present, and the second row of cells, which the page has not.
    g_iSendQueueLen = 0;
    for (int y : {cornerY + 10, cornerY + 28 + 10}) {
        // The first press hits column 2, row 2, which is not present. The second hits column 3 one
        // row down, where the summon page has no cells. Neither sends nor drags.
        Click(y == cornerY + 10 ? cornerX - 32 : cornerX, y);
        ClickWndItem(1);
        ClickWndItem(0);
    }
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(g_bDragIcon, 0);
}

TEST_F(ItemWindowsTest, TheArrowsStepTheFirstRowWithinItsRangeAndTheThumbFollows) {
    WindowState& w = g_aWindowState[CnltItem];
    struct Step {
        int y;  // relative: up arrow 22..32, down arrow 123..134
        int firstRow, thumb;
    };
    // Down arrow presses step the first row 0 to 1 to 2 and stop at the maximum of 2. Up presses
    // step back and stop at 0. Every press, even at an end, plays the click. The thumb follows as
    // 0, 31, 63.
    const Step steps[] = {{123, 1, 31}, {134, 2, 63}, {130, 2, 63}, {32, 1, 31}, {22, 0, 0}, {25, 0, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        Click(kItemX + 188, kItemY + s.y);
        ClickWndItem(0);
        EXPECT_EQ(w.m_iFirstRow, s.firstRow);
        EXPECT_EQ(w.m_iThumbPos, s.thumb);
        EXPECT_TRUE(Clicked());
    }
    // The arrows are not there on the summon page.
    g_iInvTab = 3;
    // On the summon page, a press where the down arrow would be leaves the first row at 0.
    Click(kItemX + 199, kItemY + 123);
    ClickWndItem(0);
    EXPECT_EQ(w.m_iFirstRow, 0);
    g_iInvTab = 0;

    // The thumb, where it stands, starts its drag with the grab point remembered.
    w.m_iThumbPos = 20;
    Click(kItemX + 193, kItemY + 34 + 20 + 25);
    ClickWndItem(0);
    EXPECT_EQ(w.m_bThumbDrag, 1);
    EXPECT_EQ(g_iDragAnchorX, kItemX + 193);
    EXPECT_EQ(g_iDragAnchorY, kItemY + 34 + 25);
    w.m_bThumbDrag = 0;
    Click(kItemX + 193, kItemY + 34 + 20 + 26);
    ClickWndItem(0);
    EXPECT_EQ(w.m_bThumbDrag, 0);
}

TEST_F(ItemWindowsTest, ThePersonalShopButtonStartsASetUpWithEmptyRowsAndOpensTheShopOfThePage) {
    OpenWindow(CnltItem);
    OpenWindow(CnltEQ);
    struct Case {
        int page;
        int expectWindow;
    };
    // Pages 0 and 2 open the item sell window, and page 3 the summon sell window. The other sell
    // window stays closed. The set-up state becomes 1.
    for (const Case& c : {Case{0, CnltPersonalItemSell}, Case{2, CnltPersonalItemSell}, Case{3, CnltPersonalSummonSell}}) {
        SCOPED_TRACE(c.page);
        g_iPersonalShopState = 0;
        CloseWindow(CnltPersonalItemSell);
        CloseWindow(CnltPersonalSummonSell);
        // The rows are filled with slots and prices first, so the test can see the press reset
        // every row to slot −1 and price 0.
        for (int r = 0; r < PERSONAL_SHOP_ROWS; ++r) {
            g_aiPersonalShopSlot[r] = r;
            g_adwPersonalShopPrice[r] = 100;
        }
        g_iInvTab = c.page;
        Click(kItemX + 138, kItemY + 160);
        ClickWndItem(0);
        EXPECT_EQ(g_iPersonalShopState, 1);
        EXPECT_TRUE(g_aWindowState[c.expectWindow].m_bOpen);
        EXPECT_FALSE(g_aWindowState[c.expectWindow == CnltPersonalItemSell ? CnltPersonalSummonSell : CnltPersonalItemSell].m_bOpen);
        for (int r = 0; r < PERSONAL_SHOP_ROWS; ++r) {
            EXPECT_EQ(g_aiPersonalShopSlot[r], -1);
            EXPECT_EQ(g_adwPersonalShopPrice[r], 0u);
        }
        // The Item window lies right under the shop window.
        EXPECT_EQ(g_aWindowOrder[g_iOpenWindowCount - 1].m_iWindowId, c.expectWindow);
        EXPECT_EQ(g_aWindowOrder[g_iOpenWindowCount - 2].m_iWindowId, CnltItem);
    }
    // Refused while riding, while a shop window is open or while a set-up or sale runs.
    struct Refusal {
        BYTE mount;
        int open;
        int state;
    };
    // The press is refused in four cases: mounted (look byte 7 nonzero), with either sell window
    // open, or with the set-up state at 2. The state, row 0's slot 4 and the open windows all stay
    // as they were.
    for (const Refusal& r : {Refusal{1, 0, 0}, Refusal{0, CnltPersonalItemSell, 0}, Refusal{0, CnltPersonalSummonSell, 0},
                             Refusal{0, 0, 2}}) {
        SCOPED_TRACE(::testing::Message() << (int)r.mount << " " << r.open << " " << r.state);
        CloseWindow(CnltPersonalItemSell);
        CloseWindow(CnltPersonalSummonSell);
        if (r.open) OpenWindow(r.open);
        g_pActors[kMySlot].m_abyLook[7] = r.mount;
        g_iPersonalShopState = r.state;
        g_aiPersonalShopSlot[0] = 4;
        g_iInvTab = 0;
        Click(kItemX + 198, kItemY + 143);
        ClickWndItem(0);
        EXPECT_EQ(g_iPersonalShopState, r.state);
        EXPECT_EQ(g_aiPersonalShopSlot[0], 4);
        EXPECT_EQ((bool)g_aWindowState[CnltPersonalItemSell].m_bOpen, r.open == CnltPersonalItemSell);
    }
}

// ---------------------------------------------------------------------------------------------
// The EQ window's clicks

TEST_F(ItemWindowsTest, AnEquipmentPressStartsADragAndADoubleClickTakesItOffIntoTheLowestEmptySlot) {
    // Equipment slot 4 holds three of item 300. The inventory is full except slots 11 and 20, so
    // taking it off must pick 11.
    g_aEquipSlots[4] = InvSlot{300, 7, 11, 0, 3};
    for (int s = 0; s < INVENTORY_SLOTS; ++s) Item(s, 1, 1, 1, 1);
    g_aInventory[11].m_wCount = 0;
    g_aInventory[20].m_wCount = 0;
    // The box of slot 4 runs from its corner to corner + 30 x 26, both edges in.
    Click(kEqX + 4 + 30, kEqY + 79 + 26);
    ClickWndEQ(0);
    EXPECT_EQ(g_bDragIcon, 1);
    EXPECT_EQ(g_iDragSrcWindow, CnltEQ);
    EXPECT_EQ(g_iDragSrcSlot, 4);
    EXPECT_EQ(g_iDragAnchorX, -30);
    EXPECT_EQ(g_iDragAnchorY, -26);
    g_bDragIcon = 0;
    ClickWndEQ(1);
    // The move goes from window 6 slot 4 to window 8 slot 11, the lowest empty slot, with the
    // whole count of 3 as the amount.
    ExpectMove(Queued(), 6, 4, 8, 11, 3);
    EXPECT_TRUE(Clicked());

    // With the inventory full: the chat says so and nothing is sent.
    g_iSendQueueLen = 0;
    g_aInventory[11].m_wCount = g_aInventory[20].m_wCount = 2;
    ClickWndEQ(1);
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(NewestChatLine(), "No room in the inventory");
    EXPECT_FALSE(Clicked());
    // The very first slot counts as the lowest.
    g_aInventory[0].m_wCount = 0;
    ClickWndEQ(1);
    ExpectMove(Queued(), 6, 4, 8, 0, 3);
    g_iSendQueueLen = 0;

    // An empty slot and a point just outside a box do nothing.
    ClearChatRing();
    // The first point is inside slot 5's box, which is empty. The second is one pixel right of
    // slot 4's box. The chat is cleared first, so an empty newest line shows nothing was written.
    for (const std::pair<int, int>& p : {std::pair<int, int>{kEqX + 197 + 5, kEqY + 23 + 5}, {kEqX + 4 + 31, kEqY + 79}}) {
        Click(p.first, p.second);
        ClickWndEQ(0);
        ClickWndEQ(1);
    }
    EXPECT_EQ(g_bDragIcon, 0);
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(NewestChatLine(), "");
}

TEST_F(ItemWindowsTest, TheSummonBoxDragsTheOwnSummonAndADoubleClickPutsItInTheFirstFreeRow) {
    // With no own summon, the summon box at (197, 107) neither drags nor sends.
    Click(kEqX + 197 + 2, kEqY + 107 + 2);
    ClickWndEQ(0);
    ClickWndEQ(1);
    EXPECT_EQ(g_bDragIcon, 0);
    EXPECT_EQ(g_iSendQueueLen, 0);

    Summon(g_OwnSummon, "Drake", 1, 1);
    Summon(g_aSummonSlots[0], "A", 0, 0);
    Summon(g_aSummonSlots[1], "B", 0, 0);
    ClickWndEQ(0);
    EXPECT_EQ(g_bDragIcon, 1);
    EXPECT_EQ(g_iDragSrcWindow, CnltEQSummon);
    // The own summon drags from its own window with slot 7. A double click moves it to the first
    // row not present: rows 0 and 1 are taken, so row 2 in window 9.
    EXPECT_EQ(g_iDragSrcSlot, 7);
    g_bDragIcon = 0;
    ClickWndEQ(1);
    ExpectMove(Queued(), 7, 7, 9, 2, 1);

    g_iSendQueueLen = 0;
    for (SummonRow& row : g_aSummonSlots) row.m_bPresent = 1;
    ClickWndEQ(1);
    EXPECT_EQ(g_iSendQueueLen, 0);
    EXPECT_EQ(NewestChatLine(), "No room for the summon");
}

TEST_F(ItemWindowsTest, TheEqCloseBoxClosesTheWindow) {
    OpenWindow(CnltEQ);
    g_aEquipSlots[1] = InvSlot{300, 7, 13, 0, 1};
    // The close box at (409, 18) closes the EQ window with a click, even with an equipped item
    // present.
    Click(kEqX + 409, kEqY + 18);
    ClickWndEQ(0);
    EXPECT_FALSE(g_aWindowState[CnltEQ].m_bOpen);
    EXPECT_TRUE(Clicked());
}

// ---------------------------------------------------------------------------------------------
// The description and amount windows' clicks

TEST_F(ItemWindowsTest, TheDescriptionsOkClearsItAndItsCornerOnlyClosesTheWindow) {
    snprintf(g_szItemDescText, sizeof g_szItemDescText, "Old text");
    OpenWindow(CnltItemDesc);
    g_iItemDescSource = CnltItem;
    g_iItemDescLines = 1;
    g_iItemDescKind = 1;
    // The corner at (300, 15) closes the window but leaves the text as it was.
    Click(kDescX + 300, kDescY + 15);
    ClickWndItemDesc();
    EXPECT_FALSE(g_aWindowState[CnltItemDesc].m_bOpen);
    EXPECT_STREQ(g_szItemDescText, "Old text");

    OpenWindow(CnltItemDesc);
    g_iItemDescSource = CnltItem;
    g_iItemDescLines = 3;
    g_iItemDescKind = 2;
    g_iItemDescLength = 8;
    g_iItemDescId = 55;
    // A press on the OK, drawn at (128, 109), closes the window and zeroes the source, line count,
    // kind, length and id with a click.
    Click(kDescX + 128, kDescY + 126);
    ClickWndItemDesc();
    EXPECT_FALSE(g_aWindowState[CnltItemDesc].m_bOpen);
    EXPECT_EQ(g_iItemDescSource, 0);
    EXPECT_EQ(g_iItemDescLines, 0);
    EXPECT_EQ(g_iItemDescKind, 0);
    EXPECT_EQ(g_iItemDescLength, 0);
    EXPECT_EQ(g_iItemDescId, 0);
    EXPECT_TRUE(Clicked());
}

TEST_F(ItemWindowsTest, TheDescriptionScrollsOnlyWhenItHasMoreThanSixLines) {
    WindowState& w = g_aWindowState[CnltItemDesc];
    // Thumb track 57 over first rows 0 to 3 gives 3/57 rows per pixel. Two down presses on nine
    // lines reach row 2, putting the thumb at 2 / (3/57) = 38.
    w.m_iThumbRange = 57;
    w.m_iMaxFirstRow = 3;
    w.m_fRowsPerPixel = 3.0f / 57.0f;
    // Six lines do not scroll, so the same down arrow press leaves the first row at 0.
    g_iItemDescLines = 6;
    Click(kDescX + 280, kDescY + 125);
    ClickWndItemDesc();
    EXPECT_EQ(w.m_iFirstRow, 0);
    g_iItemDescLines = 9;
    ClickWndItemDesc();
    ClickWndItemDesc();
    EXPECT_EQ(w.m_iFirstRow, 2);
    EXPECT_EQ(w.m_iThumbPos, 38);
    Click(kDescX + 291, kDescY + 36);
    ClickWndItemDesc();
    EXPECT_EQ(w.m_iFirstRow, 1);
    // With the first row back at 1, the thumb stands at 19. Pressing at 37 + 19 lands on its top
    // and starts the drag.
    Click(kDescX + 277, kDescY + 37 + w.m_iThumbPos);
    ClickWndItemDesc();
    EXPECT_EQ(w.m_bThumbDrag, 1);
}

TEST_F(ItemWindowsTest, TheAmountFieldTakesTheFocusPlacesTheCaretAndSelectsAllOnADoubleClick) {
    CEditBox* box = g_apEditBox[EDITBOX_AMOUNT];
    box->InsertText("98765");
    // A press outside the field still gives the box the focus and keeps its text.
    Click(kAskX + 10, kAskY + 10);
    ClickWndAskDragAmount(0);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_AMOUNT);
    EXPECT_STREQ(box->m_szText, "98765");
    // Character (x - 45) / 6 of the field.
    Click(kAskX + 45 + 6 * 3 + 2, kAskY + 50);
    ClickWndAskDragAmount(0);
    EXPECT_EQ(box->m_iCaret, 3);
    // The double click selects the whole text: start 0, end 5 for "98765".
    Click(kAskX + 102, kAskY + 58);
    ClickWndAskDragAmount(1);
    EXPECT_EQ(box->m_bSelection, 1);
    EXPECT_EQ(box->m_iSelStart, 0);
    EXPECT_EQ(box->m_iSelEnd, 5);
}

// ---------------------------------------------------------------------------------------------
// The dragged icons under the cursor and the summons on the ground

TEST_F(ItemWindowsTest, TheSceneDrawsTheDraggedEquipmentAndSummonIconsUnderTheCursor) {
    // Equipment slot 2's icon 2005 is cell 5 on the second sheet. The own summon's icon 3 and
    // carried row 4's icon 0 have cells. Row 1's icon 200 has none.
    g_aEquipSlots[2] = InvSlot{300, 2005, 5, 0, 1};
    Summon(g_OwnSummon, "Drake", 3, 1);
    Summon(g_aSummonSlots[4], "Bat", 0, 1);
    Summon(g_aSummonSlots[1], "Odd", 200, 1);
    g_bCursorShown = 1;
    g_iLButtonHeldFrames = 2;
    g_iCursorTargetKind = CURSOR_TARGET_NONE;
    g_iRaidaMapMode = 0;
    g_iMouseX = 500;
    g_iMouseY = 400;
    struct Case {
        int window, slot;
        int sheet;  // 0: nothing
        int cell;
    };
    // Carried row 5 is not present, and equipment slot 8 and slot −1 give nothing, so none of them
    // draws.
    const Case cases[] = {
        {CnltEQ, 2, kItem2Slot, 5},
        {CnltEQSummon, 7, kItemSlot, SUMMON_ICON_FIRST_CELL + 3},
        {CnltCarrySummon, 4, kItemSlot, SUMMON_ICON_FIRST_CELL},
        {CnltCarrySummon, 1, 0, -1},
        {CnltCarrySummon, 5, 0, -1},
        {CnltEQ, 8, 0, -1},
        {CnltEQ, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window << " slot " << c.slot);
        g_bDragIcon = 1;
        g_iDragSrcWindow = c.window;
        g_iDragSrcSlot = c.slot;
        d3d8::ClearRecording();
        DrawInterface();
        const std::vector<Drawn> icons = Named(Quads(), "icon");
        // The icon is centred on the mouse: half its 30 by 26 size back, giving (485, 387).
        ExpectOneIcon(icons, c.sheet, c.cell, 500.0f - 15.0f, 400.0f - 13.0f);
        if (c.sheet == 0 || icons.size() != 1) continue;
        // Drawn see-through, and opaque again afterwards.
        EXPECT_EQ(icons[0].colour >> 24, 175u);
        EXPECT_EQ(g_apItemIconImage[c.cell]->m_aVertex[0].color >> 24, 255u);
    }
    g_bCursorShown = 0;
}

// A dragged skill shows the icon of its number's cell; a row whose number has no cell on the
// 128-row sheet (0, or 128 and above from the wire) shows none.
TEST_F(ItemWindowsTest, TheSceneDrawsADraggedSkillOnlyForANumberWithACell) {
    // The skill sheet stands in the item sheet's texture slot, so the fixture names its quads.
    const int savedSkillTex = g_iSkillTex;
    // Pointing the skill texture at the item sheet makes Quads name the skill quad "icon". The
    // originals are saved and restored at the end of the test.
    g_iSkillTex = g_iItemTex;
    CImage* const savedSkillIcon = g_pSkillIconImage;
    g_pSkillIconImage = new CImage(device());
    g_bCursorShown = 1;
    g_iLButtonHeldFrames = 2;
    g_iCursorTargetKind = CURSOR_TARGET_NONE;
    g_iRaidaMapMode = 0;
    g_iMouseX = 500;
    g_iMouseY = 400;
    g_bDragIcon = 1;
    g_iDragSrcWindow = CnltSkill;
    g_iDragSrcSlot = 3;
    // Drag slot 3's entry is saved before its skill number is changed and restored after the loop.
    const SkillEntry saved = g_aSkillList[3];
    for (int skill : {1, 9, 127, 0, 128, 200, 255}) {
        SCOPED_TRACE(skill);
        g_aSkillList[3].m_bySkill = (BYTE)skill;
        d3d8::ClearRecording();
        DrawInterface();
        const std::vector<Drawn> icons = Named(Quads(), "icon");
        if (skill >= 1 && skill <= 127) {
            ASSERT_EQ(icons.size(), 1u);
            // Skill numbers 1 to 127 are cut eight to a row on a 256 by 512 sheet, at steps of 31
            // and 27 from pixel 1. Skill 127 is index 126: column 6, row 15, giving (187, 406).
            EXPECT_FLOAT_EQ(icons[0].u * 256.0f, (float)(31 * ((skill - 1) % 8) + 1));
            EXPECT_FLOAT_EQ(icons[0].v * 512.0f, (float)(27 * ((skill - 1) / 8) + 1));
        } else {
            EXPECT_TRUE(icons.empty());
        }
    }
    g_aSkillList[3] = saved;
    delete g_pSkillIconImage;
    g_pSkillIconImage = savedSkillIcon;
    g_iSkillTex = savedSkillTex;
    g_bCursorShown = 0;
}

TEST_F(ItemWindowsTest, ASummonOnTheGroundTakesTheCoordinatesOfItsSummonIcon) {
    // Installs the listeners, so the item listener the ground summons use can be taken and called
    // directly.
    InstallInterfaceListeners();
    ItemListener* installed = GetItemListener();
    ASSERT_NE(installed, nullptr);
    for (int icon : {0, 4}) {
        SCOPED_TRACE(icon);
        SpriteVertex quad[4] = {};
        installed->SetSummonIconTexCoords(icon, quad);
        const CImage* image = SummonIconImage(icon);
        // For icons 0 and 4, all four quad corners take the summon icon picture's u and v. The u
        // of the first corner is above 0, so a zeroed quad would not pass.
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(quad[v].u, image->m_aVertex[v].u);
            EXPECT_EQ(quad[v].v, image->m_aVertex[v].v);
        }
        EXPECT_GT(quad[0].u, 0.0f);
    }
    SpriteVertex untouched[4] = {};
    // Each corner is set to −7 first, so the check can show that icons 5, 255 and −1 leave the
    // quad untouched.
    for (int v = 0; v < 4; ++v) untouched[v].u = untouched[v].v = -7.0f;
    for (int icon : {5, 255, -1}) {
        installed->SetSummonIconTexCoords(icon, untouched);
        for (int v = 0; v < 4; ++v) EXPECT_EQ(untouched[v].u, -7.0f);
    }
}

}  // namespace
