// The NPC dialog, quest and online-shop windows on the recording device: the NPC pictures above
// the dialogs, the texts they check and cut, the answers and what they send, the quest list's
// rows and scrolling, the description's pages, the shop's pages, tabs, buying and its animation,
// and the built-in catalogue's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/EventMessages.h"
#include "net/GameMessages.h"
#include "net/ItemMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tests/support/SilentSounds.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/Chat.h"
#include "ui/EventWindows.h"
#include "ui/Hud.h"
#include "ui/Input.h"
#include "ui/ItemWindows.h"
#include "ui/Listeners.h"
#include "ui/OnlineShopCatalogue.h"
#include "ui/SystemWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/SpriteSets.h"

namespace {

using screenquads::Drawn;
using screenquads::Find;
using screenquads::Named;
using screenquads::Texts;

// The own actor's index in g_pActors and its server id, which the dialogs write into their
// requests.
const WORD kMySlot = 7;
const WORD kMyId = 321;
const int kTalkId = 4321;
// PaintTools fills the fixture's texture slots starting from this slot.
const int kFirstSlot = 20;
const int kMap = 6;

// NPC texts the tests give the table; the table's highest number.
const int kTextMax = 60;
const int kTextHello = 10, kTextAnswerA = 11, kTextAnswerB = 12, kTextAnswerC = 13;
const int kTextLong = 20;      // 1,100 bytes
const int kTextMissing = 30;   // within the table's numbers, not in the table
const int kTextPage1 = 40, kTextPage2 = 41, kTextPage3 = 42;

// A text of `bytes` bytes in lines of 49 letters.
std::string Lines(char letter, size_t bytes) {
    // Every fiftieth byte, at index 49, 99 and so on, is a newline. Characters are added one at a
    // time, so the result is exactly `bytes` long. For example, Lines('a', 100) is 49 a's, a
    // newline, 49 a's and a newline.
    std::string text;
    while (text.size() < bytes) text += text.size() % 50 == 49 ? '\n' : letter;
    return text;
}

// Links a test name to the global image pointer a window draws through, so SetUp can create each
// image and Quads can name its quads.
struct NamedImage {
    const char* name;
    CImage** slot;
};
// Nineteen images. SetUp gives each a distinct height, 100 plus its index, so a recorded atlas
// quad can be named by its height.
const NamedImage kImages[] = {
    {"msgframe", &g_pImageWndEventMessage},  {"selframe", &g_pImageWndEventSelect},
    {"lowerhalf", &g_pImageWndPartEventLowerHalf}, {"ok", &g_pImageOkButton},
    {"highlight", &g_pImageWndPartAnswerHighlight}, {"questframe", &g_pImageWndQuest},
    {"liststrip", &g_pImageWndPartListStrip}, {"bottomstrip", &g_pImageWndPartBottomStrip},
    {"title", &g_pImageWndPartTitleStrip},   {"selbar", &g_pImageWndPartSelectionBar},
    {"thumb", &g_pImageWndPartScrollThumb},  {"up", &g_pImageWndPartScrollUp},
    {"down", &g_pImageWndPartScrollDown},    {"descframe", &g_pImageWndQuestDesc},
    {"next", &g_pImageWndPartNextPageButton}, {"prev", &g_pImageWndPartPrevPageButton},
    {"askframe", &g_pImageWndAskBuyShop},    {"yes", &g_pImageWndPartAccept},
    {"no", &g_pImageWndPartRefuse},
};

// A request in the send queue: code and bytes (the requests of these windows are 16 bytes).
struct Sent {
    // The request code read from offset 4, plus the record's raw 16 bytes.
    DWORD code = 0;
    std::vector<BYTE> bytes;
    // Little-endian: the byte at the offset is the low half. For example, bytes 0x41, 0x01 give
    // 0x0141, which is 321, the value of kMyId.
    WORD U16(int offset) const { return (WORD)(bytes[offset] | bytes[offset + 1] << 8); }
    // Two little-endian 16-bit halves, the lower one first, make one 32-bit value.
    DWORD U32(int offset) const { return (DWORD)U16(offset) | (DWORD)U16(offset + 2) << 16; }
};

class EventWindowsTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        std::vector<std::string> lines = samplecatalogue::Lines(900);
        lines[105 - 1] = "There is no such text";
        lines[321 - 1] = "Pieces";
        lines[401 + kMap - 1] = "Meadow";
        // Both catalogue files get the same lines, and the current directory is pointed at the
        // work directory so that LoadCatalogues reads them.
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);

        // Each listed slot, and each shop and clerk slot, receives a texture from PaintTools. The
        // texture ids are then mapped to sheet names for Quads.
        std::vector<int*> slots = {&g_iInterfaceTex, &g_iNpcPicTex};
        for (int& tex : g_aiShopTex) slots.push_back(&tex);
        for (int& tex : g_aiSayTex) slots.push_back(&tex);
        m_tools = std::make_unique<screenquads::PaintTools>(device(), slots, kFirstSlot);
        ASSERT_TRUE(m_tools->Ready());
        m_sheetName[m_tools->TextureIdOfSlot(g_iInterfaceTex)] = "atlas";
        m_sheetName[m_tools->TextureIdOfSlot(g_iNpcPicTex)] = "npcpic";
        for (int k = 0; k < SHOP_PICTURES; ++k)
            m_sheetName[m_tools->TextureIdOfSlot(g_aiShopTex[k])] = "shop" + std::to_string(k);
        for (int k = 0; k < SAY_PICTURES; ++k)
            m_sheetName[m_tools->TextureIdOfSlot(g_aiSayTex[k])] = "say" + std::to_string(k);
        int k = 0;
        // Only the fourth Init argument differs between images. m_imageByHeight maps that value
        // back to the image's name.
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            const float h = 100.0f + (float)k;
            (*image.slot)->Init(256.0f, 256.0f, 40.0f, h, 0.0f, 0.0f);
            m_imageByHeight[(long)h] = image.name;
            ++k;
        }

        // The game's NPC text table is saved and then zeroed, so only the texts set below exist.
        // TearDown restores the saved table.
        m_savedTextMax = g_nNpcTextMax;
        m_savedTexts.assign(g_apNpcText, g_apNpcText + NPC_TEXT_ENTRIES);
        m_savedLengths.assign(g_adwNpcTextLen, g_adwNpcTextLen + NPC_TEXT_ENTRIES);
        memset(g_apNpcText, 0, sizeof g_apNpcText);
        memset(g_adwNpcTextLen, 0, sizeof g_adwNpcTextLen);
        // Text numbers above 60 are past the table. Numbers up to 60 that were never set, such as
        // kTextMissing, stay null.
        g_nNpcTextMax = kTextMax;
        SetText(kTextHello, "Good day to you");
        SetText(kTextAnswerA, "Help me");
        SetText(kTextAnswerB, "Not now");
        SetText(kTextAnswerC, "Tell me more");
        SetText(kTextLong, Lines('a', 1100));
        SetText(kTextPage1, "First page");
        SetText(kTextPage2, "Second page");
        SetText(kTextPage3, "Third page");

        // calloc zeroes every actor. Only slot kMySlot is filled in, as the own player with server
        // id kMyId.
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = kMySlot;
        Actor& own = g_pActors[kMySlot];
        own.m_bUsed = own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_wServerId = kMyId;
        g_wMyServerId = kMyId;
        g_iTalkActorId = kTalkId;
        g_iGameState = STATE_PLAY;

        // The send queue and request buffer point into vectors the fixture owns, so Queued can
        // read the requests. TearDown puts the saved pointers back.
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0);
        m_savedQueue = g_pSendQueue;
        m_savedRequest = g_pRequestBuf;
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        InitSendQueue();
        g_iSendQueueLen = 0;

        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        // Silent buffers go into sound slots 0 and 74, so Played can tell which of the two sounds
        // a press started.
        const int soundSlots[] = {0, 74};
        m_pSound = silentsounds::Make(soundSlots, 2, 11025 * 10);
        ASSERT_NE(m_pSound, nullptr);

        ResetWindowStates();
        ClearChatRing();
        ResetEventDialog();
        memset(g_aQuestList, 0, sizeof g_aQuestList);
        g_iQuestCount = 0;
        g_iQuestSel = -1;
        g_iQuestPage = 1;
        g_iOnlineShopCategory = g_iOnlineShopSubCategory = g_iOnlineShopSay = g_iOnlineShopAnim = 0;
        g_iOnlineShopChoice = 0;
        g_iOnlineShopValue = 0;
        g_iInvCount = 0;
        g_iInvCapacity = 15;
        g_iFrameCounter720 = 0;
        // Each window gets its own corner, 200 plus its id across and 250 plus its id down, so a
        // misplaced drawing shows up as a wrong offset.
        for (int id : {CnltEventMessage, CnltEventSelect, CnltQuest, CnltQuestDesc, CnltOnlineShop, CnltAskBuyShop})
            Place(id, 200 + id, 250 + id);
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        // The recording is cleared last, so the set-up's own device calls do not appear in any
        // test's quads.
        d3d8::ClearRecording();
    }

    void TearDown() override {
        // This drops the test catalogue, whose rows live in an OnlineShopTest vector that dies
        // with the fixture.
        SetOnlineShopCatalogue(nullptr);
        ResetWindowStates();
        ClearChatRing();
        ResetEventDialog();
        memset(g_aQuestList, 0, sizeof g_aQuestList);
        g_iQuestCount = 0;
        g_iQuestSel = -1;
        g_iOnlineShopCategory = g_iOnlineShopSubCategory = g_iOnlineShopSay = g_iOnlineShopAnim = 0;
        g_iOnlineShopChoice = 0;
        g_iOnlineShopValue = 0;
        g_iInvCount = g_iInvCapacity = 0;
        g_iFrameCounter720 = 0;
        // Only the name rows this test wrote are cleared again.
        for (int row : m_namedNpcs) memset(g_aszNpcName[row], 0, NPC_NAME_BYTES);
        for (int row : m_namedItems) memset(g_aszItemName[row], 0, ITEM_NAME_BYTES);
        g_nNpcTextMax = m_savedTextMax;
        memcpy(g_apNpcText, m_savedTexts.data(), sizeof g_apNpcText);
        memcpy(g_adwNpcTextLen, m_savedLengths.data(), sizeof g_adwNpcTextLen);
        // The sound buffers in slots 0 and 74 are released and their loaded flags cleared before
        // the device they came from is released.
        for (int slot : {0, 74}) {
            if (g_apSoundBuffer[slot] != nullptr) g_apSoundBuffer[slot]->Release();
            g_apSoundBuffer[slot] = nullptr;
            g_abSoundLoaded[slot] = 0;
        }
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        g_pSendQueue = m_savedQueue;
        g_pRequestBuf = m_savedRequest;
        g_iSendQueueLen = 0;
        // 0xFFFF is written into both ids in place of the test's values.
        g_wMyServerId = 0xFFFF;
        g_iTalkActorId = 0xFFFF;
        g_iGameState = 0;
        free(g_pActors);
        g_pActors = nullptr;
        g_wMyActor = NO_ACTOR;
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        m_tools.reset();
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    // The string is owned by m_texts, and the table stores a pointer into it and the length. Map
    // entries keep their address when others are added. Replacing the text updates the pointer,
    // because assigning a string can move its bytes.
    void SetText(int n, const std::string& text) {
        m_texts[n] = text;
        g_apNpcText[n] = m_texts[n].data();
        g_adwNpcTextLen[n] = (DWORD)text.size();
    }
    // The field is zeroed and then up to NPC_NAME_BYTES bytes are copied. A name that fills the
    // field therefore has no terminator, which one quest-list test relies on.
    void NameNpc(int row, const char* name) {
        m_namedNpcs.insert(row);
        memset(g_aszNpcName[row], 0, NPC_NAME_BYTES);
        memcpy(g_aszNpcName[row], name, strnlen(name, NPC_NAME_BYTES));
    }
    // snprintf always terminates the item name, cutting it to ITEM_NAME_BYTES - 1 characters if
    // needed.
    void NameItem(int row, const char* name) {
        m_namedItems.insert(row);
        snprintf(g_aszItemName[row], ITEM_NAME_BYTES, "%s", name);
    }

    static void Place(int id, int x, int y) {
        g_aWindowState[id].m_iX = x;
        g_aWindowState[id].m_iY = y;
    }
    static int WX(int id) { return g_aWindowState[id].m_iX; }
    static int WY(int id) { return g_aWindowState[id].m_iY; }
    // The mouse position is given relative to the window's corner, so press coordinates in the
    // tests are window offsets.
    static void PointAt(int id, int dx, int dy) {
        g_iMouseX = WX(id) + dx;
        g_iMouseY = WY(id) + dy;
    }
    static bool IsOpen(int id) { return g_aWindowState[id].m_bOpen != 0; }

    // Pictures of the atlas by their test height, the other sheets by name and piece size.
    std::vector<Drawn> Quads() {
        // Quads on a named sheet other than the atlas are called "sheet:WxH". Quads on the atlas,
        // or on an unnamed texture, are named by their height through m_imageByHeight, and
        // otherwise keep the sheet's name.
        return screenquads::Recorded([this](float width, float height, UINT texture) -> std::string {
            const auto sheet = m_sheetName.find(texture);
            const std::string name = sheet != m_sheetName.end() ? sheet->second : "quad";
            // The atlas pieces are drawn with whatever the window loop bound: named by height.
            if (name == "atlas" || name == "quad") {
                // The height is rounded, so a float height such as 100.0001 still matches its
                // image.
                const auto image = m_imageByHeight.find(std::lround(height));
                return image != m_imageByHeight.end() ? image->second : name;
            }
            return name + ":" + std::to_string((int)width) + "x" + std::to_string((int)height);
        });
    }
    static std::vector<std::string> Names(const std::vector<Drawn>& all) {
        std::vector<std::string> out;
        for (const Drawn& d : all) out.push_back(d.what);
        return out;
    }

    std::vector<Sent> Queued() const {
        std::vector<Sent> out;
        // The queue is read as back-to-back 16-byte records. A partial record at the end is
        // ignored.
        for (int at = 0; at + 16 <= g_iSendQueueLen; at += 16) {
            Sent s;
            s.bytes.assign(m_queue.begin() + at, m_queue.begin() + at + 16);
            s.code = s.U32(4);
            out.push_back(s);
        }
        return out;
    }

    // 1 when the sound slot was started since the last question.
    bool Played(int slot = 0) {
        // The status is read and the buffer is then stopped, so each call reports only sounds
        // started since the previous call for that slot.
        DWORD status = 0;
        g_apSoundBuffer[slot]->GetStatus(&status);
        g_apSoundBuffer[slot]->Stop();
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    static std::string NewestChatLine() {
        // g_iChatWrite is the next slot to be written, so the newest line is the slot before it.
        // Adding CHAT_LINES before taking the remainder makes write index 0 give CHAT_LINES - 1.
        return g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_szText;
    }

    // A quest list of n rows; row i is given by NPC 100 + i, named "Giver<i>".
    void MakeQuestList(int n) {
        for (int i = 0; i < n; ++i) {
            // Row i has giver 100 + i, map kMap, coordinates 10 + i and 20 + i, pages kTextPage1
            // and kTextPage2, and no third page. The rows after n are not cleared; only the count
            // limits them.
            g_aQuestList[i] = {i, 100 + i, kMap, 10 + i, 20 + i, 1, kTextPage1, kTextPage2, 0};
            NameNpc(100 + i, ("Giver" + std::to_string(i)).c_str());
        }
        g_iQuestCount = n;
    }

    std::unique_ptr<screenquads::PaintTools> m_tools;
    std::map<long, std::string> m_imageByHeight;
    std::map<UINT, std::string> m_sheetName;
    std::map<int, std::string> m_texts;
    std::set<int> m_namedNpcs, m_namedItems;
    int m_savedTextMax = 0;
    std::vector<char*> m_savedTexts;
    std::vector<DWORD> m_savedLengths;
    std::vector<BYTE> m_queue, m_request;
    BYTE* m_savedQueue = nullptr;
    BYTE* m_savedRequest = nullptr;
    IDirectSound* m_pSound = nullptr;
    int m_savedSoundDevice = 0;
    int m_savedEnableSound = 0;
};

// ---------------------------------------------------------------------------------------------
// The NPC pictures

TEST_F(EventWindowsTest, TheNpcNumberChoosesThePictureByGroupAndByName) {
    // The groups' edges, the NPCs between them and the three named ones.
    const std::pair<int, int> cases[] = {
        {0, -1},   {242, -1}, {243, 3},  {246, 3},  {247, 3},  {252, 3},  {253, 3},  {262, 3},
        {263, 3},  {265, 3},  {266, 3},  {268, 3},  {269, -1}, {270, 3},  {271, 3},  {275, 3},
        {276, 3},  {280, 3},  {281, 1},  {282, 0},  {283, 0},  {284, -1}, {65535, -1}, {-1, -1},
    };
    // Numbers 243 to 268 and 270 to 280 give picture 3. Number 269, 284 and above, and 242 and
    // below give -1. Number 281 gives 1, and 282 and 283 give 0.
    for (const auto& [npc, picture] : cases) {
        SCOPED_TRACE(npc);
        EXPECT_EQ(NpcPictureOf(npc), picture);
    }
}

TEST_F(EventWindowsTest, BothDialogsShowTheNpcsPictureAboveThemAndBindTheAtlasAgain) {
    struct Case {
        WORD npc;
        int picture;  // -1 none
    };
    const Case cases[] = {{281, 1}, {269, -1}, {250, 3}, {282, 0}};
    for (int window : {CnltEventMessage, CnltEventSelect}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(window) + " npc " + std::to_string(c.npc));
            // The NPC number alone chooses the picture. g_wEventText is a valid text, so the
            // dialog draws instead of closing.
            g_wEventNpc = c.npc;
            g_wEventText = kTextHello;
            OpenWindow(window);
            d3d8::ClearRecording();
            g_apfnWindowPainter[window](0);
            const std::vector<Drawn> all = Quads();
            const std::vector<Drawn> pictures = Named(all, "npcpic:256x256");
            if (c.picture < 0) {
                EXPECT_TRUE(pictures.empty());
            } else {
                ASSERT_EQ(pictures.size(), 1u);
                // The picture is drawn 100 pixels right of the window and 200 pixels above it. Its
                // texture coordinates are the table corner divided by the 512-pixel sheet.
                EXPECT_FLOAT_EQ(pictures[0].x, (float)WX(window) + 100.0f);
                EXPECT_FLOAT_EQ(pictures[0].y, (float)WY(window) - 200.0f);
                EXPECT_FLOAT_EQ(pictures[0].u, kNpcPictureCorner[c.picture][0] / 512.0f);
                EXPECT_FLOAT_EQ(pictures[0].v, kNpcPictureCorner[c.picture][1] / 512.0f);
                // The picture is the last thing drawn, and the atlas is bound after it.
                EXPECT_EQ(all.back().what, "npcpic:256x256");
                // BoundTextures(0).back() is the last texture bound to stage 0. After the picture
                // it must be the atlas again, so later windows draw from the atlas.
                EXPECT_EQ(devicefixture::BoundTextures(0).back(), m_tools->TextureIdOfSlot(g_iInterfaceTex));
            }
            CloseWindow(window);
        }
    }
}

