// The error, option and help windows: their clicks (the quit and its hold after a map change,
// revive, the play options and camera speed sent to the server, the graphics and sound switches,
// the volume sliders, the help pages), their painters on the recording device, the pictures
// loaded on demand (paths, formats, refused indices, loaded again after a release), the quit
// over a real link, and the options kept from one run to the next through the registry.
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
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/RegistryInternal.h"
#include "platform/win32/Timer.h"
#include "platform/win32/Win32.h"
#include "shell/Config.h"
#include "tests/net/NetFixture.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tests/support/ScreenQuads.h"
#include "tests/support/SilentSounds.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/Chat.h"
#include "ui/Input.h"
#include "ui/Listeners.h"
#include "ui/PreGame.h"
#include "ui/SystemWindows.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/DayNightState.h"
#include "world/MapState.h"

namespace {

using d3d8::Command;
using d3d8::CommandType;
using devicefixture::ScreenVertices;
using devicefixture::TextureId;

// The own character's index in the actor table and its server id. Both fixtures store them in
// `g_wMyActor` and in that actor, so requests built for the own character find a used, active
// entry.
const WORD kMySlot = 7;
const WORD kMyId = 321;

// The window's corner plus an offset: the mouse there.
void PointAt(int id, int dx, int dy) {
    // Every click offset in these tests is measured from the window's top-left corner. This keeps
    // them valid wherever `ResetWindowPositions` puts the window.
    g_iMouseX = g_aWindowState[id].m_iX + dx;
    g_iMouseY = g_aWindowState[id].m_iY + dy;
}

// Calls the option window's click handler directly, skipping the input dispatch. Tests that expect
// the window to close open it first through `OpenOptionPage`.
void OptionClick(int dx, int dy) {
    PointAt(CnltGameOption, dx, dy);
    ClickWndGameOption();
}

// The help window's counterpart of `OptionClick`. The offsets are from the help window's corner.
void HelpClick(int dx, int dy) {
    PointAt(CnltOnlineHelp, dx, dy);
    ClickWndOnlineHelp();
}

// The option window's switch columns (on, off) and rows.
const int kOnX = 115, kOffX = 145;
// The top of each play-option row. A switch box is ten pixels high (row to row + 9) and the
// switches span x 111..120 (on) and 140..149 (off), so `kOnX`, `kOffX` and a row plus 4 land well
// inside.
const int kServerRows[5] = {39, 57, 75, 93, 111};
// The tab row's y and a point inside each of the three tabs. Tab k spans x 16 + 48k to 56 + 48k
// and y 196 to 213, so tab 2 runs 112..152.
const int kTabY = 200;
const int kTabX[3] = {30, 80, 130};

// The options as one word, as request 175 carries them.
DWORD OptionWord() {
    // Option i + 1 maps to bit i, so options 1, 3 and 5 on give 0x15. Request 175 carries this
    // word right after its eight-byte head.
    return (g_bServerOption1 ? 0x1u : 0) | (g_bServerOption2 ? 0x2u : 0) | (g_bServerOption3 ? 0x4u : 0) |
           (g_bServerOption4 ? 0x8u : 0) | (g_bServerOption5 ? 0x10u : 0);
}

// The inverse of `OptionWord`: bit i sets option i + 1 to 0 or 1. `SetServerOptions(0x1F)` turns
// all five on and `SetServerOptions(0)` turns all off.
void SetServerOptions(DWORD word) {
    int* const options[5] = {&g_bServerOption1, &g_bServerOption2, &g_bServerOption3, &g_bServerOption4,
                             &g_bServerOption5};
    for (int i = 0; i < 5; ++i) *options[i] = (word >> i) & 1;
}

// Pairs a label with the address of a global image pointer. SetUp can then create each image, and
// `Quads()` can tell which image a recorded quad came from.
struct NamedImage {
    const char* name;
    CImage** slot;
};
// The order fixes each image's height: entry k gets 5 + 2k. So "errorframe" is 5, "ok" 7,
// "optionframe" 9, and so on up to "help" at 23. No two share a height, so the height alone names
// the image.
const NamedImage kImages[] = {
    {"errorframe", &g_pImageErrorFrame}, {"ok", &g_pImageOkButton},         {"optionframe", &g_pImageOptionFrame},
    {"panel1", &g_pImageOptionPanel1},   {"panel2", &g_pImageOptionPanel2}, {"panel3", &g_pImageOptionPanel3},
    {"panel4", &g_pImageOptionPanel4},   {"lamp", &g_pImageSwitchLamp},     {"knob", &g_pImageSliderKnob},
    {"help", &g_pImageHelp},
};

using screenquads::Drawn;

// The windows on the recording device, with the send queue, the own character, silent sounds and
// a texture table; the help pictures exist as small files in the working directory.
class SystemWindowsTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);
        // The picture extension the loaders use. The help files written below are txb, and the
        // loader test switches this global per format.
        snprintf(g_szTexExt, sizeof g_szTexExt, "txb");

        // `g_iInterfaceTex` is the slot the help painter must leave bound after drawing a page.
        m_tools = std::make_unique<screenquads::PaintTools>(device(), std::vector<int*>{&g_iInterfaceTex}, 200);
        ASSERT_TRUE(m_tools->Ready());
        int k = 0;
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            // Heights 5, 7, 9 and so on keep the images apart in the recording. The width stays 10
            // for all of them.
            const float h = 5.0f + 2.0f * k;
            (*image.slot)->Init(256.0f, 256.0f, 10.0f, h, 0.0f, 0.0f);
            m_imageByHeight[(long)h] = image.name;
            ++k;
        }
        // The on-demand tables start at -1 in every test, so no help page counts as loaded before
        // the window opens.
        ForgetOnDemandPictures();
        // One small type-3 txb picture per help page, so opening the window and turning its pages
        // always finds a file.
        for (int page = 0; page < HELP_PAGES; ++page) WritePicture("OnlineHelp%02d", page, "txb", 3);

        // The fixture owns both buffers and the globals point into them. `QueuedCode()` and
        // `QueuedU32()` read `m_queue` directly, from its first byte.
        m_queue.assign(SEND_QUEUE_BYTES, 0);
        m_request.assign(REQUEST_BUF_BYTES, 0);
        g_pSendQueue = m_queue.data();
        g_pRequestBuf = m_request.data();
        InitSendQueue();
        // Zeroed after `InitSendQueue` so the length counts only bytes the test's clicks queue.
        g_iSendQueueLen = 0;
        InstallInterfaceListeners();

        // A full table of default actors. Only the own slot is marked used, active and a player
        // with the matching server id, which is what revive and the quit path look up.
        m_actors.assign(MAX_ACTORS, Actor{});
        g_pActors = m_actors.data();
        g_wMyActor = kMySlot;
        g_wMyServerId = kMyId;
        Actor& me = g_pActors[kMySlot];
        me.m_bUsed = me.m_bActive = 1;
        me.m_byKind = ACTOR_KIND_PLAYER;
        me.m_wServerId = kMyId;

        // One silent sound at index 0 at 11025 Hz. It serves as the click whose playing state
        // `Clicked()` reads. The sound flags are saved because several tests switch
        // `g_bEnableSound`.
        const int sounds[] = {0};
        m_savedSoundDevice = g_bSoundDevice;
        m_savedEnableSound = g_bEnableSound;
        m_pSound = silentsounds::Make(sounds, 1, 11025);
        ASSERT_NE(m_pSound, nullptr);

        // Every test starts in play, in the play phase, on option page 0 with all five options off
        // and camera speed 15.
        ResetWindowStates();
        ResetWindowPositions();
        ClearChatRing();
        g_iGamePhase = PHASE_PLAY;
        g_iGameState = STATE_PLAY;
        // Sixty seconds since the map change, well past the quit hold, so a quit click here ends
        // the client unless a test moves the stamp closer.
        g_dwServerTimeStamp = timeGetTime() - 60000;
        g_iOptionPage = 0;
        g_iHelpPage = 0;
        SetServerOptions(0);
        g_fCameraRotateSpeed = 15.0f;
        // Clearing the recording after the shader call leaves each test with only the commands its
        // own drawing records.
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }

    // Undoes SetUp's globals in reverse. The click buffer is released before the DirectSound
    // object that made it, the image pointers are deleted and nulled, and the paint tools go
    // before the base class's `TearDown`, which runs last.
    void TearDown() override {
        ResetWindowStates();
        if (g_apSoundBuffer[0] != nullptr) g_apSoundBuffer[0]->Release();
        g_apSoundBuffer[0] = nullptr;
        g_abSoundLoaded[0] = 0;
        if (m_pSound != nullptr) m_pSound->Release();
        m_pSound = nullptr;
        g_bSoundDevice = m_savedSoundDevice;
        g_bEnableSound = m_savedEnableSound;
        g_pActors = nullptr;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_pSendQueue = nullptr;
        g_pRequestBuf = nullptr;
        g_iSendQueueLen = 0;
        // Cleared because the terrain test points `g_pTerrain` at a terrain on its own stack.
        g_pTerrain = nullptr;
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        m_tools.reset();
        ForgetOnDemandPictures();
        ClearChatRing();
        FreeCatalogues();
        g_iGamePhase = 0;
        g_iGameState = 0;
        devicefixture::RecordDeviceTest::TearDown();
    }

    // A 2 x 2 picture "Texture\<name>.<ext>"; type is the TXB pixel type or the TGA image type.
    void WritePicture(const char* pattern, int index, const char* ext, int type) {
        char name[64];
        // The pattern takes the index as its only argument, so "OnlineHelp%02d" with 7 gives
        // "OnlineHelp07".
        snprintf(name, sizeof name, pattern, index);
        // Written with forward slashes. The names the loaders store are compared with backslash
        // paths in the loader test.
        const std::string path = workDir() + "/Texture/" + name + "." + ext;
        std::string bytes;
        // For txb, type 1 gets a one-entry palette and one byte per pixel (4 bytes for 2 x 2).
        // Type 2 gets two bytes per pixel (8), and any other type four (16).
        if (strcmp(ext, "txb") == 0) {
            const std::string palette = type == 1 ? texturefixtures::TxbPalette({0xFF102030u}) : "";
            const std::string pixels(type == 1 ? 4 : (type == 2 ? 8 : 16), '\x01');
            bytes = texturefixtures::TxbFile(2, 2, (uint8_t)type, palette, pixels);
        } else {
            texturefixtures::TgaPicture tga;
            tga.imageType = (uint8_t)type;
            tga.width = tga.height = 2;
            // TGA type 1 is colour-mapped: one 24-bit map entry (three bytes) and four 8-bit
            // indices. Any other type gets sixteen bytes, four per pixel.
            if (type == 1) {
                tga.colorMapType = 1;
                tga.colorMapLength = 1;
                tga.mapEntrySize = 24;
                tga.pixelDepth = 8;
                tga.map = std::string(3, '\x40');
                tga.pixels = std::string(4, '\0');
            } else {
                tga.pixels = std::string(16, '\x7F');
            }
            bytes = texturefixtures::TgaFile(tga);
        }
        // A failed `ASSERT` here returns only from this helper, and the test goes on with the file
        // missing.
        ASSERT_TRUE(datawriters::WriteFile(path, bytes));
    }

    // Whether the click sound started since the last question.
    bool Clicked() {
        // The status is read first and the buffer stopped after. A later call therefore reports
        // only a sound started since this one, which is why some tests call `Clicked()` just to
        // clear it.
        DWORD status = 0;
        g_apSoundBuffer[0]->GetStatus(&status);
        g_apSoundBuffer[0]->Stop();
        return (status & DSBSTATUS_PLAYING) != 0;
    }

    // The one request in the send queue: its code (0 when the queue is empty).
    DWORD QueuedCode() const {
        // A queued request starts with an eight-byte head holding its code in bytes 4 to 7,
        // little-endian. With fewer than eight bytes queued nothing was sent, so 0 comes back.
        // Only the first request in the queue is read.
        if (g_iSendQueueLen < 8) return 0;
        return (DWORD)(m_queue[4] | m_queue[5] << 8 | m_queue[6] << 16 | (DWORD)m_queue[7] << 24);
    }
    // Reads a little-endian word at any offset. Offset 8 is the first word after the head, where
    // request 175 carries the option bits.
    DWORD QueuedU32(int offset) const {
        return (DWORD)(m_queue[offset] | m_queue[offset + 1] << 8 | m_queue[offset + 2] << 16 |
                       (DWORD)m_queue[offset + 3] << 24);
    }

    // The page is set after `OpenWindow`, so whatever opening does, the window shows the page the
    // test asks for.
    void OpenOptionPage(int page) {
        OpenWindow(CnltGameOption);
        g_iOptionPage = page;
    }

    const std::string& LastChatLine() const {
        static std::string line;
        // `g_iChatWrite` is the next slot to be written, so the newest line sits one before it,
        // wrapping. With a write index of 0 the last line is `CHAT_LINES - 1`.
        const int last = (g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES;
        // The returned reference points into a static string that the next call overwrites.
        line = g_aChatLine[last].m_szText;
        return line;
    }

    std::vector<Drawn> Quads() {
        // Each recorded quad is named by its height rounded to the nearest whole number, looked up
        // in `m_imageByHeight`. A height not in the map is labelled "quad".
        return screenquads::Recorded([this](float, float height, UINT) {
            auto image = m_imageByHeight.find(std::lround(height));
            return image != m_imageByHeight.end() ? image->second : std::string("quad");
        });
    }
    static std::vector<std::pair<float, float>> PlacesOf(const std::vector<Drawn>& all, const std::string& what,
                                                       int dx, int dy) {
        // Keeps the draw order and subtracts the window corner, so a frame drawn at the corner
        // shows as (0, 0).
        std::vector<std::pair<float, float>> out;
        for (const Drawn& d : all)
            if (d.what == what) out.push_back({d.x - dx, d.y - dy});
        return out;
    }

    UINT SlotTexture(int slot) const {
        // Slot 0, negatives such as the table value -1 and slots past the end all give 0 instead
        // of indexing the texture array.
        if (slot <= 0 || slot >= UI_TEXTURE_SLOTS) return 0;
        return TextureId(g_pUITextures->m_apTexture[slot]);
    }

    // Fields backing the global send pointers, the actor table and the click sound. `TearDown`
    // nulls the globals before these vectors go away with the fixture.
    std::vector<BYTE> m_queue, m_request;
    std::vector<Actor> m_actors;
    IDirectSound* m_pSound = nullptr;
    BOOL m_savedSoundDevice = 0, m_savedEnableSound = 0;
    // Height of each image, rounded, to its label; filled in `SetUp` and read by `Quads()`.
    std::map<long, std::string> m_imageByHeight;
    std::unique_ptr<screenquads::PaintTools> m_tools;
};

