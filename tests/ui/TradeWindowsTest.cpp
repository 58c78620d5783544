// The trade windows: the trade from its start to the confirmation with a cancel from either side
// at each step, the money typed into the offer, requests the queue refuses, the buttons and cells
// of both windows, the invitation, the painters and the dragged icons of the trade and bank
// lists under the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/ShopMessages.h"
#include "platform/d3d8/Recorder.h"
#include "shell/Scene.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tests/support/SilentSounds.h"
#include "tests/ui/ShortcutFixture.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/CharacterWindows.h"
#include "ui/Hud.h"
#include "ui/PreGame.h"
#include "ui/SocialWindows.h"
#include "ui/TradeWindows.h"
#include "ui/UISprites.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"

namespace {

using screenquads::Drawn;
using screenquads::Find;
using screenquads::Named;

// Corners of the trade and inventory windows. StartTrade places the windows here, and ClickLeft,
// ClickRight and every expected draw position add window-relative offsets to them, so moving a
// corner keeps the tests consistent.
const int kX = 100, kY = 100;    // window 15
const int kRX = 600, kRY = 150;  // window 16
// Corner of the invitation window; only the invitation test places it here.
const int kIX = 300, kIY = 300;  // window 24
// Slot numbers follow the order of the texture variables handed to PaintTools, counted from
// kInterfaceSlot: interface 10, IME 11, item 12, second item sheet 13, mouse 14. Reordering that
// vector without renumbering makes Recorded label the wrong texture as "icon".
[[maybe_unused]] const int kInterfaceSlot = 10, kImeSlot = 11, kItemSlot = 12, kItem2Slot = 13, kMouseSlot = 14;
// Item number whose name SetUp writes as "Potion" and TearDown clears; the name tests measure the
// drawn text by its 6 letters.
const WORD kPotion = 50;
// Partner actor placed in SetUp; the invitation test expects this id in the request's bytes 10–11
// when this slot is selected.
const WORD kPartnerSlot = 12, kPartnerId = 0x0456;

// A picture global and the name Recorded reports for quads of its height.
struct NamedImage {
    const char* name;
    CImage** slot;
};
// Each entry gets height 100 plus its index, which is how Recorded names a quad. For example
// "trade" is 100, "page" is 108 and "caret" is 112. Inserting an entry shifts the heights of all
// later entries, but the names stay right because the map is rebuilt from this order.
const NamedImage kImages[] = {
    {"trade", &g_pImageWndTradeLeft},       {"inventory", &g_pImageWndTradeRight},
    {"invite", &g_pImageWndInviteTrade},    {"offer", &g_pImageWndPartOfferButton},
    {"confirm", &g_pImageWndPartConfirmButton}, {"sign", &g_pImageWndPartTradeSign},
    {"accept", &g_pImageWndPartAccept},     {"refuse", &g_pImageWndPartRefuse},
    {"page", &g_pImageWndPartSlotHighlight}, {"thumb", &g_pImageWndPartScrollThumb},
    {"up", &g_pImageWndPartScrollUp},       {"down", &g_pImageWndPartScrollDown},
    {"caret", &g_pImageCaret},
};

// A request of the queue: its code and bytes.
struct Request {
    // Request code read from bytes 4–5 only; 0 in a default Request.
    DWORD code = 0;
    std::vector<BYTE> bytes;
    // Little-endian 16-bit read; e.g. bytes 0x56 0x04 at the offset give 0x0456. The caller keeps
    // at+1 (or at+3 for U32) inside bytes.
    WORD U16(size_t at) const { return (WORD)(bytes[at] | bytes[at + 1] << 8); }
    // Two 16-bit halves, low first; bytes FA 00 00 00 at offset 8 read as 250.
    DWORD U32(size_t at) const { return (DWORD)U16(at) | (DWORD)U16(at + 2) << 16; }
};

// Builds on the play fixture: the own character in play, with the catalogue, recording tools,
// named pictures, icon cells, a silent sound 0 and trade globals set up by SetUp and undone by
// TearDown.
class TradeWindowsTest : public shortcuttest::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        std::vector<std::string> lines = samplecatalogue::Lines(900);
        lines[327 - 1] = "%s asks you to trade";
        // Both catalogue files get the same lines, so whichever one is read gives the same text.
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        // The catalogues are freed first so the load reads the files just written; a result of 1
        // is taken as success.
        FreeCatalogues();
        ASSERT_EQ(LoadCatalogues(), 1);
        // Recording tools over five texture variables, assigned slots in vector order from
        // kInterfaceSlot.
        m_tools = std::make_unique<screenquads::PaintTools>(
            device(), std::vector<int*>{&g_iInterfaceTex, &g_iSystemImeTex, &g_iItemTex, &g_iItem2Tex, &g_iMouseTex},
            kInterfaceSlot);
        ASSERT_TRUE(m_tools->Ready());
        // Texture ids of both item sheets; Recorded calls any quad on them "icon", whatever its
        // height.
        m_itemTexture = m_tools->TextureIdOfSlot(kItemSlot);
        m_item2Texture = m_tools->TextureIdOfSlot(kItem2Slot);
        // Each picture global is replaced by a 40-wide image of a distinct height. lround(h) is
        // the key Recorded later looks up, so 100.0f maps back exactly to "trade".
        int k = 0;
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            const float h = 100.0f + (float)k++;
            (*image.slot)->Init(256.0f, 256.0f, 40.0f, h, 0.0f, 0.0f);
            m_imageByHeight[std::lround(h)] = image.name;
        }
        // Fresh icon images for every cell before InitItemIconSprites sets them up; TearDown
        // deletes and nulls them.
        for (CImage*& icon : g_apItemIconImage) icon = new CImage(device());
        InitItemIconSprites();
        // The two sound flags are saved first and put back in TearDown; sound 0 from Make is what
        // Clicked polls.
        const int soundSlots[] = {0};
        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        m_pSound = silentsounds::Make(soundSlots, 1, 11025 * 10);
        ASSERT_NE(m_pSound, nullptr);
        // Own name drawn at the trade window's top left (text "Me" at kX+53).
        snprintf(g_pActors[shortcuttest::kMySlot].m_szName, ACTOR_NAME_BYTES, "%s", "Me");
        // The partner stands as a player in kPartnerSlot with kPartnerId, which
        // InviteSelectedActorToTrade reads.
        actorfixture::Place(kPartnerSlot, kPartnerId, 12.0f, 12.0f, ACTOR_KIND_PLAYER);
        // The own money every money case clamps to, unless a case sets its own; the inventory
        // window shows it as "4321".
        g_iMoney = 4321;
        // Trade copies of the inventory start empty, so only rows a test fills draw icons.
        memset(g_aTradeInvCopy, 0, sizeof g_aTradeInvCopy);
        memset(g_awTradeCopySlot, 0, sizeof g_awTradeCopySlot);
        // 2600 is the sword item the partner offers; both names are cleared again in TearDown.
        snprintf(g_aszItemName[kPotion], ITEM_NAME_BYTES, "%s", "Potion");
        snprintf(g_aszItemName[2600], ITEM_NAME_BYTES, "%s", "Sword");
        // Vertex format for the images' quads; the recording is emptied so setup draws are not
        // counted.
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }

    void TearDown() override {
        // The trade is ended through the server's own end message first, so windows and edit box
        // go back as in play before the globals below are zeroed.
        GameMsgTradeEnd(nullptr, 0, &m_pos);
        // Trade steps, money, names and both bank tables are zeroed so the next test starts with
        // no trade.
        g_iTradeStep = g_iTradePartnerStep = 0;
        g_iTradeOwnMoney = g_iTradePartnerMoney = 0;
        memset(g_szTradePartner, 0, sizeof g_szTradePartner);
        memset(g_szTradeInviter, 0, sizeof g_szTradeInviter);
        memset(g_aszItemName[kPotion], 0, ITEM_NAME_BYTES);
        memset(g_aszItemName[2600], 0, ITEM_NAME_BYTES);
        memset(g_aBankSlots, 0, sizeof g_aBankSlots);
        memset(g_aGuildBankSlots, 0, sizeof g_aGuildBankSlots);
        g_bCursorShown = 0;
        g_iLButtonHeldFrames = 0;
        // Sound buffer 0 is released and marked unloaded before the sound object that made it.
        if (g_apSoundBuffer[0] != nullptr) g_apSoundBuffer[0]->Release();
        g_apSoundBuffer[0] = nullptr;
        g_abSoundLoaded[0] = 0;
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        // Icon and picture images are deleted and their globals set to nullptr.
        for (CImage*& icon : g_apItemIconImage) {
            delete icon;
            icon = nullptr;
        }
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        // Tools go before the base TearDown, the reverse of SetUp's order.
        m_tools.reset();
        PlayFixture::TearDown();
    }

    // The trade starts as the server starts it: the partner's name, windows 15 and 16 open, the
    // money box active and empty; the windows at the test's places.
    void StartTrade() {
        // Partner name zero-padded to the full field the start message reads.
        BYTE name[TRADE_NAME_BYTES] = {'P', 'a', 'r', 't', 'n', 'e', 'r'};
        // m_pos is the read offset of a message handler and must be 0 before each message.
        m_pos = 0;
        // The handler returns 1 for a message it took; it opens windows 15 and 16 and activates
        // the money box.
        ASSERT_EQ(GameMsgTradeStart(name, sizeof name, &m_pos), 1);
        ASSERT_TRUE(g_aWindowState[CnltTradeLeft].m_bOpen);
        ASSERT_TRUE(g_aWindowState[CnltTradeRight].m_bOpen);
        ASSERT_EQ(g_iActiveEditBox, EDITBOX_TRADE_MONEY);
        // Corners only; the windows are already open.
        Place(CnltTradeLeft, kX, kY);
        Place(CnltTradeRight, kRX, kRY);
        // Start-up requests are dropped so each check sees only what later clicks queue.
        ForgetRequests();
    }
    void PartnerOffers(DWORD money) {
        // Payload: 4 bytes of money, then TRADE_OFFER_ROWS slot rows, all empty but the first.
        BYTE offer[4 + TRADE_OFFER_ROWS * sizeof(InvSlot)] = {};
        // Money is copied in host byte order.
        memcpy(offer, &money, 4);
        // The sword with count 1 in the partner's first row; its count is drawn as "  1" at the
        // first partner cell.
        const InvSlot sword{2600, 7, 10, 0, 1};
        memcpy(offer + 4, &sword, sizeof sword);
        m_pos = 0;
        ASSERT_EQ(GameMsgTradeOffer(offer, sizeof offer, &m_pos), 1);
    }
    void PartnerEnds() {
        // An end message with no payload; it closes both windows and sets both steps to 0.
        m_pos = 0;
        ASSERT_EQ(GameMsgTradeEnd(nullptr, 0, &m_pos), 1);
    }

    // Unlike OpenWindow, this only moves a window's corner.
    static void Place(int id, int x, int y) {
        g_aWindowState[id].m_iX = x;
        g_aWindowState[id].m_iY = y;
    }
    // Cursor at a point relative to the trade window; doubleClick is passed on to the click
    // handler.
    static void ClickLeft(int x, int y, int doubleClick = 0) {
        g_iMouseX = kX + x;
        g_iMouseY = kY + y;
        ClickWndTradeLeft(doubleClick);
    }
    // Cursor relative to the inventory window of the trade.
    static void ClickRight(int x, int y) {
        g_iMouseX = kRX + x;
        g_iMouseY = kRY + y;
        ClickWndTradeRight();
    }
    // The offer picture is drawn at (185,60) and the confirm picture at (185,110), so these points
    // fall 15 right and 5 down inside them; the cancel point lies between.
    static void ClickOffer() { ClickLeft(200, 65); }
    static void ClickConfirm() { ClickLeft(200, 115); }
    static void ClickCancel() { ClickLeft(200, 90); }
    // Replaces the box's text rather than appending to it.
    void TypeMoney(const char* text) {
        m_aBox[EDITBOX_TRADE_MONEY].Clear();
        m_aBox[EDITBOX_TRADE_MONEY].InsertText(text);
    }
    // True only while both trade windows are open.
    static bool TradeWindowsOpen() {
        return g_aWindowState[CnltTradeLeft].m_bOpen && g_aWindowState[CnltTradeRight].m_bOpen;
    }

    // The requests queued, each cut at its code's length.
    std::vector<Request> Queued() const {
        // Walks the queue from its start. A record needs at least 8 bytes to be read, and its
        // length comes from its code: a 141 offer takes 76 bytes, so the next request starts at
        // byte 76. Codes not in the table, such as 140 and 142, count as 8 bytes.
        std::vector<Request> out;
        const BYTE* q = g_pSendQueue;
        size_t at = 0;
        while (at + 8 <= (size_t)g_iSendQueueLen) {
            Request r;
            r.code = (DWORD)(q[at + 4] | q[at + 5] << 8);
            const std::map<DWORD, size_t> lengths = {{112, 20}, {124, 12}, {125, 12}, {141, 76}};
            const auto known = lengths.find(r.code);
            const size_t length = known != lengths.end() ? known->second : 8;
            // The last record is cut at the queue's end.
            r.bytes.assign(q + at, q + std::min(at + length, (size_t)g_iSendQueueLen));
            out.push_back(r);
            at += length;
        }
        return out;
    }
    // Only the codes, in queue order.
    std::vector<DWORD> Codes() const {
        std::vector<DWORD> codes;
        for (const Request& r : Queued()) codes.push_back(r.code);
        return codes;
    }

    // 1 when sound 0 was started since the last question.
    bool Clicked() {
        // Reads whether the buffer is playing, then stops it, so the next call reports only starts
        // after this one. Tests call it once before an action to clear earlier sounds. Buffer 0
        // must exist, which SetUp's Make provides.
        DWORD status = 0;
        g_apSoundBuffer[0]->GetStatus(&status);
        g_apSoundBuffer[0]->Stop();
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    // Clears the recording and draws every open window, so only this frame's quads come back.
    std::vector<Drawn> Paint() {
        d3d8::ClearRecording();
        DrawOpenWindows();
        return Recorded();
    }
    // Item-sheet quads are "icon"; other quads are named by their rounded height, else "quad".
    std::vector<Drawn> Recorded() {
        return screenquads::Recorded([this](float, float height, UINT texture) -> std::string {
            if (texture == m_itemTexture || texture == m_item2Texture) return "icon";
            const auto image = m_imageByHeight.find(std::lround(height));
            return image != m_imageByHeight.end() ? image->second : "quad";
        });
    }
    // Positions match within 0.01 pixels.
    static bool DrawnAt(const std::vector<Drawn>& all, const std::string& what, float x, float y) {
        for (const Drawn& d : all) {
            if (d.what == what && std::fabs(d.x - x) < 0.01f && std::fabs(d.y - y) < 0.01f) return true;
        }
        return false;
    }

    // Read offset handed to the message handlers.
    DWORD m_pos = 0;
    UINT m_itemTexture = 0, m_item2Texture = 0;

private:
    std::unique_ptr<screenquads::PaintTools> m_tools;
    std::map<long, std::string> m_imageByHeight;
    IDirectSound* m_pSound = nullptr;
    int m_savedSoundDevice = 0;
    int m_savedEnableSound = 0;
};

