// The head-up display on the recording device: the chat lines bottom-up in their colours and the
// scroll arrows, the gauges' shares, the status texts, the minimap's caption, dots and own arrow,
// the status icons, and the clicks of the main menu, the chat log and the minimap strip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/SocialMessages.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/SampleCatalogue.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/Hud.h"
#include "ui/Ime.h"
#include "ui/Input.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/MapLoad.h"
#include "world/MapState.h"
#include "world/WorldUpdate.h"

namespace {

using d3d8::Command;
using d3d8::CommandType;
using devicefixture::ScreenVertices;
using devicefixture::TextureId;

// One quad found in the recording: "text:" plus the string for a cached text, an image name from
// kImages, or "quad"; x and y are its top-left corner, colour is its first vertex's colour and the
// two COLORREFs come from the text cache.
struct Drawn {
    std::string what;
    float x = 0, y = 0, width = 0;
    DWORD colour = 0;
    COLORREF textColour = 0, secondColour = 0;
};

// Binds a short name to the address of the global image pointer that SetUp fills, so a quad can be
// reported by name.
struct NamedImage {
    const char* name;
    CImage** slot;
};
// Each entry gets its own size in SetUp from its position in this table, so the table's order
// decides which height names which image.
const NamedImage kImages[] = {
    {"gaugeback", &g_pImageGaugeBack},  {"hp", &g_pImageHpGauge},          {"mp", &g_pImageMpGauge},
    {"barleft", &g_pImageTopBarLeft},   {"barright", &g_pImageTopBarRight}, {"button", &g_pImageBarButton1},
    {"menu1", &g_pImageMenuButton01},   {"menu13", &g_pImageMenuButton13},  {"chatback", &g_pImageChatLogBack},
    {"inputbar", &g_pImageChatInputBar}, {"up", &g_pImageScrollUp},         {"down", &g_pImageScrollDown},
    {"caret", &g_pImageCaret},          {"strip", &g_pImageMiniMapStrip},   {"npc", &g_pImageNpcDot},
    {"arrow", &g_pImageOwnArrow},       {"small", &g_pSmallMapImage},       {"big", &g_pBigMapImage},
    {"icon01", &g_pImageStatusIcon01},  {"icon03", &g_pImageStatusIcon03},  {"icon19", &g_pImageStatusIcon19},
    {"party1", &g_pImagePartyDot1},     {"party2", &g_pImagePartyDot2},     {"party3", &g_pImagePartyDot3},
    {"party4", &g_pImagePartyDot4},     {"party5", &g_pImagePartyDot5},     {"party6", &g_pImagePartyDot6},
    {"party7", &g_pImagePartyDot7},     {"party8", &g_pImagePartyDot8},
};

class HudTest : public devicefixture::RecordDeviceTest {
protected:
    // Catalogues, font, text renderer, textures and images are set up before the own character and
    // windows, and the recording is cleared last so set-up work never shows in Quads.
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        // Entry 400 + n names map n, so maps 1 and 2 get a short and a long name for the minimap
        // caption cases.
        std::vector<std::string> lines = samplecatalogue::Lines(700);
        lines[401 + 1 - 1] = "Meadow";
        lines[401 + 2 - 1] = "TheVeryLongMapName";
        // Both catalogue files get the same lines; g_szCurrentDir points at the work dir where
        // they were written before LoadCatalogues reads them, and 1 means loaded.
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", lines));
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);