TEST_F(EventWindowsTest, AMissingNpcPictureSheetDrawsNoPictureInstead) {
    g_wEventNpc = 281;
    g_wEventText = kTextHello;
    const int saved = g_iNpcPicTex;
    // A slot of -1 means the NPC picture sheet is missing. The saved value is put back before the
    // checks, so a failure cannot leak into later tests.
    g_iNpcPicTex = -1;
    OpenWindow(CnltEventMessage);
    d3d8::ClearRecording();
    DrawWndEventMessage(0);
    g_iNpcPicTex = saved;
    // The NPC picture is the only 256-wide quad these dialogs draw, so any quad of that width
    // would be the picture.
    for (const Drawn& d : Quads()) EXPECT_NE(d.width, 256.0f) << d.what;
}

// ---------------------------------------------------------------------------------------------
// The dialogs' texts

// Text 0 is no text: the dialog stays with its buttons, so the player can still answer and the
// server's dialog goes on. A number past the table, or one the table lacks, is told in the chat
// and closes the window before anything is drawn.
TEST_F(EventWindowsTest, TextZeroDrawsNoTextWhileAMissingTextClosesTheWindowWithLine105) {
    struct Case {
        int text;
        bool closes;
    };
    // Text 0 keeps the dialog. Every other case closes it: a number past the table, a number the
    // table lacks, and EVENT_TEXT_NONE itself.
    const Case cases[] = {{0, false}, {kTextMax + 1, true}, {kTextMissing, true}, {EVENT_TEXT_NONE, true}};
    for (int window : {CnltEventMessage, CnltEventSelect}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(window) + " text " + std::to_string(c.text));
            ClearChatRing();
            g_wEventText = (WORD)c.text;
            g_wEventNpc = 281;
            OpenWindow(window);
            d3d8::ClearRecording();
            g_apfnWindowPainter[window](0);
            const std::vector<Drawn> all = Quads();
            EXPECT_TRUE(Texts(all).empty());
            if (c.closes) {
                EXPECT_FALSE(IsOpen(window));
                EXPECT_EQ(g_wEventText, EVENT_TEXT_NONE);
                EXPECT_TRUE(all.empty());
                EXPECT_EQ(NewestChatLine(), "There is no such text");
            } else {
                EXPECT_TRUE(IsOpen(window));
                EXPECT_EQ(g_wEventText, 0);
                EXPECT_NE(Find(all, window == CnltEventMessage ? "msgframe" : "selframe"), nullptr);
                // Text 0 adds no chat line, so the write index is still 0 after ClearChatRing.
                EXPECT_EQ(g_iChatWrite, 0);
            }
            CloseWindow(window);
        }
    }
}