// ---------------------------------------------------------------------------------------------
// The trade from start to confirmation, cancelled from either side at each step

TEST_F(TradeWindowsTest, EachStepAdvancesOnlyByItsButtonAndBothSidesCanEndTheTradeAtAnyStep) {
    // How far the trade goes before it ends: 0 just started, 1 own offer sent, 2 the partner's
    // offer in too, 3 confirmed.
    struct Step {
        // Steps expected after the trade got as far as reached.
        int reached;
        int ownStep, partnerStep;
    };
    // Reached 0 keeps both steps at 1; offering moves the own step to 2; the partner's offer moves
    // the partner to 2; confirming moves the own step to 3.
    const Step steps[] = {{0, 1, 1}, {1, 2, 1}, {2, 2, 2}, {3, 3, 2}};
    for (const Step& step : steps) {
        for (bool partnerEnds : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "reached " << step.reached << (partnerEnds ? " partner" : " own"));
            // The fixture is shared by all eight rounds, so the tables are reset each time.
            ResetTables();
            // An inventory item, so the own side has something in play.
            g_aInventory[4] = InvSlot{kPotion, 3, 2, 0, 5};
            StartTrade();
            EXPECT_EQ(g_iTradeStep, 1);
            EXPECT_EQ(g_iTradePartnerStep, 1);
            if (step.reached >= 1) {
                ClickOffer();
                // The offer sends one 141 and nothing else.
                EXPECT_EQ(Codes(), std::vector<DWORD>{141});
                ForgetRequests();
            }
            // The partner's offer arrives as the server message, not as a click.
            if (step.reached >= 2) PartnerOffers(70);
            // Before both offers are in, the confirm button's place does nothing.
            if (step.reached < 2) {
                ClickConfirm();
                EXPECT_TRUE(Codes().empty());
            }
            if (step.reached >= 3) {
                // Confirming is only possible here, once both offers are in; it queues 142.
                ClickConfirm();
                EXPECT_EQ(Codes(), std::vector<DWORD>{142});
                ForgetRequests();
            }
            // The offer button sends only at step 1.
            if (step.reached >= 1) {
                // A second press of the offer place is ignored once the own step is past 1.
                ClickOffer();
                EXPECT_TRUE(Codes().empty());
            }
            EXPECT_EQ(g_iTradeStep, step.ownStep);
            EXPECT_EQ(g_iTradePartnerStep, step.partnerStep);
            EXPECT_TRUE(TradeWindowsOpen());

            // The partner's end sends nothing back and zeroes both steps.
            if (partnerEnds) {
                PartnerEnds();
                EXPECT_TRUE(Codes().empty());
                EXPECT_EQ(g_iTradeStep, 0);
                EXPECT_EQ(g_iTradePartnerStep, 0);
            } else {
                // Clears any sound left from earlier clicks.
                Clicked();
                // An own cancel queues 140, plays sound 0 and hands input back to the chat box.
                ClickCancel();
                EXPECT_EQ(Codes(), std::vector<DWORD>{140});
                EXPECT_TRUE(Clicked());
                EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);
                // The server ends the trade in answer; the cancel itself changes no step.
                EXPECT_EQ(g_iTradeStep, step.ownStep);
            }
            // Either way both windows close.
            EXPECT_FALSE(g_aWindowState[CnltTradeLeft].m_bOpen);
            EXPECT_FALSE(g_aWindowState[CnltTradeRight].m_bOpen);
        }
    }
}