        g_pd3dDevice = device();
        // A 1024-pixel-wide screen puts the status icons at 1024 minus 39 and 72.
        g_iScreenWidth = 1024;
        // A fixed-pitch 6×12 font, told to the renderer as 6 wide and 12 high, so every character
        // of text advances 6 pixels: the caret after 8 characters sits 48 past the text's start.
        m_font = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, "");
        ASSERT_NE(m_font, nullptr);
        g_pTextRenderer = new CTextRenderer(device());
        ASSERT_EQ(g_pTextRenderer->Init(), 1);
        g_pTextRenderer->SetFont(m_font, 6, 12);
        // Four 4×4 textures go in renderer slots 10..13, and the interface, IME, minimap and
        // big-map texture indices are pointed at them in that order.
        g_pUITextures = new CUITextures(device());
        int* const slots[] = {&g_iInterfaceTex, &g_iSystemImeTex, &g_iMiniMapTex, &g_iBigMapTex};
        for (int i = 0; i < 4; ++i) {
            IDirect3DTexture8* texture = nullptr;
            ASSERT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
            g_pUITextures->m_apTexture[10 + i] = texture;
            g_pUITextures->m_aiUsed[10 + i] = 1;
            *slots[i] = 10 + i;
        }
        // The k-th image is (20 + 3k) by (7 + 2k): "gaugeback" is 20×7, "hp" 23×9, "mp" 26×11; the
        // heights never repeat, which is what Key relies on.
        int k = 0;
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            const float w = 20.0f + 3.0f * k, h = 7.0f + 2.0f * k;
            (*image.slot)->Init(256.0f, 256.0f, w, h, 0.0f, 0.0f);
            m_imageBySize[Key(w, h)] = image.name;
            ++k;
        }
        // The chat box starts active with text input off, which hides the input line until a case
        // turns it on.
        for (CEditBox*& box : g_apEditBox) box = new CEditBox();
        g_iActiveEditBox = EDITBOX_CHAT;
        g_bTextInputOn = 0;

        // calloc leaves every other actor zeroed and unused; the own character in slot 7 gives the
        // status texts LV 12, HP 50/200 and MP 3/9, and its server id 321 is the one the party
        // rows must skip.
        g_pActors = static_cast<Actor*>(calloc(MAX_ACTORS, sizeof(Actor)));
        g_wMyActor = 7;
        Actor& own = g_pActors[7];
        own.m_bUsed = own.m_bActive = 1;
        own.m_byKind = ACTOR_KIND_PLAYER;
        own.m_byLevel = 12;
        own.m_wHp = 50, own.m_wMaxHp = 200, own.m_wMp = 3, own.m_wMaxMp = 9;
        own.m_wServerId = 321;

        // The chat log at (2, 671) makes chat lines start at x 7 and the newest one sit at y 732;
        // the small map at (1004, 41) places the strip buttons and the caption.
        ResetWindowStates();
        g_aWindowState[CnltChatLog].m_iX = 2;
        g_aWindowState[CnltChatLog].m_iY = 671;
        g_aWindowState[CnltSmallMap].m_iX = 1004;
        g_aWindowState[CnltSmallMap].m_iY = 41;
        g_bMenuShown = 1;
        g_bStatusPanelShown = 1;
        // Chat mode 1 shows five lines, so a log of more than five can scroll.
        g_iChatMode = 1;
        g_iChatVisibleLines = 5;
        ClearChatRing();
        // The scene sets the pictures' vertex format before the interface.
        device()->SetVertexShader(D3DFVF_IMAGEVERTEX);
        d3d8::ClearRecording();
    }

    // Globals are reset and objects freed in reverse of SetUp; textures are unbound from all eight
    // stages before the device pointer is dropped and the texture indices go back to -1.
    void TearDown() override {
        g_wMyServerId = 0xFFFF;
        g_bInParty = 0;
        memset(g_aPartyMembers, 0, sizeof g_aPartyMembers);
        memset(g_aPartyDots, 0, sizeof g_aPartyDots);
        g_dwImeFlags = 0;
        memset(g_szCompStr, 0, sizeof g_szCompStr);
        memset(g_abCompAttr, 0, sizeof g_abCompAttr);
        memset(g_szCandPage, 0, sizeof g_szCandPage);
        free(g_pActors);
        g_pActors = nullptr;
        g_wMyActor = NO_ACTOR;
        for (CEditBox*& box : g_apEditBox) {
            delete box;
            box = nullptr;
        }
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        delete g_pTextRenderer;
        g_pTextRenderer = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        for (DWORD stage = 0; stage < 8; ++stage) device()->SetTexture(stage, nullptr);
        g_pd3dDevice = nullptr;
        g_iInterfaceTex = g_iSystemImeTex = g_iMiniMapTex = g_iBigMapTex = -1;
        ClearChatRing();
        DeleteObject(m_font);
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    // Every picture has a height of its own, so the height names it even when a gauge is drawn narrow.
    static long Key(float, float h) { return std::lround(h); }

    // Cached texts are mapped by texture id, then every four-vertex draw with the picture vertex
    // stride becomes one Drawn, named by the text bound to stage 0 or else by its height.
    std::vector<Drawn> Quads() {
        std::map<UINT, const TextCacheEntry*> texts;
        for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
            const TextCacheEntry& entry = g_pTextRenderer->m_pCache[i];
            if (entry.m_dwKeyLength > 0 && entry.m_pTexture != nullptr) texts[TextureId(entry.m_pTexture)] = &entry;
        }
        // Text pictures made before the recording began have no id; a draw with nothing bound is a picture.
        texts.erase(0);
        std::vector<Drawn> drawn;
        UINT bound = 0;
        for (const Command& command : d3d8::RecordedCommands()) {
            // Only stage 0 decides what a draw shows; the last texture set there stays bound for
            // the draws that follow.
            if (command.type == CommandType::Texture && command.stage == 0) bound = command.texture;
            if (command.type != CommandType::DrawPrimitive || command.stride != sizeof(ImageVertex)) continue;
            std::vector<devicefixture::RecordedScreenVertex> v = ScreenVertices(command);
            if (v.size() != 4) continue;
            Drawn d;
            d.colour = v[0].color;
            // Vertex 1 is the top-left corner and vertex 0 the top-right, so width is their x
            // difference; a picture's corner is read 0.5 further on, while a text's is taken as
            // recorded.
            d.x = v[1].x + 0.5f;
            d.y = v[1].y + 0.5f;
            d.width = v[0].x - v[1].x;
            auto text = texts.find(bound);
            if (text != texts.end()) {
                d.x = v[1].x;
                d.y = v[1].y;
                d.what = std::string("text:") + text->second->m_szText;
                d.textColour = text->second->m_crText;
                d.secondColour = text->second->m_crSecond;
            } else {
                // Height is vertex 2's y less vertex 0's; a height not in the table gives "quad".
                auto image = m_imageBySize.find(Key(v[0].x - v[1].x, v[2].y - v[0].y));
                d.what = image != m_imageBySize.end() ? image->second : "quad";
            }
            drawn.push_back(d);
        }
        return drawn;
    }
    // Exact name match, in recording order.
    static std::vector<Drawn> Named(const std::vector<Drawn>& all, const std::string& what) {
        std::vector<Drawn> out;
        for (const Drawn& d : all)
            if (d.what == what) out.push_back(d);
        return out;
    }
    // rfind with position 0 is a prefix test, so only texts pass.
    static std::vector<Drawn> Texts(const std::vector<Drawn>& all) {
        std::vector<Drawn> out;
        for (const Drawn& d : all)
            if (d.what.rfind("text:", 0) == 0) out.push_back(d);
        return out;
    }
    // Returns the first match as a pointer into all, which must outlive its use.
    static const Drawn* Find(const std::vector<Drawn>& all, const std::string& what) {
        for (const Drawn& d : all)
            if (d.what == what) return &d;
        return nullptr;
    }

    HFONT m_font = nullptr;
    std::map<long, std::string> m_imageBySize;
};