TEST_F(EventWindowsTest, TheDialogTextIsCutAt1023BytesAndTheAnswerWindowsAt511) {
    // A 600-byte answer shows that the answer rows are cut too, at 511 bytes, like the dialog text
    // in the answer window.
    SetText(kTextAnswerA, Lines('b', 600));
    g_awEventChoice[0] = kTextAnswerA;
    for (const auto& [window, bytes] : {std::pair{CnltEventMessage, 1023}, std::pair{CnltEventSelect, 511}}) {
        SCOPED_TRACE(window);
        g_wEventText = kTextLong;
        OpenWindow(window);
        d3d8::ClearRecording();
        g_apfnWindowPainter[window](0);
        const std::vector<Drawn> all = Quads();
        const Drawn* text = Find(all, "text:" + Lines('a', 1100).substr(0, bytes));
        ASSERT_NE(text, nullptr);
        // The dialog text starts 11 pixels right of and 31 pixels below the window's corner in
        // both windows.
        EXPECT_FLOAT_EQ(text->x, (float)WX(window) + 11.0f);
        EXPECT_FLOAT_EQ(text->y, (float)WY(window) + 31.0f);
        if (window == CnltEventSelect) {
            EXPECT_NE(Find(all, "text:" + Lines('b', 600).substr(0, 511)), nullptr);
        }
        CloseWindow(window);
    }
}

TEST_F(EventWindowsTest, ATextIsReadNoFurtherThanItsLengthThoughNoTerminatorFollows) {
    // The table's texts stand back to back in one block.
    SetText(kTextHello, "HelloWORLD");
    // The stored string continues past five bytes, and only the length stops the drawing at
    // "Hello".
    g_adwNpcTextLen[kTextHello] = 5;
    g_wEventText = kTextHello;
    OpenWindow(CnltEventMessage);
    d3d8::ClearRecording();
    DrawWndEventMessage(0);
    const std::vector<Drawn> texts = Texts(Quads());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].what, "text:Hello");
}

TEST_F(EventWindowsTest, TheOkOfTheDialogOrItsCornerSendsAnswer0AndCloses) {
    // The first two points are the corners of OK, (175,109) and (215,126). The other two are
    // points on the close corner at the top right.
    const std::pair<int, int> presses[] = {{175, 109}, {215, 126}, {374, 0}, {398, 15}};
    for (const auto& [dx, dy] : presses) {
        SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
        g_iSendQueueLen = 0;
        g_wEventText = kTextHello;
        OpenWindow(CnltEventMessage);
        PointAt(CnltEventMessage, dx, dy);
        ClickWndEventMessage();
        EXPECT_FALSE(IsOpen(CnltEventMessage));
        const std::vector<Sent> sent = Queued();
        ASSERT_EQ(sent.size(), 1u);
        // Code 106 carries the own server id at offset 8, the low 16 bits of the talk id at 10,
        // and the answer index at 12, which is 0 for OK.
        EXPECT_EQ(sent[0].code, 106u);
        EXPECT_EQ(sent[0].U16(8), kMyId);
        EXPECT_EQ(sent[0].U16(10), (WORD)kTalkId);
        EXPECT_EQ(sent[0].U32(12), 0u);
    }
    // Just beside the button nothing happens.
    g_iSendQueueLen = 0;
    OpenWindow(CnltEventMessage);
    // One pixel right of OK's right edge, so the window stays open and nothing is sent.
    PointAt(CnltEventMessage, 216, 115);
    ClickWndEventMessage();
    EXPECT_TRUE(IsOpen(CnltEventMessage));
    EXPECT_EQ(g_iSendQueueLen, 0);
}

// ---------------------------------------------------------------------------------------------
// The answers