TEST_F(TradeWindowsTest, TheOfferCarriesTheOfferRowsAndTheConfirmClosesTheCompositionWindows) {
    StartTrade();
    // Row 0 of the own offer holds 3 potions taken from inventory slot 4.
    g_aTradeOwnOffer[0] = InvSlot{kPotion, 3, 2, 0, 3};
    g_awTradeOfferSlot[0] = 4;
    TypeMoney("250");
    ClickOffer();
    const std::vector<Request> sent = Queued();
    ASSERT_EQ(sent.size(), 1u);
    // A 141 request is 76 bytes long.
    ASSERT_EQ(sent[0].bytes.size(), 76u);
    // Bytes 8–11 carry the typed money.
    EXPECT_EQ(sent[0].U32(8), 250u);
    // Bytes 12–13 carry g_awTradeOfferSlot[0].
    EXPECT_EQ(sent[0].U16(12), 4);
    EXPECT_EQ(sent[0].U16(44), 3);
    EXPECT_EQ(sent[0].U16(46), 0);
    // The money sent is also kept as the own offered money, and the chat box is active again.
    EXPECT_EQ(g_iTradeOwnMoney, 250);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);

    PartnerOffers(5);
    // A composition window open at the time of the confirm must be closed by it.
    OpenWindow(CnltItemComposite);
    ForgetRequests();
    ClickConfirm();
    EXPECT_EQ(Codes(), std::vector<DWORD>{142});
    EXPECT_FALSE(g_aWindowState[CnltItemComposite].m_bOpen);
}