// ---------------------------------------------------------------------------------------------
// Chat lines

TEST_F(HudTest, ChatLinesAreDrawnBottomUpInTheirColoursUpToTheVisibleCount) {
    // Nine lines, five shown: the newest "100% sure" comes first and the four before it follow; x
    // 7 keeps only chat lines, whose y steps 13 up from 732; the '%' shows that the text is
    // printed as given.
    for (int i = 0; i < 8; ++i) AddChatLine(("line " + std::to_string(i)).c_str(), i % 2 == 0 ? 0 : 3);
    AddChatLine("100% sure", 1);
    DrawMainPanel();
    std::vector<Drawn> lines;
    for (const Drawn& d : Texts(Quads()))
        if (d.x == 7.0f) lines.push_back(d);
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::string> expected = {"100% sure", "line 7", "line 6", "line 5", "line 4"};
    for (size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k].what, "text:" + expected[k]);
        EXPECT_FLOAT_EQ(lines[k].y, 671.0f + 61.0f - 13.0f * (float)k);
    }
    // Colours follow each line's own index: 1 for the newest, then 3 and 0 alternating, as the odd
    // and even lines were added.
    EXPECT_EQ(lines[0].textColour, g_adwChatColour[1]);
    EXPECT_EQ(lines[1].textColour, g_adwChatColour[3]);
    EXPECT_EQ(lines[2].textColour, g_adwChatColour[0]);
}

TEST_F(HudTest, ChatLinesStopAtTheOldestAndAtBadRingIndices) {
    AddChatLine("first", 0);
    AddChatLine("second", 0);
    DrawMainPanel();
    // Two lines fit under the five shown, so they are drawn newest first and no arrow appears.
    std::vector<Drawn> texts = Texts(Quads());
    std::vector<std::string> shown;
    for (const Drawn& d : texts)
        if (d.x == 7.0f) shown.push_back(d.what);
    EXPECT_EQ(shown, (std::vector<std::string>{"text:second", "text:first"}));
    // Only two lines: no scroll arrows.
    std::vector<Drawn> all = Quads();
    EXPECT_TRUE(Named(all, "up").empty());
    EXPECT_TRUE(Named(all, "down").empty());

    // A wrapped ring keeps old text behind its oldest line: a view two lines above the oldest
    // shows those two and nothing from behind them.
    {
        ClearChatRing();
        // CHAT_LINES + 4 lines wrap the ring so old text lies behind the oldest line; scroll is
        // saved and restored so the later cases start from the newest line.
        for (int i = 0; i < CHAT_LINES + 4; ++i) AddChatLine(("w" + std::to_string(i)).c_str(), 0);
        const int savedScroll = g_iChatScroll;
        g_iChatScroll = (g_iChatOldest + 2) % CHAT_LINES;
        d3d8::ClearRecording();
        DrawMainPanel();
        const std::vector<Drawn> wrapped = Quads();
        int atLeft = 0;
        for (const Drawn& d : Texts(wrapped)) atLeft += d.x == 7.0f;
        EXPECT_EQ(atLeft, 2);
        g_iChatScroll = savedScroll;
    }
    // A scroll index of -1, one past the ring, or equal to the oldest line each draws no chat line
    // at all.
    for (int scroll : {-1, CHAT_LINES, g_iChatOldest}) {
        SCOPED_TRACE(scroll);
        const int saved = g_iChatScroll;
        g_iChatScroll = scroll;
        d3d8::ClearRecording();
        DrawMainPanel();
        for (const Drawn& d : Texts(Quads())) EXPECT_NE(d.x, 7.0f) << d.what;
        g_iChatScroll = saved;
    }
}

TEST_F(HudTest, ScrollArrowsFollowTheView) {
    // Each case below clears and refills the ring with nine lines, four more than are shown.
    for (int i = 0; i < 9; ++i) AddChatLine("x", 0);
    struct Case {
        int upClicks;
        bool up, down;
    };
    // At the newest line: only lines above; scrolled up fully (4 hidden): only lines below.
    for (const Case& c : {Case{0, true, false}, Case{2, true, true}, Case{4, false, true}}) {
        SCOPED_TRACE(c.upClicks);
        ClearChatRing();
        for (int i = 0; i < 9; ++i) AddChatLine("x", 0);
        for (int i = 0; i < c.upClicks; ++i) ScrollChatUp();
        d3d8::ClearRecording();
        DrawMainPanel();
        std::vector<Drawn> all = Quads();
        EXPECT_EQ(!Named(all, "up").empty(), c.up);
        EXPECT_EQ(!Named(all, "down").empty(), c.down);
        if (c.up) {
            EXPECT_FLOAT_EQ(Named(all, "up")[0].y, 673.0f);
        }
        if (c.down) {
            EXPECT_FLOAT_EQ(Named(all, "down")[0].y, 732.0f);
        }
    }
}

