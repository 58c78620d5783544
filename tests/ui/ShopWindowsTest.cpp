// The shop, personal-shop and bank windows on the recording device: the rows each list shows
// (scrolled or not, with blank and stale rows never shown), the amounts the clicks and the held
// buttons choose within their bounds, the totals, the price colours, the bank's fill line, and
// the purchase, sale, shop and bank requests the buttons send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/EventMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "tests/net/GameMessageFixture.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tests/support/SilentSounds.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/GameMouse.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/Listeners.h"
#include "ui/ShopWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"

namespace {

// Drives the shop, personal-shop and bank windows through their real press, release, hold, paint
// and message entry points, then reads what they leave in the globals, the recording and the send
// queue. SetUp writes a catalogue holding the price and count formats and gives each named window
// part its own image height, so Quads can name a recorded quad by its height alone. The send queue
// and request buffer are pointed at vectors the fixture owns, so Queued sees exactly what a button
// sent. Tests fill the lists and window states, press at points relative to X and Y or step
// RepeatHeldMouseButton frame by frame, and TearDown clears the tables and puts back the saved
// pointers and sound flags.
const WORD kMySlot = 7;
// Server id of the own actor, also copied into g_wMyServerId.
const WORD kMyId = 321;
// Seller of the other player's shop; that shop's buy requests carry it at byte 8.
const WORD kSellerId = 654;
// The talk target; the buy and sell menu requests carry it as their sender.
const int kNpcId = 55;
// Slots PaintTools binds the interface atlas and the two item sheets to; Quads names anything
// drawn from either item slot an icon.
const int kInterfaceSlot = 10, kItemSlot = 11, kItem2Slot = 12;
// Every window of these tests stands at the same corner.
const int X = 300, Y = 200;
// The item whose name the tests write, and its icon cell.
const WORD kItem = 40;
const WORD kIcon = 45;

using screenquads::Drawn;
using screenquads::Find;
using screenquads::Named;
using screenquads::Texts;

// Ties a name used in the assertions to the global image pointer SetUp fills.
struct NamedImage {
    const char* name;
    CImage** slot;
};
// SetUp gives entry k the height 100 + k, so order decides each name's key: buymenu is 100, sell
// 109 and corner 120. A new entry added at the end keeps every earlier height.
const NamedImage kImages[] = {
    {"buymenu", &g_pImageWndBuyMenu},
    {"sellmenu", &g_pImageWndSellMenu},
    {"bank", &g_pImageWndBank},
    {"guildbank", &g_pImageWndGuildBank},
    {"ownitems", &g_pImageWndPersonalItemSell},
    {"ownsummons", &g_pImageWndPersonalSummonSell},
    {"theiritems", &g_pImageWndBuyPersonalItemSell},
    {"theirsummons", &g_pImageWndBuyPersonalSummonSell},
    {"buy", &g_pImageWndPartBuyButton},
    {"sell", &g_pImageWndPartSellButton},
    {"open", &g_pImageWndPartOpenButton},
    {"close", &g_pImageWndPartCloseButton},
    {"title", &g_pImageWndPartTitleStrip},
    {"money", &g_pImageWndPartMoneyLabel},
    {"total", &g_pImageWndPartTotalLabel},
    {"plus", &g_pImageWndPartPlus},
    {"minus", &g_pImageWndPartMinus},
    {"thumb", &g_pImageWndPartScrollThumb},
    {"up", &g_pImageWndPartScrollUp},
    {"down", &g_pImageWndPartScrollDown},
    {"corner", &g_pImageWndPartCornerClose},
};

// A request in the send queue: its code and bytes; code 0 when nothing was sent.
struct Sent {
    DWORD code = 0;
    std::vector<BYTE> bytes;
    // Little-endian reads: U16 takes bytes offset and offset + 1, and U32 two such halves, so
    // bytes must reach offset + 3.
    WORD U16(int offset) const { return (WORD)(bytes[offset] | bytes[offset + 1] << 8); }
    DWORD U32(int offset) const { return (DWORD)U16(offset) | (DWORD)U16(offset + 2) << 16; }
};

// Packs a screen point as the button messages carry it, x in the low word and y in the high.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Fixture on the recording device whose SetUp leaves every shop and bank window at (X, Y),
// unscrolled and with no button held.
class ShopWindowsTest : public devicefixture::RecordDeviceTest {
protected:
    // Order matters here: the catalogue is loaded before any painter formats text, PaintTools
    // exists before its texture ids are read, and ClearRecording comes last so tests see none of
    // the setup draws.
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        std::vector<std::string> lines = samplecatalogue::Lines(900);
        lines[315 - 1] = "Price %u";
        lines[316 - 1] = "x%d";
        lines[318 - 1] = "Sale %u";
        // Both catalogue files get the same lines, so the formats do not depend on which one a
        // lookup consults.
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        // LoadCatalogues works from g_szCurrentDir, which is pointed at the work directory holding
        // the files just written.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);

        // PaintTools fills the three texture globals, with kInterfaceSlot given as the atlas slot.
        m_tools = std::make_unique<screenquads::PaintTools>(
            device(), std::vector<int*>{&g_iInterfaceTex, &g_iItemTex, &g_iItem2Tex}, kInterfaceSlot);
        ASSERT_TRUE(m_tools->Ready());
        // The id bound to each slot is kept so Quads can tell icon quads from interface quads.
        for (int slot : {kInterfaceSlot, kItemSlot, kItem2Slot}) m_textureId[slot] = m_tools->TextureIdOfSlot(slot);
        int k = 0;
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            // Each part image is 40 wide and 100 + k high; Quads rounds a recorded height back to
            // this key with lround.
            const float h = 100.0f + (float)k;
            (*image.slot)->Init(256.0f, 256.0f, 40.0f, h, 0.0f, 0.0f);
            m_imageByHeight[(long)h] = image.name;
            ++k;
        }
        // All icon images exist before InitItemIconSprites runs; TearDown deletes and nulls them.
        for (CImage*& icon : g_apItemIconImage) icon = new CImage(device());
        InitItemIconSprites();
        // Only kItem is named, so "text:Cap" marks exactly the rows whose item is kItem.
        snprintf(g_aszItemName[kItem], ITEM_NAME_BYTES, "Cap");

        // calloc zeroes every actor, so only the own slot is used and active until a test marks
        // another, as the shop-flag test does with slot 20.
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = kMySlot;
        Actor& own = g_pActors[kMySlot];
        own.m_bUsed = own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_wServerId = kMyId;
        g_wMyServerId = kMyId;
        // The tests run in play, talking to kNpcId with no targeting mode.
        g_iGameState = STATE_PLAY;
        g_iGamePhase = PHASE_PLAY;
        g_iTalkActorId = kNpcId;
        g_iTargetingMode = 0;