// ---------------------------------------------------------------------------------------------
// The money typed into the offer

TEST_F(TradeWindowsTest, TheOfferSendsTheLeadingDigitsOfTheMoneyBoxHeldToTheOwnMoney) {
    // What is typed, the own money at the time, and the amount the offer must carry.
    struct Case {
        const char* typed;
        int money;  // g_iMoney
        DWORD sent;
    };
    // Only leading decimal digits count, so a sign or a leading space gives 0, and "0012" gives
    // 12. The amount is held to g_iMoney, so "4322" and "99999999999" give 4321, and "4294967296"
    // with the largest int gives 2147483647 without wrapping. Money of 0 or below sends 0.
    const Case cases[] = {
        {"12abc", 4321, 12},
        {"abc", 4321, 0},
        {"", 4321, 0},
        {"-5", 4321, 0},
        {"+7", 4321, 0},
        {" 9", 4321, 0},
        {"0012", 4321, 12},
        {"4321", 4321, 4321},
        {"4322", 4321, 4321},
        {"99999999999", 4321, 4321},
        {"4294967296", 2147483647, 2147483647},
        {"2147483647", 2147483647, 2147483647},
        {"500", 0, 0},
        {"500", -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.typed << "\" with " << c.money);
        ResetTables();
        // Set before StartTrade so the start sees this amount.
        g_iMoney = c.money;
        StartTrade();
        TypeMoney(c.typed);
        ClickOffer();
        const std::vector<Request> sent = Queued();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].code, 141u);
        EXPECT_EQ(sent[0].U32(8), c.sent);
        EXPECT_EQ((DWORD)g_iTradeOwnMoney, c.sent);
        // What the box shows is what went out, and the window shows the same from now on.
        EXPECT_STREQ(m_aBox[EDITBOX_TRADE_MONEY].m_szText, std::to_string(c.sent).c_str());
        // The window then draws the own money right-aligned in 6 columns, e.g. 12 as "    12", at
        // (68,119).
        char shown[16];
        snprintf(shown, sizeof shown, "%6d", (int)c.sent);
        EXPECT_TRUE(DrawnAt(Paint(), std::string("text:") + shown, kX + 68, kY + 119));
    }
}