class EventAnswersTest : public EventWindowsTest {
protected:
    void SetUp() override {
        EventWindowsTest::SetUp();
        // Answers in rows 1 and 3 only.
        g_wEventText = kTextHello;
        g_awEventChoice[0] = kTextAnswerA;
        g_awEventChoice[1] = 0;
        g_awEventChoice[2] = kTextAnswerC;
        g_awEventChoice[3] = 0;
        g_awEventChoice[4] = 0;
        OpenWindow(CnltEventSelect);
        d3d8::ClearRecording();
    }
    // Row 1 starts 168 pixels below the window and each row is 21 lower. For example, row 3 is at
    // 210.
    static int RowY(int row) { return 168 + 21 * (row - 1); }
};

TEST_F(EventAnswersTest, OnlyTheGivenAnswersShowInTheirRows) {
    DrawWndEventSelect(0);
    const std::vector<Drawn> all = Quads();
    const Drawn* lower = Find(all, "lowerhalf");
    ASSERT_NE(lower, nullptr);
    // The lower half, which holds the answer rows, is drawn 138 pixels below the window's top.
    EXPECT_FLOAT_EQ(lower->y, (float)WY(CnltEventSelect) + 138.0f);
    const std::vector<Drawn> texts = Texts(all);
    // Three texts: the dialog line and the answers in rows 1 and 3. The empty rows 2, 4 and 5 draw
    // nothing.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].what, "text:Good day to you");
    EXPECT_EQ(texts[1].what, "text:Help me");
    EXPECT_FLOAT_EQ(texts[1].y, (float)(WY(CnltEventSelect) + RowY(1)));
    EXPECT_EQ(texts[2].what, "text:Tell me more");
    EXPECT_FLOAT_EQ(texts[2].y, (float)(WY(CnltEventSelect) + RowY(3)));
    EXPECT_FLOAT_EQ(texts[2].x, (float)(WX(CnltEventSelect) + 11));
}

TEST_F(EventAnswersTest, TheHighlightMarksAHoveredRowOnlyWhenItHasAnAnswer) {
    // Hover slots 1 to 5 are the answer rows. Slots 0 and 6 and WINDOW_NO_HOVER are outside them,
    // and rows 2, 4 and 5 have no answer.
    const std::pair<int, bool> hovers[] = {{1, true}, {2, false}, {3, true}, {4, false}, {5, false},
                                           {0, false}, {6, false}, {WINDOW_NO_HOVER, false}};
    for (const auto& [hover, shown] : hovers) {
        SCOPED_TRACE(hover);
        g_aWindowState[CnltEventSelect].m_byHoverSlot = (BYTE)hover;
        d3d8::ClearRecording();
        DrawWndEventSelect(0);
        const std::vector<Drawn> highlights = Named(Quads(), "highlight");
        if (!shown) {
            EXPECT_TRUE(highlights.empty());
            continue;
        }
        ASSERT_EQ(highlights.size(), 1u);
        EXPECT_FLOAT_EQ(highlights[0].x, (float)(WX(CnltEventSelect) + 10));
        EXPECT_FLOAT_EQ(highlights[0].y, (float)(WY(CnltEventSelect) + RowY(hover)));
    }
}

TEST_F(EventAnswersTest, ARowWithAnAnswerSendsItsIndexAndClosesAnEmptyRowDoesNothing) {
    // Row 2 first: nothing sent, the window stays.
    PointAt(CnltEventSelect, 100, RowY(2) + 5);
    ClickWndEventSelect();
    EXPECT_TRUE(IsOpen(CnltEventSelect));
    EXPECT_EQ(g_iSendQueueLen, 0);
    // Rows 1 and 3, at the rows' edges.
    const std::tuple<int, int, int, DWORD> presses[] = {{11, RowY(1), 1, 0}, {343, RowY(3) + 12, 3, 2}};
    for (const auto& [dx, dy, row, index] : presses) {
        SCOPED_TRACE(row);
        OpenWindow(CnltEventSelect);
        g_iSendQueueLen = 0;
        PointAt(CnltEventSelect, dx, dy);
        ClickWndEventSelect();
        EXPECT_FALSE(IsOpen(CnltEventSelect));
        const std::vector<Sent> sent = Queued();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, 106u);
        EXPECT_EQ(sent[0].U32(12), index);
    }
    // Beside the rows, and in the gap below row 1.
    for (const auto& [dx, dy] : {std::pair{10, RowY(1)}, std::pair{344, RowY(1)}, std::pair{100, RowY(1) + 13}}) {
        OpenWindow(CnltEventSelect);
        g_iSendQueueLen = 0;
        PointAt(CnltEventSelect, dx, dy);
        ClickWndEventSelect();
        EXPECT_TRUE(IsOpen(CnltEventSelect));
        EXPECT_EQ(g_iSendQueueLen, 0);
    }
}

TEST_F(EventAnswersTest, AnAnswerPastTheTextTableNeitherShowsNorAnswers) {
    // Answer numbers past the table, or missing from it, are treated like an empty row: no text is
    // drawn and a press sends nothing.
    g_awEventChoice[1] = kTextMax + 1;
    g_awEventChoice[3] = kTextMissing;
    DrawWndEventSelect(0);
    // Three texts: the dialog and the valid answers in rows 1 and 3.
    EXPECT_EQ(Texts(Quads()).size(), 3u);
    for (int row : {2, 4}) {
        PointAt(CnltEventSelect, 100, RowY(row));
        ClickWndEventSelect();
        EXPECT_TRUE(IsOpen(CnltEventSelect));
    }
    EXPECT_EQ(g_iSendQueueLen, 0);
}

// ---------------------------------------------------------------------------------------------
// The quest list

TEST_F(EventWindowsTest, TheQuestListShowsTenGiversFromItsFirstRowWithTheSelectionBar) {
    MakeQuestList(12);
    OpenWindow(CnltQuest);
    // With the selection on row 3, the bar is drawn three rows of 15 pixels below the first row,
    // at y + 80.
    g_iQuestSel = 3;
    d3d8::ClearRecording();
    DrawWndQuest(0);
    const std::vector<Drawn> all = Quads();
    const std::vector<Drawn> texts = Texts(all);
    ASSERT_EQ(texts.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(texts[k].what, "text:Giver" + std::to_string(k));
        EXPECT_FLOAT_EQ(texts[k].x, (float)(WX(CnltQuest) + 28));
        // Names start 28 pixels in and 35 pixels down, one row every 15 pixels. Only ten rows show
        // from the first row even though the list has twelve.
        EXPECT_FLOAT_EQ(texts[k].y, (float)(WY(CnltQuest) + 35 + 15 * k));
    }
    const Drawn* bar = Find(all, "selbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->y, (float)(WY(CnltQuest) + 35 + 45));
    for (const char* piece : {"questframe", "liststrip", "bottomstrip", "title", "thumb", "up", "down"})
        EXPECT_NE(Find(all, piece), nullptr) << piece;
    // Ten rows or fewer: no scroll bar.
    MakeQuestList(10);
    d3d8::ClearRecording();
    DrawWndQuest(0);
    for (const char* piece : {"thumb", "up", "down"}) EXPECT_EQ(Find(Quads(), piece), nullptr) << piece;
}

TEST_F(EventWindowsTest, TheQuestListsFirstAndLastRowsOfAFullListAreChosen) {
    MakeQuestList(QUEST_COUNT);
    OpenWindow(CnltQuest);
    WindowState& w = g_aWindowState[CnltQuest];
    // The thumb's track is set to 113 pixels. OpenWindow has already worked out the last first
    // row, count minus ten.
    w.m_iThumbRange = 113;
    ASSERT_EQ(w.m_iMaxFirstRow, QUEST_COUNT - 10);

    // The top-left pixel of the first row selects entry 0, resets the description to page 1 and
    // opens the description.
    PointAt(CnltQuest, 27, 35);
    ClickWndQuest(0);
    EXPECT_EQ(g_iQuestSel, 0);
    EXPECT_EQ(g_iQuestPage, 1);
    EXPECT_TRUE(IsOpen(CnltQuestDesc));

    // Down to the end and one more: the list stops at its last row, the thumb at its track's end.
    for (int i = 0; i < QUEST_COUNT - 10 + 1; ++i) {
        PointAt(CnltQuest, 175, 185);
        ClickWndQuest(0);
    }
    EXPECT_TRUE(Played());
    EXPECT_EQ(w.m_iFirstRow, QUEST_COUNT - 10);
    EXPECT_EQ(w.m_iThumbPos, 113);
    // Page 3 is set so the test shows that choosing a row resets the page to 1.
    g_iQuestPage = 3;
    // This is the lowest pixel of the tenth visible row. With the list at its end, that row is the
    // last entry.
    PointAt(CnltQuest, 158, 35 + 15 * 9 + 12);
    ClickWndQuest(0);
    EXPECT_EQ(g_iQuestSel, QUEST_COUNT - 1);
    EXPECT_EQ(g_iQuestPage, 1);
    d3d8::ClearRecording();
    DrawWndQuest(0);
    const std::vector<Drawn> texts = Texts(Quads());
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts.back().what, "text:Giver31");

    // Back up one: the thumb follows the row.
    PointAt(CnltQuest, 170, 28);
    ClickWndQuest(0);
    EXPECT_EQ(w.m_iFirstRow, QUEST_COUNT - 11);
    EXPECT_EQ(w.m_iThumbPos, (int)((float)(QUEST_COUNT - 11) / w.m_fRowsPerPixel));
}