// ---------------------------------------------------------------------------------------------
// Quit and revive

TEST_F(SystemWindowsTest, QuitSoonAfterAMapChangeIsRefusedThenEndsTheClientLater) {
    // Three seconds after the map change: the refusal line, the window closes, play goes on.
    g_dwServerTimeStamp = timeGetTime() - 3000;
    // Page 0's quit button spans x 22..85 and y 57..66, so (50, 60) is inside it.
    OpenOptionPage(0);
    OptionClick(50, 60);
    EXPECT_EQ(LastChatLine(), CatalogueLine(88));
    EXPECT_EQ(g_aChatLine[(g_iChatWrite + CHAT_LINES - 1) % CHAT_LINES].m_dwColour, g_adwChatColour[5]);
    EXPECT_EQ(g_aWindowState[CnltGameOption].m_bOpen, 0);
    EXPECT_TRUE(Clicked());
    EXPECT_EQ(g_iGamePhase, PHASE_PLAY);
    EXPECT_EQ(g_iGameState, STATE_PLAY);

    // Three seconds later (six after the change) the client ends.
    const int lines = g_iChatLineCount;
    // The same click six seconds after the change goes through. The phase and state both become
    // quit and no chat line is added.
    g_dwServerTimeStamp = timeGetTime() - 6000;
    OpenOptionPage(0);
    OptionClick(50, 60);
    EXPECT_EQ(g_iGamePhase, PHASE_QUIT);
    EXPECT_EQ(g_iGameState, STATE_QUIT);
    EXPECT_EQ(g_aWindowState[CnltGameOption].m_bOpen, 0);
    EXPECT_EQ(g_iChatLineCount, lines);
    EXPECT_TRUE(Clicked());

    // Once ending, a further quit only closes the window.
    g_iGameState = STATE_QUIT_DONE;
    OpenOptionPage(0);
    OptionClick(50, 60);
    EXPECT_EQ(g_iGameState, STATE_QUIT_DONE);
    EXPECT_EQ(g_aWindowState[CnltGameOption].m_bOpen, 0);
}