// Clicks at x 510: y 676 is the up arrow and y 736 the down arrow.
TEST_F(HudTest, ClickingTheArrowsScrollsWithinTheRing) {
    for (int i = 0; i < 7; ++i) AddChatLine("x", 0);
    const int newest = g_iChatScroll;
    g_iMouseX = 510;
    for (int i = 0; i < 5; ++i) {
        g_iMouseY = 671 + 5;
        ClickWndChatLog(0);
    }
    // Seven lines, five shown: two steps up at most.
    EXPECT_EQ(GetChatLinesAbove(), 5);
    // Five down clicks bring the view back exactly to the newest line and no further.
    g_iMouseY = 671 + 65;
    for (int i = 0; i < 5; ++i) ClickWndChatLog(0);
    EXPECT_EQ(g_iChatScroll, newest);
}

// ---------------------------------------------------------------------------------------------
// The chat input line

TEST_F(HudTest, ChatInputLineShowsTheBoxAsTypedWithSelectionRunsAndCaret) {
    // With text input off the typed text is not drawn; "50%d off" also shows that a format
    // sequence is printed as typed.
    g_bTextInputOn = 0;
    g_apEditBox[EDITBOX_CHAT]->InsertText("50%d off");
    DrawMainPanel();
    const std::vector<Drawn> hidden = Quads();
    EXPECT_EQ(Find(hidden, "text:50%d off"), nullptr);

    g_bTextInputOn = 1;
    d3d8::ClearRecording();
    DrawMainPanel();
    std::vector<Drawn> all = Quads();
    const Drawn* line = Find(all, "text:50%d off");
    ASSERT_NE(line, nullptr);
    // The input line starts at x 29 and y 750, and the caret after 8 characters is at 48 + 28 =
    // 76.
    EXPECT_FLOAT_EQ(line->x, 29.0f);
    EXPECT_FLOAT_EQ(line->y, 671.0f + 79.0f);
    const Drawn* caret = Find(all, "caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_FLOAT_EQ(caret->x, 8.0f * 6.0f + 28.0f);

    CEditBox* box = g_apEditBox[EDITBOX_CHAT];
    // Selecting characters 2..4 splits the line into three texts 12 pixels apart: "50" at 29, "%d"
    // at 41, " off" at 53.
    box->StartSelection(2);
    box->ExtendSelection(4);
    d3d8::ClearRecording();
    DrawMainPanel();
    all = Quads();
    const Drawn* before = Find(all, "text:50");
    const Drawn* chosen = Find(all, "text:%d");
    const Drawn* after = Find(all, "text: off");
    ASSERT_TRUE(before && chosen && after);
    EXPECT_FLOAT_EQ(chosen->x, 29.0f + 12.0f);
    EXPECT_FLOAT_EQ(after->x, 29.0f + 24.0f);

    // Another active box: the chat text without the caret.
    g_iActiveEditBox = EDITBOX_AMOUNT;
    d3d8::ClearRecording();
    DrawMainPanel();
    all = Quads();
    EXPECT_NE(Find(all, "text:50%d off"), nullptr);
    EXPECT_EQ(Find(all, "caret"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Status panel

TEST_F(HudTest, GaugesShowTheirSharesHeldToTheBar) {
    struct Case {
        float percent, share;
    };
    // Widths are read from the images, so the expected gauge widths follow whatever size SetUp
    // gave them.
    const float hpWidth = g_pImageHpGauge->m_fWidth, mpWidth = g_pImageMpGauge->m_fWidth;
    const float backWidth = g_pImageGaugeBack->m_fWidth;
    // The share is the percent held to 0..1: 25 gives a quarter, 150 a full bar, -5 and NaN an
    // empty one.
    for (const Case& c : {Case{25.0f, 0.25f}, Case{150.0f, 1.0f}, Case{-5.0f, 0.0f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        SCOPED_TRACE(c.percent);
        g_fHpPercent = c.percent;
        g_fMpPercent = 50.0f;
        g_fExpPercent = 10.0f;
        d3d8::ClearRecording();
        DrawMainPanel();
        std::vector<Drawn> all = Quads();
        ASSERT_EQ(Named(all, "hp").size(), 1u);
        EXPECT_NEAR(Named(all, "hp")[0].width, c.share * hpWidth, 0.01f);
        EXPECT_FLOAT_EQ(Named(all, "hp")[0].x, 68.0f);
        EXPECT_FLOAT_EQ(Named(all, "hp")[0].y, 39.0f);
        EXPECT_NEAR(Named(all, "mp")[0].width, 0.5f * mpWidth, 0.01f);
        EXPECT_FLOAT_EQ(Named(all, "mp")[0].y, 53.0f);
        // The experience gauge is the gauge background at alpha 250, the two HP/MP backs at 150.
        std::vector<Drawn> backs = Named(all, "gaugeback");
        ASSERT_EQ(backs.size(), 3u);
        EXPECT_EQ(backs[0].colour >> 24, 150u);
        EXPECT_NEAR(backs[0].width, backWidth, 0.01f);
        EXPECT_EQ(backs[2].colour >> 24, 250u);
        EXPECT_FLOAT_EQ(backs[2].y, 68.0f);
        EXPECT_NEAR(backs[2].width, 0.10f * backWidth, 0.01f);
    }
}

TEST_F(HudTest, StatusTextsAndTheMenuFollowTheirSwitches) {
    // 12.345 percent is printed with two decimals as "12.35%"; money and the inventory count over
    // its capacity appear as bare numbers.
    g_fExpPercent = 12.345f;
    g_iMoney = 777;
    g_iInvCount = 4;
    g_iInvCapacity = 20;
    OpenWindow(CnltState);
    DrawMainPanel();
    std::vector<Drawn> all = Quads();
    for (const char* text : {"text:LV : 12", "text:HP : 50/200", "text:MP : 3/9", "text:Exp: 12.35%", "text:777",
                             "text:4/20"})
        EXPECT_NE(Find(all, text), nullptr) << text;
    ASSERT_EQ(Named(all, "menu1").size(), 1u);
    // The first menu button draws at alpha 250 because the state window is open, and the
    // thirteenth sits at x 202.
    EXPECT_EQ(Named(all, "menu1")[0].colour >> 24, 250u);  // window 5 is open
    EXPECT_FLOAT_EQ(Named(all, "menu13")[0].x, 202.0f);

    // With both switches off the status texts, gauges and menu vanish, but the top bar is still
    // drawn.
    g_bStatusPanelShown = 0;
    g_bMenuShown = 0;
    d3d8::ClearRecording();
    DrawMainPanel();
    all = Quads();
    EXPECT_EQ(Find(all, "text:LV : 12"), nullptr);
    EXPECT_TRUE(Named(all, "hp").empty());
    EXPECT_TRUE(Named(all, "menu1").empty());
    EXPECT_FALSE(Named(all, "barleft").empty());
}

TEST_F(HudTest, StatusTextsArePaleOnTheirDarkOutlineAndThePurseWhiteOnOlive) {
    g_iMoney = 5;
    g_iInvCount = 1;
    g_iInvCapacity = 15;
    DrawMainPanel();
    const std::vector<Drawn> all = Quads();
    struct Case {
        const char* text;
        COLORREF colour, outline;
    };
    // Level, HP and MP share one pale colour on a dark outline; the inventory and money texts are
    // white on olive.
    const Case cases[] = {
        {"text:LV : 12", 0x00FFF6E9, 0x006E444F},     {"text:HP : 50/200", 0x00FFF6E9, 0x006E444F},
        {"text:MP : 3/9", 0x00FFF6E9, 0x006E444F},    {"text:1/15", g_crTextWhite, g_crTextOlive},
        {"text:5", g_crTextWhite, g_crTextOlive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Drawn* d = Find(all, c.text);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->textColour, c.colour);
        EXPECT_EQ(d->secondColour, c.outline);
    }
}

// ---------------------------------------------------------------------------------------------
// The input-method overlay

TEST_F(HudTest, CompositionIsColouredByItsAttributesAndTheCandidatePageYellow) {
    // COLORREF values are 0x00BBGGRR: yellow, white and a blue.
    const COLORREF yellow = 0x0040FFFF, white = 0x00FFFFFF, blue = 0x00FF4040;
    g_iActiveEditBox = EDITBOX_CHAT;
    g_dwImeFlags = IME_FLAG_COMPOSING | IME_FLAG_CANDIDATES;
    snprintf(g_szCompStr, sizeof g_szCompStr, "%s", "abcdef");
    // Attributes above 3 count as 3 and negative ones as 0; the string ends at its first 0, and
    // the characters past it count as attribute 0.
    const BYTE attributes[] = {1, 3, 2, 0xFF, 9};
    memcpy(g_abCompAttr, attributes, sizeof attributes);
    snprintf(g_szCandPage, sizeof g_szCandPage, "%s", "1:x 2:y");
    // The composition starts at x 24 and each character is drawn as its own text 6 pixels on; the
    // candidate page is drawn at x 24 as well, yellow on olive.
    DrawChatInput();
    std::vector<Drawn> all = Quads();
    struct Case {
        const char* text;
        float x;
        COLORREF colour;
    };
    // Attribute 1 gives white, 3 blue, 0 and 2 yellow: b and e (9 held to 3) are blue, d (0xFF
    // taken as 0) and f (past the table) are yellow.
    const Case cases[] = {{"text:a", 24, white}, {"text:b", 30, blue},   {"text:c", 36, yellow},
                          {"text:d", 42, yellow}, {"text:e", 48, blue}, {"text:f", 54, yellow},
                          {"text:1:x 2:y", 24, yellow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Drawn* d = Find(all, c.text);
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->x, c.x);
        EXPECT_EQ(d->textColour, c.colour);
        EXPECT_EQ(d->secondColour, g_crTextOlive);
    }

    // Without attributes the whole string is one yellow text.
    memset(g_abCompAttr, 0, sizeof g_abCompAttr);
    d3d8::ClearRecording();
    DrawChatInput();
    all = Quads();
    const Drawn* whole = Find(all, "text:abcdef");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->textColour, yellow);
}

// ---------------------------------------------------------------------------------------------
// Minimap

TEST_F(HudTest, MiniMapCaptionMovesLeftForLongNames) {
    // The camera target's 12.7 and 40.2 appear in the caption as X:12 and Y:40.
    g_iWalkGridHeight = 0;
    g_vCameraTarget = D3DXVECTOR3(12.7f, 40.2f, 0.0f);
    struct Case {
        int map;
        const char* text;
        float x;
    };
    // The caption sits at y 2, and the longer map name starts 32 pixels further left than the
    // short one.
    for (const Case& c : {Case{1, "text:Meadow X:12 Y:40", 1004.0f - 143.0f},
                          Case{2, "text:TheVeryLongMapName X:12 Y:40", 1004.0f - 175.0f}}) {
        g_iMapNo = c.map;
        d3d8::ClearRecording();
        DrawMiniMap();
        const std::vector<Drawn> all = Quads();
        const Drawn* caption = Find(all, c.text);
        ASSERT_NE(caption, nullptr) << c.text;
        EXPECT_FLOAT_EQ(caption->x, c.x);
        EXPECT_FLOAT_EQ(caption->y, 2.0f);
    }
    // A map number outside the table draws no caption.
    g_iMapNo = MAP_COUNT;
    d3d8::ClearRecording();
    DrawMiniMap();
    EXPECT_TRUE(Texts(Quads()).empty());
    g_iMapNo = 0;
}

// Grid height 100 flips y: the NPC's 30.6, 50.2 become cell 30, 50 and its dot lands at left +
// zoom × 1.5 × 30 and top + zoom × 1.5 × (100 − 50); at zoom 2 that is 890, 170.
TEST_F(HudTest, MiniMapPlacesNpcDotsAndTheOwnArrowByZoom) {
    g_iMapNo = 1;
    g_iWalkGridHeight = 100;
    g_fMiniMapLeft = 800.0f;
    g_fMiniMapTop = 20.0f;
    g_fMiniMapCellPixels = 1.5f;
    g_vCameraTarget = D3DXVECTOR3(10.0f, 60.0f, 0.0f);
    g_fOwnFacing = 1.570795f;
    Actor& npc = g_pActors[20];
    npc.m_bUsed = npc.m_bActive = 1;
    npc.m_byKind = ACTOR_KIND_NPC;
    npc.m_fX = 30.6f;
    npc.m_fY = 50.2f;
    struct Case {
        int zoom;
        const char* map;
        int dots;
    };
    // Zooms 1 and 2 draw the small map with the NPC dot; zoom 3 draws the big map and no NPC dot.
    for (const Case& c : {Case{1, "small", 1}, Case{2, "small", 1}, Case{3, "big", 0}}) {
        SCOPED_TRACE(c.zoom);
        g_iMiniMapMode = c.zoom;
        d3d8::ClearRecording();
        DrawMiniMap();
        std::vector<Drawn> all = Quads();
        EXPECT_EQ(Named(all, c.map).size(), 1u);
        EXPECT_EQ(Named(all, "strip").size(), 1u);
        std::vector<Drawn> dots = Named(all, "npc");
        ASSERT_EQ((int)dots.size(), c.dots);
        const float z = (float)c.zoom;
        if (c.dots) {
            EXPECT_FLOAT_EQ(dots[0].x, 800.0f + z * 1.5f * 30.0f);
            EXPECT_FLOAT_EQ(dots[0].y, 20.0f + z * 1.5f * (100.0f - 50.0f));
        }
        std::vector<Drawn> arrow = Named(all, "arrow");
        ASSERT_EQ(arrow.size(), 1u);
        // Facing straight along the turn's zero: the arrow stands unturned, top-left 2.5 and 6 off.
        EXPECT_NEAR(arrow[0].x, 800.0f + z * 1.5f * 10.0f - 2.5f, 0.01f);
        EXPECT_NEAR(arrow[0].y, 20.0f + z * 1.5f * 40.0f - 6.0f, 0.01f);
        // The arrow is drawn at alpha 255 at zoom 1 and 250 from zoom 2.
        EXPECT_EQ(arrow[0].colour >> 24, c.zoom >= 2 ? 250u : 255u);
    }
}

TEST_F(HudTest, MiniMapShowsTheOtherPartyMembersWithTheirOwnDotsAtEveryZoom) {
    g_iMapNo = 1;
    g_iWalkGridHeight = 100;
    g_fMiniMapLeft = 800.0f;
    g_fMiniMapTop = 20.0f;
    g_fMiniMapCellPixels = 1.5f;
    g_vCameraTarget = D3DXVECTOR3(10.0f, 60.0f, 0.0f);
    g_wMyServerId = 321;
    Actor& npc = g_pActors[20];
    npc.m_bUsed = npc.m_bActive = 1;
    npc.m_byKind = ACTOR_KIND_NPC;
    npc.m_fX = 30.0f;
    npc.m_fY = 50.0f;
    struct Row {
        BYTE present;
        WORD id;
        DWORD shown;  // on this map and active, so its place is known
        WORD x, y;
        float dotX, dotY;  // the place the last party message gave it
    };
    // Member rows with the flags, id and grid place from the party table and the dot place already
    // worked out; only rows 1 and 3 may draw, as row 0 is the own id, row 2 is not shown and row 4
    // ends the list before row 5.
    const Row rows[] = {
        {1, 321, 1, 5, 5, 807.5f, 162.5f},  // the own character: its arrow, no dot
        {1, 500, 1, 10, 30, 900.0f, 50.0f},
        {1, 501, 0, 11, 31, 0.0f, 0.0f},   // on another map
        {1, 502, 1, 40, 70, 860.0f, 65.0f},
        {0, 0, 0, 0, 0, 0.0f, 0.0f},       // the first free row ends the list
        {1, 503, 1, 50, 50, 875.0f, 95.0f},
    };
    // The row index picks the picture, party(i + 1), so rows 1 and 3 draw as party2 and party4.
    g_bInParty = 1;
    for (int i = 0; i < (int)(sizeof rows / sizeof rows[0]); ++i) {
        g_aPartyMembers[i].m_bPresent = g_aPartyMembers[i].m_bActive = rows[i].present;
        g_aPartyMembers[i].m_wServerId = rows[i].id;
        g_aPartyMembers[i].m_wMapNo = 1;
        g_aPartyMembers[i].m_wX = rows[i].x;
        g_aPartyMembers[i].m_wY = rows[i].y;
        g_aPartyDots[i] = PartyDot{rows[i].shown, rows[i].dotX, rows[i].dotY};
    }
    struct Dot {
        const char* picture;
        float x, y;
    };
    struct Case {
        int zoom;
        int npcDots;
        std::vector<Dot> dots;
    };
    // At zoom 1 each dot is drawn 2 left and 2 above its stored place (900, 50 gives 898, 48); at
    // zooms 2 and 3 it comes from the member's grid place at 1.5 × zoom with y flipped, so 10, 30
    // at zoom 2 gives 830, 230.
    const Case cases[] = {
        {1, 1, {{"party2", 898.0f, 48.0f}, {"party4", 858.0f, 63.0f}}},
        {2, 1, {{"party2", 800.0f + 3.0f * 10.0f, 20.0f + 3.0f * 70.0f}, {"party4", 800.0f + 3.0f * 40.0f, 20.0f + 3.0f * 30.0f}}},
        {3, 0, {{"party2", 800.0f + 4.5f * 10.0f, 20.0f + 4.5f * 70.0f}, {"party4", 800.0f + 4.5f * 40.0f, 20.0f + 4.5f * 30.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        g_iMiniMapMode = c.zoom;
        d3d8::ClearRecording();
        DrawMiniMap();
        const std::vector<Drawn> all = Quads();
        EXPECT_EQ((int)Named(all, "npc").size(), c.npcDots);
        std::vector<Drawn> dots;
        for (const Drawn& d : all)
            if (d.what.rfind("party", 0) == 0) dots.push_back(d);
        ASSERT_EQ(dots.size(), c.dots.size());
        for (size_t k = 0; k < dots.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(dots[k].what, c.dots[k].picture);
            EXPECT_FLOAT_EQ(dots[k].x, c.dots[k].x);
            EXPECT_FLOAT_EQ(dots[k].y, c.dots[k].y);
        }
        // The members are drawn over the map and under the own arrow.
        ASSERT_NE(Find(all, "arrow"), nullptr);
        // The arrow is the last quad, after the map and every member dot.
        EXPECT_EQ(all.back().what, "arrow");
    }

    // Outside a party the rows left behind show nothing.
    g_bInParty = 0;
    g_iMiniMapMode = 3;
    d3d8::ClearRecording();
    DrawMiniMap();
    for (const Drawn& d : Quads()) EXPECT_NE(d.what.rfind("party", 0), 0u) << d.what;
}

TEST_F(HudTest, AFullPartyOfTenSharesTheLastDotPictureForItsLastMembers) {
    g_iMapNo = 1;
    g_iWalkGridHeight = 100;
    g_fMiniMapCellPixels = 1.0f;
    g_iMiniMapMode = 1;
    // Ids 600..609 never match the own 321, so all ten members draw.
    g_wMyServerId = 321;
    g_bInParty = 1;
    for (int i = 0; i < PARTY_MEMBERS; ++i) {
        g_aPartyMembers[i].m_bPresent = g_aPartyMembers[i].m_bActive = 1;
        g_aPartyMembers[i].m_wServerId = (WORD)(600 + i);
        g_aPartyDots[i] = PartyDot{1, 10.0f * (float)i, 5.0f};
    }
    DrawMiniMap();
    std::vector<std::string> pictures;
    for (const Drawn& d : Quads())
        if (d.what.rfind("party", 0) == 0) pictures.push_back(d.what);
    // Member i uses party(i + 1) up to party8, so the ninth and tenth members reuse party8.
    EXPECT_EQ(pictures, (std::vector<std::string>{"party1", "party2", "party3", "party4", "party5", "party6",
                                                  "party7", "party8", "party8", "party8"}));
}

TEST_F(HudTest, MiniMapStripButtonsStepModeAndZoom) {
    // x 1012 is on the strip; y is 41 plus dy.
    g_iMouseX = 1004 + 8;
    struct Case {
        int dy, mode, zoom, wantMode, wantZoom;
    };
    // dy 9 steps the mode 1→2→3→1 and jumps 0 to 1; dy 20 sends zoom 1 to 3 and any other zoom to
    // 1; dy 32 zooms in and stops at 3; dy 42 zooms out and stops at 1; dy 16 falls between
    // buttons and changes nothing.
    const Case cases[] = {
        {9, 3, 1, 1, 1}, {9, 0, 1, 1, 1}, {9, 1, 1, 2, 1}, {9, 2, 1, 3, 1},  // display mode
        {20, 3, 1, 3, 3}, {20, 3, 2, 3, 1}, {20, 3, 3, 3, 1},                 // zoom toggle
        {32, 3, 2, 3, 3}, {32, 3, 3, 3, 3},                                   // zoom in
        {42, 3, 2, 3, 1}, {42, 3, 1, 3, 1},                                   // zoom out
        {16, 3, 2, 3, 2},                                                     // between buttons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dy " << c.dy << " mode " << c.mode << " zoom " << c.zoom);
        g_iRaidaMapMode = c.mode;
        g_iMiniMapMode = c.zoom;
        g_iMouseY = 41 + c.dy;
        ClickWndSmallMap();
        EXPECT_EQ(g_iRaidaMapMode, c.wantMode);
        EXPECT_EQ(g_iMiniMapMode, c.wantZoom);
    }
    // Stepping the mode from 1 to 2 leaves both map pictures' first vertex at alpha 191.
    g_iRaidaMapMode = 1;
    g_iMouseY = 41 + 9;
    ClickWndSmallMap();
    EXPECT_EQ(g_pSmallMapImage->m_aVertex[0].color >> 24, 191u);
    EXPECT_EQ(g_pBigMapImage->m_aVertex[0].color >> 24, 191u);
}

// ---------------------------------------------------------------------------------------------
// Status icons

TEST_F(HudTest, StatusIconsStackPerWordAndTheBoldOneIsDrawnThrice) {
    // Flag bits 0x1 and 0x4 stack icon01 and icon03 down one column from y 180, 29 apart; the
    // status word's 0x400 draws icon19 three times in a column of its own at 1024 − 72, so five
    // quads in all.
    g_pActors[7].m_wFlags = 0x1 | 0x4 | 0x200;  // 0x200 has no icon
    g_pActors[7].m_wStatus = 0x400;
    DrawStatusEffectIcons();
    std::vector<Drawn> all = Quads();
    ASSERT_EQ(Named(all, "icon01").size(), 1u);
    ASSERT_EQ(Named(all, "icon03").size(), 1u);
    EXPECT_FLOAT_EQ(Named(all, "icon01")[0].x, 1024.0f - 39.0f);
    EXPECT_FLOAT_EQ(Named(all, "icon01")[0].y, 180.0f);
    EXPECT_FLOAT_EQ(Named(all, "icon03")[0].y, 209.0f);
    std::vector<Drawn> bold = Named(all, "icon19");
    ASSERT_EQ(bold.size(), 3u);
    EXPECT_FLOAT_EQ(bold[0].x, 1024.0f - 72.0f);
    EXPECT_FLOAT_EQ(bold[0].y, 180.0f);
    EXPECT_EQ(all.size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// Clicks

TEST_F(HudTest, MainMenuRowsToggleTheirWindows) {
    // At x 30, y 22 and 40 both hit the state row, 41 the EQ row and 59 the item row; each first
    // click opens its window and the second closes it.
    g_iMouseX = 30;
    struct Case {
        int y, window;
    };
    for (const Case& c : {Case{22, CnltState}, Case{40, CnltState}, Case{41, CnltEQ}, Case{59, CnltItem},
                          Case{130, CnltParty}, Case{238, CnltOnlineShop}}) {
        SCOPED_TRACE(c.y);
        g_iMouseY = c.y;
        ClickWndMain();
        EXPECT_TRUE(g_aWindowState[c.window].m_bOpen);
        ClickWndMain();
        EXPECT_FALSE(g_aWindowState[c.window].m_bOpen);
    }
    // The quest row asks the server; the answer opens the window.
    g_iMouseY = 190;
    ClickWndMain();
    EXPECT_FALSE(g_aWindowState[CnltQuest].m_bOpen);
    // The inventory stays closed while a trade is open.
    OpenWindow(CnltTradeRight);
    g_iMouseY = 60;
    ClickWndMain();
    EXPECT_FALSE(g_aWindowState[CnltItem].m_bOpen);
}

TEST_F(HudTest, MainMenuIgnoresClicksOutsideOrWhileHidden) {
    const int opensBefore = g_iOpenWindowCount;
    struct Case {
        int x, y, menu;
    };
    // Points just outside the menu on each side (y 239, x 58, x 1, y 21) and a click with the menu
    // hidden leave the open-window count unchanged.
    for (const Case& c : {Case{30, 239, 1}, Case{58, 30, 1}, Case{1, 30, 1}, Case{30, 21, 1}, Case{30, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " menu " << c.menu);
        g_bMenuShown = c.menu;
        g_iMouseX = c.x;
        g_iMouseY = c.y;
        ClickWndMain();
        EXPECT_EQ(g_iOpenWindowCount, opensBefore);
    }
}

TEST_F(HudTest, ChatModeSelectorFillsThePrefix) {
    // Each case types "old", opens the selector with a click at dy 80 (mode drops to 0), then
    // clicks the button at dy, which sets the mode and leaves the box holding only that mode's
    // prefix.
    CEditBox* chat = g_apEditBox[EDITBOX_CHAT];
    g_iMouseX = 10;
    struct Case {
        int dy;
        const char* whisper;
        int mode;
        const char* text;
    };
    // dy 80 picks mode 1 and dy 64 mode 2, whose prefix is "/name " only when a whisper name is
    // stored; dy 50 gives mode 3 with "#", dy 33 mode 4 with "$", and dy 5 stays at 0.
    for (const Case& c : {Case{80, "", 1, ""}, Case{64, "", 2, ""}, Case{64, "Bob", 2, "/Bob "}, Case{50, "", 3, "#"},
                          Case{33, "", 4, "$"}, Case{5, "", 0, ""}}) {
        SCOPED_TRACE(c.dy);
        snprintf(g_aWhisperName[0], sizeof g_aWhisperName[0], "%s", c.whisper);
        chat->InsertText("old");
        g_iChatMode = 1;
        g_iMouseY = 671 + 80;
        ClickWndChatLog(0);  // opens the selector
        ASSERT_EQ(g_iChatMode, 0);
        g_iMouseY = 671 + c.dy;
        ClickWndChatLog(0);
        // A click beside the buttons chooses nothing, but still empties the box.
        EXPECT_EQ(g_iChatMode, c.mode);
        EXPECT_STREQ(chat->m_szText, c.text);
        chat->Clear();
    }
    // The stored whisper name is emptied so later tests start without one.
    g_aWhisperName[0][0] = '\0';
}

}  // namespace