TEST_F(EventWindowsTest, ARowPastTheListOrPastItsThirtyTwoRowsIsNeitherShownNorChosen) {
    MakeQuestList(QUEST_COUNT);
    OpenWindow(CnltQuest);
    WindowState& w = g_aWindowState[CnltQuest];
    // A first row past its limit would put entry 32 on the last row.
    w.m_iFirstRow = QUEST_COUNT - 9;
    g_iQuestCount = QUEST_COUNT + 5;
    d3d8::ClearRecording();
    DrawWndQuest(0);
    EXPECT_EQ(Texts(Quads()).size(), 9u);
    PointAt(CnltQuest, 100, 35 + 15 * 9);
    ClickWndQuest(0);
    EXPECT_EQ(g_iQuestSel, -1);
    EXPECT_FALSE(IsOpen(CnltQuestDesc));

    // A short list: a press below it keeps the selection, and the description opens for it.
    MakeQuestList(3);
    w.m_iFirstRow = 0;
    g_iQuestSel = 1;
    // Row 5 of a three-entry list is empty. The press there keeps selection 1 and opens its
    // description.
    PointAt(CnltQuest, 100, 35 + 15 * 5);
    ClickWndQuest(0);
    EXPECT_EQ(g_iQuestSel, 1);
    EXPECT_TRUE(IsOpen(CnltQuestDesc));
}

TEST_F(EventWindowsTest, AGiverNameFillingItsFieldIsReadNoFurther) {
    MakeQuestList(2);
    // Row 100's name fills its 17 bytes; row 101's follows it in memory.
    NameNpc(100, "ABCDEFGHIJKLMNOPQ");
    NameNpc(101, "Next");
    OpenWindow(CnltQuest);
    d3d8::ClearRecording();
    DrawWndQuest(0);
    const std::vector<Drawn> texts = Texts(Quads());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].what, "text:ABCDEFGHIJKLMNOPQ");
}

TEST_F(EventWindowsTest, TheQuestListsCornerClosesIt) {
    MakeQuestList(2);
    OpenWindow(CnltQuest);
    // This point is on the close corner. Closing also plays the sound in slot 0.
    PointAt(CnltQuest, 189, 18);
    ClickWndQuest(0);
    EXPECT_FALSE(IsOpen(CnltQuest));
    EXPECT_TRUE(Played());
}

// ---------------------------------------------------------------------------------------------
// The quest description

TEST_F(EventWindowsTest, ASelectionThatNamesNoRowClosesTheDescription) {
    MakeQuestList(QUEST_COUNT);
    // 31 is the last row; 32 and above are past the list, as is -1.
    const std::pair<int, bool> cases[] = {{31, true}, {32, false}, {33, false}, {-1, false}, {-5, false}};
    for (const auto& [sel, shown] : cases) {
        SCOPED_TRACE(sel);
        g_iQuestSel = sel;
        g_iQuestPage = 1;
        OpenWindow(CnltQuestDesc);
        d3d8::ClearRecording();
        DrawWndQuestDesc(0);
        EXPECT_EQ(IsOpen(CnltQuestDesc), shown);
        EXPECT_EQ(Quads().empty(), !shown);
    }
    // A list that shrank under its selection.
    MakeQuestList(4);
    // Selection 4 was valid before the list shrank to four rows, so the description closes when it
    // is next drawn.
    g_iQuestSel = 4;
    OpenWindow(CnltQuestDesc);
    DrawWndQuestDesc(0);
    EXPECT_FALSE(IsOpen(CnltQuestDesc));
}

TEST_F(EventWindowsTest, TheDescriptionsHeadingNamesTheGiverTheMapAndThePlace) {
    MakeQuestList(1);
    g_iQuestSel = 0;
    OpenWindow(CnltQuestDesc);
    d3d8::ClearRecording();
    DrawWndQuestDesc(0);
    const std::vector<Drawn> texts = Texts(Quads());
    ASSERT_EQ(texts.size(), 2u);
    // The heading is the giver's name, the map's catalogue name and the row's coordinates. It is
    // drawn at the window's corner plus (5, 7), and the page text 31 pixels down.
    EXPECT_EQ(texts[0].what, "text:Giver0      Meadow  X:10 Y:20");
    EXPECT_FLOAT_EQ(texts[0].x, (float)(WX(CnltQuestDesc) + 5));
    EXPECT_FLOAT_EQ(texts[0].y, (float)(WY(CnltQuestDesc) + 7));
    EXPECT_EQ(texts[1].what, "text:First page");
    EXPECT_FLOAT_EQ(texts[1].y, (float)(WY(CnltQuestDesc) + 31));
}

TEST_F(EventWindowsTest, ThePageButtonsShowAndTurnOnlyWhereThereIsAPage) {
    MakeQuestList(2);
    // Row 0 has two pages (text 3 is 0), row 1 three.
    g_aQuestList[1].m_iText3 = kTextPage3;
    struct Case {
        int sel, page;
        bool next, prev;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, true, false, "First page"}, {0, 2, false, true, "Second page"},
        {1, 2, true, true, "Second page"}, {1, 3, false, true, "Third page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sel) + " page " + std::to_string(c.page));
        g_iQuestSel = c.sel;
        g_iQuestPage = c.page;
        OpenWindow(CnltQuestDesc);
        d3d8::ClearRecording();
        DrawWndQuestDesc(0);
        const std::vector<Drawn> all = Quads();
        EXPECT_EQ(Find(all, "next") != nullptr, c.next);
        EXPECT_EQ(Find(all, "prev") != nullptr, c.prev);
        EXPECT_NE(Find(all, std::string("text:") + c.text), nullptr);
        // The next button turns the page only where it shows.
        PointAt(CnltQuestDesc, 257, 109);
        ClickWndQuestDesc();
        EXPECT_EQ(g_iQuestPage, c.page + (c.next ? 1 : 0));
        EXPECT_EQ(Played(), c.next);
        g_iQuestPage = c.page;
        PointAt(CnltQuestDesc, 134, 126);
        ClickWndQuestDesc();
        EXPECT_EQ(g_iQuestPage, c.page - (c.prev ? 1 : 0));
        EXPECT_EQ(Played(), c.prev);
    }
    // No previous page before page 1.
    g_iQuestPage = 1;
    // On page 1 a press here leaves the page unchanged and plays nothing.
    PointAt(CnltQuestDesc, 100, 115);
    ClickWndQuestDesc();
    EXPECT_EQ(g_iQuestPage, 1);
    EXPECT_FALSE(Played());
}

TEST_F(EventWindowsTest, ADescriptionPageWithoutItsTextClosesWithLine105) {
    MakeQuestList(1);
    g_aQuestList[0].m_iText2 = kTextMax + 1;
    g_iQuestSel = 0;
    g_iQuestPage = 2;
    OpenWindow(CnltQuestDesc);
    d3d8::ClearRecording();
    DrawWndQuestDesc(0);
    EXPECT_FALSE(IsOpen(CnltQuestDesc));
    EXPECT_TRUE(Quads().empty());
    EXPECT_EQ(NewestChatLine(), "There is no such text");
}

TEST_F(EventWindowsTest, TheDescriptionsOkAndCornerClose) {
    MakeQuestList(1);
    // The same OK corners and close corner as the message dialog, each closing the description
    // with a sound.
    for (const auto& [dx, dy] : {std::pair{175, 109}, std::pair{215, 126}, std::pair{374, 0}, std::pair{398, 15}}) {
        g_iQuestSel = 0;
        OpenWindow(CnltQuestDesc);
        PointAt(CnltQuestDesc, dx, dy);
        ClickWndQuestDesc();
        EXPECT_FALSE(IsOpen(CnltQuestDesc));
        EXPECT_TRUE(Played());
    }
}

// ---------------------------------------------------------------------------------------------
// The online shop