TEST_F(SystemWindowsTest, TheQuitHoldEndsAtFiveSecondsAndTheQuitButtonsEdges) {
    // Each case gives milliseconds since the map change, a click offset, and whether the client
    // quits and whether the window closes.
    struct Case {
        DWORD since;
        int dx, dy;
        bool quits;
        bool closes;
    };
    // 4 s is inside the hold and 8 s is past it. The next two rows are the button's corners (22,
    // 57) and (85, 66). The last four are one pixel outside each side: they neither quit nor close
    // the window.
    const Case cases[] = {
        {4000, 50, 60, false, true}, {8000, 50, 60, true, true},  // well inside / past the hold
        {8000, 22, 57, true, true},  {8000, 85, 66, true, true},  // the button's corners
        {8000, 21, 60, false, false}, {8000, 86, 60, false, false},
        {8000, 50, 56, false, false}, {8000, 50, 67, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.since << " " << c.dx << "," << c.dy);
        // Phase and state are reset each round because a quitting case leaves them at quit.
        g_iGamePhase = PHASE_PLAY;
        g_iGameState = STATE_PLAY;
        g_dwServerTimeStamp = timeGetTime() - c.since;
        OpenOptionPage(0);
        OptionClick(c.dx, c.dy);
        EXPECT_EQ(g_iGamePhase == PHASE_QUIT, c.quits);
        EXPECT_EQ(g_aWindowState[CnltGameOption].m_bOpen == 0, c.closes);
    }
}

TEST_F(SystemWindowsTest, ReviveAsksOnlyWhenDeadAndAlwaysCloses) {
    for (int dead = 0; dead < 2; ++dead) {
        SCOPED_TRACE(dead);
        g_pActors[kMySlot].m_bDead = (BYTE)dead;
        g_iSendQueueLen = 0;
        OpenOptionPage(0);
        OptionClick(30, 40);
        // Revive at (30, 40) on page 0 queues request 144 only while the own actor is dead. The
        // window closes and the click sounds either way.
        EXPECT_EQ(QueuedCode(), dead ? 144u : 0u);
        EXPECT_EQ(g_aWindowState[CnltGameOption].m_bOpen, 0);
        EXPECT_TRUE(Clicked());
        EXPECT_EQ(g_iGamePhase, PHASE_PLAY);
    }
}