TEST_F(TradeWindowsTest, BeforeTheOfferTheMoneyBoxShowsWhatIsTypedWithItsCaretWhileActive) {
    // Before the offer, the raw text, letters included, is drawn at the same place.
    StartTrade();
    TypeMoney("12abc");
    std::vector<Drawn> drawn = Paint();
    EXPECT_TRUE(DrawnAt(drawn, "text:12abc", kX + 68, kY + 119));
    // The caret stands after the fifth byte.
    EXPECT_TRUE(DrawnAt(drawn, "caret", kX + 68 + 30 - 1, kY + 118));
    // With the chat box active the text stays but no caret is drawn.
    SetActiveEditBox(EDITBOX_CHAT, 0);
    drawn = Paint();
    EXPECT_TRUE(DrawnAt(drawn, "text:12abc", kX + 68, kY + 119));
    EXPECT_EQ(Find(drawn, "caret"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Requests that do not leave

TEST_F(TradeWindowsTest, ARequestThatIsNotQueuedLeavesTheStepTheMoneyAndTheWindows) {
    // The queue refuses what would fill it; outside play nothing is sent at all.
    for (bool full : {true, false}) {
        // Both ways of refusing a request are tried on the same sequence.
        SCOPED_TRACE(full ? "queue full" : "not in play");
        ResetTables();
        StartTrade();
        // Zeroed so a refused offer can be seen to leave the own money untouched.
        g_iTradeOwnMoney = 0;
        TypeMoney("40");
        // Either leaves just 8 bytes of room in the queue or moves the game out of play.
        auto refuse = [&] {
            if (full) {
                g_iSendQueueLen = SEND_QUEUE_BYTES - 8;
            } else {
                g_iGameState = STATE_PLAY + 1;
            }
        };
        // An empty queue and play again; this also drops the requests queued before it.
        auto accept = [&] {
            g_iSendQueueLen = 0;
            g_iGameState = STATE_PLAY;
        };
        refuse();
        ClickOffer();
        // A refused offer keeps step 1, the money and the active money box, so it can be pressed
        // again.
        EXPECT_EQ(g_iTradeStep, 1);
        EXPECT_EQ(g_iTradeOwnMoney, 0);
        EXPECT_EQ(g_iActiveEditBox, EDITBOX_TRADE_MONEY);
        accept();
        ClickOffer();
        EXPECT_EQ(g_iTradeStep, 2);
        EXPECT_EQ(g_iTradeOwnMoney, 40);
        // Brings the partner to step 2 so the confirm place is live.
        PartnerOffers(0);

        refuse();
        ClickConfirm();
        // A refused confirm stays at step 2.
        EXPECT_EQ(g_iTradeStep, 2);
        accept();

        refuse();
        Clicked();
        ClickCancel();
        // The refused cancel still plays its sound.
        EXPECT_TRUE(Clicked());
        EXPECT_TRUE(TradeWindowsOpen()) << "the cancel can be pressed again";
        accept();
        ClickCancel();
        EXPECT_FALSE(TradeWindowsOpen());
        // Only 140 remains, because accept() emptied the queue after the earlier 141.
        EXPECT_EQ(Codes(), std::vector<DWORD>{140});
    }
}

// ---------------------------------------------------------------------------------------------
// The buttons while the amount dialog is open, and the buttons not shown

TEST_F(TradeWindowsTest, WithTheAmountDialogOpenTheButtonsOnlyPlayTheCancelSound) {
    StartTrade();
    // The amount dialog open over the trade.
    OpenWindow(CnltAskDragAmount);
    Clicked();
    ClickOffer();
    EXPECT_EQ(g_iTradeStep, 1);
    // The offer place is ignored, without sound.
    EXPECT_FALSE(Clicked());
    ClickCancel();
    // The cancel place only sounds: nothing is queued and the windows stay open.
    EXPECT_TRUE(Clicked());
    EXPECT_TRUE(TradeWindowsOpen());
    EXPECT_TRUE(Codes().empty());

    // With the dialog closed the offer goes out; reopened, it blocks the confirm too.
    CloseWindow(CnltAskDragAmount);
    ClickOffer();
    PartnerOffers(0);
    ForgetRequests();
    OpenWindow(CnltAskDragAmount);
    ClickConfirm();
    EXPECT_EQ(g_iTradeStep, 2);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(TradeWindowsTest, TheConfirmButtonAndTheSignShowOnlyOnceBothOffersAreIn) {
    StartTrade();
    // At step 1 only the offer picture is drawn, at (185,60).
    std::vector<Drawn> drawn = Paint();
    EXPECT_TRUE(DrawnAt(drawn, "offer", kX + 185, kY + 60));
    EXPECT_EQ(Find(drawn, "confirm"), nullptr);

    ClickOffer();
    drawn = Paint();
    // After the own offer, neither button nor the sign is drawn while the partner's offer is
    // missing.
    EXPECT_EQ(Find(drawn, "offer"), nullptr);
    EXPECT_EQ(Find(drawn, "confirm"), nullptr);
    EXPECT_EQ(Find(drawn, "sign"), nullptr);
    ForgetRequests();
    // An undrawn confirm button does not answer either.
    ClickConfirm();
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(g_iTradeStep, 2);

    PartnerOffers(1234);
    drawn = Paint();
    // The partner's offer brings the confirm at (185,110) and the sign.
    EXPECT_TRUE(DrawnAt(drawn, "confirm", kX + 185, kY + 110));
    EXPECT_TRUE(DrawnAt(drawn, "sign", kX + 188, kY + 29));
    // The partner's money is right-aligned in 6 columns at (307,119).
    EXPECT_TRUE(DrawnAt(drawn, "text:  1234", kX + 307, kY + 119));
    // The partner's sword at its first cell, its count beneath.
    EXPECT_TRUE(DrawnAt(drawn, "text:  1", kX + 243, kY + 40));
    // Partner's and own names head the window's two halves.
    EXPECT_TRUE(DrawnAt(drawn, "text:Partner", kX + 285, kY + 3));
    EXPECT_TRUE(DrawnAt(drawn, "text:Me", kX + 53, kY + 3));
}

// ---------------------------------------------------------------------------------------------
// The own offer's cells and the money field

TEST_F(TradeWindowsTest, APressOnAFilledOfferCellStartsItsDragOnlyWhileTheOfferCanChange) {
    StartTrade();
    // Row 4 is the fifth cell of the first row and row 9 the fifth cell of the second, with five
    // cells a row.
    g_aTradeOwnOffer[4] = InvSlot{kPotion, 3, 2, 0, 2};
    g_aTradeOwnOffer[9] = InvSlot{kPotion, 3, 2, 0, 1};
    struct Case {
        int x, y;  // in the window
        int slot;  // -1 no drag
    };
    // Cells are 32 wide from x 8 and 28 high from y 26. For example (167,81) is the last pixel of
    // column 4 in row 1, which is row 9; column 3 of row 0 and column 4 of row 2 (row 14) are
    // empty.
    const Case cases[] = {
        {8 + 32 * 4 + 1, 27, 4},       // fifth cell, first row
        {8 + 32 * 4 + 31, 26 + 28 + 27, 9},  // fifth cell, second row, near its far corner
        {8 + 32 * 3 + 2, 30, -1},      // an empty cell
        {8 + 32 * 4 + 5, 26 + 56 + 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        // Drag state is cleared before each case so a missing drag shows.
        g_bDragIcon = 0;
        g_iDragSrcWindow = g_iDragSrcSlot = -1;
        ClickLeft(c.x, c.y);
        EXPECT_EQ(g_bDragIcon, c.slot >= 0 ? 1 : 0);
        if (c.slot >= 0) {
            EXPECT_EQ(g_iDragSrcWindow, CnltTradeLeft);
            EXPECT_EQ(g_iDragSrcSlot, c.slot);
        }
    }
    // With the dialog open, or once the offer is sent, the cells stay put.
    g_bDragIcon = 0;
    // The dialog blocks the press.
    OpenWindow(CnltAskDragAmount);
    ClickLeft(8 + 32 * 4 + 1, 27);
    EXPECT_EQ(g_bDragIcon, 0);
    CloseWindow(CnltAskDragAmount);
    // Past step 1 the offer cannot change, so no drag starts.
    g_iTradeStep = 2;
    ClickLeft(8 + 32 * 4 + 1, 27);
    EXPECT_EQ(g_bDragIcon, 0);
}

TEST_F(TradeWindowsTest, TheOwnOfferShowsItsCellsAndTheNameOfTheCellUnderTheMouse) {
    StartTrade();
    // Row 6 is column 1 of row 1; cell 2003 lies on the second item sheet.
    g_aTradeOwnOffer[6] = InvSlot{kPotion, 2003, 2, 0, 12};
    // The cursor rests inside that cell.
    g_iMouseX = kX + 8 + 32 + 10;
    g_iMouseY = kY + 26 + 28 + 10;
    const std::vector<Drawn> drawn = Paint();
    const std::vector<Drawn> icons = Named(drawn, "icon");
    ASSERT_EQ(icons.size(), 1u);
    // The icon is drawn from the second sheet, 4 pixels right of the cell's left edge.
    EXPECT_EQ(icons[0].texture, m_item2Texture);
    EXPECT_FLOAT_EQ(icons[0].x, kX + 12 + 32);
    EXPECT_FLOAT_EQ(icons[0].y, kY + 26 + 28);
    // The count, 3 columns wide, under the icon at y 40 of its row.
    EXPECT_TRUE(DrawnAt(drawn, "text: 12", kX + 8 + 32, kY + 40 + 28));
    // "Potion" ends two pixels left of the window.
    EXPECT_TRUE(DrawnAt(drawn, "text:Potion", kX - 6 * 6 - 2, kY + 26 + 28));
}

TEST_F(TradeWindowsTest, APartnersOfferOfItemsWithoutAPictureShowsTheirCountsButNoIcon) {
    StartTrade();
    // Cells 1221 (first sheet) and 3221 % 2000 (second sheet) lie past the icon table.
    BYTE offer[4 + TRADE_OFFER_ROWS * sizeof(InvSlot)] = {};
    // Counts 4, 2 and 9 in the partner's first three cells; only the middle one's cell 7 has a
    // picture.
    const InvSlot rows[3] = {{kPotion, 1221, 2, 0, 4}, {kPotion, 7, 2, 0, 2}, {kPotion, 3221, 2, 0, 9}};
    memcpy(offer + 4, rows, sizeof rows);
    m_pos = 0;
    ASSERT_EQ(GameMsgTradeOffer(offer, sizeof offer, &m_pos), 1);
    // The offer alone moves the partner to step 2.
    EXPECT_EQ(g_iTradePartnerStep, 2);
    // The cursor rests on the partner's first cell.
    g_iMouseX = kX + 243 + 10;
    g_iMouseY = kY + 26 + 10;
    const std::vector<Drawn> drawn = Paint();
    const std::vector<Drawn> icons = Named(drawn, "icon");
    ASSERT_EQ(icons.size(), 1u);
    // The single icon belongs to the second cell, 32 pixels on.
    EXPECT_FLOAT_EQ(icons[0].x, kX + 243 + 32);
    for (int c = 0; c < 3; ++c) {
        const std::string count = c == 0 ? "text:  4" : c == 1 ? "text:  2" : "text:  9";
        EXPECT_TRUE(DrawnAt(drawn, count, kX + 243 + 32 * c, kY + 40)) << c;
    }
    // The first row has no picture but is named under the mouse all the same.
    EXPECT_TRUE(DrawnAt(drawn, "text:Potion", kX - 6 * 6 - 2, kY + 26));
}

TEST_F(TradeWindowsTest, TheMoneyFieldTakesTheInputSelectsAllOnADoubleClickAndPlacesTheCaret) {
    StartTrade();
    // Seven digits are typed, then the box is made inactive so the click has to bring it back.
    TypeMoney("1234567");
    SetActiveEditBox(EDITBOX_CHAT, 0);
    // A double click on the field at (95,125) activates the box.
    ClickLeft(95, 125, 1);
    CEditBox& box = m_aBox[EDITBOX_TRADE_MONEY];
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_TRADE_MONEY);
    EXPECT_STREQ(box.m_szText, "1234567") << "the text is kept";
    EXPECT_TRUE(box.m_bSelection);
    EXPECT_EQ(box.m_iSelStart, 0);
    // Selects the whole text, bytes 0 to 7, without changing it.
    EXPECT_EQ(box.m_iSelEnd, 7);

    g_iDragTarget = -1;
    // A single click 27 pixels past the text's column at 68 puts the caret at 5, and makes the
    // money box the drag target.
    ClickLeft(95, 125);
    EXPECT_EQ(box.m_iCaret, 5);
    EXPECT_EQ(g_iDragTarget, EDITBOX_TRADE_MONEY);
    // Left of the text's column the box takes the input but the caret stays.
    ClickLeft(66, 125);
    EXPECT_EQ(box.m_iCaret, 5);

    // Once the offer is sent the field is not an input any more.
    ClickOffer();
    ClickLeft(95, 125, 1);
    EXPECT_EQ(g_iActiveEditBox, EDITBOX_CHAT);
}

// ---------------------------------------------------------------------------------------------
// The inventory window of the trade

TEST_F(TradeWindowsTest, ThePageButtonsOfTheInventoryWindowAndTheFourthShowsTheLastPage) {
    StartTrade();
    struct Case {
        int y;
        int page;
    };
    // Buttons 28–43 and 56–71 choose pages 0 and 1, and both 84–99 and 112–127 choose page 2.
    const Case cases[] = {{28, 0}, {43, 0}, {56, 1}, {71, 1}, {84, 2}, {99, 2}, {112, 2}, {127, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // The tab starts on another page so a change can be seen.
        g_iInvTab = c.page == 0 ? 1 : 0;
        // Each page press must move the hover off the cells, to 20 or above.
        g_aWindowState[CnltTradeRight].m_byHoverSlot = 3;
        Clicked();
        ClickRight(10, c.y);
        EXPECT_EQ(g_iInvTab, c.page);
        EXPECT_TRUE(Clicked());
        EXPECT_GE(g_aWindowState[CnltTradeRight].m_byHoverSlot, 20);
    }
    // Between the buttons: no page.
    g_iInvTab = 1;
    // y 50 lies between the first two buttons: no page and no sound.
    ClickRight(10, 50);
    EXPECT_EQ(g_iInvTab, 1);
    EXPECT_FALSE(Clicked());
}

TEST_F(TradeWindowsTest, TheInventoryWindowScrollsShowsItsPageAndDragsAListedSlot) {
    // Thirty potions with counts 1 to 30, listed in order.
    for (int s = 0; s < 30; ++s) g_aInventory[s] = InvSlot{kPotion, 3, 1, 0, (WORD)(s + 1)};
    SortInventorySlots();
    StartTrade();
    WindowState& w = g_aWindowState[CnltTradeRight];
    // Two rows of scroll, 63 pixels of track.
    w.m_iFirstRow = 0;
    w.m_iMaxFirstRow = 2;
    w.m_fRowsPerPixel = 2.0f / 63.0f;
    // The down arrow moves the first row to 1, and the thumb to 1 ÷ (2/63) = 31.5, kept as 31.
    ClickRight(192, 128);
    EXPECT_EQ(w.m_iFirstRow, 1);
    EXPECT_EQ(w.m_iThumbPos, 31);
    // Two more presses stop at the last first row, 2; the up arrow at y 25 goes back to 1.
    ClickRight(192, 128);
    ClickRight(192, 128);
    EXPECT_EQ(w.m_iFirstRow, 2) << "no further than the last first row";
    ClickRight(192, 25);
    EXPECT_EQ(w.m_iFirstRow, 1);

    // From row 1 on, list entries 5 to 9 are at the top: slot 6 (7 pieces) is the second cell.
    const std::vector<Drawn> drawn = Paint();
    // Four rows of five cells.
    EXPECT_EQ(Named(drawn, "icon").size(), 20u);
    // From row 1 the list starts at entry 5, so the second cell is entry 6, count 7.
    EXPECT_TRUE(DrawnAt(drawn, "text:  7", kRX + 26 + 32, kRY + 38));
    // Row 3, column 4 is entry 5 + 15 + 4 = 24, count 25.
    EXPECT_TRUE(DrawnAt(drawn, "text: 25", kRX + 26 + 32 * 4, kRY + 38 + 28 * 3));
    // The highlight marks page 0's button.
    EXPECT_TRUE(DrawnAt(drawn, "page", kRX + 5, kRY + 27));

    g_bDragIcon = 0;
    // Pressing the second cell drags list entry 6.
    ClickRight(26 + 32 + 3, 24 + 3);
    EXPECT_EQ(g_bDragIcon, 1);
    EXPECT_EQ(g_iDragSrcWindow, CnltTradeRight);
    EXPECT_EQ(g_iDragSrcSlot, 6);
    // The summon page has no cells here; an out-of-range first row lists nothing.
    g_bDragIcon = 0;
    // Page 3 has no cells in this window.
    g_iInvTab = 3;
    ClickRight(26 + 3, 24 + 3);
    EXPECT_EQ(g_bDragIcon, 0);
    g_iInvTab = 0;
    // First row 7 lies past the list, so neither a drag nor any icon.
    w.m_iFirstRow = 7;
    ClickRight(26 + 3, 24 + 3);
    EXPECT_EQ(g_bDragIcon, 0);
    EXPECT_TRUE(Named(Paint(), "icon").empty());
}

TEST_F(TradeWindowsTest, TheInventoryWindowNamesTheHoveredItemWithItsUpgradeAndShowsTheMoney) {
    // A potion with upgrade 3, named "Potion+3"; the sword sorts onto page 1.
    g_aInventory[2] = InvSlot{kPotion, 3, 1, 3, 1};
    g_aInventory[5] = InvSlot{2600, 4, 10, 0, 1};
    SortInventorySlots();
    StartTrade();
    // Scroll to the top, so hover 0 is the potion.
    g_aWindowState[CnltTradeRight].m_iFirstRow = 0;
    struct Case {
        BYTE hover;
        const char* name;  // null: none
        int y;
    };
    // Hovers 1, 5, 20 and none name nothing: the sword is not on page 0, cell 5 is empty, and 20
    // lies past the cells.
    const Case cases[] = {
        {0, "Potion+3", kRY + 24},
        {1, nullptr, 0},  // the sword is on page 1
        {5, nullptr, 0},  // an empty cell
        {20, nullptr, 0},
        {WINDOW_NO_HOVER, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((int)c.hover);
        g_aWindowState[CnltTradeRight].m_byHoverSlot = c.hover;
        const std::vector<Drawn> drawn = Paint();
        // The own money is drawn each frame at (32,146), whatever the hover.
        EXPECT_TRUE(DrawnAt(drawn, "text:4321", kRX + 32, kRY + 146));
        EXPECT_TRUE(DrawnAt(drawn, "text:  1", kRX + 26, kRY + 38)) << "a count of 1 is shown too";
        if (c.name != nullptr) {
            // Right-aligned to end 2 pixels left of the window at 6 pixels a letter: "Potion+3"
            // starts 50 pixels left of kRX.
            EXPECT_TRUE(DrawnAt(drawn, std::string("text:") + c.name, kRX - 6 * (int)strlen(c.name) - 2, c.y));
        } else {
            EXPECT_EQ(Find(drawn, "text:Potion+3"), nullptr);
            EXPECT_EQ(Find(drawn, "text:Sword"), nullptr);
        }
    }
}

TEST_F(TradeWindowsTest, TheThumbOfTheInventoryWindowStartsItsDrag) {
    StartTrade();
    WindowState& w = g_aWindowState[CnltTradeRight];
    // The thumb sits 20 pixels down its track, which starts at y 34.
    w.m_iThumbPos = 20;
    g_bSkipMouseMove = 1;
    // The press lands 3 pixels into the thumb.
    ClickRight(193, 34 + 20 + 3);
    EXPECT_EQ(w.m_bThumbDrag, 1);
    // The anchor is the cursor less the thumb's offset, so y is kRY+34+3.
    EXPECT_EQ(g_iDragAnchorX, kRX + 193);
    EXPECT_EQ(g_iDragAnchorY, kRY + 34 + 3);
    // Starting the thumb drag clears the skip flag.
    EXPECT_EQ(g_bSkipMouseMove, 0);
}

// ---------------------------------------------------------------------------------------------
// The invitation

TEST_F(TradeWindowsTest, TheInvitationAnswersAndTheInvitationOfTheSelectedPlayer) {
    // The invitation window is placed once and reopened each round.
    Place(CnltInviteTrade, kIX, kIY);
    struct Case {
        int x;
        WORD answer;
    };
    // The accept button spans x 91 to 131 and the refuse button 138 to 178 at y 115; both edges of
    // each are pressed.
    for (const Case& c : {Case{91, 1}, Case{131, 1}, Case{138, 0}, Case{178, 0}}) {
        SCOPED_TRACE(c.x);
        OpenWindow(CnltInviteTrade);
        // Accepting must close an open composition window, while refusing leaves it open.
        OpenWindow(CnltItemComposite);
        ForgetRequests();
        g_iMouseX = kIX + c.x;
        g_iMouseY = kIY + 115;
        ClickWndInviteTrade();
        const std::vector<Request> sent = Queued();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, 125u);
        // The answer is in bytes 10–11: 1 accepts, 0 refuses.
        EXPECT_EQ(sent[0].U16(10), c.answer);
        EXPECT_FALSE(g_aWindowState[CnltInviteTrade].m_bOpen);
        EXPECT_EQ(g_aWindowState[CnltItemComposite].m_bOpen, c.answer == 1 ? 0 : 1);
        CloseWindow(CnltItemComposite);
    }
    // Between the buttons nothing happens.
    OpenWindow(CnltInviteTrade);
    ForgetRequests();
    // x 134 falls between the buttons; the window stays open and nothing is queued.
    g_iMouseX = kIX + 134;
    ClickWndInviteTrade();
    EXPECT_TRUE(Codes().empty());
    EXPECT_TRUE(g_aWindowState[CnltInviteTrade].m_bOpen);

    snprintf(g_szTradeInviter, sizeof g_szTradeInviter, "%s", "Trader");
    const std::vector<Drawn> drawn = Paint();
    // Accept and refuse are drawn 6 pixels above the press row.
    EXPECT_TRUE(DrawnAt(drawn, "accept", kIX + 91, kIY + 109));
    EXPECT_TRUE(DrawnAt(drawn, "refuse", kIX + 138, kIY + 109));
    EXPECT_TRUE(DrawnAt(drawn, "text:Trader asks you to trade", kIX + 11, kIY + 31));

    // With the partner selected, request 124 carries its actor id.
    g_wSelectedActorSlot = kPartnerSlot;
    ForgetRequests();
    EXPECT_EQ(InviteSelectedActorToTrade(), 1);
    std::vector<Request> sent = Queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 124u);
    EXPECT_EQ(sent[0].U16(10), kPartnerId);
    // No actor in the slot: nothing to invite, still answered.
    ForgetRequests();
    // Slot 40 holds no placed actor, and 0xFFFF selects none. Both return 1 and queue nothing.
    g_wSelectedActorSlot = 40;
    EXPECT_EQ(InviteSelectedActorToTrade(), 1);
    g_wSelectedActorSlot = 0xFFFF;
    EXPECT_EQ(InviteSelectedActorToTrade(), 1);
    EXPECT_TRUE(Codes().empty());
}

// ---------------------------------------------------------------------------------------------
// The dragged icons of the trade and bank lists

TEST_F(TradeWindowsTest, TheSceneDrawsTheDraggedIconOfAFilledTradeOrBankRowOnly) {
    // Own offer row 14 on the second sheet; trade copy row 49, bank row 49 and guild bank row 0 on
    // the first.
    g_aTradeOwnOffer[14] = InvSlot{kPotion, 2005, 2, 0, 1};
    g_aTradeInvCopy[49] = InvSlot{kPotion, 7, 2, 0, 2};
    // A row with count 0 counts as empty and draws no icon.
    g_aTradeInvCopy[3] = InvSlot{kPotion, 7, 2, 0, 0};
    g_aBankSlots[49] = InvSlot{kPotion, 8, 2, 0, 3};
    g_aGuildBankSlots[0] = InvSlot{kPotion, 9, 2, 0, 4};
    // Cursor shown, button held for two frames, no target under the cursor: the state in which
    // these cases draw the drag.
    g_bCursorShown = 1;
    g_iLButtonHeldFrames = 2;
    g_iCursorTargetKind = CURSOR_TARGET_NONE;
    g_iMouseX = 500;
    g_iMouseY = 400;
    // Window states are reset so no window's own icons add to the recording.
    ResetWindowStates();
    struct Case {
        int window, slot;
        UINT texture;  // 0 no icon
    };
    // Only the filled rows draw. Row 15, row 3 with count 0, bank row 1, and indices -1, -2 and 50
    // draw nothing.
    const Case cases[] = {
        {CnltTradeLeft, 14, m_item2Texture}, {CnltTradeLeft, 15, 0},  {CnltTradeLeft, -1, 0},
        {CnltTradeRight, 49, m_itemTexture}, {CnltTradeRight, 3, 0},  {CnltTradeRight, 50, 0},
        {CnltBank, 49, m_itemTexture},       {CnltBank, 50, 0},       {CnltBank, 1, 0},
        {CnltGuildBank, 0, m_itemTexture},   {CnltGuildBank, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window << " slot " << c.slot);
        g_bDragIcon = 1;
        g_iDragSrcWindow = c.window;
        g_iDragSrcSlot = c.slot;
        d3d8::ClearRecording();
        // The whole interface is drawn, as the scene does each frame.
        DrawInterface();
        const std::vector<Drawn> icons = Named(Recorded(), "icon");
        if (c.texture == 0) {
            EXPECT_TRUE(icons.empty());
            continue;
        }
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].texture, c.texture);
        // The icon is drawn at 15 pixels left of and 13 above the cursor.
        EXPECT_FLOAT_EQ(icons[0].x, 500.0f - 15.0f);
        EXPECT_FLOAT_EQ(icons[0].y, 400.0f - 13.0f);
        // Alpha 175: the dragged icon is drawn partly transparent.
        EXPECT_EQ(icons[0].colour >> 24, 175u);
    }
    // Drag ends so TearDown and later tests see none.
    g_bDragIcon = 0;
}

}  // namespace