class OnlineShopTest : public EventWindowsTest {
protected:
    void SetUp() override {
        EventWindowsTest::SetUp();
        for (int id : {132, 128, 10, 11, 12, 1008, 2500, 5000, 7500, 1300})
            NameItem(id, ("Item" + std::to_string(id)).c_str());
        // The shop is placed at (5, 20). Every press and every expected position in these tests is
        // relative to this corner.
        Place(CnltOnlineShop, 5, 20);
        OpenWindow(CnltOnlineShop);
        g_iSendQueueLen = 0;
        d3d8::ClearRecording();
    }
    static int X() { return WX(CnltOnlineShop); }
    static int Y() { return WY(CnltOnlineShop); }
    static void Press(int dx, int dy) {
        PointAt(CnltOnlineShop, dx, dy);
        ClickWndOnlineShop();
    }
    // The cell's corner of a place, relative to the shop.
    static std::pair<int, int> Cell(int place) {
        // Places 1 to 8 fill two columns, 253 pixels apart from x 236, and four rows, 96 pixels
        // apart from y 61. For example, place 5 is at (236, 253).
        return {236 + 253 * ((place - 1) % 2), 61 + 96 * ((place - 1) / 2)};
    }
    void PressBuy(int place) {
        const auto [x0, y0] = Cell(place);
        // Offset (182, 62) inside a cell is the point the tests use as the cell's buy button.
        Press(x0 + 182, y0 + 62);
    }

    // A catalogue of the test's own rows.
    void UseCatalogue(std::initializer_list<OnlineShopItem> rows) {
        m_catalogue.assign(ONLINE_SHOP_ROWS, OnlineShopItem{});
        int r = 0;
        for (const OnlineShopItem& row : rows) m_catalogue[r++] = row;
        SetOnlineShopCatalogue(m_catalogue.data());
    }
    std::vector<OnlineShopItem> m_catalogue;
};

TEST_F(OnlineShopTest, TheFrontPageShowsItsBackgroundAndTheClerkOnly) {
    // The clerk picture follows g_iOnlineShopSay, so 3 draws say3.
    g_iOnlineShopSay = 3;
    DrawWndOnlineShop(0);
    const std::vector<Drawn> all = Quads();
    // On the front page only the background and the clerk are drawn: no tabs, cells or texts.
    ASSERT_EQ(Names(all), (std::vector<std::string>{"shop0:768x512", "say3:768x512"}));
    EXPECT_FLOAT_EQ(all[0].x, (float)X());
    EXPECT_FLOAT_EQ(all[0].y, (float)Y());
    EXPECT_EQ(devicefixture::BoundTextures(0).back(), m_tools->TextureIdOfSlot(g_iInterfaceTex));
}

TEST_F(OnlineShopTest, TheCategoryBarGivesTheCategoryOfThePressedTabAndItsLastPixelsCategory11) {
    // Tab k (1 to 10) covers x 38 + 69(k-1) to 106 + 69(k-1). For example, 107 is the first pixel
    // of tab 2. The bar's last pixel, 728, gives category 11.
    const std::pair<int, int> presses[] = {{38, 1}, {106, 1}, {107, 2}, {727, 10}, {728, 11}};
    for (const auto& [dx, category] : presses) {
        SCOPED_TRACE(dx);
        g_iOnlineShopSubCategory = 4;
        g_iOnlineShopSay = 0;
        Press(dx, 33);
        EXPECT_EQ(g_iOnlineShopCategory, category);
        EXPECT_EQ(g_iOnlineShopSubCategory, 1);
        // Each tab press resets the sub-category to 1, sets the clerk to 1, and plays slot 0.
        EXPECT_EQ(g_iOnlineShopSay, 1);
        EXPECT_TRUE(Played());
    }
    // Outside the bar the front page stays.
    g_iOnlineShopCategory = 0;
    // The pixels before 38 and after 728, and y 34 below the bar, change nothing.
    Press(37, 10);
    Press(729, 10);
    Press(100, 34);
    EXPECT_EQ(g_iOnlineShopCategory, 0);
}

TEST_F(OnlineShopTest, Category11IsAnEmptyPageWithoutATabLight) {
    Press(728, 0);
    ASSERT_EQ(g_iOnlineShopCategory, 11);
    d3d8::ClearRecording();
    DrawWndOnlineShop(0);
    const std::vector<Drawn> all = Quads();
    std::vector<std::string> pictures;
    for (const Drawn& d : all)
        if (d.what.rfind("text:", 0) != 0) pictures.push_back(d.what);
    EXPECT_EQ(pictures, (std::vector<std::string>{"shop1:768x512", "say1:768x512"}));
    // Only the point balance is written.
    ASSERT_EQ(Texts(all).size(), 1u);
    // The balance is right-aligned in five characters, so 0 shows with four leading spaces.
    EXPECT_EQ(Texts(all)[0].what, "text:    0");
}

TEST_F(OnlineShopTest, ACategoryPageLightsItsTabsAndDrawsItsRowsInTheirPlaces) {
    g_iOnlineShopValue = 60;
    // This presses inside tab 1 (x 43).
    Press(38 + 69 * 0 + 5, 10);
    d3d8::ClearRecording();
    DrawWndOnlineShop(0);
    const std::vector<Drawn> all = Quads();
    const Drawn* tab = Find(all, "shop2:68x28");
    ASSERT_NE(tab, nullptr);
    EXPECT_FLOAT_EQ(tab->x, (float)(X() + 38));
    EXPECT_FLOAT_EQ(tab->y, (float)(Y() + 3));
    // The lit sub-category tab is at (259, 40), the first of the sub-category bar.
    const Drawn* sub = Find(all, "shop2:88x18");
    ASSERT_NE(sub, nullptr);
    EXPECT_FLOAT_EQ(sub->x, (float)(X() + 259));
    EXPECT_FLOAT_EQ(sub->y, (float)(Y() + 40));

    // The first page of the built-in catalogue is full; its first row is item 132 in place 1.
    EXPECT_EQ(Named(all, "shop2:240x90").size(), 8u);
    const std::vector<Drawn> pictures = Named(all, "shop3:64x64");
    ASSERT_EQ(pictures.size(), 8u);
    EXPECT_FLOAT_EQ(pictures[0].x, (float)(X() + 236 + 6));
    EXPECT_FLOAT_EQ(pictures[0].y, (float)(Y() + 61 + 12));
    // Sheet pictures are 64 pixels wide, 16 per row of a 1024-pixel sheet, with a one-pixel inset.
    // Picture 4 is column 3 of row 0, and picture 20 is column 3 of row 1.
    EXPECT_FLOAT_EQ(pictures[0].u, (64.0f * 3 + 1) / 1024.0f);
    EXPECT_FLOAT_EQ(pictures[0].v, 1.0f / 1024.0f);
    // Row 4, item 1008 in place 5 with picture 20 (the second row of the sheet).
    EXPECT_FLOAT_EQ(pictures[4].x, (float)(X() + 236 + 6));
    EXPECT_FLOAT_EQ(pictures[4].y, (float)(Y() + 61 + 192 + 12));
    EXPECT_FLOAT_EQ(pictures[4].u, (64.0f * 3 + 1) / 1024.0f);
    EXPECT_FLOAT_EQ(pictures[4].v, 65.0f / 1024.0f);

    const Drawn* name = Find(all, "text:Item128");
    ASSERT_NE(name, nullptr);
    EXPECT_FLOAT_EQ(name->x, (float)(X() + 489 + 82));
    EXPECT_FLOAT_EQ(name->y, (float)(Y() + 61 + 3));
    EXPECT_NE(Find(all, "text:[Pieces] 10"), nullptr);
    EXPECT_NE(Find(all, "text:POINT  25"), nullptr);
    EXPECT_NE(Find(all, "text:   60"), nullptr);
}

TEST_F(OnlineShopTest, RowsOutsideThePageOrWithoutPictureOrPlaceAreNotDrawn) {
    // The fields are item, amount, price, category, sub-category, place and picture. Only rows
    // with an item, a picture from 1 to 256 and a place from 1 to 8 on the current page are drawn.
    UseCatalogue({
        {10, 1, 5, 2, 1, 1, 1, {}},    // shown
        {11, 1, 5, 2, 2, 2, 1, {}},    // another sub-category
        {12, 1, 5, 3, 1, 3, 1, {}},    // another category
        {10, 1, 5, 2, 1, 4, 0, {}},    // no picture: hidden
        {10, 1, 5, 2, 1, 5, 257, {}},  // past the sheet
        {10, 1, 5, 2, 1, 0, 1, {}},    // no place
        {10, 1, 5, 2, 1, 9, 1, {}},    // past the places
        {0, 1, 5, 2, 1, 6, 1, {}},     // an unused row
        {10, 1, 5, 2, 1, 8, 256, {}},  // shown: the sheet's last picture
    });
    g_iOnlineShopCategory = 2;
    g_iOnlineShopSubCategory = 1;
    DrawWndOnlineShop(0);
    const std::vector<Drawn> pictures = Named(Quads(), "shop3:64x64");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_FLOAT_EQ(pictures[1].x, (float)(X() + 489 + 6));
    EXPECT_FLOAT_EQ(pictures[1].y, (float)(Y() + 61 + 288 + 12));
    // Picture 256 is the sheet's last, at column 15 of row 15.
    EXPECT_FLOAT_EQ(pictures[1].u, (64.0f * 15 + 1) / 1024.0f);
    EXPECT_FLOAT_EQ(pictures[1].v, (64.0f * 15 + 1) / 1024.0f);
}