TEST_F(SystemWindowsTest, CloseBoxAndTabs) {
    OpenOptionPage(0);
    // Walking from tab 2 down to tab 0 makes every click change the page, since each starts from
    // the page after it.
    for (int page = 2; page >= 0; --page) {
        OptionClick(kTabX[page], kTabY);
        EXPECT_EQ(g_iOptionPage, page);
        EXPECT_TRUE(Clicked());
    }
    // The tabs' edges, and between and beside them nothing changes.
    struct Edge {
        int dx, dy, page;
    };
    // Each row is an offset and the tab it hits, or -1 for a miss. The first six are the tabs'
    // corners. The rest lie one pixel left, right, above or below a tab, or in the gaps 57..63 and
    // 105..111.
    const Edge edges[] = {{16, 196, 0},  {56, 213, 0},  {64, 196, 1},  {104, 213, 1}, {112, 196, 2}, {152, 213, 2},
                          {15, 200, -1}, {57, 200, -1}, {63, 200, -1}, {105, 200, -1}, {111, 200, -1},
                          {153, 200, -1}, {30, 195, -1}, {30, 214, -1}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(testing::Message() << e.dx << "," << e.dy);
        // A miss is tried on page 1, whose buttons lie elsewhere.
        g_iOptionPage = e.page < 0 ? 1 : (e.page + 1) % 3;
        OptionClick(e.dx, e.dy);
        EXPECT_EQ(g_iOptionPage, e.page < 0 ? 1 : e.page);
        EXPECT_EQ(Clicked(), e.page >= 0);
    }
    // The close box spans x 176..187 and y 7..18. The first two offsets are its corners and close
    // the window; the other four are one pixel outside.
    const std::pair<int, int> closeBox[] = {{176, 7}, {187, 18}, {175, 12}, {188, 12}, {181, 6}, {181, 19}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        OpenOptionPage(1);
        OptionClick(closeBox[i].first, closeBox[i].second);
        EXPECT_EQ(g_aWindowState[CnltGameOption].m_bOpen == 0, i < 2);
        EXPECT_EQ(Clicked(), i < 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Play options and camera speed

TEST_F(SystemWindowsTest, EachPlayOptionSwitchSendsAllFiveWithOnlyItsBitChanged) {
    // Ten rounds: each of the five switches turned on and turned off.
    for (int option = 0; option < 5; ++option) {
        for (int on = 0; on < 2; ++on) {
            SCOPED_TRACE(testing::Message() << "option " << option + 1 << (on ? " on" : " off"));
            const DWORD bit = 1u << option;
            // The others stand as they are, some on and some off.
            const DWORD before = on ? (0x0Au & ~bit) : (0x15u | bit);
            SetServerOptions(before);
            OpenOptionPage(1);
            g_iSendQueueLen = 0;
            OptionClick(on ? kOnX : kOffX, kServerRows[option] + 4);
            const DWORD expected = before ^ bit;
            EXPECT_EQ(OptionWord(), expected);
            // The request carries all five options as one word, not just the switch that changed.
            ASSERT_EQ(QueuedCode(), 175u);
            EXPECT_EQ(QueuedU32(8), expected);
            EXPECT_TRUE(Clicked());
        }
    }
}

TEST_F(SystemWindowsTest, SwitchesTakeTheirWholeBoxAndNothingBeside) {
    // On page 1 the five options, on page 2 the seven settings: each row's top and bottom and
    // each switch's left and right edge hit; a pixel outside hits nothing.
    struct Page {
        int page;
        std::vector<int> rows;
    };
    // Page 2 shares page 1's first five rows and adds two more at 129 and 161. The rows in between
    // take no clicks here.
    const Page pages[] = {{1, {39, 57, 75, 93, 111}}, {2, {39, 57, 75, 93, 111, 129, 161}}};
    for (const Page& p : pages) {
        for (int row : p.rows) {
            // The hits are the on box's and off box's top-left and bottom-right corners: x 111/120
            // and 140/149, y row/row + 9. The misses sit one pixel past each edge.
            const std::pair<int, int> hits[] = {{111, row}, {120, row + 9}, {140, row}, {149, row + 9}};
            const std::pair<int, int> misses[] = {{110, row + 4}, {121, row + 4}, {139, row + 4},
                                                  {150, row + 4}, {115, row - 1}, {145, row + 10}};
            for (auto [dx, dy] : hits) {
                SCOPED_TRACE(testing::Message() << "page " << p.page << " hit " << dx << "," << dy);
                OpenOptionPage(p.page);
                g_bEnableSound = 1;
                // Clears any click still playing from an earlier round so only this click is
                // judged.
                Clicked();
                OptionClick(dx, dy);
                // On page 2 the off switch of row 161 turns sound off, so its own click cannot be
                // heard. The flag is checked instead and then turned back on.
                if (row == 161 && dx >= 140) {
                    EXPECT_EQ(g_bEnableSound, 0);  // the sound switched off is not heard
                    g_bEnableSound = 1;
                } else {
                    EXPECT_TRUE(Clicked());
                }
            }
            // The window stays open after the hits, so the misses land on the same page without
            // reopening it.
            for (auto [dx, dy] : misses) {
                SCOPED_TRACE(testing::Message() << "page " << p.page << " miss " << dx << "," << dy);
                g_bEnableSound = 1;
                g_iSendQueueLen = 0;
                OptionClick(dx, dy);
                EXPECT_FALSE(Clicked());
                EXPECT_EQ(g_iSendQueueLen, 0);
            }
        }
    }
}

TEST_F(SystemWindowsTest, OptionThreeOffClearsBitFourOnly) {
    SetServerOptions(0x1F);
    OpenOptionPage(1);
    // Row 75 plus 5 is inside option 3's off switch. From 0x1F it clears only the 0x4 bit, leaving
    // 0x1B in the request.
    OptionClick(kOffX, 80);
    ASSERT_EQ(QueuedCode(), 175u);
    EXPECT_EQ(QueuedU32(8), 0x1Bu);
    EXPECT_EQ(g_bServerOption3, 0);
}

TEST_F(SystemWindowsTest, CameraSpeedButtonsSetTheSpeedAndSendTheOptions) {
    struct Case {
        int dx;
        float speed;
    };
    // Three buttons in one row: x 81..91 sets speed 8, 108..118 sets 15 and 140..149 sets 30. Each
    // offset here is a button's left or right edge.
    const Case cases[] = {{81, 8.0f}, {91, 8.0f}, {108, 15.0f}, {118, 15.0f}, {140, 30.0f}, {149, 30.0f}};
    for (const Case& c : cases) {
        // 130 and 141 are the row's top and bottom edge.
        for (int dy : {130, 141}) {
            SCOPED_TRACE(testing::Message() << c.dx << "," << dy);
            // Each round starts at 12, a speed none of the buttons sets, so the new value shows
            // the button's effect.
            g_fCameraRotateSpeed = 12.0f;
            SetServerOptions(0x15);
            OpenOptionPage(1);
            g_iSendQueueLen = 0;
            OptionClick(c.dx, dy);
            EXPECT_EQ(g_fCameraRotateSpeed, c.speed);
            ASSERT_EQ(QueuedCode(), 175u);
            // A camera button also sends request 175, carrying the current options (0x15)
            // unchanged.
            EXPECT_EQ(QueuedU32(8), 0x15u);
            EXPECT_TRUE(Clicked());
        }
    }
    // Beside the buttons and outside the row: nothing.
    const std::pair<int, int> beside[] = {{92, 135}, {107, 135}, {119, 135}, {139, 135}, {85, 129}, {85, 142}};
    for (auto [dx, dy] : beside) {
        SCOPED_TRACE(testing::Message() << dx << "," << dy);
        g_fCameraRotateSpeed = 12.0f;
        g_iSendQueueLen = 0;
        OptionClick(dx, dy);
        EXPECT_EQ(g_fCameraRotateSpeed, 12.0f);
        EXPECT_EQ(g_iSendQueueLen, 0);
        EXPECT_FALSE(Clicked());
    }
}

TEST_F(SystemWindowsTest, PlayOptionsOutsidePlayChangeButSendNothing) {
    // During a map change the switch still sets option 1 but queues nothing.
    g_iGameState = STATE_MAP_CHANGE;
    OpenOptionPage(1);
    OptionClick(kOnX, 40);
    EXPECT_EQ(g_bServerOption1, 1);
    EXPECT_EQ(g_iSendQueueLen, 0);
    g_iGameState = STATE_PLAY;
    // Back in play, a server id of 0xFFFF also keeps request 175 from being queued while the
    // option still changes.
    g_wMyServerId = 0xFFFF;
    OptionClick(kOnX, 58);
    EXPECT_EQ(g_bServerOption2, 1);
    EXPECT_EQ(g_iSendQueueLen, 0);
}

// ---------------------------------------------------------------------------------------------
// Graphics and sound

TEST_F(SystemWindowsTest, LightAndBumpMapReachTheTerrainWithoutALightMapAtNight) {
    // A terrain with no device is enough to receive the render switches.
    CTerrain terrain(nullptr);
    g_pTerrain = &terrain;
    struct Case {
        int phase;
        DWORD lightMap;  // what the terrain gets with the light map switched on
    };
    // The day phase decides what the light map switch gives the terrain: 1 in phases 1, 2, 3 and
    // 6, and 0 in phases 4 and 5.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        g_iDayPhase = c.phase;
        g_bEnableLightMap = 0;
        g_bEnableBumpMap = 1;
        // Starting the terrain at 7, 7 means a 0 or 1 afterwards was written by the click.
        terrain.SetRenderOptions(7, 7);
        OpenOptionPage(2);
        // Row 39 plus 5 is the light map's on switch. Row 111 plus 5 on the off switch, below, is
        // the bump map's.
        OptionClick(kOnX, 44);
        EXPECT_EQ(g_bEnableLightMap, 1);
        EXPECT_EQ(terrain.m_bUseLightMap, c.lightMap);
        EXPECT_EQ(terrain.m_bUseBumpMap, 1u);
        EXPECT_TRUE(Clicked());
        // The bump map's switch tells the terrain the same way.
        OptionClick(kOffX, 116);
        EXPECT_EQ(g_bEnableBumpMap, 0);
        EXPECT_EQ(terrain.m_bUseLightMap, c.lightMap);
        EXPECT_EQ(terrain.m_bUseBumpMap, 0u);
    }
    // No graphics switch queues anything for the server.
    EXPECT_EQ(g_iSendQueueLen, 0);
}

TEST_F(SystemWindowsTest, SettingSwitchesSetTheirOwnFlagAndSendNothing) {
    struct Case {
        const char* name;
        int row;
        BOOL* flag;
    };
    // Each setting and its row on page 2; the click lands at row + 9, the box's bottom edge.
    const Case cases[] = {{"light map", 39, &g_bEnableLightMap}, {"waves", 57, &g_bEnableWave},
                          {"fog", 75, &g_bEnableFog},             {"particles", 93, &g_bEnableParticle},
                          {"bump map", 111, &g_bEnableBumpMap},    {"music", 129, &g_bEnableMusic},
                          {"sound", 161, &g_bEnableSound}};
    for (const Case& c : cases) {
        for (int on = 0; on < 2; ++on) {
            SCOPED_TRACE(testing::Message() << c.name << (on ? " on" : " off"));
            // Every flag is set opposite to the target, so a click that also changed a neighbour
            // would show.
            for (const Case& other : cases) *other.flag = !on;
            g_bEnableSound = 1;  // so that the click can be heard
            // For the sound switch itself the flag starts opposite to the target like the rest.
            // Turning it off then silences its own click, which is the one case where `Clicked()`
            // must be false.
            if (c.flag == &g_bEnableSound) g_bEnableSound = !on;
            OpenOptionPage(2);
            OptionClick(on ? kOnX : kOffX, c.row + 9);
            EXPECT_EQ(*c.flag, on);
            for (const Case& other : cases) {
                if (other.flag != c.flag && other.flag != &g_bEnableSound) {
                    EXPECT_EQ(*other.flag, !on) << other.name;
                }
            }
            EXPECT_EQ(Clicked(), c.flag != &g_bEnableSound || on == 1);
            EXPECT_EQ(g_iSendQueueLen, 0);
        }
    }
}

TEST_F(SystemWindowsTest, AKnobPressHoldsItsSliderAndTheMouseMovesIt) {
    struct Case {
        int* volume;
        int* held;
        int* other;
        int top;
    };
    // Music volume (`g_iMouseVolumeSetting`) has its knob row at top 146, sound volume at 177.
    // Holding one slider must leave the other's held flag clear.
    const Case cases[] = {{&g_iMouseVolumeSetting, &g_bMusicSliderHeld, &g_bSoundSliderHeld, 146},
                          {&g_iSoundVolumeSetting, &g_bSoundSliderHeld, &g_bMusicSliderHeld, 177}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        g_iMouseVolumeSetting = 40;
        g_iSoundVolumeSetting = 60;
        const int volume = *c.volume;
        OpenOptionPage(2);
        // Just beside the knob nothing is held.
        const std::pair<int, int> beside[] = {
            {21 + volume, c.top}, {48 + volume, c.top}, {30 + volume, c.top - 1}, {30 + volume, c.top + 8}};
        for (auto [dx, dy] : beside) {
            g_bMusicSliderHeld = g_bSoundSliderHeld = 0;
            OptionClick(dx, dy);
            EXPECT_EQ(*c.held, 0) << dx << "," << dy;
        }
        const std::pair<int, int> on[] = {{22 + volume, c.top}, {47 + volume, c.top + 7}};
        for (auto [dx, dy] : on) {
            g_bMusicSliderHeld = g_bSoundSliderHeld = 0;
            g_bSkipMouseMove = 1;
            OptionClick(dx, dy);
            EXPECT_EQ(*c.held, 1) << dx << "," << dy;
            EXPECT_EQ(*c.other, 0);
            // Pressing the knob sets the drag anchor to the mouse's x and to its y minus the
            // volume, and clears `g_bSkipMouseMove`.
            EXPECT_EQ(g_iDragAnchorX, g_iMouseX);
            EXPECT_EQ(g_iDragAnchorY, g_iMouseY - volume);
            EXPECT_EQ(g_bSkipMouseMove, 0);
        }
        // The button held on the window, the mouse 25 to the right moves the knob along; the
        // slider stops at its end.
        g_iClickedWindow = CnltGameOption;
        g_iLButtonHeldFrames = 3;
        OnMouseMove(MAKELPARAM(g_iMouseX + 25, g_iMouseY));
        // A 25-pixel move adds 25, so music goes from 40 to 65.
        EXPECT_EQ(*c.volume, volume + 25);
        // A further 200 pixels stops at 102, the slider's end.
        OnMouseMove(MAKELPARAM(g_iMouseX + 200, g_iMouseY));
        EXPECT_EQ(*c.volume, 102);
        g_iClickedWindow = -1;
        g_iLButtonHeldFrames = 0;
        g_bMusicSliderHeld = g_bSoundSliderHeld = 0;
        EXPECT_EQ(g_iSendQueueLen, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Option painter

TEST_F(SystemWindowsTest, OptionPagesDrawTheirPanelsLampsAndKnobs) {
    const int x = g_aWindowState[CnltGameOption].m_iX, y = g_aWindowState[CnltGameOption].m_iY;
    using Places = std::vector<std::pair<float, float>>;

    g_iOptionPage = 0;
    // Page 0 draws the frame at the corner and panel 1 at (22, 39), and no lamps.
    DrawWndGameOption(0);
    std::vector<Drawn> drawn = Quads();
    EXPECT_EQ(PlacesOf(drawn, "optionframe", x, y), (Places{{0, 0}}));
    EXPECT_EQ(PlacesOf(drawn, "panel1", x, y), (Places{{22, 39}}));
    EXPECT_TRUE(PlacesOf(drawn, "lamp", x, y).empty());

    struct Speed {
        float speed;
        float lampX;
    };
    // Lamps go at x 110 for an option that is on and 139 for one that is off. With 0x15, options
    // 1, 3 and 5 show at 110. The camera lamp sits at 81 for speed 8, 108 for 15 and 139 for 30;
    // speed 22, between buttons, draws at 108.
    for (const Speed& s : {Speed{8.0f, 81}, Speed{15.0f, 108}, Speed{22.0f, 108}, Speed{30.0f, 139}}) {
        SCOPED_TRACE(s.speed);
        d3d8::ClearRecording();
        g_iOptionPage = 1;
        SetServerOptions(0x15);
        g_fCameraRotateSpeed = s.speed;
        DrawWndGameOption(0);
        drawn = Quads();
        EXPECT_EQ(PlacesOf(drawn, "panel2", x, y), (Places{{22, 39}}));
        EXPECT_EQ(PlacesOf(drawn, "panel3", x, y), (Places{{22, 128}}));
        EXPECT_EQ(PlacesOf(drawn, "lamp", x, y),
                  (Places{{110, 39}, {139, 57}, {110, 75}, {139, 93}, {110, 111}, {s.lampX, 130}}));
    }

    d3d8::ClearRecording();
    g_iOptionPage = 2;
    // Light map, fog and music on; waves, particles, bump map and sound off. That gives lamps at
    // 110 for rows 39, 75 and 129 and at 139 for the rest.
    g_bEnableLightMap = 1, g_bEnableWave = 0, g_bEnableFog = 1, g_bEnableParticle = 0;
    g_bEnableBumpMap = 0, g_bEnableMusic = 1, g_bEnableSound = 0;
    g_iMouseVolumeSetting = 17;
    g_iSoundVolumeSetting = 102;
    DrawWndGameOption(0);
    drawn = Quads();
    EXPECT_EQ(PlacesOf(drawn, "panel4", x, y), (Places{{22, 39}}));
    EXPECT_EQ(PlacesOf(drawn, "lamp", x, y),
              (Places{{110, 39}, {139, 57}, {110, 75}, {139, 93}, {139, 111}, {110, 129}, {139, 161}}));
    // A knob is drawn 22 pixels right of the slider's start plus its volume: 17 gives 39 and 102
    // gives 124.
    EXPECT_EQ(PlacesOf(drawn, "knob", x, y), (Places{{39, 146}, {124, 177}}));
}

// ---------------------------------------------------------------------------------------------
// Error window

TEST_F(SystemWindowsTest, ErrorWindowOkAndCloseBoxDropTheLinkAndGoBackToTheLogin) {
    WSADATA data;
    // A real socket is needed so leaving can close it.
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    // The frame lock is created at most once in the process; the flag guards against doing it
    // again in later tests.
    if (!g_bFrameLockCreated) {
        InitializeCriticalSection(&g_csFrame);
        g_bFrameLockCreated = 1;
    }
    struct Case {
        int dx, dy;
        bool leaves;
    };
    // The OK button spans x 138..178 and y 109..126, and the close box x 192..202 and y 5..15. The
    // first five offsets are on their corners or inside. The rest are one pixel outside or
    // elsewhere in the window, where nothing leaves.
    const Case cases[] = {{138, 109, true}, {178, 126, true}, {160, 118, true}, {192, 5, true},
                          {202, 15, true},  {137, 118, false}, {179, 118, false}, {160, 127, false},
                          {191, 10, false}, {197, 16, false}, {100, 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        g_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_LT(g_hSocket, NO_SOCKET);
        g_iSocketState = 2;
        g_bWorldEntered = 1;
        g_bLinkLostShown = 1;  // the window is showing the reason already
        g_iGamePhase = PHASE_PLAY;
        g_iGameState = STATE_LEAVE_WORLD;
        OpenWindow(CnltErrorMessage);
        PointAt(CnltErrorMessage, c.dx, c.dy);
        ClickWndErrorMessage();
        // Leaving closes the socket, clears the world flag and sends the client to the login phase
        // in `STATE_LOGIN_LOAD`. A miss leaves all of these as set.
        EXPECT_EQ(g_hSocket == NO_SOCKET, c.leaves);
        EXPECT_EQ(g_bWorldEntered, c.leaves ? 0 : 1);
        EXPECT_EQ(g_iGamePhase, c.leaves ? PHASE_LOGIN : PHASE_PLAY);
        EXPECT_EQ(g_iGameState, c.leaves ? STATE_LOGIN_LOAD : STATE_LEAVE_WORLD);
        // A miss leaves the socket open, so it is closed here before the next case makes a new
        // one.
        if (g_hSocket < NO_SOCKET) closesocket(g_hSocket);
        g_hSocket = NO_SOCKET;
        g_iSocketState = 0;
    }
    g_SocketSet.m_nCount = 0;
    g_bLinkLostShown = 0;
    WSACleanup();
}

TEST_F(SystemWindowsTest, ErrorWindowDrawsItsTextAsItStands) {
    const int x = g_aWindowState[CnltErrorMessage].m_iX, y = g_aWindowState[CnltErrorMessage].m_iY;
    // The text holds format-like sequences. It must be drawn exactly as stored, percent signs
    // included.
    snprintf(g_szErrorWindowText, sizeof g_szErrorWindowText, "%s", "Lost %s%n%d 100%");
    DrawWndErrorMessage(0);
    const std::vector<Drawn> drawn = Quads();
    const Drawn* text = screenquads::Find(drawn, "text:Lost %s%n%d 100%");
    ASSERT_NE(text, nullptr);
    // The text is drawn 11 right and 31 down from the window corner, in light grey, with the frame
    // at the corner and the OK button at (138, 109).
    EXPECT_EQ(text->x, (float)(x + 11));
    EXPECT_EQ(text->y, (float)(y + 31));
    EXPECT_EQ(text->textColour, g_crTextLightGrey);
    using Places = std::vector<std::pair<float, float>>;
    EXPECT_EQ(PlacesOf(drawn, "errorframe", x, y), (Places{{0, 0}}));
    EXPECT_EQ(PlacesOf(drawn, "ok", x, y), (Places{{138, 109}}));
    // A text that fills its buffer without an end is not read past it.
    memset(g_szErrorWindowText, 'A', sizeof g_szErrorWindowText);
    DrawWndErrorMessage(0);
    g_szErrorWindowText[0] = '\0';
}

// ---------------------------------------------------------------------------------------------
// Help window

TEST_F(SystemWindowsTest, TheHelpBodyTurnsTenPagesAndTheEleventhClickCloses) {
    OpenWindow(CnltOnlineHelp);
    EXPECT_EQ(g_iHelpPage, 0);
    // Opening the window loads page 0's picture into a slot above 0.
    EXPECT_GT(g_aiOnlineHelpTex[0], 0);
    for (int page = 1; page <= 10; ++page) {
        SCOPED_TRACE(page);
        // (250, 300) is in the body, below the tab row. Each body click moves one page on and
        // loads that page's picture into a slot of its own.
        HelpClick(250, 300);
        EXPECT_EQ(g_iHelpPage, page);
        EXPECT_EQ(g_aWindowState[CnltOnlineHelp].m_bOpen, 1);
        EXPECT_GT(g_aiOnlineHelpTex[page], 0);
        EXPECT_NE(g_aiOnlineHelpTex[page], g_aiOnlineHelpTex[page - 1]);
    }
    // A body click on page 10 closes the window and sets the page back to 0.
    HelpClick(250, 300);
    EXPECT_EQ(g_aWindowState[CnltOnlineHelp].m_bOpen, 0);
    EXPECT_EQ(g_iHelpPage, 0);
}

TEST_F(SystemWindowsTest, HelpTabsChooseTheirPageAndTheGapsNothing) {
    OpenWindow(CnltOnlineHelp);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        // Tab k spans x 40 + 42k to 74 + 42k, and the tab row runs from y 0 to 27. Both x edges
        // are tried, at the top for even k and the bottom for odd k. Tab k opens page k + 1: tab 0
        // gives page 1.
        for (int dx : {40 + 42 * k, 74 + 42 * k}) {
            g_iHelpPage = 0;
            HelpClick(dx, k % 2 == 0 ? 0 : 27);
            EXPECT_EQ(g_iHelpPage, k + 1);
            EXPECT_TRUE(Clicked());
            EXPECT_GT(g_aiOnlineHelpTex[k + 1], 0);
        }
    }
    // 39 lies left of the first tab, 75 and 81 in the gap before the second, and 455 past the
    // last, which ends at 452. None of them changes the page or makes a sound.
    for (int dx : {39, 75, 81, 455}) {
        SCOPED_TRACE(dx);
        g_iHelpPage = 4;
        HelpClick(dx, 10);
        EXPECT_EQ(g_iHelpPage, 4);
        EXPECT_FALSE(Clicked());
        EXPECT_EQ(g_aWindowState[CnltOnlineHelp].m_bOpen, 1);
    }
    // Just below the tab row is the body.
    g_iHelpPage = 4;
    // y 28 is one pixel below the tabs, so this is a body click and page 4 turns to 5.
    HelpClick(50, 28);
    EXPECT_EQ(g_iHelpPage, 5);
}

TEST_F(SystemWindowsTest, HelpPageBindsItsPictureAndAPageOutOfRangeDrawsNothing) {
    OpenWindow(CnltOnlineHelp);
    g_iHelpPage = 3;
    LoadOnlineHelpTexture(3);
    ASSERT_GT(g_aiOnlineHelpTex[3], 0);
    d3d8::ClearRecording();
    DrawWndOnlineHelp(0);
    std::vector<Drawn> drawn = Quads();
    // A page draws exactly one quad, at the window corner, textured with that page's picture.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].what, "help");
    EXPECT_EQ(drawn[0].x, (float)g_aWindowState[CnltOnlineHelp].m_iX);
    EXPECT_EQ(drawn[0].y, (float)g_aWindowState[CnltOnlineHelp].m_iY);
    EXPECT_EQ(drawn[0].texture, SlotTexture(g_aiOnlineHelpTex[3]));
    const std::vector<UINT> bound = devicefixture::BoundTextures(0);
    ASSERT_FALSE(bound.empty());
    // After the page's picture the interface texture is bound again, so later drawing does not use
    // the help picture.
    EXPECT_EQ(bound.back(), SlotTexture(g_iInterfaceTex));

    // Pages -1, 11 and 1000 are outside the help table. Drawing them records no quad.
    for (int page : {-1, 11, 1000}) {
        SCOPED_TRACE(page);
        d3d8::ClearRecording();
        g_iHelpPage = page;
        DrawWndOnlineHelp(0);
        EXPECT_TRUE(Quads().empty());
        // A click from a page out of range closes rather than indexing further.
        OpenWindow(CnltOnlineHelp);
        g_iHelpPage = page;
        HelpClick(250, 300);
        EXPECT_EQ(g_aWindowState[CnltOnlineHelp].m_bOpen, 0);
        EXPECT_EQ(g_iHelpPage, 0);
    }
}

// Reopening on the same map reuses the slot that was already loaded.
TEST_F(SystemWindowsTest, AfterTheScreenPicturesAreReleasedTheHelpPageLoadsAgainWhenOpened) {
    OpenWindow(CnltOnlineHelp);
    const int first = g_aiOnlineHelpTex[0];
    ASSERT_GT(first, 0);
    CloseWindow(CnltOnlineHelp);
    // Opened again on the same map: the picture is kept.
    OpenWindow(CnltOnlineHelp);
    EXPECT_EQ(g_aiOnlineHelpTex[0], first);
    CloseWindow(CnltOnlineHelp);

    // A map change releases the screen-bound pictures and forgets the on-demand ones.
    g_pUITextures->ReleaseGroup(2);
    ForgetOnDemandPictures();
    EXPECT_EQ(g_aiOnlineHelpTex[0], -1);
    OpenWindow(CnltOnlineHelp);
    ASSERT_GT(g_aiOnlineHelpTex[0], 0);
    EXPECT_NE(g_pUITextures->m_apTexture[g_aiOnlineHelpTex[0]], nullptr);
    EXPECT_EQ(g_pUITextures->m_aiGroup[g_aiOnlineHelpTex[0]], 2);
}

// ---------------------------------------------------------------------------------------------
// On-demand pictures

TEST_F(SystemWindowsTest, LoadersBuildTheirPathsAndPickTheFormatByTheHeader) {
    struct Loader {
        const char* pattern;
        int* table;
        void (*load)(int);
        int index;
    };
    // Each loader with the file pattern, its table and the index tried. The shop loader takes no
    // index and loads every shop picture; the lambda only adapts it to the common signature.
    const Loader loaders[] = {
        {"OnlineHelp%02d", g_aiOnlineHelpTex, LoadOnlineHelpTexture, 7},
        {"say%02d", g_aiSayTex, LoadSayTexture, 10},
        {"class%02d", g_aiClassTex, LoadClassTexture, 5},
        {"Shop%d", g_aiShopTex, [](int) { LoadShopTextures(); }, 4},
    };
    struct Kind {
        const char* ext;
        int type;
        D3DFORMAT format;
    };
    // The format follows the file's type: txb type 1 and TGA type 1 give A1R5G5B5; txb type 3 and
    // TGA type 2 give A8R8G8B8.
    const Kind kinds[] = {{"txb", 1, D3DFMT_A1R5G5B5}, {"txb", 3, D3DFMT_A8R8G8B8},
                          {"tga", 1, D3DFMT_A1R5G5B5}, {"tga", 2, D3DFMT_A8R8G8B8}};
    for (const Kind& kind : kinds) {
        for (const Loader& loader : loaders) {
            SCOPED_TRACE(testing::Message() << loader.pattern << " " << kind.ext << " type " << kind.type);
            snprintf(g_szTexExt, sizeof g_szTexExt, "%s", kind.ext);
            // Each round rewrites the same file name, so the loader sees the current kind's
            // header.
            WritePicture(loader.pattern, loader.index, kind.ext, kind.type);
            // Forgetting first makes the loader treat the index as unloaded.
            ForgetOnDemandPictures();
            loader.load(loader.index);
            const int slot = loader.table[loader.index];
            ASSERT_GT(slot, 0);
            char name[32];
            snprintf(name, sizeof name, loader.pattern, loader.index);
            // The stored name joins the current directory, "Texture" and the file name with
            // backslashes. For class 5 as txb that is "class05.txb".
            const std::string expected = workDir() + "\\Texture\\" + name + "." + kind.ext;
            EXPECT_STREQ(g_pUITextures->m_aszName[slot], expected.c_str());
            EXPECT_EQ(g_pUITextures->m_aFormat[slot], kind.format);
            EXPECT_EQ(g_pUITextures->m_aiGroup[slot], 2);
            // Loaded once: a second call keeps the entry.
            loader.load(loader.index);
            EXPECT_EQ(loader.table[loader.index], slot);
            // Releasing group 2 frees the slots before the next round loads again.
            g_pUITextures->ReleaseGroup(2);
        }
    }
}

TEST_F(SystemWindowsTest, ShopPicturesLoadAllFiveInOneCall) {
    for (int i = 0; i < SHOP_PICTURES; ++i) WritePicture("Shop%d", i, "txb", 3);
    // An entry that is not -1 counts as loaded: 99 is left as it is while the other four load.
    g_aiShopTex[2] = 99;  // already loaded: kept
    LoadShopTextures();
    for (int i = 0; i < SHOP_PICTURES; ++i) {
        SCOPED_TRACE(i);
        if (i == 2) {
            EXPECT_EQ(g_aiShopTex[i], 99);
            continue;
        }
        ASSERT_GT(g_aiShopTex[i], 0);
        EXPECT_STREQ(g_pUITextures->m_aszName[g_aiShopTex[i]],
                     (workDir() + "\\Texture\\Shop" + std::to_string(i) + ".txb").c_str());
    }
}

TEST_F(SystemWindowsTest, LoadersRefuseIndicesOutsideTheirTables) {
    // Files that would load if the index were taken.
    WritePicture("OnlineHelp%02d", 11, "txb", 3);
    WritePicture("say%02d", 11, "txb", 3);
    WritePicture("class%02d", 6, "txb", 3);
    // Help and say refuse index 11, class refuses 6, and all three refuse negative and very large
    // indices. After these calls only the interface texture's slot is in use.
    for (int i : {-1, 11, 12, 1 << 30}) LoadOnlineHelpTexture(i);
    for (int i : {-1, 11, 99}) LoadSayTexture(i);
    for (int i : {-1, 6, 7}) LoadClassTexture(i);
    for (int slot = 1; slot < UI_TEXTURE_SLOTS; ++slot) {
        if (slot != g_iInterfaceTex) {
            EXPECT_EQ(g_pUITextures->m_aiUsed[slot], 0) << slot;
        }
    }
    for (int tex : g_aiOnlineHelpTex) EXPECT_EQ(tex, -1);
    for (int tex : g_aiSayTex) EXPECT_EQ(tex, -1);
    for (int tex : g_aiClassTex) EXPECT_EQ(tex, -1);
}

TEST_F(SystemWindowsTest, AMissingPictureStaysUnloadedAndForgettingResetsEveryTable) {
    // No "say04" file was written, so the entry stays at -1.
    LoadSayTexture(4);  // no such file
    EXPECT_EQ(g_aiSayTex[4], -1);
    // Any non-default value is reset: forgetting sets every entry of all four tables to -1.
    for (int& tex : g_aiOnlineHelpTex) tex = 5;
    for (int& tex : g_aiShopTex) tex = 5;
    for (int& tex : g_aiSayTex) tex = 5;
    for (int& tex : g_aiClassTex) tex = 5;
    ForgetOnDemandPictures();
    for (int tex : g_aiOnlineHelpTex) EXPECT_EQ(tex, -1);
    for (int tex : g_aiShopTex) EXPECT_EQ(tex, -1);
    for (int tex : g_aiSayTex) EXPECT_EQ(tex, -1);
    for (int tex : g_aiClassTex) EXPECT_EQ(tex, -1);
}

// ---------------------------------------------------------------------------------------------
// The quit over a real link

class OptionQuitLinkTest : public nettest::LinkFixture {
protected:
    // The link fixture supplies a connected socket and no drawing device. The own actor is set up
    // as in the window fixture, and the map change is sixty seconds past.
    void SetUp() override {
        nettest::LinkFixture::SetUp();
        ResetWindowStates();
        ResetWindowPositions();
        m_actors.assign(MAX_ACTORS, Actor{});
        g_pActors = m_actors.data();
        g_wMyActor = kMySlot;
        Actor& me = g_pActors[kMySlot];
        me.m_bUsed = me.m_bActive = 1;
        me.m_wServerId = kMyId;
        g_dwServerTimeStamp = timeGetTime() - 60000;
        g_iOptionPage = 0;
    }
    void TearDown() override {
        ResetWindowStates();
        g_pActors = nullptr;
        g_wMyActor = NO_ACTOR;
        g_wMyServerId = 0xFFFF;
        g_iGamePhase = 0;
        g_iGameState = 0;
        nettest::LinkFixture::TearDown();
    }
    // Where the request with this code starts in the payload, or -1.
    static long Find(const std::vector<uint8_t>& payload, DWORD code) {
        // A request's head is `NET_REQUEST_IN_GAME`, three zero bytes, then the code's low two
        // bytes and two zeros. Returns the byte offset of the first match.
        const std::vector<uint8_t> head = {NET_REQUEST_IN_GAME, 0, 0, 0, (uint8_t)code, (uint8_t)(code >> 8), 0, 0};
        for (size_t i = 0; i + head.size() <= payload.size(); ++i) {
            if (std::equal(head.begin(), head.end(), payload.begin() + (long)i)) return (long)i;
        }
        return -1;
    }
    std::vector<Actor> m_actors;
};

TEST_F(OptionQuitLinkTest, QuitDuringATradeSendsTheCancelAndRefusalsBeforeTheLinkDrops) {
    // A peer on the other end of the link reads what the client sends before it closes.
    const int peer = Connect(1);
    g_iGamePhase = PHASE_PLAY;
    g_iGameState = STATE_PLAY;
    g_wMyServerId = kMyId;
    // With these three windows open, quitting must tell the server about each before the socket
    // closes.
    OpenWindow(CnltTradeLeft);
    OpenWindow(CnltInviteParty);
    OpenWindow(CnltInviteTrade);
    OpenWindow(CnltGameOption);
    PointAt(CnltGameOption, 50, 60);
    ClickWndGameOption();
    EXPECT_EQ(g_hSocket, NO_SOCKET);
    EXPECT_EQ(g_iGamePhase, PHASE_QUIT);
    EXPECT_EQ(g_iGameState, STATE_QUIT);
    EXPECT_EQ(g_aWindowState[CnltGameOption].m_bOpen, 0);

    const nettest::PeerFrame frame = nettest::ReadPeerFrame(peer, 1);
    ASSERT_TRUE(frame.ok);
    const long cancel = Find(frame.payload, 140);
    const long party = Find(frame.payload, 121);
    const long trade = Find(frame.payload, 125);
    // The cancel (140) comes first at offset 0, then 121 and then 125, all in one frame. Nothing
    // follows the frame.
    EXPECT_EQ(cancel, 0);
    EXPECT_GT(party, cancel);
    EXPECT_GT(trade, party);
    EXPECT_TRUE(loopback::ReadToEnd(peer).empty());
}

TEST_F(OptionQuitLinkTest, QuitWithoutATradeSendsNothingAndClosesTheLink) {
    const int peer = Connect(1);
    g_iGamePhase = PHASE_PLAY;
    g_iGameState = STATE_PLAY;
    g_wMyServerId = kMyId;
    // Only the option window is open, so quitting sends no request and just closes the link.
    OpenWindow(CnltGameOption);
    PointAt(CnltGameOption, 50, 60);
    ClickWndGameOption();
    EXPECT_EQ(g_hSocket, NO_SOCKET);
    EXPECT_EQ(g_iGameState, STATE_QUIT);
    EXPECT_TRUE(loopback::ReadToEnd(peer).empty());
}

// ---------------------------------------------------------------------------------------------
// The options kept from one run to the next

class OptionRoundTripTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        // Dropping the registry cache before and after each test keeps every read coming from the
        // registry, not from memory.
        platform_test::DropRegistryCache();
        ASSERT_TRUE(samplecatalogue::WriteCatalogues(workDir()));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ResetWindowStates();
        ResetWindowPositions();
        g_iGamePhase = PHASE_PLAY;
        g_iGameState = STATE_PLAY;
        // With no server id, option clicks change the globals but queue nothing, so no send queue
        // is needed.
        g_wMyServerId = 0xFFFF;  // nothing leaves for the server
        g_bEnableLowPerformance = 0;
        // A user id is set before saving.
        snprintf(g_szUserId, sizeof g_szUserId, "player");
    }
    void TearDown() override {
        ResetWindowStates();
        FreeCatalogues();
        platform_test::DropRegistryCache();
        g_szUserId[0] = '\0';
        g_iGamePhase = 0;
        g_iGameState = 0;
        testenv::WorkDirTest::TearDown();
    }
};

TEST_F(OptionRoundTripTest, EveryOptionTheWindowChangesIsKeptThroughExitAndStart) {
    struct Pass {
        int pattern;  // bit i: switch i of the settings page on
        int cameraDx;
        float camera;
        int music, sound;
    };
    // Page 2's seven setting rows. Bit i of a pass's pattern turns on the switch in `rows[i]`,
    // whose flag is `flags[i]`.
    const int rows[7] = {39, 57, 75, 93, 111, 129, 161};
    BOOL* const flags[7] = {&g_bEnableLightMap, &g_bEnableWave, &g_bEnableFog,  &g_bEnableParticle,
                            &g_bEnableBumpMap,  &g_bEnableMusic, &g_bEnableSound};
    // 0x55 turns on the light map, fog, bump map and sound; 0x2A the waves, particles and music;
    // 0x00 none. The camera offsets hit the 8 and 30 buttons.
    const Pass passes[] = {{0x55, 81, 8.0f, 40, 73}, {0x2A, 145, 30.0f, 0, 101}, {0x00, 81, 8.0f, 61, 5}};
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.pattern);
        // The start-up of the previous pass began the game anew.
        g_iGamePhase = PHASE_PLAY;
        g_iGameState = STATE_PLAY;
        OpenWindow(CnltGameOption);
        g_iOptionPage = 2;
        // Row + 3 lands inside each on or off box.
        for (int i = 0; i < 7; ++i) OptionClick((p.pattern >> i) & 1 ? kOnX : kOffX, rows[i] + 3);
        // The sliders as the mouse drags them from where they stand.
        struct Slider {
            int* volume;
            int top;
            int target;
        };
        const Slider sliders[] = {{&g_iMouseVolumeSetting, 146, p.music}, {&g_iSoundVolumeSetting, 177, p.sound}};
        for (const Slider& s : sliders) {
            // 30 + volume is inside the knob, which spans 22 + volume to 47 + volume. The move by
            // target − volume then brings the slider to the target: 60 to 73 moves 13 pixels.
            OptionClick(30 + *s.volume, s.top + 2);
            g_iClickedWindow = CnltGameOption;
            g_iLButtonHeldFrames = 2;
            OnMouseMove(MAKELPARAM(g_iMouseX + (s.target - *s.volume), g_iMouseY));
            g_iClickedWindow = -1;
            g_iLButtonHeldFrames = 0;
            g_bMusicSliderHeld = g_bSoundSliderHeld = 0;
            ASSERT_EQ(*s.volume, s.target);
        }
        g_iOptionPage = 1;
        // y 135 is inside the camera row, between 130 and 141.
        OptionClick(p.cameraDx, 135);
        ASSERT_EQ(g_fCameraRotateSpeed, p.camera);

        // The exit saves, the globals go, the start-up reads them back.
        SaveUserSettings();
        // After saving, every value is scrambled to one the window never sets (7, -5 and 0). Any
        // match after `LoadConfig` must then come from the saved settings.
        for (BOOL* flag : flags) *flag = 7;
        g_iMouseVolumeSetting = g_iSoundVolumeSetting = -5;
        g_fCameraRotateSpeed = 0.0f;
        platform_test::DropRegistryCache();
        ASSERT_EQ(LoadConfig(), 1);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(*flags[i], (p.pattern >> i) & 1) << "switch " << i;
        EXPECT_EQ(g_iMouseVolumeSetting, p.music);
        EXPECT_EQ(g_iSoundVolumeSetting, p.sound);
        // The loaded slider settings become volumes of (setting − 102) × 40. Music at 40 gives
        // −2480, and 102 gives 0.
        EXPECT_EQ(g_iMusicVolume, (p.music - 102) * 40);
        EXPECT_EQ(g_iSoundVolumeDb, (p.sound - 102) * 40);
        EXPECT_EQ(g_fCameraRotateSpeed, p.camera);
        FreeCatalogues();
        // The window is closed so the next pass opens it fresh.
        CloseWindow(CnltGameOption);
    }
}

}  // namespace