        // The fixture's vectors replace the queue and request globals; the old pointers are saved
        // for TearDown, and Queued reads m_queue up to g_iSendQueueLen.
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0);
        m_savedQueue = g_pSendQueue;
        m_savedRequest = g_pRequestBuf;
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        // InitSendQueue runs after the swap so it prepares the fixture's buffer, not the saved
        // one.
        InitSendQueue();

        // The sound flags are saved here and put back in TearDown; only sound slot 0 is made, and
        // Clicked polls its buffer.
        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        const int soundSlots[] = {0};
        m_pSound = silentsounds::Make(soundSlots, 1, 11025 * 10);
        ASSERT_NE(m_pSound, nullptr);

        InstallInterfaceListeners();
        ResetWindowStates();
        ClearInputState();
        // Each shop and bank window is placed at (X, Y), scrolled to the top with no thumb drag,
        // so every button and row position below is X or Y plus a fixed offset.
        for (int id : {CnltBuyMenu, CnltSellMenu, CnltBank, CnltGuildBank, CnltPersonalItemSell, CnltPersonalSummonSell,
                       CnltBuyPersonalItemSell, CnltBuyPersonalSummonSell}) {
            WindowState& w = g_aWindowState[id];
            w.m_iX = X;
            w.m_iY = Y;
            w.m_iFirstRow = w.m_iThumbPos = w.m_iMaxFirstRow = 0;
            w.m_fRowsPerPixel = 0.0f;
            w.m_bThumbDrag = 0;
        }
        // The buy and sell thumbs travel 84 pixels; OpenScrolledList uses the same 84 when it sets
        // rows per pixel.
        for (int id : {CnltBuyMenu, CnltSellMenu}) g_aWindowState[id].m_iThumbRange = 84;
        // The bank scrolls over fifty rows shown six at a time: first row at most 44 over a
        // 113-pixel thumb range. Row 1 thus puts the thumb at 2, row 43 at 110 and row 44 at 113.
        for (int id : {CnltBank, CnltGuildBank}) {
            g_aWindowState[id].m_iThumbRange = 113;
            g_aWindowState[id].m_iMaxFirstRow = 44;
            g_aWindowState[id].m_fRowsPerPixel = 44.0f / 113.0f;
        }
        // Shop lists and totals start empty, and the other player's shop is kSellerId's.
        memset(g_aShopList, 0, sizeof g_aShopList);
        memset(g_aSummonShopList, 0, sizeof g_aSummonShopList);
        g_iShopListCount = g_iShopListTotal = g_iSummonShopCount = g_iSummonShopTotal = 0;
        g_iPersonalShopSeller = kSellerId;
        ResetBankTables();
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        // -1 marks a personal shop row with no slot and price 0 an unpriced one; the open request
        // sends either as slot 0xFF with price 0.
        for (int r = 0; r < PERSONAL_SHOP_ROWS; ++r) {
            g_aiPersonalShopSlot[r] = -1;
            g_adwPersonalShopPrice[r] = 0;
        }
        g_iPersonalShopState = 0;
        // No plus or minus is held on either list; these hold the screen row plus one, 0 meaning
        // none.
        g_iShopPlusRow = g_iShopMinusRow = g_iSellPlusRow = g_iSellMinusRow = 0;
        g_bDragIcon = 0;
        g_iDragSrcWindow = g_iDragSrcSlot = 0;
        // The money the buy menu shows right-aligned as "    4321".
        g_iMoney = 4321;
        // Sets the vertex format for the painters, then clears the recording so each test sees
        // only its own draws.
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }

    // Undoes SetUp: the sound buffer and device are released before the flags are restored, the
    // globals get their saved pointers back before the vectors go away, and images are deleted and
    // nulled.
    void TearDown() override {
        ResetWindowStates();
        ClearInputState();
        if (g_apSoundBuffer[0] != nullptr) g_apSoundBuffer[0]->Release();
        g_apSoundBuffer[0] = nullptr;
        g_abSoundLoaded[0] = 0;
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        // Clears the name SetUp wrote so kItem is unnamed once the test ends.
        memset(g_aszItemName[kItem], 0, ITEM_NAME_BYTES);
        g_pSendQueue = m_savedQueue;
        g_pRequestBuf = m_savedRequest;
        g_iSendQueueLen = 0;
        g_wMyServerId = 0xFFFF;
        g_iGameState = 0;
        g_iGamePhase = 0;
        free(g_pActors);
        g_pActors = nullptr;
        g_wMyActor = NO_ACTOR;
        for (CImage*& icon : g_apItemIconImage) {
            delete icon;
            icon = nullptr;
        }
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        memset(g_aShopList, 0, sizeof g_aShopList);
        memset(g_aSummonShopList, 0, sizeof g_aSummonShopList);
        g_iShopListCount = g_iShopListTotal = g_iSummonShopCount = g_iSummonShopTotal = 0;
        ResetBankTables();
        memset(g_aInventory, 0, sizeof g_aInventory);
        memset(g_aSummonSlots, 0, sizeof g_aSummonSlots);
        g_iPersonalShopState = 0;
        g_iShopPlusRow = g_iShopMinusRow = g_iSellPlusRow = g_iSellMinusRow = 0;
        g_bDragIcon = 0;
        // PaintTools is dropped before the base TearDown runs.
        m_tools.reset();
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    // A list of n rows of item kItem: row i costs 10 + i (buy) and pays 5 + i (sell), has
    // `have` of it and adds `step` on a picture click.
    static void ShopList(int n, WORD have = 0, WORD step = 0) {
        // Rows past SHOP_LIST_ROWS are never written, yet g_iShopListCount still takes n, which
        // lets a test claim more rows than the table holds.
        for (int i = 0; i < n && i < SHOP_LIST_ROWS; ++i) {
            ShopListEntry& e = g_aShopList[i];
            // Each row is reset first, so counts, upgrades and chosen amounts start at 0.
            e = ShopListEntry{};
            e.m_wItemId = kItem;
            e.m_wIcon = kIcon;
            e.m_wHave = have;
            e.m_wStep = step;
            e.m_dwPrice = (DWORD)(10 + i);
            e.m_dwSellPrice = (DWORD)(5 + i);
        }
        g_iShopListCount = n;
    }

    // The buy and sell menus as their lists leave them: first row at the top, scroll range set.
    static void OpenScrolledList(int id, int n) {
        OpenWindow(id);
        WindowState& w = g_aWindowState[id];
        w.m_iFirstRow = w.m_iThumbPos = 0;
        // Five rows are visible, so n rows give a last first row of n - 5 and n - 5 rows over the
        // 84-pixel thumb: 7 rows give 2 and 2 / 84, while five or fewer leave nothing to scroll.
        w.m_iMaxFirstRow = n > 5 ? n - 5 : 0;
        w.m_fRowsPerPixel = n > 5 ? (float)(n - 5) / 84.0f : 0.0f;
        // The mouse is put over the window as the input code would before a press.
        g_iMouseOverWindow = id;
    }

    // Fills one summon shop row, unchosen, with icon 2 and colour 3; snprintf cuts a long name to
    // the field.
    static void Summon(int row, WORD id, const char* name, DWORD price, BYTE offered = 1) {
        SummonShopEntry& s = g_aSummonShopList[row];
        s = SummonShopEntry{};
        s.m_wSummonId = id;
        s.m_bOffered = offered;
        s.m_byIcon = 2;
        s.m_byColour = 3;
        s.m_dwPrice = price;
        snprintf(s.m_szName, sizeof s.m_szName, "%s", name);
    }

    // A press of the left button at (x, y) on the window, as the mouse code dispatches it.
    static void Press(int id, int x, int y) {
        g_iMouseOverWindow = id;
        OnLButtonDown(At(x, y));
    }
    // The release names no window; it ends whatever hold the last press started.
    static void Release(int x, int y) { OnLButtonUp(At(x, y)); }
    static void PressAndRelease(int id, int x, int y) {
        Press(id, x, y);
        Release(x, y);
    }

    // The row k's picture, plus, minus and (for the band) a point on its text.
    static int RowTop(int k) { return Y + 25 + 28 * k; }
    // From a row's top: minus at (130, 18), plus at (163, 18), picture at (20, 10), text at (80,
    // 5). Row 1's top, for example, is Y + 53.
    static void PressPlus(int id, int k) { Press(id, X + 163, RowTop(k) + 18); }
    static void PressMinus(int id, int k) { Press(id, X + 130, RowTop(k) + 18); }
    static void PressPicture(int id, int k) { Press(id, X + 20, RowTop(k) + 10); }
    static void PressText(int id, int k) { Press(id, X + 80, RowTop(k) + 5); }

    // A bank list of two rows arrives and the Bank window is drawn: row 0 with the given item,
    // icon and upgrade and a count of 7, row 1 a plain item (kItem) of count 8.
    std::vector<Drawn> BankOfTwoDrawn(WORD firstItem, WORD firstIcon, BYTE firstUpgrade) {
        gamemsgtest::Block bank;
        bank.Code(272).U16(2).U16(20);
        bank.U16(0).U16(0).U16(firstItem).U16(firstIcon).U8(1).U8(firstUpgrade).U16(7);
        bank.U16(1).U16(0).U16(kItem).U16(kIcon).U8(1).U8(0).U16(8);
        // Apply must consume the whole block and leave two used rows before the window opens.
        EXPECT_EQ(bank.Apply(), bank.size());
        EXPECT_EQ(g_wBankUsedCount, 2);
        OpenWindow(CnltBank);
        // The recording is cleared after OpenWindow so only DrawWndBank's quads come back.
        d3d8::ClearRecording();
        DrawWndBank(0);
        return Quads();
    }

    // Names each recorded quad: anything on either item texture is an icon, otherwise the part
    // whose height rounds to the quad's, else "quad"; text comes back through screenquads as
    // "text:" entries.
    std::vector<Drawn> Quads() {
        return screenquads::Recorded([this](float, float height, UINT texture) -> std::string {
            if (texture == m_textureId[kItemSlot] || texture == m_textureId[kItem2Slot]) return "icon";
            const auto image = m_imageByHeight.find(std::lround(height));
            return image != m_imageByHeight.end() ? image->second : "quad";
        });
    }

    // Copies the queued bytes; with at least eight present, the request code is the two
    // little-endian words at bytes 4 and 6, and fewer bytes leave code 0, which the tests read as
    // nothing sent.
    Sent Queued() const {
        Sent s;
        s.bytes.assign(m_queue.begin(), m_queue.begin() + g_iSendQueueLen);
        if (s.bytes.size() >= 8) s.code = (DWORD)(s.U16(4) | s.U16(6) << 16);
        return s;
    }
    // Empties the queue so the next Queued sees only the next request.
    void Unsend() {
        g_iSendQueueLen = 0;
        InitSendQueue();
    }

    // 1 when sound 0 was started since the last question.
    bool Clicked() {
        DWORD status = 0;
        g_apSoundBuffer[0]->GetStatus(&status);
        // Stopping the buffer resets the answer, so each call reports only the plays since the
        // previous call.
        g_apSoundBuffer[0]->Stop();
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    // The chosen amounts of the first n rows, for whole-list comparisons.
    std::vector<int> Counts(int n) const {
        std::vector<int> counts;
        for (int i = 0; i < n; ++i) counts.push_back(g_aShopList[i].m_wCount);
        return counts;
    }

    std::unique_ptr<screenquads::PaintTools> m_tools;
    // Height key to part name, filled in SetUp.
    std::map<long, std::string> m_imageByHeight;
    std::map<int, UINT> m_textureId;
    // The buffers the send queue and request globals point at during a test.
    std::vector<BYTE> m_queue, m_request;
    BYTE* m_savedQueue = nullptr;
    BYTE* m_savedRequest = nullptr;
    IDirectSound* m_pSound = nullptr;
    int m_savedSoundDevice = 0;
    int m_savedEnableSound = 0;
};

// ---------------------------------------------------------------------------------------------
// The held plus and minus buttons

TEST_F(ShopWindowsTest, HoldingThePlusOfTheBottomRowOfAScrolledBuyMenuRaisesItsEntryFasterUpTo999) {
    // Seven rows scrolled to first row 2 show entries 2 to 6, so screen row 4 is entry 6. Its plus
    // adds one at once, holds row 5 and totals 1 x 16, the price of entry 6.
    ShopList(7);
    OpenScrolledList(CnltBuyMenu, 7);
    g_aWindowState[CnltBuyMenu].m_iFirstRow = 2;
    PressPlus(CnltBuyMenu, 4);
    EXPECT_EQ(Counts(7), (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(g_iShopPlusRow, 5);
    EXPECT_EQ(g_iShopListTotal, 16);
    EXPECT_TRUE(Clicked());

    // Frame by frame: nothing for 18 frames, then +1 every 7 frames until the repeat has run
    // 50 frames, then +2.
    struct Rise {
        int frame, by;
    };
    std::vector<Rise> rises;
    int last = 1;
    // Counts move only inside RepeatHeldMouseButton; each change is logged with its frame and
    // size.
    for (int frame = 1; frame <= 90; ++frame) {
        RepeatHeldMouseButton();
        const int count = g_aShopList[6].m_wCount;
        if (count != last) rises.push_back({frame, count - last});
        last = count;
    }
    const Rise expected[] = {{19, 1}, {26, 1}, {33, 1}, {40, 1}, {47, 1}, {54, 1},
                             {61, 1}, {68, 1}, {75, 2}, {82, 2}, {89, 2}};
    ASSERT_EQ(rises.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < rises.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rises[i].frame, expected[i].frame);
        EXPECT_EQ(rises[i].by, expected[i].by);
    }
    // After 90 frames the count is 1 + 8 x 1 + 3 x 2 = 15, so the total is 15 x 16.
    EXPECT_EQ(g_iShopListTotal, last * 16);

    // Held on, it reaches 999 and goes no further; the other entries never move.
    int highest = 0;
    // 3000 frames run far past 999; highest would catch any overshoot before a clamp.
    for (int frame = 0; frame < 3000; ++frame) {
        RepeatHeldMouseButton();
        highest = std::max(highest, (int)g_aShopList[6].m_wCount);
    }
    EXPECT_EQ(highest, 999);
    EXPECT_EQ(Counts(7), (std::vector<int>{0, 0, 0, 0, 0, 0, 999}));
    EXPECT_EQ(g_iShopListTotal, 999 * 16);

    // The release ends the hold.
    Release(X + 163, RowTop(4) + 18);
    EXPECT_EQ(g_iShopPlusRow, 0);
    EXPECT_EQ(g_iLButtonHeldFrames, 0);
}

TEST_F(ShopWindowsTest, TheSellMenusPictureTakesAllThatIsOwnedAndItsHeldMinusStopsAt0) {
    // Three rows each owning 40, none scrolled; row 1 sells for 5 + 1 = 6.
    ShopList(3, 40);
    OpenScrolledList(CnltSellMenu, 3);
    PressPicture(CnltSellMenu, 1);
    Release(X + 20, RowTop(1) + 10);
    EXPECT_EQ(Counts(3), (std::vector<int>{0, 40, 0}));
    EXPECT_EQ(g_iShopListTotal, 40 * 6);
    EXPECT_TRUE(Clicked());

    // The minus takes one at once and holds row 2, screen row 1 plus one.
    PressMinus(CnltSellMenu, 1);
    EXPECT_EQ(g_iSellMinusRow, 2);
    EXPECT_EQ(g_aShopList[1].m_wCount, 39);
    int lowest = 39;
    for (int frame = 0; frame < 600; ++frame) {
        RepeatHeldMouseButton();
        lowest = std::min(lowest, (int)g_aShopList[1].m_wCount);
    }
    // A count that went below 0 would show as 65535.
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(Counts(3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(g_iShopListTotal, 0);
    Release(X + 130, RowTop(1) + 18);
}

TEST_F(ShopWindowsTest, TheHeldButtonsOfEachListKeepTheirAmountsWithinTheirBounds) {
    struct Case {
        const char* name;
        int window;
        bool plus;
        int have, before, after;  // entry 0's stock and count before and after a long hold
    };
    const Case cases[] = {
        {"buy menu plus stops at 999", CnltBuyMenu, true, 0, 990, 999},
        {"buy menu minus stops at 0", CnltBuyMenu, false, 0, 30, 0},
        {"sell menu plus stops at the owned amount", CnltSellMenu, true, 25, 3, 25},
        {"personal shop plus stops at the stock", CnltBuyPersonalItemSell, true, 12, 0, 12},
        {"personal shop minus stops at 0", CnltBuyPersonalItemSell, false, 12, 12, 0},
    };
    // Each case starts a fresh two-row list; entry 1 must stay 0, so a hold moves only its own
    // row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopList(2, (WORD)c.have);
        g_aShopList[0].m_wCount = (WORD)c.before;
        OpenScrolledList(c.window, 2);
        if (c.plus) {
            PressPlus(c.window, 0);
        } else {
            PressMinus(c.window, 0);
        }
        for (int frame = 0; frame < 1500; ++frame) {
            RepeatHeldMouseButton();
            // The bound must hold on every frame, not only at the end: 999 for the buy menu, the
            // row's stock elsewhere.
            ASSERT_LE(g_aShopList[0].m_wCount, c.window == CnltBuyMenu ? 999 : c.have);
        }
        EXPECT_EQ(g_aShopList[0].m_wCount, c.after);
        EXPECT_EQ(g_aShopList[1].m_wCount, 0);
        // A release anywhere ends the hold, and closing the window keeps the next case from
        // finding it open.
        Release(X, Y);
        CloseWindow(c.window);
    }
}

TEST_F(ShopWindowsTest, HoldingTheSummonShopsButtonsChoosesAndUnchoosesTheRowAndRetotals) {
    // Two rows priced 300 and 450; a summon row is only chosen or not, and the total is the sum of
    // the chosen prices.
    g_iSummonShopCount = 2;
    Summon(0, 11, "Wolf", 300);
    Summon(1, 12, "Bear", 450);
    OpenWindow(CnltBuyPersonalSummonSell);
    PressPlus(CnltBuyPersonalSummonSell, 1);
    EXPECT_EQ(g_aSummonShopList[1].m_bChosen, 1);
    EXPECT_EQ(g_iSummonShopTotal, 450);
    // Holding the plus keeps the row chosen and never touches row 0.
    for (int frame = 0; frame < 100; ++frame) RepeatHeldMouseButton();
    EXPECT_EQ(g_aSummonShopList[1].m_bChosen, 1);
    EXPECT_EQ(g_aSummonShopList[0].m_bChosen, 0);
    Release(X, Y);
    // The picture chooses row 0 as well: 300 + 450 = 750.
    PressPicture(CnltBuyPersonalSummonSell, 0);
    Release(X, Y);
    EXPECT_EQ(g_iSummonShopTotal, 750);
    // The held minus unchooses row 1, leaving 300.
    PressMinus(CnltBuyPersonalSummonSell, 1);
    for (int frame = 0; frame < 100; ++frame) RepeatHeldMouseButton();
    Release(X, Y);
    EXPECT_EQ(g_aSummonShopList[1].m_bChosen, 0);
    EXPECT_EQ(g_iSummonShopTotal, 300);
}

// ---------------------------------------------------------------------------------------------
// Row clicks

TEST_F(ShopWindowsTest, EachPartOfABuyMenuRowChangesItsAmountAsItShould) {
    // Two rows with a picture step of 10. Every step presses row 1 where the last one left it, so
    // the counts build on each other.
    ShopList(2, 0, 10);
    OpenScrolledList(CnltBuyMenu, 2);
    struct Step {
        const char* what;
        int x, dy;  // the press, relative to the window and to row 1's top
        int count, plusRow, minusRow;
    };
    // Counts run 10, 20, 21, 22, 21, 20, 21, 22, 22: the picture adds the step, plus and minus one
    // each, any other point of the 25-pixel band one, and dy 25 already lies outside it.
    const Step steps[] = {
        {"picture adds the step", 11, 0, 10, 0, 0},   {"picture, bottom right", 34, 23, 20, 0, 0},
        {"plus", 158, 13, 21, 2, 0},                  {"plus, bottom right", 169, 24, 22, 2, 0},
        {"minus", 125, 13, 21, 0, 2},                 {"minus, bottom right", 136, 24, 20, 0, 2},
        {"elsewhere on the text", 35, 0, 21, 0, 0},   {"text, right of the minus", 140, 20, 22, 0, 0},
        {"below the band", 80, 25, 22, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The held rows are first set to 9 so each step proves it rewrote them: 2 for its own
        // button, 0 otherwise.
        g_iShopPlusRow = g_iShopMinusRow = 9;
        Press(CnltBuyMenu, X + s.x, RowTop(1) + s.dy);
        EXPECT_EQ(g_aShopList[1].m_wCount, s.count);
        EXPECT_EQ(g_aShopList[0].m_wCount, 0);
        // Row 1 costs 10 + 1 = 11.
        EXPECT_EQ(g_iShopListTotal, s.count * 11);
        // The press below the band is outside the row, so its held rows and click go unchecked.
        if (std::string(s.what) != "below the band") {
            EXPECT_EQ(g_iShopPlusRow, s.plusRow);
            EXPECT_EQ(g_iShopMinusRow, s.minusRow);
            EXPECT_TRUE(Clicked());
        }
        Release(X + s.x, RowTop(1) + s.dy);
    }
    // The picture's step stops at 999 too.
    g_aShopList[1].m_wCount = 995;
    PressAndRelease(CnltBuyMenu, X + 20, RowTop(1) + 5);
    EXPECT_EQ(g_aShopList[1].m_wCount, 999);
}

TEST_F(ShopWindowsTest, ASellMenuClickBelowItsLastRowChangesNothingEvenOverStaleRows) {
    // The rows past the list keep what an older, longer list left there.
    ShopList(8, 30, 5);
    // Only three rows count, though eight hold data with 30 owned and a step of 5.
    g_iShopListCount = 3;
    OpenScrolledList(CnltSellMenu, 3);
    // Where rows 3 and 4 would be, and 100 pixels below the last row.
    const std::pair<int, int> points[] = {
        {X + 20, RowTop(3) + 5},  {X + 80, RowTop(3) + 5},  {X + 130, RowTop(3) + 18}, {X + 163, RowTop(3) + 18},
        {X + 20, RowTop(4) + 10}, {X + 163, RowTop(4) + 24}, {X + 20, RowTop(2) + 100}, {X + 80, RowTop(2) + 100},
        {X + 130, RowTop(2) + 100},
    };
    {
        // Each point is where a stale row would be drawn, or far below the last row; none may
        // change a count, click, close the window or send.
        for (auto [x, y] : points) {
            SCOPED_TRACE(::testing::Message() << x - X << " " << y - Y);
            PressAndRelease(CnltSellMenu, x, y);
            EXPECT_EQ(Counts(8), std::vector<int>(8, 0));
            EXPECT_EQ(g_iShopListTotal, 0);
            EXPECT_FALSE(Clicked());
            EXPECT_TRUE(g_aWindowState[CnltSellMenu].m_bOpen);
            EXPECT_EQ(Queued().code, 0u);
        }
    }
}

TEST_F(ShopWindowsTest, APersonalShopRowWithNothingLeftIsBlankAndItsButtonsDoNothing) {
    // Four rows with stock 6 and step 2; row 2 then loses its stock but keeps a count.
    ShopList(4, 6, 2);
    g_aShopList[2].m_wHave = 0;
    g_aShopList[2].m_wCount = 3;  // a count the list came with
    OpenWindow(CnltBuyPersonalItemSell);
    DrawWndBuyPersonalItemSell(0);
    const std::vector<Drawn> all = Quads();
    std::vector<float> buttonRows, iconRows;
    for (const Drawn& d : Named(all, "plus")) buttonRows.push_back(d.y);
    for (const Drawn& d : Named(all, "icon")) iconRows.push_back(d.y);
    // Rows 0, 1 and 3 draw their buttons at the row top + 13 and their icons at the top; row 2, at
    // Y + 81, is left blank.
    EXPECT_EQ(buttonRows, (std::vector<float>{Y + 38, Y + 66, Y + 122}));
    EXPECT_EQ(Named(all, "minus").size(), 3u);
    EXPECT_EQ(iconRows, (std::vector<float>{Y + 25, Y + 53, Y + 109}));
    // No text may fall within row 2's 25-pixel band.
    for (const Drawn& t : Texts(all)) EXPECT_FALSE(t.y >= RowTop(2) && t.y <= RowTop(2) + 24) << t.what;

    // Every way into row 2, even held for 60 frames, leaves the stale 3 and plays no click.
    for (auto press : {&ShopWindowsTest::PressPlus, &ShopWindowsTest::PressMinus, &ShopWindowsTest::PressPicture,
                       &ShopWindowsTest::PressText}) {
        press(CnltBuyPersonalItemSell, 2);
        for (int frame = 0; frame < 60; ++frame) RepeatHeldMouseButton();
        Release(X, Y);
        EXPECT_EQ(Counts(4), (std::vector<int>{0, 0, 3, 0}));
        EXPECT_FALSE(Clicked());
    }
    // The rows around it answer.
    PressPicture(CnltBuyPersonalItemSell, 3);
    Release(X, Y);
    // Row 3's picture adds its step of 2.
    EXPECT_EQ(g_aShopList[3].m_wCount, 2);
    // The hidden row's amount is held to the nothing it offers, so the total is what is bought.
    EXPECT_EQ(Counts(4), (std::vector<int>{0, 0, 0, 2}));
    // 2 x 13, row 3's price of 10 + 3; row 2's stale 3 is cleared by the recount and adds nothing.
    EXPECT_EQ(g_iShopListTotal, 2 * 13);
}

TEST_F(ShopWindowsTest, ANegativeFirstRowShowsAndChangesTheListFromItsTop) {
    ShopList(7);
    OpenScrolledList(CnltBuyMenu, 7);
    // A first row below 0 is taken as 0: entry 0 is drawn as "Price 10" and the top plus changes
    // entry 0.
    g_aWindowState[CnltBuyMenu].m_iFirstRow = -3;
    DrawWndBuyMenu(0);
    EXPECT_EQ(Named(Quads(), "icon").size(), 5u);
    EXPECT_NE(Find(Quads(), "text:Price 10"), nullptr);
    PressPlus(CnltBuyMenu, 0);
    Release(X, Y);
    EXPECT_EQ(Counts(7), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ShopWindowsTest, ChosenSummonsStartClearedWithEveryNewList) {
    // Two lists as the server sends them; the first comes with a row marked chosen.
    auto list = [](std::vector<std::pair<WORD, BYTE>> rows) {
        // Each message is a 4-byte header, the row count then the seller at bytes 2 and 3,
        // followed by 28 bytes per row.
        std::vector<BYTE> m(4 + 28 * rows.size(), 0);
        m[0] = (BYTE)rows.size();
        m[2] = (BYTE)(kSellerId & 0xFF);
        m[3] = (BYTE)(kSellerId >> 8);
        for (size_t i = 0; i < rows.size(); ++i) {
            BYTE* e = m.data() + 4 + 28 * i;
            e[0] = (BYTE)rows[i].first;
            e[2] = 1;                // offered
            e[4] = rows[i].second;   // chosen, as the wire has it
            e[5] = 1;
            e[8] = 100;              // price 100
            memcpy(e + 12, "Pup", 3);
        }
        return m;
    };
    std::vector<BYTE> first = list({{21, 1}, {22, 0}});
    DWORD pos = 0;
    // The handler returns 1 and clears the chosen mark the wire sent, so the total starts at 0.
    ASSERT_EQ(GameMsgPersonalSummonShop(first.data(), (DWORD)first.size(), &pos), 1);
    EXPECT_EQ(g_aSummonShopList[0].m_bChosen, 0);
    EXPECT_EQ(g_iSummonShopTotal, 0);
    // A plus on row 1 chooses it and totals its price of 100.
    PressPlus(CnltBuyPersonalSummonSell, 1);
    Release(X, Y);
    EXPECT_EQ(g_aSummonShopList[1].m_bChosen, 1);
    EXPECT_EQ(g_iSummonShopTotal, 100);

    // The new list marks row 2 chosen on the wire; all three rows still arrive unchosen and the
    // earlier choice is gone.
    std::vector<BYTE> second = list({{31, 0}, {32, 0}, {33, 1}});
    pos = 0;
    ASSERT_EQ(GameMsgPersonalSummonShop(second.data(), (DWORD)second.size(), &pos), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_aSummonShopList[i].m_bChosen, 0) << i;
    EXPECT_EQ(g_iSummonShopTotal, 0);
    // So the buy button of the new list has nothing to buy.
    PressAndRelease(CnltBuyPersonalSummonSell, X + 150, Y + 180);
    EXPECT_EQ(Queued().code, 0u);
    // With nothing to buy, the buy button still closes the window.
    EXPECT_FALSE(g_aWindowState[CnltBuyPersonalSummonSell].m_bOpen);
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(ShopWindowsTest, TheBuyMenuShowsItsFrameButtonsTotalsAndTheFirstAndLastEntriesScrolledTo) {
    // 32 rows priced 1000 + i, row 27 holding 4, so the total is 4 x 1027 = 4108.
    ShopList(32);
    for (int i = 0; i < 32; ++i) g_aShopList[i].m_dwPrice = (DWORD)(1000 + i);
    g_aShopList[27].m_wCount = 4;
    SumShopListCountTimesPrice();
    OpenScrolledList(CnltBuyMenu, 32);
    WindowState& w = g_aWindowState[CnltBuyMenu];
    // The last first row possible, 27 = 32 - 5, with the thumb at the end of its 84 pixels.
    w.m_iFirstRow = 27;
    w.m_iThumbPos = 84;
    DrawWndBuyMenu(0);
    const std::vector<Drawn> all = Quads();
    struct Piece {
        const char* name;
        float x, y;
    };
    // Each part is found at its offset from the window corner; the thumb sits 38 plus its position
    // down.
    for (const Piece& p : {Piece{"buymenu", 0, 0}, Piece{"buy", 138, 174}, Piece{"close", 138, 194},
                           Piece{"title", 7, 6}, Piece{"money", 12, 178}, Piece{"total", 12, 193},
                           Piece{"thumb", 172, 38 + 84}, Piece{"up", 170, 26}, Piece{"down", 170, 148}}) {
        SCOPED_TRACE(p.name);
        const Drawn* d = Find(all, p.name);
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->x, X + p.x);
        EXPECT_FLOAT_EQ(d->y, Y + p.y);
    }
    EXPECT_EQ(Find(all, "sell"), nullptr);
    // Money and total are right-aligned in eight characters.
    const Drawn* money = Find(all, "text:    4321");
    ASSERT_NE(money, nullptr);
    EXPECT_FLOAT_EQ(money->x, X + 48);
    EXPECT_FLOAT_EQ(money->y, Y + 178);
    const Drawn* total = Find(all, "text:    4108");
    ASSERT_NE(total, nullptr);
    EXPECT_FLOAT_EQ(total->y, Y + 195);
    // Entries 27 (top row) to 31 (bottom row).
    EXPECT_EQ(Named(all, "icon").size(), 5u);
    EXPECT_EQ(Named(all, "plus").size(), 5u);
    const Drawn* top = Find(all, "text:Price 1027");
    const Drawn* bottom = Find(all, "text:Price 1031");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_FLOAT_EQ(top->x, X + 48);
    EXPECT_FLOAT_EQ(top->y, Y + 38);
    // Here the price is plain white; window 40 would draw a four-digit price such as 1027 in
    // 0x60FFFF.
    EXPECT_EQ(top->textColour, g_crTextWhite);
    EXPECT_FLOAT_EQ(bottom->y, Y + 38 + 112);
    EXPECT_EQ(Find(all, "text:Price 1026"), nullptr);
    // Row 27's count, right-aligned in three characters beside its buttons.
    const Drawn* count = Find(all, "text:  4");
    ASSERT_NE(count, nullptr);
    EXPECT_FLOAT_EQ(count->x, X + 137);
    EXPECT_FLOAT_EQ(count->y, Y + 37);
    const Drawn* name = Find(all, "text:Cap");
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->x, X + 48);
    EXPECT_FLOAT_EQ(name->y, Y + 25);
    // Every visible row draws the name.
    EXPECT_EQ(Named(all, "text:Cap").size(), 5u);
    // The painter leaves the atlas bound for the next window.
    EXPECT_EQ(devicefixture::BoundTextures(0).back(), m_textureId[kInterfaceSlot]);
}

TEST_F(ShopWindowsTest, AListCountPastItsTableShowsOnlyTheTablesRows) {
    ShopList(SHOP_LIST_ROWS);
    // The count claims 40 rows but the table ends sooner, so first row 30 leaves only two table
    // rows to draw.
    g_iShopListCount = 40;
    OpenScrolledList(CnltBuyMenu, SHOP_LIST_ROWS);
    g_aWindowState[CnltBuyMenu].m_iFirstRow = 30;
    DrawWndBuyMenu(0);
    EXPECT_EQ(Named(Quads(), "icon").size(), 2u);
    // Screen row 2 lies past the table: the press changes nothing and plays no click.
    PressPlus(CnltBuyMenu, 2);
    Release(X, Y);
    EXPECT_FALSE(Clicked());
    // Nor does a first row far past the list reach beyond it.
    g_aWindowState[CnltBuyMenu].m_iFirstRow = 0x7FFFFFFF;
    d3d8::ClearRecording();
    DrawWndBuyMenu(0);
    EXPECT_EQ(Named(Quads(), "icon").size(), 0u);
}

TEST_F(ShopWindowsTest, TheSellMenuShowsOwnedAmountsAndTheUpgradeAndScrollsOnlyPastFiveRows) {
    // Five rows owning 17 each: exactly five fit, so no thumb or arrows are drawn.
    ShopList(5, 17);
    g_aShopList[0].m_byUpgrade = 3;
    g_aShopList[4].m_wCount = 2;
    // The sell total uses the sale price: 2 x (5 + 4) = 18.
    SumShopListCountTimesPrice2();
    OpenScrolledList(CnltSellMenu, 5);
    DrawWndSellMenu(0);
    const std::vector<Drawn> all = Quads();
    ASSERT_NE(Find(all, "sell"), nullptr);
    EXPECT_EQ(Find(all, "buy"), nullptr);
    EXPECT_EQ(Find(all, "thumb"), nullptr);
    EXPECT_EQ(Find(all, "up"), nullptr);
    // The upgrade is appended to the name as "+3".
    const Drawn* upgraded = Find(all, "text:Cap+3");
    ASSERT_NE(upgraded, nullptr);
    EXPECT_FLOAT_EQ(upgraded->y, Y + 25);
    const Drawn* have = Find(all, "text:x17");
    ASSERT_NE(have, nullptr);
    EXPECT_FLOAT_EQ(have->x, X + 118);
    EXPECT_FLOAT_EQ(have->y, Y + 25);
    const Drawn* last = Find(all, "text:Price 9");
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->y, Y + 38 + 112);
    const Drawn* count = Find(all, "text:  2");
    ASSERT_NE(count, nullptr);
    EXPECT_FLOAT_EQ(count->y, Y + 38 + 112);
    const Drawn* total = Find(all, "text:      18");
    ASSERT_NE(total, nullptr);
    EXPECT_FLOAT_EQ(total->y, Y + 196);
}

TEST_F(ShopWindowsTest, PricesAreColouredByTheirNumberOfDigits) {
    struct Case {
        DWORD price;
        COLORREF colour;
    };
    const Case cases[] = {
        {0, 0xFFFFFF},         {9, 0xFFFFFF},          {999, 0xFFFFFF},        {1000, 0x60FFFF},
        {9999, 0x60FFFF},      {10000, 0x60A4FF},      {100000, 0x60FF60},     {1000000, 0xFFA4A4},
        {10000000, 0x6060FF},  {100000000, 0xFF60FF},  {999999999, 0xFF60FF},  {1000000000, 0xFF80FF},
        {0xFFFFFFFF, 0xFF80FF},
    };
    // Each case sits at a digit boundary: up to three digits are white, and each length from four
    // digits up has its own colour, nine and ten digits each reaching the largest value of their
    // length.
    for (const Case& c : cases) EXPECT_EQ(PriceDigitColour(c.price), c.colour) << c.price;

    // As window 40 draws them: 999 in white, 1000 in the four-digit colour.
    ShopList(2, 5);
    g_aShopList[0].m_dwPrice = 999;
    g_aShopList[1].m_dwPrice = 1000;
    OpenWindow(CnltBuyPersonalItemSell);
    DrawWndBuyPersonalItemSell(0);
    const std::vector<Drawn> all = Quads();
    const Drawn* low = Find(all, "text:Sale 999");
    const Drawn* high = Find(all, "text:Sale 1000");
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(low->textColour, 0xFFFFFFu);
    EXPECT_EQ(high->textColour, 0x60FFFFu);
    EXPECT_FLOAT_EQ(low->x, X + 45);
    EXPECT_FLOAT_EQ(high->y, Y + 38 + 28);
    const Drawn* stock = Find(all, "text:x5");
    ASSERT_NE(stock, nullptr);
    EXPECT_FLOAT_EQ(stock->x, X + 112);
}

TEST_F(ShopWindowsTest, TheSummonShopShowsItsFirstFiveOfferedRowsWithBoundedNamesAndTheChosenTotal) {
    // Eight rows priced 100 x (i + 1); row 1 is then hidden and row 3 given level 4.
    g_iSummonShopCount = 8;
    for (int i = 0; i < 8; ++i) Summon(i, (WORD)(60 + i), "Imp", (DWORD)(100 * (i + 1)));
    g_aSummonShopList[1].m_bOffered = 0;
    g_aSummonShopList[3].m_byLevel = 4;
    // A name that fills its field is drawn no further.
    memset(g_aSummonShopList[4].m_szName, 'Q', sizeof g_aSummonShopList[4].m_szName);
    g_aSummonShopList[2].m_bChosen = 1;
    // Only row 2 is chosen, so the total is its price of 300.
    SumSummonShopChosenPrices();
    EXPECT_EQ(g_iSummonShopTotal, 300);
    OpenWindow(CnltBuyPersonalSummonSell);
    DrawWndBuyPersonalSummonSell(0);
    const std::vector<Drawn> all = Quads();
    // Rows 0, 2, 3 and 4; row 1 is not offered and rows 5 to 7 are past the window.
    EXPECT_EQ(Named(all, "plus").size(), 4u);
    EXPECT_EQ(Named(all, "icon").size(), 4u);
    EXPECT_NE(Find(all, "text:Imp+4"), nullptr);
    // A 16-character name fills the field with no terminator, and exactly those 16 are drawn.
    const Drawn* full = Find(all, "text:" + std::string(16, 'Q'));
    ASSERT_NE(full, nullptr);
    EXPECT_FLOAT_EQ(full->x, X + 45);
    // Row 4 keeps its own place, 4 x 28 below the first; hidden row 1 leaves a gap rather than
    // moving later rows up.
    EXPECT_FLOAT_EQ(full->y, Y + 25 + 112);
    EXPECT_EQ(full->textColour, g_acrSummonName[3]);
    EXPECT_NE(Find(all, "text:Sale 500"), nullptr);
    EXPECT_EQ(Find(all, "text:Sale 200"), nullptr);
    EXPECT_EQ(Find(all, "text:Sale 600"), nullptr);
    // A chosen summon shows a count of 1 on its row, here row 2 at Y + 38 + 56.
    const Drawn* chosen = Find(all, "text:  1");
    ASSERT_NE(chosen, nullptr);
    EXPECT_FLOAT_EQ(chosen->y, Y + 38 + 56);
    const Drawn* total = Find(all, "text:     300");
    ASSERT_NE(total, nullptr);
    EXPECT_FLOAT_EQ(total->y, Y + 196);
    // A click where the hidden row would be chooses nothing.
    PressPlus(CnltBuyPersonalSummonSell, 1);
    Release(X, Y);
    EXPECT_EQ(g_aSummonShopList[1].m_bChosen, 0);
    EXPECT_EQ(g_iSummonShopTotal, 300);
}

TEST_F(ShopWindowsTest, RowsWhoseIconsHaveNoPictureArriveAndShowAllButTheirIcon) {
    g_iGameState = STATE_PLAY;
    // A buy list of three rows: icon cells 1221 and 65535 % 2000 lie past the icon table.
    gamemsgtest::Block buy;
    buy.Code(290).U16(3).U16(0);
    for (WORD icon : {(WORD)1221, kIcon, (WORD)65535})
        buy.U16(kItem).U16(0).U16(0).U16(icon).U16(1).U8(0).U8(0).U32(10).U32(5);
    // Rows with unusable icons still arrive and open the buy menu.
    ASSERT_EQ(buy.Apply(), buy.size());
    ASSERT_TRUE(g_aWindowState[CnltBuyMenu].m_bOpen);
    DrawWndBuyMenu(0);
    std::vector<Drawn> all = Quads();
    // Only the middle row's icon is drawn, at screen row 1; the name and buttons show on all
    // three.
    ASSERT_EQ(Named(all, "icon").size(), 1u);
    EXPECT_FLOAT_EQ(Named(all, "icon")[0].y, Y + 25 + 28);
    EXPECT_EQ(Named(all, "text:Cap").size(), 3u);
    EXPECT_EQ(Named(all, "plus").size(), 3u);

    // A bank list whose first item sits on the second sheet past its cells.
    all = BankOfTwoDrawn(kItem, 3221, 0);
    ASSERT_EQ(Named(all, "icon").size(), 1u);
    // Bank rows start one pixel higher than shop rows, at Y + 24.
    EXPECT_FLOAT_EQ(Named(all, "icon")[0].y, Y + 24 + 28);
    // Both counts still show, the row without a picture included.
    EXPECT_NE(Find(all, "text:x7"), nullptr);
    EXPECT_NE(Find(all, "text:x8"), nullptr);

    // Another player's summon shop: summon icons 5 and 255 have no picture either.
    gamemsgtest::Block summons;
    summons.Code(293).U16(3).U16(kSellerId);
    for (BYTE icon : {(BYTE)SUMMON_ICON_CELLS, (BYTE)2, (BYTE)255})
        summons.U16(60).U8(1).U8(0).U8(0).U8(icon).U8(0).U8(3).U32(100).Field("Imp", 16);
    // The summon rows arrive, the bad icons included, and open the other player's summon shop.
    ASSERT_EQ(summons.Apply(), summons.size());
    ASSERT_TRUE(g_aWindowState[CnltBuyPersonalSummonSell].m_bOpen);
    d3d8::ClearRecording();
    DrawWndBuyPersonalSummonSell(0);
    all = Quads();
    ASSERT_EQ(Named(all, "icon").size(), 1u);
    EXPECT_FLOAT_EQ(Named(all, "icon")[0].y, Y + 25 + 28);
    EXPECT_EQ(Named(all, "text:Imp").size(), 3u);
}

TEST_F(ShopWindowsTest, RowsOfUnknownItemsOrSummonColoursArriveAndShowAllButTheirName) {
    g_iGameState = STATE_PLAY;
    // A buy list: item numbers 10000 and 65535 lie past the item tables.
    gamemsgtest::Block buy;
    buy.Code(290).U16(3).U16(0);
    for (WORD item : {(WORD)ITEM_ROWS, kItem, (WORD)65535})
        buy.U16(item).U16(0).U16(0).U16(kIcon).U16(1).U8(2).U8(0).U32(10).U32(5);
    ASSERT_EQ(buy.Apply(), buy.size());
    ASSERT_TRUE(g_aWindowState[CnltBuyMenu].m_bOpen);
    DrawWndBuyMenu(0);
    std::vector<Drawn> all = Quads();
    EXPECT_EQ(Named(all, "icon").size(), 3u);
    // Only the known item's name is drawn; icons and buttons show on every row.
    ASSERT_EQ(Named(all, "text:Cap").size(), 1u);
    EXPECT_FLOAT_EQ(Named(all, "text:Cap")[0].y, Y + 25 + 28);
    EXPECT_EQ(Named(all, "plus").size(), 3u);

    // A bank list whose first item the tables do not know.
    all = BankOfTwoDrawn(ITEM_ROWS, kIcon, 4);
    EXPECT_EQ(Named(all, "icon").size(), 2u);
    // The unknown item's row keeps its icon and count.
    EXPECT_NE(Find(all, "text:x7"), nullptr);
    EXPECT_NE(Find(all, "text:x8"), nullptr);
    ASSERT_EQ(Named(all, "text:Cap").size(), 1u);
    EXPECT_FLOAT_EQ(Named(all, "text:Cap")[0].y, Y + 25 + 28);

    // Another player's summon shop: colours 10 and 255 are drawn in the first colour.
    gamemsgtest::Block summons;
    summons.Code(293).U16(3).U16(kSellerId);
    for (BYTE colour : {(BYTE)SUMMON_NAME_COLOURS, (BYTE)3, (BYTE)255})
        summons.U16(60).U8(1).U8(0).U8(0).U8(1).U8(0).U8(colour).U32(100).Field("Imp", 16);
    ASSERT_EQ(summons.Apply(), summons.size());
    ASSERT_TRUE(g_aWindowState[CnltBuyPersonalSummonSell].m_bOpen);
    d3d8::ClearRecording();
    DrawWndBuyPersonalSummonSell(0);
    const std::vector<Drawn> names = Named(Quads(), "text:Imp");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].textColour, 0xFAFAFAu);
    EXPECT_EQ(names[1].textColour, g_acrSummonName[3]);
    EXPECT_EQ(names[2].textColour, 0xFAFAFAu);
}

TEST_F(ShopWindowsTest, TheBanksFillLineShowsTheCountAndTheCapacityWhenKnown) {
    struct Case {
        int window;
        WORD capacity;
        int items;
        const char* text;  // null: nothing at the bottom
    };
    // With capacity 0 the bank shows only the count, or nothing when empty; with a capacity it
    // shows count / capacity. The guild bank shows "n/ 50" in its own spacing with capacity 0.
    const Case cases[] = {
        {CnltBank, 0, 0, nullptr},        {CnltBank, 0, 3, "text: 3"},        {CnltBank, 20, 3, "text: 3 / 20"},
        {CnltBank, 20, 0, "text: 0 / 20"}, {CnltGuildBank, 0, 3, "text: 3/ 50"}, {CnltGuildBank, 0, 0, "text: 0/ 50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window << " " << c.capacity << " " << c.items);
        ResetBankTables();
        g_wBankCapacity = c.capacity;
        InvSlot* rows = c.window == CnltBank ? g_aBankSlots : g_aGuildBankSlots;
        int* used = c.window == CnltBank ? g_aiBankUsedSlots : g_aiGuildBankUsedSlots;
        for (int i = 0; i < c.items; ++i) {
            // Items go in slots from 10 up and the used list names them, so the window counts by
            // the used list, not by slot order.
            rows[10 + i] = InvSlot{kItem, kIcon, 1, 0, 2};
            used[i] = 10 + i;
        }
        (c.window == CnltBank ? g_wBankUsedCount : g_wGuildBankUsedCount) = (WORD)c.items;
        d3d8::ClearRecording();
        if (c.window == CnltBank) {
            DrawWndBank(0);
        } else {
            DrawWndGuildBank(0);
        }
        std::vector<Drawn> bottom;
        for (const Drawn& t : Texts(Quads())) {
            // The fill line is the only text at Y + 197, drawn from x 132.
            if (t.y == Y + 197) bottom.push_back(t);
        }
        if (c.text == nullptr) {
            EXPECT_TRUE(bottom.empty());
            continue;
        }
        ASSERT_EQ(bottom.size(), 1u);
        EXPECT_EQ(bottom[0].what, c.text);
        EXPECT_FLOAT_EQ(bottom[0].x, X + 132);
    }
}

TEST_F(ShopWindowsTest, TheBankShowsSixUsedSlotsFromItsFirstRowAndSkipsEntriesNamingNoSlot) {
    for (int s = 0; s < BANK_SLOTS; ++s) {
        // Each slot holds kItem with count s + 1 and slot 49 has upgrade 2, so "text:x45" marks
        // slot 44.
        g_aBankSlots[s] = InvSlot{kItem, kIcon, 1, (BYTE)(s == 49 ? 2 : 0), (WORD)(s + 1)};
        g_aiBankUsedSlots[s] = s;
    }
    g_wBankUsedCount = BANK_SLOTS;
    WindowState& w = g_aWindowState[CnltBank];
    // First row 44 with the thumb at its 113 end shows slots 44 to 49.
    w.m_iFirstRow = 44;
    w.m_iThumbPos = 113;
    OpenWindow(CnltBank);
    DrawWndBank(0);
    std::vector<Drawn> all = Quads();
    for (auto [name, x, y] : {std::tuple{"bank", 0, 0}, std::tuple{"corner", 166, 0}, std::tuple{"title", 8, 8},
                              std::tuple{"thumb", 172, 38 + 113}, std::tuple{"up", 170, 26},
                              std::tuple{"down", 170, 177}}) {
        SCOPED_TRACE(name);
        const Drawn* d = Find(all, name);
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->x, X + x);
        EXPECT_FLOAT_EQ(d->y, Y + y);
    }
    // Slots 44 to 49: the first and the last row.
    EXPECT_EQ(Named(all, "icon").size(), 6u);
    const Drawn* first = Find(all, "text:x45");
    const Drawn* last = Find(all, "text:x50");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // Six rows 28 apart: counts from Y + 38 to Y + 178.
    EXPECT_FLOAT_EQ(first->x, X + 46);
    EXPECT_FLOAT_EQ(first->y, Y + 38);
    EXPECT_FLOAT_EQ(last->y, Y + 38 + 140);
    const Drawn* upgraded = Find(all, "text:Cap+2");
    ASSERT_NE(upgraded, nullptr);
    EXPECT_FLOAT_EQ(upgraded->y, Y + 25 + 140);
    // Names are drawn in the item's own colour.
    EXPECT_EQ(upgraded->textColour, LookUpItem(kItem).m_crName);
    EXPECT_EQ(Find(all, "text:x44"), nullptr);

    // Used entries naming no slot of the table, and a count past it, show nothing and drag
    // nothing.
    g_aiBankUsedSlots[44] = -1;
    g_aiBankUsedSlots[45] = BANK_SLOTS;
    g_aiBankUsedSlots[46] = 0x7FFFFFFF;
    // Slot 47 holds no count; with entries 44 to 46 naming no slot, only slots 48 and 49 remain to
    // draw.
    g_aBankSlots[47].m_wCount = 0;
    // A used count of 200 is read no further than the table.
    g_wBankUsedCount = 200;
    d3d8::ClearRecording();
    DrawWndBank(0);
    EXPECT_EQ(Named(Quads(), "icon").size(), 2u);
    // Rows 0 to 3 show those empty entries, and a press there starts no drag.
    for (int k = 0; k < 4; ++k) {
        Press(CnltBank, X + 20, Y + 30 + 28 * k);
        EXPECT_FALSE(g_bDragIcon) << k;
        Release(X + 20, Y + 30 + 28 * k);
    }
    // Row 4 shows slot 48: a press drags it from the bank.
    g_iMouseOverWindow = CnltBank;
    // ClickWndBank reads the global mouse position, not a message point.
    g_iMouseX = X + 36;
    g_iMouseY = Y + 24 + 28 * 4 + 25;
    ClickWndBank();
    EXPECT_TRUE(g_bDragIcon);
    EXPECT_EQ(g_iDragSrcWindow, CnltBank);
    EXPECT_EQ(g_iDragSrcSlot, 48);
    EXPECT_EQ(g_iDragAnchorX, -29);
    EXPECT_EQ(g_iDragAnchorY, -25);
    // While an icon is dragged a press starts no other drag.
    g_iDragSrcSlot = 3;
    ClickWndBank();
    EXPECT_EQ(g_iDragSrcSlot, 3);
}

TEST_F(ShopWindowsTest, TheOwnShopShowsPricedRowsWithAnOpenButtonOnlyWhileBeingSetUp) {
    // Inventory slot 4 holds 12 of kItem with upgrade 1.
    g_aInventory[4] = InvSlot{kItem, kIcon, 1, 1, 12};
    g_aInventory[5] = InvSlot{kItem, kIcon, 1, 0, 0};  // emptied since the drop
    g_aiPersonalShopSlot[0] = 4;
    g_adwPersonalShopPrice[0] = 1500;
    g_aiPersonalShopSlot[1] = 5;
    g_adwPersonalShopPrice[1] = 20;
    g_aiPersonalShopSlot[2] = 4;  // no price yet
    g_aiPersonalShopSlot[3] = 31;  // past the inventory
    g_adwPersonalShopPrice[3] = 7;
    g_aiPersonalShopSlot[4] = 4;
    g_adwPersonalShopPrice[4] = 9;
    // State 1 is being set up, so the open button is drawn; state 2 later hides it.
    g_iPersonalShopState = 1;
    OpenWindow(CnltPersonalItemSell);
    DrawWndPersonalItemSell(0);
    std::vector<Drawn> all = Quads();
    ASSERT_NE(Find(all, "ownitems"), nullptr);
    ASSERT_NE(Find(all, "open"), nullptr);
    ASSERT_NE(Find(all, "close"), nullptr);
    std::vector<float> iconRows;
    for (const Drawn& d : Named(all, "icon")) iconRows.push_back(d.y);
    // Icons only for rows 0 and 4: row 1's slot is empty, row 2 has no price and row 3 names no
    // inventory slot.
    EXPECT_EQ(iconRows, (std::vector<float>{Y + 24, Y + 24 + 112}));
    const Drawn* price = Find(all, "text:Sale 1500");
    ASSERT_NE(price, nullptr);
    // Even 1500 is drawn plain white here, not in its digit colour.
    EXPECT_EQ(price->textColour, g_crTextWhite);
    EXPECT_NE(Find(all, "text:Sale 9"), nullptr);
    const Drawn* count = Find(all, "text:   12");
    ASSERT_NE(count, nullptr);
    EXPECT_FLOAT_EQ(count->x, X + 131);
    EXPECT_NE(Find(all, "text:Cap+1"), nullptr);
    g_iPersonalShopState = 2;
    d3d8::ClearRecording();
    DrawWndPersonalItemSell(0);
    EXPECT_EQ(Find(Quads(), "open"), nullptr);

    // The summon shop: carried rows that are present, named in their colour.
    SummonRow& pet = g_aSummonSlots[2];
    // A name filling the field, then the level as "+2", in colour 5.
    memset(pet.m_szName, 'Z', sizeof pet.m_szName);
    pet.m_bPresent = 1;
    pet.m_byIcon = 1;
    pet.m_byLevel = 2;
    pet.m_byColour = 5;
    // Of the three shop rows only row 1 names a present carried row.
    for (int r = 0; r < PERSONAL_SHOP_ROWS; ++r) g_aiPersonalShopSlot[r] = -1;
    g_aiPersonalShopSlot[1] = 2;
    g_adwPersonalShopPrice[1] = 800;
    g_aiPersonalShopSlot[2] = 3;  // not present
    g_adwPersonalShopPrice[2] = 800;
    g_aiPersonalShopSlot[3] = 5;  // past the carried rows
    g_adwPersonalShopPrice[3] = 800;
    d3d8::ClearRecording();
    DrawWndPersonalSummonSell(0);
    all = Quads();
    ASSERT_EQ(Named(all, "icon").size(), 1u);
    const Drawn* name = Find(all, "text:" + std::string(16, 'Z') + "+2");
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->y, Y + 25 + 28);
    EXPECT_EQ(name->textColour, g_acrSummonName[5]);
    // Only the present row draws its price.
    EXPECT_EQ(Named(all, "text:Sale 800").size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Buttons and requests

TEST_F(ShopWindowsTest, TheBuyAndSellButtonsSendTheListOnlyWhenSomethingIsChosen) {
    struct Case {
        int window;
        DWORD code;
        WORD sender;
    };
    // Requests 107 and 108 go to the talk target, 173 to the other player's shop.
    for (const Case& c : {Case{CnltBuyMenu, 107, kNpcId}, Case{CnltSellMenu, 108, kNpcId},
                          Case{CnltBuyPersonalItemSell, 173, kSellerId}}) {
        SCOPED_TRACE(c.code);
        // Nothing chosen: the window closes and nothing goes out.
        ShopList(3, 9);
        OpenScrolledList(c.window, 3);
        // X + 138, Y + 174 is on the buy or sell button; with nothing chosen it closes the window,
        // empties the list and sends nothing.
        PressAndRelease(c.window, X + 138, Y + 174);
        EXPECT_FALSE(g_aWindowState[c.window].m_bOpen);
        EXPECT_EQ(Queued().code, 0u);
        EXPECT_EQ(g_iShopListCount, 0);

        // One amount chosen: every row goes out with its amount.
        ShopList(3, 9);
        // Each price's low word is 70 + i, which the sale sends back as that row's key.
        for (int i = 0; i < 3; ++i) g_aShopList[i].m_dwPrice = (DWORD)(0x10000 + 70 + i);
        g_aShopList[1].m_wCount = 4;
        OpenScrolledList(c.window, 3);
        // The menus are scrolled to row 1 and the personal shop is not; a send still returns the
        // first row to 0.
        g_aWindowState[c.window].m_iFirstRow = c.window == CnltBuyPersonalItemSell ? 0 : 1;
        // The item composite window is opened to show that a send closes it too.
        OpenWindow(CnltItemComposite);
        // X + 178, Y + 191 is still on the button, near its lower right.
        PressAndRelease(c.window, X + 178, Y + 191);
        EXPECT_FALSE(g_aWindowState[c.window].m_bOpen);
        EXPECT_FALSE(g_aWindowState[CnltItemComposite].m_bOpen);
        EXPECT_EQ(g_iShopListCount, 0);
        EXPECT_EQ(g_aWindowState[c.window].m_iFirstRow, 0);
        const Sent s = Queued();
        ASSERT_EQ(s.code, c.code);
        // A 12-byte header, sender at 8 and row count at 10, then 4 bytes per row: key or item,
        // then amount.
        ASSERT_EQ(s.bytes.size(), 12u + 4 * 3);
        EXPECT_EQ(s.U16(8), c.sender);
        EXPECT_EQ(s.U16(10), 3);
        for (int i = 0; i < 3; ++i) {
            // The sale gives back each row's key, the purchases the item.
            EXPECT_EQ(s.U16(12 + 4 * i), c.code == 108 ? 70 + i : kItem);
            EXPECT_EQ(s.U16(14 + 4 * i), i == 1 ? 4 : 0);
        }
        Unsend();
    }
}

TEST_F(ShopWindowsTest, AmountsPastTheirBoundsGoOutHeldToThem) {
    // Another player's shop: a row he no longer has, and a row asking for more than he has.
    ShopList(2, 5);
    g_aShopList[0].m_wHave = 0;
    g_aShopList[0].m_wCount = 3;
    g_aShopList[1].m_wCount = 9;
    OpenWindow(CnltBuyPersonalItemSell);
    // On the buy button: row 0 goes out with 0 since nothing is left, and row 1's 9 is held to the
    // stock of 5.
    PressAndRelease(CnltBuyPersonalItemSell, X + 140, Y + 180);
    const Sent s = Queued();
    ASSERT_EQ(s.code, 173u);
    EXPECT_EQ(s.U16(14), 0);
    EXPECT_EQ(s.U16(18), 5);
}

TEST_F(ShopWindowsTest, TheSummonShopBuysTheChosenRowsAndIgnoresTheDialog) {
    g_iSummonShopCount = 3;
    Summon(0, 71, "Imp", 10);
    Summon(1, 72, "Imp", 20);
    Summon(2, 73, "Imp", 30);
    g_aSummonShopList[2].m_bChosen = 1;
    OpenWindow(CnltBuyPersonalSummonSell);
    // The amount dialog is marked open; unlike the item shops' buttons, the summon buy still goes
    // through.
    g_aWindowState[CnltAskDragAmount].m_bOpen = 1;
    PressAndRelease(CnltBuyPersonalSummonSell, X + 160, Y + 185);
    g_aWindowState[CnltAskDragAmount].m_bOpen = 0;
    EXPECT_FALSE(g_aWindowState[CnltBuyPersonalSummonSell].m_bOpen);
    const Sent s = Queued();
    ASSERT_EQ(s.code, 174u);
    ASSERT_EQ(s.bytes.size(), 12u + 4 * 3);
    EXPECT_EQ(s.U16(8), kSellerId);
    // Row 2 sits at bytes 20 to 23, its summon id and 1; unchosen rows send an amount of 0.
    EXPECT_EQ(s.U16(20), 73);
    EXPECT_EQ(s.U16(22), 1);
    EXPECT_EQ(s.U16(14), 0);
}

TEST_F(ShopWindowsTest, WhileTheAmountDialogIsOpenTheShopButtonsWait) {
    ShopList(3, 9);
    g_aShopList[0].m_wCount = 1;
    for (int id : {CnltBuyMenu, CnltSellMenu, CnltBuyPersonalItemSell}) {
        SCOPED_TRACE(id);
        OpenScrolledList(id, 3);
        g_aWindowState[CnltAskDragAmount].m_bOpen = 1;
        // The buy button, the close button and the corner; with the dialog open, none closes,
        // sends or clicks.
        for (auto [x, y] : {std::pair{X + 150, Y + 180}, std::pair{X + 150, Y + 200}, std::pair{X + 180, Y + 10}}) {
            PressAndRelease(id, x, y);
            EXPECT_TRUE(g_aWindowState[id].m_bOpen);
            EXPECT_EQ(Queued().code, 0u);
            EXPECT_FALSE(Clicked());
        }
        g_aWindowState[CnltAskDragAmount].m_bOpen = 0;
        // Closed, the close button and the corner close the window with a click.
        PressAndRelease(id, X + 180, Y + 10);
        EXPECT_FALSE(g_aWindowState[id].m_bOpen);
        EXPECT_TRUE(Clicked());
        EXPECT_EQ(Queued().code, 0u);
    }
}

TEST_F(ShopWindowsTest, TheBuyMenusArrowsAndThumbScrollItsList) {
    ShopList(7);
    OpenScrolledList(CnltBuyMenu, 7);
    WindowState& w = g_aWindowState[CnltBuyMenu];
    struct Step {
        int y;
        int firstRow, thumb;
    };
    // Down arrow pressed at 148 to 159, up arrow at 26 to 37; each step moves one row and the
    // thumb 42 pixels, the 84-pixel range over 2 rows, stopping at 0 and 2.
    for (const Step& s : {Step{148, 1, 42}, Step{159, 2, 84}, Step{150, 2, 84}, Step{37, 1, 42}, Step{26, 0, 0},
                          Step{30, 0, 0}}) {
        SCOPED_TRACE(s.y);
        PressAndRelease(CnltBuyMenu, X + 175, Y + s.y);
        EXPECT_EQ(w.m_iFirstRow, s.firstRow);
        EXPECT_EQ(w.m_iThumbPos, s.thumb);
        EXPECT_TRUE(Clicked());
    }
    // With the thumb at 30, a press 25 below its top starts a drag; the anchor is the press y less
    // the thumb position, Y + 38 + 25.
    w.m_iThumbPos = 30;
    Press(CnltBuyMenu, X + 175, Y + 38 + 30 + 25);
    EXPECT_EQ(w.m_bThumbDrag, 1);
    EXPECT_EQ(g_iDragAnchorY, Y + 38 + 25);
    Release(X + 175, Y + 38 + 30 + 25);
    // With five entries there is no bar to press.
    ShopList(5);
    OpenScrolledList(CnltBuyMenu, 5);
    PressAndRelease(CnltBuyMenu, X + 175, Y + 148);
    EXPECT_EQ(w.m_iFirstRow, 0);
    EXPECT_FALSE(Clicked());
}

TEST_F(ShopWindowsTest, TheOwnShopOpensWithEveryUnpricedRowSentEmptyAndClosesAsItsStateSays) {
    g_aInventory[4] = InvSlot{kItem, kIcon, 1, 0, 3};
    g_aInventory[9] = InvSlot{kItem, kIcon, 1, 0, 1};
    g_aiPersonalShopSlot[0] = 4;
    g_adwPersonalShopPrice[0] = 250;
    g_aiPersonalShopSlot[1] = 9;  // dropped, but no price given
    g_aiPersonalShopSlot[3] = 9;
    // 70000 needs the full 32-bit price field.
    g_adwPersonalShopPrice[3] = 70000;
    g_iPersonalShopState = 1;
    OpenWindow(CnltPersonalItemSell);
    // Refused while the amount dialog asks for a price.
    g_aWindowState[CnltAskDragAmount].m_bOpen = 1;
    PressAndRelease(CnltPersonalItemSell, X + 150, Y + 180);
    EXPECT_EQ(g_iPersonalShopState, 1);
    EXPECT_EQ(Queued().code, 0u);
    g_aWindowState[CnltAskDragAmount].m_bOpen = 0;
    // Nor while riding: the server would never hear of the shop.
    g_pActors[kMySlot].m_abyLook[7] = 3;
    PressAndRelease(CnltPersonalItemSell, X + 150, Y + 180);
    EXPECT_EQ(g_iPersonalShopState, 1);
    EXPECT_EQ(Queued().code, 0u);
    g_pActors[kMySlot].m_abyLook[7] = 0;

    // Accepted: the state moves to 2 and request 169 goes out with a click.
    PressAndRelease(CnltPersonalItemSell, X + 150, Y + 180);
    EXPECT_EQ(g_iPersonalShopState, 2);
    EXPECT_TRUE(Clicked());
    const Sent s = Queued();
    ASSERT_EQ(s.code, 169u);
    // Slots are one byte each from byte 12 and prices four bytes each from 20; an empty or
    // unpriced row goes as 0xFF with 0, so row 1's slot 9 is dropped for want of a price.
    const BYTE slots[PERSONAL_SHOP_ROWS] = {4, 0xFF, 0xFF, 9, 0xFF};
    const DWORD prices[PERSONAL_SHOP_ROWS] = {250, 0, 0, 70000, 0};
    for (int k = 0; k < PERSONAL_SHOP_ROWS; ++k) {
        EXPECT_EQ(s.bytes[12 + k], slots[k]) << k;
        EXPECT_EQ(s.U32(20 + 4 * k), prices[k]) << k;
    }
    Unsend();
    // Open, the button is gone: a second press sends nothing.
    PressAndRelease(CnltPersonalItemSell, X + 150, Y + 180);
    EXPECT_EQ(Queued().code, 0u);

    // Closing an open shop tells the server; a set-up is simply dropped.
    PressAndRelease(CnltPersonalItemSell, X + 150, Y + 200);
    EXPECT_EQ(Queued().code, 171u);
    EXPECT_EQ(g_iPersonalShopState, 0);
    EXPECT_FALSE(g_aWindowState[CnltPersonalItemSell].m_bOpen);
    Unsend();
    g_iPersonalShopState = 1;
    OpenWindow(CnltPersonalSummonSell);
    // The corner of the summon shop in set-up closes it with a click and sends nothing.
    PressAndRelease(CnltPersonalSummonSell, X + 180, Y + 10);
    EXPECT_EQ(Queued().code, 0u);
    EXPECT_EQ(g_iPersonalShopState, 0);
    EXPECT_FALSE(g_aWindowState[CnltPersonalSummonSell].m_bOpen);
    EXPECT_TRUE(Clicked());

    // The summon shop sends its carried rows.
    g_aSummonSlots[1].m_bPresent = 1;
    for (int r = 0; r < PERSONAL_SHOP_ROWS; ++r) {
        g_aiPersonalShopSlot[r] = -1;
        g_adwPersonalShopPrice[r] = 0;
    }
    g_aiPersonalShopSlot[2] = 1;
    g_adwPersonalShopPrice[2] = 5;
    g_iPersonalShopState = 1;
    OpenWindow(CnltPersonalSummonSell);
    // Request 170 carries slot bytes from 12, so row 2's carried row 1 lands at byte 14.
    PressAndRelease(CnltPersonalSummonSell, X + 178, Y + 191);
    ASSERT_EQ(Queued().code, 170u);
    EXPECT_EQ(Queued().bytes[14], 1);
    EXPECT_EQ(g_iPersonalShopState, 2);
}

TEST_F(ShopWindowsTest, WhileThePriceIsAskedOnlyAShopOpenForSaleCloses) {
    g_aInventory[4] = InvSlot{kItem, kIcon, 1, 0, 3};
    struct Case {
        const char* name;
        int window, state;
        int dx, dy;  // the close button or the corner
        bool closes;
    };
    // While set up, the item shop waits for its price, so neither the close button nor the corner
    // acts. Once it is open for sale, either one closes it and sends 171, and the summon shop
    // closes in both states.
    const Case cases[] = {
        {"item shop being set up, close button", CnltPersonalItemSell, 1, 150, 200, false},
        {"item shop being set up, corner", CnltPersonalItemSell, 1, 180, 10, false},
        {"item shop open for sale, close button", CnltPersonalItemSell, 2, 150, 200, true},
        {"item shop open for sale, corner", CnltPersonalItemSell, 2, 180, 10, true},
        {"summon shop being set up: no price is asked for it", CnltPersonalSummonSell, 1, 150, 200, true},
        {"summon shop open for sale", CnltPersonalSummonSell, 2, 176, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unsend();
        g_aiPersonalShopSlot[0] = 4;
        g_adwPersonalShopPrice[0] = 250;
        g_iPersonalShopState = c.state;
        OpenWindow(c.window);
        g_aWindowState[CnltAskDragAmount].m_bOpen = 1;
        PressAndRelease(c.window, X + c.dx, Y + c.dy);
        EXPECT_EQ(g_aWindowState[c.window].m_bOpen != 0, !c.closes);
        EXPECT_EQ(g_iPersonalShopState, c.closes ? 0 : c.state);
        EXPECT_EQ(Queued().code, c.closes && c.state == 2 ? 171u : 0u);
        EXPECT_EQ(Clicked(), c.closes);
        // The open button stays refused while the price is asked.
        if (!c.closes) {
            PressAndRelease(c.window, X + 150, Y + 180);
            EXPECT_EQ(g_iPersonalShopState, c.state);
            EXPECT_EQ(Queued().code, 0u);
        }
        CloseWindow(c.window);
        g_aWindowState[CnltAskDragAmount].m_bOpen = 0;
    }
}

TEST_F(ShopWindowsTest, TheBanksCloseCornerOnlyAsksAndTheServersAnswerClosesIt) {
    struct Case {
        int window;
        DWORD code;
        int (*closed)(const BYTE*, DWORD, DWORD*);
    };
    for (const Case& c : {Case{CnltBank, 153, GameMsgBankClosed}, Case{CnltGuildBank, 154, GameMsgGuildBankClosed}}) {
        SCOPED_TRACE(c.code);
        OpenWindow(c.window);
        // X + 171, Y + 16 is on the corner: it sends the close request and clicks, but leaves the
        // window open.
        PressAndRelease(c.window, X + 171, Y + 16);
        EXPECT_EQ(Queued().code, c.code);
        EXPECT_TRUE(Clicked());
        EXPECT_TRUE(g_aWindowState[c.window].m_bOpen);
        DWORD pos = 0;
        // The close handler takes no bytes here and returns 1, and only then does the window
        // close.
        ASSERT_EQ(c.closed(nullptr, 0, &pos), 1);
        EXPECT_FALSE(g_aWindowState[c.window].m_bOpen);
        Unsend();
    }
}

TEST_F(ShopWindowsTest, TheBanksArrowsStepThroughItsFixedFiftyRows) {
    OpenWindow(CnltBank);
    WindowState& w = g_aWindowState[CnltBank];
    // Y + 180 is on the down arrow: row 1, thumb 113 / 44 truncated to 2.
    PressAndRelease(CnltBank, X + 175, Y + 180);
    EXPECT_EQ(w.m_iFirstRow, 1);
    EXPECT_EQ(w.m_iThumbPos, 2);
    w.m_iFirstRow = 43;
    PressAndRelease(CnltBank, X + 175, Y + 188);
    EXPECT_EQ(w.m_iFirstRow, 44);
    EXPECT_EQ(w.m_iThumbPos, 113);
    // At 44, a further step down changes nothing.
    PressAndRelease(CnltBank, X + 175, Y + 188);
    EXPECT_EQ(w.m_iFirstRow, 44);
    // The up arrow from 44 gives row 43 and thumb 110.
    PressAndRelease(CnltBank, X + 175, Y + 26);
    EXPECT_EQ(w.m_iFirstRow, 43);
    EXPECT_EQ(w.m_iThumbPos, 110);
}

TEST_F(ShopWindowsTest, OnlyAPlayerBehindAnOpenShopCountsAsHavingOne) {
    Actor& a = g_pActors[20];
    a.m_bUsed = 1;
    a.m_byKind = ACTOR_KIND_PLAYER;
    // A used player without the shop flag has no shop.
    EXPECT_EQ(IsActorShopOpen(20), 0);
    a.m_bPersonalShop = 1;
    EXPECT_EQ(IsActorShopOpen(20), 1);
    a.m_bUsed = 0;
    EXPECT_EQ(IsActorShopOpen(20), 0);
    // MAX_ACTORS and 0xFFFF lie past the actor table and answer 0.
    EXPECT_EQ(IsActorShopOpen(MAX_ACTORS), 0);
    EXPECT_EQ(IsActorShopOpen(0xFFFF), 0);
}

}  // namespace