TEST_F(OnlineShopTest, TheSubCategoryBarChoosesTheSubCategoryAndAPastOneLightsNothing) {
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSay = 1;
    g_iOnlineShopAnim = 3;
    // Sub-category tab k starts at x 259 + 90(k-1), so x 439 is tab 3. Choosing it clears the
    // clerk picture and the animation stage, and plays slot 0.
    Press(259 + 90 * 2, 40);
    EXPECT_EQ(g_iOnlineShopSubCategory, 3);
    EXPECT_EQ(g_iOnlineShopSay, 0);
    EXPECT_EQ(g_iOnlineShopAnim, 0);
    EXPECT_TRUE(Played());
    // The bar's last pixels are past the five.
    Press(709, 60);
    EXPECT_EQ(g_iOnlineShopSubCategory, 6);
    d3d8::ClearRecording();
    DrawWndOnlineShop(0);
    const std::vector<Drawn> all = Quads();
    EXPECT_NE(Find(all, "shop2:68x28"), nullptr);
    EXPECT_EQ(Find(all, "shop2:88x18"), nullptr);
    EXPECT_TRUE(Named(all, "shop3:64x64").empty());
    // On the front page the bar is no bar.
    g_iOnlineShopCategory = 0;
    g_iOnlineShopSubCategory = 0;
    // With category 0 the sub-category bar does not react to presses.
    Press(300, 50);
    EXPECT_EQ(g_iOnlineShopSubCategory, 0);
}

TEST_F(OnlineShopTest, ACellsPictureAsksForTheItemsDescription) {
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSubCategory = 1;
    g_iOnlineShopSay = 4;
    const auto [x0, y0] = Cell(2);
    // A press on a cell's picture sends code 111 with 44 at offset 10 and the item id at 12, which
    // is 128 for place 2. It also clears the clerk picture.
    Press(x0 + 75, y0 + 89);
    const std::vector<Sent> sent = Queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 111u);
    EXPECT_EQ(sent[0].U16(10), 44);
    EXPECT_EQ(sent[0].U32(12), 128u);
    EXPECT_EQ(g_iOnlineShopSay, 0);
}

TEST_F(OnlineShopTest, TheDescriptionAskedByAPictureStaysOpenFrameAfterFrame) {
    InstallInterfaceListeners();
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSubCategory = 1;
    const auto [x0, y0] = Cell(2);
    Press(x0 + 10, y0 + 10);
    ASSERT_EQ(Queued().size(), 1u);
    // The request marks the shop as the description's source.
    EXPECT_EQ(g_iItemDescSource, CnltOnlineShop);
    // The server's answer for item 128 opens the description window.
    const std::string said = "Ten flasks of lamp oil";
    // The answer is the item id and the text length, each two little-endian bytes, followed by the
    // text.
    std::vector<BYTE> m = {128, 0, (BYTE)said.size(), 0};
    m.insert(m.end(), said.begin(), said.end());
    DWORD pos = 0;
    ASSERT_EQ(GameMsgItemText(m.data(), (DWORD)m.size(), &pos), 1);
    ASSERT_TRUE(g_aWindowState[CnltItemDesc].m_bOpen);
    // A second of frames later it is still there, with the text on it.
    for (int frame = 0; frame < 60; ++frame) DrawOpenWindows();
    EXPECT_TRUE(g_aWindowState[CnltItemDesc].m_bOpen);
    d3d8::ClearRecording();
    DrawOpenWindows();
    const std::vector<Drawn> texts = Texts(Quads());
    const bool shown = std::any_of(texts.begin(), texts.end(), [&](const Drawn& d) {
        return d.what.rfind("text:" + said, 0) == 0 && d.x == g_aWindowState[CnltItemDesc].m_iX + 11.0f;
    });
    EXPECT_TRUE(shown);
    // Its OK button lets the description go.
    g_iMouseX = g_aWindowState[CnltItemDesc].m_iX + 130;
    g_iMouseY = g_aWindowState[CnltItemDesc].m_iY + 110;
    ClickWndItemDesc();
    EXPECT_EQ(g_iItemDescSource, 0);
    EXPECT_FALSE(g_aWindowState[CnltItemDesc].m_bOpen);
}

TEST_F(OnlineShopTest, BuyingNeedsThePriceInPointsAndRoomInTheInventory) {
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSubCategory = 1;
    // Row 4: item 1008 for 25 points, in place 5.
    struct Case {
        int points, count, capacity;
        bool asks;
        int say;
    };
    // The full-inventory check comes before the price check, so 0 points with a full inventory
    // gets clerk picture 5, not 4. A purchase that can go ahead opens the question with the row
    // index (4) as the choice, and sends nothing yet.
    const Case cases[] = {
        {25, 14, 15, true, 0},   // exactly the price
        {24, 14, 15, false, 4},  // one point short
        {25, 15, 15, false, 5},  // a full inventory
        {0, 15, 15, false, 5},   // a full inventory is told first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.count));
        CloseWindow(CnltAskBuyShop);
        g_iOnlineShopChoice = 0;
        g_iOnlineShopSay = 0;
        g_iOnlineShopValue = c.points;
        g_iInvCount = c.count;
        g_iInvCapacity = c.capacity;
        PressBuy(5);
        EXPECT_TRUE(Played());
        EXPECT_EQ(IsOpen(CnltAskBuyShop), c.asks);
        EXPECT_EQ(g_iOnlineShopChoice, c.asks ? 4 : 0);
        EXPECT_EQ(g_iOnlineShopSay, c.say);
        EXPECT_EQ(g_iSendQueueLen, 0);
    }
}

TEST_F(OnlineShopTest, ANegativePriceIsNeverAffordable) {
    UseCatalogue({{10, 1, -1, 1, 1, 1, 1, {}}});
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSubCategory = 1;
    // A price of -1 is refused as too expensive even with the largest balance the shop allows.
    g_iOnlineShopValue = ONLINE_SHOP_VALUE_LIMIT;
    PressBuy(1);
    EXPECT_FALSE(IsOpen(CnltAskBuyShop));
    EXPECT_EQ(g_iOnlineShopSay, 4);
}

TEST_F(OnlineShopTest, ThePurchaseQuestionNamesTheRowAndItsYesBuysIt) {
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSubCategory = 1;
    g_iOnlineShopValue = 60;
    PressBuy(5);
    ASSERT_TRUE(IsOpen(CnltAskBuyShop));
    d3d8::ClearRecording();
    DrawWndAskBuyShop(0);
    const std::vector<Drawn> all = Quads();
    // The question is drawn as its frame, then "name price Point", then Yes and No, with the text
    // at the window's corner plus (11, 31).
    EXPECT_EQ(Names(all), (std::vector<std::string>{"askframe", "text:Item1008   25 Point", "yes", "no"}));
    EXPECT_FLOAT_EQ(all[1].x, (float)(WX(CnltAskBuyShop) + 11));
    EXPECT_FLOAT_EQ(all[1].y, (float)(WY(CnltAskBuyShop) + 31));

    PointAt(CnltAskBuyShop, 131, 126);
    // Yes sends code 177 with the chosen row's index at offset 12, sets clerk picture 2, and for
    // item 1008 starts no animation and no slot-74 sound.
    ClickWndAskBuyShop();
    EXPECT_FALSE(IsOpen(CnltAskBuyShop));
    const std::vector<Sent> sent = Queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, 177u);
    EXPECT_EQ(sent[0].U32(12), 4u);
    EXPECT_EQ(g_iOnlineShopSay, 2);
    EXPECT_EQ(g_iOnlineShopAnim, 0);
    EXPECT_FALSE(Played(74));

    // No closes without buying.
    g_iSendQueueLen = 0;
    PressBuy(5);
    // This point is on No, which closes the question without a request.
    PointAt(CnltAskBuyShop, 138, 109);
    ClickWndAskBuyShop();
    EXPECT_FALSE(IsOpen(CnltAskBuyShop));
    EXPECT_EQ(g_iSendQueueLen, 0);
}

TEST_F(OnlineShopTest, ARowIndexOutsideTheCatalogueIsNeitherShownNorBought) {
    // Each choice is outside the rows in use. Drawing closes the question without a quad, and a
    // press sends nothing.
    for (int choice : {-1, ONLINE_SHOP_ROWS, ONLINE_SHOP_ROWS_IN_USE, 100000}) {
        SCOPED_TRACE(choice);
        g_iOnlineShopChoice = choice;
        OpenWindow(CnltAskBuyShop);
        d3d8::ClearRecording();
        DrawWndAskBuyShop(0);
        EXPECT_TRUE(Quads().empty());
        EXPECT_FALSE(IsOpen(CnltAskBuyShop));
        OpenWindow(CnltAskBuyShop);
        PointAt(CnltAskBuyShop, 100, 115);
        ClickWndAskBuyShop();
        EXPECT_FALSE(IsOpen(CnltAskBuyShop));
        EXPECT_EQ(g_iSendQueueLen, 0);
    }
}

TEST_F(OnlineShopTest, TheQuestionDoesNotOutliveTheShop) {
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSubCategory = 1;
    g_iOnlineShopValue = 60;
    PressBuy(5);
    ASSERT_TRUE(IsOpen(CnltAskBuyShop));
    // The exit button closes both, and says goodbye.
    Press(630, 460);
    EXPECT_FALSE(IsOpen(CnltOnlineShop));
    EXPECT_FALSE(IsOpen(CnltAskBuyShop));
    EXPECT_EQ(g_iOnlineShopSay, 3);
    // A question left open by any other way out of the shop buys nothing.
    OpenWindow(CnltAskBuyShop);
    // The question was reopened by hand after the shop closed. Its Yes then closes it and sends no
    // request.
    PointAt(CnltAskBuyShop, 91, 109);
    ClickWndAskBuyShop();
    EXPECT_FALSE(IsOpen(CnltAskBuyShop));
    EXPECT_EQ(g_iSendQueueLen, 0);
}

TEST_F(OnlineShopTest, BuyingItem1300RunsTheAnimationStagesThenEnds) {
    UseCatalogue({{1300, 1, 10, 1, 1, 1, 1, {}}});
    g_iOnlineShopCategory = 1;
    g_iOnlineShopSubCategory = 1;
    g_iOnlineShopValue = 60;
    PressBuy(1);
    PointAt(CnltAskBuyShop, 91, 109);
    ClickWndAskBuyShop();
    // Buying an item in the animated range sets stage 1 and plays slot 74.
    ASSERT_EQ(g_iOnlineShopAnim, 1);
    EXPECT_TRUE(Played(74));

    // Frame by frame as the play frame runs: the shop painted, then the counter advanced.
    g_iFrameCounter720 = 50;
    std::vector<std::pair<int, int>> runs;  // (what was drawn: 0 none, 1 box, 2 box and prize, frames)
    for (int frame = 0; frame < 1000; ++frame) {
        d3d8::ClearRecording();
        DrawWndOnlineShop(0);
        const std::vector<Drawn> all = Quads();
        const size_t boxes = Named(all, "shop4:256x256").size();
        const size_t prizes = Named(all, "shop4:127x128").size();
        ASSERT_LE(boxes, 1u);
        ASSERT_LE(prizes, boxes);
        const int shown = (int)(boxes + prizes);
        // Each run holds what was drawn (0, 1 or 2) and for how many frames in a row. The loop
        // ends at the first frame that draws nothing.
        if (runs.empty() || runs.back().first != shown) runs.push_back({shown, 0});
        ++runs.back().second;
        if (shown == 0) break;
        // The counter wraps at 720 like the play frame's counter.
        if (++g_iFrameCounter720 >= 720) g_iFrameCounter720 = 0;
    }
    // The box until the counter's next multiple of 120 (50 to 120); each change sets the counter
    // to 1, so the six prize stages last from 2 to 15, and the box alone from 2 to 120.
    const std::vector<std::pair<int, int>> expected = {{1, 71}, {2, 6 * 14}, {1, 119}, {0, 1}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(g_iOnlineShopAnim, 0);
}

TEST_F(OnlineShopTest, OnlyItems1300To1306StartTheAnimation) {
    // The edges on both sides of 1300 to 1306 show that the range includes both its ends.
    for (int item : {1299, 1300, 1306, 1307}) {
        SCOPED_TRACE(item);
        UseCatalogue({{item, 1, 10, 1, 1, 1, 1, {}}});
        g_iOnlineShopCategory = 1;
        g_iOnlineShopSubCategory = 1;
        g_iOnlineShopValue = 60;
        g_iOnlineShopAnim = 0;
        PressBuy(1);
        PointAt(CnltAskBuyShop, 91, 109);
        ClickWndAskBuyShop();
        const bool animates = item >= 1300 && item <= 1306;
        EXPECT_EQ(g_iOnlineShopAnim, animates ? 1 : 0);
        EXPECT_EQ(Played(74), animates);
    }
}

TEST_F(OnlineShopTest, ACategoryPressClosesTheCompositionWindows) {
    OpenWindow(CnltItemComposite);
    OpenWindow(CnltSummonComposite);
    // A category press at (200, 10) closes the two composition windows and leaves the shop open.
    Press(200, 10);
    EXPECT_FALSE(IsOpen(CnltItemComposite));
    EXPECT_FALSE(IsOpen(CnltSummonComposite));
    EXPECT_TRUE(IsOpen(CnltOnlineShop));
}

// ---------------------------------------------------------------------------------------------
// The built-in catalogue

TEST(OnlineShopCatalogueTest, ItsRowsInUseComeFirstAndEachHasItsOwnPlaceOnAPage) {
    // The sample world's items; item 0 would be an unused row.
    const std::set<int> items = {1, 2, 3, 4, 5, 6, 10, 11, 12, 1022, 1023, 1024, 2500, 5000, 7500, 128, 132, 1008};
    std::set<std::tuple<int, int, int>> places;
    std::set<int> categories, subCategories, positions;
    // Rows from ONLINE_SHOP_ROWS_IN_USE onward must have no item and no picture. Every row in use
    // must name a sample item and have a place from 1 to 8 on a page from 1 to 10 and 1 to 5.
    for (int r = 0; r < ONLINE_SHOP_ROWS; ++r) {
        SCOPED_TRACE(r);
        const OnlineShopItem& row = g_aOnlineShopItems[r];
        if (r >= ONLINE_SHOP_ROWS_IN_USE) {
            EXPECT_EQ(row.m_iItemId, 0);
            EXPECT_EQ(row.m_iPicture, 0);
            continue;
        }
        EXPECT_EQ(items.count(row.m_iItemId), 1u);
        EXPECT_GE(row.m_iAmount, 1);
        EXPECT_GE(row.m_iPrice, 1);
        EXPECT_GE(row.m_iCategory, 1);
        EXPECT_LE(row.m_iCategory, 10);
        EXPECT_GE(row.m_iSubCategory, 1);
        EXPECT_LE(row.m_iSubCategory, 5);
        EXPECT_GE(row.m_iPosition, 1);
        EXPECT_LE(row.m_iPosition, 8);
        EXPECT_GE(row.m_iPicture, 1);
        EXPECT_LE(row.m_iPicture, 256);
        // insert returns false for a duplicate, so each (category, sub-category, place) may hold
        // only one row.
        EXPECT_TRUE(places.insert({row.m_iCategory, row.m_iSubCategory, row.m_iPosition}).second);
        categories.insert(row.m_iCategory);
        subCategories.insert(row.m_iSubCategory);
        positions.insert(row.m_iPosition);
    }
    // 139 distinct places, covering all 10 categories, all 5 sub-categories and all 8 places.
    EXPECT_EQ(places.size(), 139u);
    EXPECT_EQ(categories.size(), 10u);
    EXPECT_EQ(subCategories.size(), 5u);
    EXPECT_EQ(positions.size(), 8u);
}

TEST(OnlineShopCatalogueTest, TheFirstPageKeepsItsThreeKnownRows) {
    const auto same = [](const OnlineShopItem& a, std::vector<int> b) {
        // The fields are compared in the order item, amount, price, category, sub-category, place
        // and picture, so each expected list below follows that order.
        return std::vector<int>{a.m_iItemId,      a.m_iAmount,   a.m_iPrice,  a.m_iCategory,
                                a.m_iSubCategory, a.m_iPosition, a.m_iPicture} == b;
    };
    EXPECT_TRUE(same(g_aOnlineShopItems[0], {132, 10, 5, 1, 1, 1, 4}));
    EXPECT_TRUE(same(g_aOnlineShopItems[1], {128, 10, 5, 1, 1, 2, 3}));
    EXPECT_TRUE(same(g_aOnlineShopItems[4], {1008, 1, 25, 1, 1, 5, 20}));
}

}  // namespace
