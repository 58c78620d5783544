// The pre-game painter on the recording device: what each page draws (pictures by their place,
// texts by their words), the masked password and its selection, message wrapping, the version
// line, the loading bars, the cursor, the present, and character records whose look bytes are
// out of range.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Patcher.h"
#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/graphics/UITextures.h"
#include "net/Net.h"
#include "platform/d3d8/Recorder.h"
#include "platform/win32/Win32.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/Resets.h"
#include "tests/support/SampleCatalogue.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "world/MapState.h"
#include "world/PlayerLayers.h"
#include "world/SpriteSets.h"

namespace {

using d3d8::Command;
using d3d8::CommandType;
using devicefixture::Recorded;
using devicefixture::ScreenVertices;
using devicefixture::TextureId;

// One quad the frame drew: a picture by its name in the image table, or "text:<words>".
struct Drawn {
    // Either an image name from kImages, "text:" followed by the cached words, or "quad:" followed
    // by a texture name or, failing that, the bound texture's id; Find and Count compare whole
    // strings against this.
    std::string what;
    // For pictures Quads adds 0.5 to the vertex position to undo the half-pixel shift, so a
    // picture placed at (1, 2) reads as (1, 2); texts keep the raw vertex position.
    float x = 0, y = 0;  // top-left pixel
    // The right x minus the left x of the quad; the bar tests measure progress with it, so a cut
    // bar shows up here.
    float width = 0;
    // The diffuse colour of the first vertex; tests read the alpha as colour >> 24 (155 for the
    // version line, the dialog alpha for the title).
    DWORD colour = 0;
    // -1 for pictures; for texts the cache entry's style, which the password test expects as 1 for
    // plain and 3 for selected runs.
    int style = -1;
    COLORREF textColour = 0;
};

// The pictures of the pre-game pages, each made with a size of its own so a quad tells which
// picture it is.
struct NamedImage {
    const char* name;
    // Points at the global image pointer, so SetUp can put a fresh CImage there and TearDown can
    // delete it and null the global.
    CImage** slot;
};
// Entry k gets a size of 20 + 3k by 7 + 2k and a position of (1 + k, 2 + k), so the order decides
// each size: "loadbar" at k = 30 is 110 by 67. Inserting an entry shifts every later size, and any
// picture the painter draws at its full size is named by that size.
const NamedImage kImages[] = {
    {"back", &g_pImagePreGameBack},        {"title", &g_pImageLoginTitle},
    {"fade", &g_pBackgroundImage},         {"dialog", &g_pImageDialogFrame},
    {"ok", &g_pImageDialogOk},             {"cancel", &g_pImageDialogCancel},
    {"bar", &g_pImageListBar},             {"thumb", &g_pImageListThumb},
    {"up", &g_pImageListUp},               {"down", &g_pImageListDown},
    {"panel", &g_pImageCharPanel},         {"slot", &g_pImageCharSlotFrame},
    {"delete", &g_pImageCharDelete},       {"create", &g_pImageCreatePanel},
    {"class1", &g_pImageClassButton1},     {"class2", &g_pImageClassButton2},
    {"class3", &g_pImageClassButton3},     {"class4", &g_pImageClassButton4},
    {"class5", &g_pImageClassButton5},     {"face", &g_pImageCreateFace},
    {"headback", &g_pImageCreateHeadBack}, {"headfwd", &g_pImageCreateHeadNext},
    {"preview", &g_pImageCreatePreview},   {"classpic", &g_pImageClassPicture},
    {"caret", &g_pImageCaret},             {"cursor", &g_aCursorImage[4][1]},
    {"shadow", &g_aCursorImage[4][0]},     {"loadback", &g_pImageLoadingBack},
    {"loadframe", &g_pImageLoadBarFrame},  {"loadbarback", &g_pImageLoadBarBack},
    {"loadbar", &g_pImageLoadBar},         {"loginface", &g_pImageLoginFace},
};

// The version format sits at index 64 and is read with three numbers. The tests expect "Knight"
// for a character of class 1 and no "Knight" for class 255, so index 535 is where class 1's name
// is looked up.
std::vector<std::string> CatalogueLines() {
    std::vector<std::string> lines = samplecatalogue::Lines(700);
    lines[65 - 1] = "Version %d.%d.%d";
    lines[535 + 1 - 1] = "Knight";
    return lines;
}

class PreGamePaintTest : public devicefixture::RecordDeviceTest {
protected:
    // SetUp installs everything the painter reads: both catalogues, the device, a fixed 6 by 12
    // font, the text renderer, eight page textures in slots 10 to 17, one CImage per kImages
    // entry, and the edit boxes. It ends by clearing the recording.
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        // Message.cat and Message2.cat get the same lines, so a text gives the same words
        // whichever catalogue it is read from.
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", CatalogueLines()));
        ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message2.cat", CatalogueLines()));
        // The data directory is pointed at the work directory, where the two catalogues were just
        // written, before LoadCatalogues runs; it must return 1.
        snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", workDir().c_str());
        ASSERT_EQ(LoadCatalogues(), 1);

        g_pd3dDevice = device();
        // With the application inactive the painter records nothing, as the cursor test shows, so
        // every other test needs this set to 1.
        g_bAppActive = 1;
        g_bFullScreen = 0;
        // The expected places are for 1024 by 768: the dialog anchor at (390, 485) and the version
        // line at y 768 - 18.
        g_iScreenWidth = 1024;
        g_iScreenHeight = 768;
        g_fScreenWidth = 1024.0f;
        g_fScreenHeight = 768.0f;
        // A fixed-pitch font 6 wide and 12 high makes every character 6 pixels wide; expected x
        // values count characters times 6, such as the caret at 390 + 78 + 6 * 3 - 1.
        m_font = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_DONTCARE, "");
        ASSERT_NE(m_font, nullptr);
        // The previous fonts are saved here and put back in TearDown, since these globals outlive
        // the test.
        m_savedFont = g_hFont12;
        g_hFont12 = m_font;
        g_iFont12Width = 6;
        g_iFont12Height = 12;
        m_savedFont20 = g_hFont20;
        g_hFont20 = NULL;
        g_pTextRenderer = new CTextRenderer(device());
        // The text renderer has to initialise before SetFont, and its cache is what Quads reads
        // texts from.
        ASSERT_EQ(g_pTextRenderer->Init(), 1);
        g_pTextRenderer->SetFont(m_font, 6, 12);
        g_pUITextures = new CUITextures(device());

        // Each texture slot of the pages holds a small texture of its own.
        int* const slots[] = {&g_iLoginBackTex, &g_iLoginTitleTex, &g_iLoginDialogTex, &g_iSplashTex,
                              &g_iInterfaceTex, &g_iMouseTex,      &g_iSystemImeTex,   &g_iLoadingPictureTex};
        const char* const names[] = {"loginback", "logintitle", "logindialog", "splash",
                                     "interface", "mouse",      "ime",         "loading"};
        // Slots 10 to 17 each get their own 4 by 4 texture. Its id is recorded under a name, so a
        // quad whose size matches no picture is still named, as "quad:interface" is for the
        // loading bar.
        for (int i = 0; i < 8; ++i) {
            const int slot = 10 + i;
            IDirect3DTexture8* texture = nullptr;
            ASSERT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
            g_pUITextures->m_apTexture[slot] = texture;
            g_pUITextures->m_aiUsed[slot] = 1;
            *slots[i] = slot;
            m_textureName[TextureId(texture)] = names[i];
        }
        // No class has a texture of its own, so class pictures take no texture slot in these
        // tests.
        for (int& tex : g_aiClassTex) tex = -1;

        // k walks kImages in order, giving the sizes described at the table; the sizes must be
        // distinct, or one picture would be read as another.
        int k = 0;
        for (const NamedImage& image : kImages) {
            *image.slot = new CImage(device());
            const float w = 20.0f + 3.0f * k, h = 7.0f + 2.0f * k;
            (*image.slot)->Init(256.0f, 256.0f, w, h, 0.0f, 0.0f);
            (*image.slot)->SetPos(1.0f + k, 2.0f + k);
            // Key rounds the size, so the lookup in Quads tolerates small float differences in the
            // vertex positions.
            m_imageBySize[Key(w, h)] = image.name;
            ++k;
        }
        // Every edit box starts empty; the tests insert text only into the boxes they look at.
        for (CEditBox*& box : g_apEditBox) box = new CEditBox();
        g_iActiveEditBox = 0;

        // The page, both lists and the character slots start from their reset state, so one test's
        // selections and scrolls do not carry into the next.
        resets::PreGamePage();
        resets::WorldGroupList();
        resets::ServerList();
        resets::Characters();
        // The cursor test expects the cursor at this point and its shadow at (104, 204).
        g_iMouseX = 100;
        g_iMouseY = 200;
        // With all three bytes at zero the version line reads "Version 0.0.0", which the
        // server-name test filters out by that exact text.
        g_byPatchVer0 = g_byPatchVer1 = g_byPatchVer2 = 0;
        // Both present rectangles are set, so the present call is recorded with a source and a
        // destination.
        g_rcPresentSource = {0, 0, 1024, 768};
        g_rcPresentDest = {0, 0, 1024, 768};
        // Creating textures in SetUp records commands, and clearing here keeps them out of the
        // tests' recordings.
        d3d8::ClearRecording();
    }

    // TearDown frees what SetUp and the figure tests created and returns each texture slot global
    // to -1, so later tests see no stale pointers or slots.
    void TearDown() override {
        for (CEditBox*& box : g_apEditBox) {
            delete box;
            box = nullptr;
        }
        for (const NamedImage& image : kImages) {
            delete *image.slot;
            *image.slot = nullptr;
        }
        ClearFigures();
        delete g_pTextRenderer;
        g_pTextRenderer = nullptr;
        delete g_pUITextures;
        g_pUITextures = nullptr;
        // Every stage is unbound before the textures' owner is gone and the device pointer is
        // cleared.
        for (DWORD stage = 0; stage < 8; ++stage) device()->SetTexture(stage, nullptr);
        g_pd3dDevice = nullptr;
        g_iLoadingPictureTex = -1;
        g_iInterfaceTex = g_iMouseTex = g_iSystemImeTex = -1;
        g_iLoginBackTex = g_iLoginTitleTex = g_iLoginDialogTex = -1;
        g_hFont12 = m_savedFont;
        g_hFont20 = m_savedFont20;
        DeleteObject(m_font);
        FreeCatalogues();
        devicefixture::RecordDeviceTest::TearDown();
    }

    // Packs a rounded size as width * 10000 + height: a 23 by 9 picture gives 230009. Two sizes
    // stay distinct while heights are below 10000.
    static long Key(float w, float h) { return std::lround(w) * 10000 + std::lround(h); }

    // Drops the sprite sets, their caches and the layer-order and tail tables, which the figure
    // tests fill in.
    void ClearFigures() {
        FreeSpriteSetBlocks();
        ResetSpriteSetCaches();
        memset(g_abyLayerOrder, 0, sizeof g_abyLayerOrder);
        memset(g_abTailShown, 0, sizeof g_abTailShown);
    }

    // A texture slot of the interface textures holding a small texture of its own, by name.
    int FigureTexture(const char* name) {
        // Each call takes the next slot from 40 upward, above the page textures' 10 to 17, and
        // names the texture so figure quads read as "quad:body", "quad:tint" or "quad:head".
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        const int slot = m_nextFigureSlot++;
        g_pUITextures->m_apTexture[slot] = texture;
        g_pUITextures->m_aiUsed[slot] = 1;
        m_textureName[TextureId(texture)] = name;
        return slot;
    }

    // The recording is cleared first, so Quads and Recorded see only this one frame of
    // DrawPreGameScreen.
    void ShowPage(int phase, int state) {
        g_iGamePhase = phase;
        g_iGameState = state;
        d3d8::ClearRecording();
        DrawPreGameScreen();
    }

    // The quads of the recording in order, each named by its text or its picture.
    const std::vector<Drawn>& Quads() {
        // Every cache entry with a key and a texture is mapped by texture id, so a quad drawn
        // while that texture is bound on stage 0 is read as that entry's words.
        std::map<UINT, const TextCacheEntry*> texts;
        for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
            const TextCacheEntry& entry = g_pTextRenderer->m_pCache[i];
            if (entry.m_dwKeyLength > 0 && entry.m_pTexture != nullptr) texts[TextureId(entry.m_pTexture)] = &entry;
        }
        std::vector<Drawn> drawn;
        // The texture id last set on stage 0; it stays 0 until the first bind in the frame.
        UINT bound = 0;
        for (const Command& command : d3d8::RecordedCommands()) {
            if (command.type == CommandType::Texture && command.stage == 0) bound = command.texture;
            // Only draws with the image vertex stride count as quads; the sparks' sprite-vertex
            // draws are skipped.
            if (command.type != CommandType::DrawPrimitive || command.stride != sizeof(ImageVertex)) continue;
            std::vector<devicefixture::RecordedScreenVertex> v = ScreenVertices(command);
            // A quad is four vertices: v[1] is the top-left, v[0] lies to its right, and v[2] lies
            // below v[0], which gives the width and height used below.
            if (v.size() != 4) continue;
            Drawn d;
            d.colour = v[0].color;
            d.x = v[1].x + 0.5f;
            d.y = v[1].y + 0.5f;
            d.width = v[0].x - v[1].x;
            auto text = texts.find(bound);
            if (text != texts.end()) {
                // Text pictures stand on whole pixels, without the pictures' half-pixel shift.
                d.x = v[1].x;
                d.y = v[1].y;
                d.what = std::string("text:") + text->second->m_szText;
                d.style = text->second->m_iStyle;
                d.textColour = text->second->m_crText;
            } else {
                // The size of the drawn quad picks a picture. A figure frame 33 wide matches none
                // and falls through to the texture name.
                auto image = m_imageBySize.find(Key(v[0].x - v[1].x, v[2].y - v[0].y));
                if (image != m_imageBySize.end()) {
                    d.what = image->second;
                } else {
                    auto name = m_textureName.find(bound);
                    // An unnamed texture shows as its number, so an unexpected quad still appears
                    // in failure output.
                    d.what = "quad:" + (name != m_textureName.end() ? name->second : std::to_string(bound));
                }
            }
            drawn.push_back(d);
        }
        // The result is kept in m_drawn and returned by reference. The next call overwrites it, so
        // a pointer from Find(Quads(), ...) lasts only until Quads runs again.
        m_drawn = drawn;
        return m_drawn;
    }

    // Returns the first quad of that name in draw order, or null when none was drawn.
    static const Drawn* Find(const std::vector<Drawn>& drawn, const std::string& what) {
        for (const Drawn& d : drawn)
            if (d.what == what) return &d;
        return nullptr;
    }
    static int Count(const std::vector<Drawn>& drawn, const std::string& what) {
        int n = 0;
        for (const Drawn& d : drawn) n += d.what == what;
        return n;
    }
    // Collects the words of the text quads in draw order, without the "text:" prefix.
    static std::vector<std::string> TextsOf(const std::vector<Drawn>& drawn) {
        std::vector<std::string> texts;
        for (const Drawn& d : drawn)
            if (d.what.rfind("text:", 0) == 0) texts.push_back(d.what.substr(5));
        return texts;
    }

    // The count is stored as given, but only names up to MAX_WORLD_GROUPS are written. A count of
    // 500 therefore tests the painter's own bound on the table.
    void SetWorldGroups(int n) {
        g_nWorldGroups = n;
        for (int i = 0; i < n && i < MAX_WORLD_GROUPS; ++i)
            snprintf(g_aszWorldGroupName[i], sizeof g_aszWorldGroupName[i], "Group%d", i);
    }
    // Ports start at 9000, so every server is open unless a test sets a port to 0, as the
    // server-name test does for server 3.
    void SetServers(int n) {
        g_nGameServers = n;
        for (int i = 0; i < n && i < MAX_GAME_SERVERS; ++i) {
            snprintf(g_aGameServers[i].m_szName, sizeof g_aGameServers[i].m_szName, "Server%d", i);
            g_aGameServers[i].m_wPort = (WORD)(9000 + i);
        }
    }
    // Class 1 shows as "Knight", and the level 12 and values 345 and 6789 are checked as texts on
    // the select page. The look bytes stay zero unless a test sets them.
    void SetCharacter(int slot, const char* name) {
        CharSlot& c = g_aCharSlots[slot];
        snprintf(c.m_szName, sizeof c.m_szName, "%s", name);
        c.m_byClass = 1;
        c.m_byLevel = 12;
        c.m_wValue1 = 345;
        c.m_wValue2 = 6789;
        c.m_abyAttr[0] = 1;
        c.m_abyAttr[1] = 2;
        c.m_abyAttr[2] = 3;
        c.m_abyAttr[3] = 4;
    }

    HFONT m_font = nullptr;
    HFONT m_savedFont = nullptr;
    HFONT m_savedFont20 = nullptr;
    std::map<long, std::string> m_imageBySize;
    std::map<UINT, std::string> m_textureName;
    // Figure textures take slots 40 and up, one per FigureTexture call.
    int m_nextFigureSlot = 40;  // the page textures use slots 10 to 17
    std::vector<Drawn> m_drawn;
};

// What each page must show and must not show.
struct PageCase {
    // Names the page in failure output through SCOPED_TRACE.
    const char* label;
    int phase, state;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
};

// Each page is drawn once from the same data, and the named pictures and texts are checked for
// presence or absence.
TEST_F(PreGamePaintTest, EachPageDrawsItsPicturesAndTexts) {
    SetWorldGroups(3);
    SetServers(2);
    SetCharacter(0, "Aldo");
    SetCharacter(2, "Cyra");
    g_apEditBox[EDITBOX_LOGIN_ID]->InsertText("player1");
    g_apEditBox[EDITBOX_PASSWORD]->InsertText("abc");
    g_apEditBox[EDITBOX_CHAR_NAME]->InsertText("Newbie");
    g_byPatchVer0 = 1;
    g_byPatchVer1 = 2;
    g_byPatchVer2 = 3;
    // The login dialog must show the three-byte password "abc" only as "***", and the ok picture
    // must not appear there.
    const std::vector<PageCase> cases = {
        {"first logo", 0, 1, {"back"}, {"dialog", "text:Version 1.2.3"}},
        {"logo set-up", 0, 0, {}, {"back"}},
        {"world groups", 1, 7, {"back", "dialog", "ok", "cancel", "bar", "text:Group0", "text:Group1", "text:Group2",
                                "text:Version 1.2.3"}, {"thumb", "up", "down", "loginface"}},
        {"login dialog", 2, 13, {"dialog", "loginface", "text:player1", "text:***", "caret"}, {"text:abc", "ok"}},
        {"login message", 2, 14, {"dialog", "ok", "text:Wrong password"}, {"cancel", "loginface"}},
        {"login wait", 2, 16, {"dialog", "cancel", "text:Wrong password"}, {"ok"}},
        {"server list", 2, 17, {"dialog", "ok", "cancel", "text:Server0", "text:Server1"}, {"thumb"}},
        {"server wait", 2, 18, {"cancel", "text:Wrong password"}, {}},
        {"character wait", 3, 30, {"cancel", "text:Wrong password"}, {}},
        {"character select", 3, 31, {"panel", "slot", "delete", "text:Knight", "text:Aldo", "text:12",
                                     "text:345", "text:6789"}, {"dialog", "text:Cyra"}},
        {"delete question", 3, 32, {"dialog", "ok", "cancel", "text:Wrong password"}, {}},
        {"deletion wait", 3, 33, {"dialog", "text:Wrong password"}, {"ok", "cancel"}},
        // The creation wait's cancel acts, so it is drawn; the deletion wait has none.
        {"creation wait", 3, 41, {"dialog", "cancel", "text:Wrong password"}, {"ok", "loginface"}},
        {"character message", 3, 34, {"dialog", "ok", "text:Wrong password"}, {}},
        {"creation", 3, 40, {"create", "class1", "class2", "class3", "class4", "class5", "face", "headback", "headfwd",
                             "text:Newbie", "text: 0"}, {"preview", "dialog"}},
        {"quitting", 99, 95, {}, {"back", "dialog"}},
    };
    // The message, wait and question pages all show this text, so the cases look for it by its
    // words.
    snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "Wrong password");
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Character pages type into the name box, the others into the password box, which decides
        // where the caret is drawn.
        g_iActiveEditBox = c.phase == 3 ? EDITBOX_CHAR_NAME : EDITBOX_PASSWORD;
        ShowPage(c.phase, c.state);
        std::vector<Drawn> drawn = Quads();
        for (const std::string& what : c.shown) EXPECT_NE(Find(drawn, what), nullptr) << what << " is missing";
        for (const std::string& what : c.absent) EXPECT_EQ(Find(drawn, what), nullptr) << what << " is drawn";
        // Every page, even one that draws nothing, ends in exactly one present.
        EXPECT_EQ(Recorded(CommandType::Present).size(), 1u);
    }
}

// Five groups fit without scroll controls. The selection bar sits on the chosen row and is left
// out when that row is scrolled off: first 1 with chosen 0. With 500 groups and first 17 only rows
// 17 to 19 exist, and the chosen 18 is row 1, giving 485 + 27 + 19.
TEST_F(PreGamePaintTest, ListsShowFiveRowsAndScrollControlsOnlyAboveFive) {
    struct Case {
        int groups, first, chosen;
        std::vector<std::string> names;
        bool scrolling;
        float barY;  // below 0: no bar
    } cases[] = {
        {5, 0, 4, {"Group0", "Group1", "Group2", "Group3", "Group4"}, false, 485 + 27 + 19 * 4},
        {6, 0, 0, {"Group0", "Group1", "Group2", "Group3", "Group4"}, true, 485 + 27},
        {6, 1, 0, {"Group1", "Group2", "Group3", "Group4", "Group5"}, true, -1},
        // A count beyond the table's 20 rows never reads past them.
        {500, 17, 18, {"Group17", "Group18", "Group19"}, true, 485 + 27 + 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        // The names are wiped between cases so an earlier case's names cannot show in a later,
        // shorter list.
        memset(g_aszWorldGroupName, 0, sizeof g_aszWorldGroupName);
        SetWorldGroups(c.groups);
        g_iWorldGroupScroll = c.first;
        g_iSelectedWorldGroup = c.chosen;
        // A thumb position of 7 puts the thumb at 485 + 35 + 7 whenever the controls are shown.
        g_iWorldGroupThumbPos = 7;
        ShowPage(1, 7);
        std::vector<Drawn> drawn = Quads();
        std::vector<std::string> names;
        for (const std::string& t : TextsOf(drawn))
            if (t.rfind("Group", 0) == 0) names.push_back(t);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(Find(drawn, "thumb") != nullptr, c.scrolling);
        EXPECT_EQ(Find(drawn, "up") != nullptr, c.scrolling);
        if (c.scrolling) {
            EXPECT_FLOAT_EQ(Find(drawn, "thumb")->y, 485 + 35 + 7);
        }
        const Drawn* bar = Find(drawn, "bar");
        if (c.barY < 0) {
            EXPECT_EQ(bar, nullptr);
        } else {
            ASSERT_NE(bar, nullptr);
            EXPECT_FLOAT_EQ(bar->y, c.barY);
        }
        // Rows are 19 pixels apart from Yi + 29, the chosen one yellow.
        for (const Drawn& d : drawn) {
            if (d.what.rfind("text:Group", 0) != 0) continue;
            // The number after "text:Group", which is 10 characters long, gives the group index;
            // minus the first visible index it gives the row.
            const int row = atoi(d.what.c_str() + 10) - c.first;
            EXPECT_FLOAT_EQ(d.x, 390 + 19);
            EXPECT_FLOAT_EQ(d.y, 485 + 29 + 19 * row);
            EXPECT_EQ(d.textColour, row + c.first == c.chosen ? 0x0000FAFAu : 0x00E6E6E6u);
        }
    }
}

// A name filling all 32 bytes with no terminator is shown as exactly 32 bytes, and a name made of
// format signs is shown literally. Server 3, with port 0, is left out of the rows.
TEST_F(PreGamePaintTest, ServerNamesAreBoundedPlainTextAndClosedPortsAreLeftOutWhenScrolling) {
    SetServers(7);
    // A name filling its field with no terminator, and one that would be a format.
    memset(g_aGameServers[1].m_szName, 'N', sizeof g_aGameServers[1].m_szName);
    snprintf(g_aGameServers[2].m_szName, sizeof g_aGameServers[2].m_szName, "%%s%%n%%d");
    g_aGameServers[3].m_wPort = 0;
    ShowPage(2, 17);
    std::vector<std::string> texts = TextsOf(Quads());
    std::vector<std::string> servers;
    for (const std::string& t : texts)
        if (t != "Version 0.0.0" && t.rfind("Line", 0) != 0) servers.push_back(t);
    EXPECT_EQ(servers, (std::vector<std::string>{"Server0", std::string(32, 'N'), "%s%n%d", "Server4"}));
}

// The three asterisks start at (390 + 78, 485 + 86). The caret after three characters is at x 390
// + 78 + 18 - 1 = 485, one pixel above the text.
TEST_F(PreGamePaintTest, PasswordShowsAsterisksOnlyAndItsSelectionInThreeRuns) {
    g_apEditBox[EDITBOX_PASSWORD]->InsertText("abc");
    g_iActiveEditBox = EDITBOX_PASSWORD;
    ShowPage(2, 13);
    std::vector<Drawn> drawn = Quads();
    ASSERT_NE(Find(drawn, "text:***"), nullptr);
    EXPECT_FLOAT_EQ(Find(drawn, "text:***")->x, 390 + 78);
    EXPECT_FLOAT_EQ(Find(drawn, "text:***")->y, 485 + 86);
    const Drawn* caret = Find(drawn, "caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_FLOAT_EQ(caret->x, 390 + 78 + 6 * 3 - 1);
    EXPECT_FLOAT_EQ(caret->y, 485 + 85);

    // A selection over the last two bytes: one asterisk, then two in the selection box.
    CEditBox* box = g_apEditBox[EDITBOX_PASSWORD];
    // The selection runs from byte 1 to byte 3. The painter splits it into a plain "*" at 390 + 78
    // and a selected "**" six pixels later, with style 3 and a dark text colour.
    box->SetCaret(1);
    box->StartSelection(1);
    box->ExtendSelection(3);
    ASSERT_EQ(box->m_iSelStart, 1);
    ASSERT_EQ(box->m_iSelEnd, 3);
    ShowPage(2, 13);
    drawn = Quads();
    std::vector<const Drawn*> runs;
    for (const Drawn& d : drawn)
        if (d.what.rfind("text:*", 0) == 0) runs.push_back(&d);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->what, "text:*");
    EXPECT_EQ(runs[0]->style, 1);
    EXPECT_FLOAT_EQ(runs[0]->x, 390 + 78);
    EXPECT_EQ(runs[1]->what, "text:**");
    EXPECT_EQ(runs[1]->style, 3);
    EXPECT_EQ(runs[1]->textColour, 0x00323232u);
    EXPECT_FLOAT_EQ(runs[1]->x, 390 + 78 + 6);
    // None of the password's bytes appear in any text the frame drew.
    for (const std::string& t : TextsOf(drawn)) EXPECT_EQ(t.find_first_of("abc"), std::string::npos) << t;
}

// A message under 30 bytes is centred on x 390 + 107: 29 bytes put it 14 characters, 84 pixels,
// left of that. From 30 bytes the x stays 15 characters left and y rises by 25, and 61 bytes rise
// by 75.
TEST_F(PreGamePaintTest, MessagesBelowThirtyBytesAreCentredLongerOnesWrapAboveTheBase) {
    struct Case {
        size_t length;
        float x, y;
    } cases[] = {
        {29, 390 + 107 - 14 * 6, 485 + 69},
        {30, 390 + 107 - 15 * 6, 485 + 69 - 25},
        {61, 390 + 107 - 15 * 6, 485 + 69 - 25 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'm');
        snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "%s", text.c_str());
        ShowPage(2, 14);
        const Drawn* d = Find(Quads(), "text:" + text);
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->x, c.x);
        EXPECT_FLOAT_EQ(d->y, c.y);
    }
    // The message box text is shown as it stands, never as a format.
    snprintf(g_szMessageBoxText, sizeof g_szMessageBoxText, "%s", "100%s %n done");
    ShowPage(2, 14);
    EXPECT_NE(Find(Quads(), "text:100%s %n done"), nullptr);
}

// The bytes fill the three numbers in order, at (5, 750) with alpha 155. A catalogue line whose
// format does not fit three numbers gives "Ver 1.2.3" instead.
TEST_F(PreGamePaintTest, VersionLineTakesTheThreeBytesInOrderAndADamagedLineFallsBack) {
    g_byPatchVer0 = 1;
    g_byPatchVer1 = 2;
    g_byPatchVer2 = 3;
    ShowPage(1, 7);
    const Drawn* line = Find(Quads(), "text:Version 1.2.3");
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->x, 5);
    EXPECT_FLOAT_EQ(line->y, 768 - 18);
    EXPECT_EQ(line->colour >> 24, 155u);

    std::vector<std::string> lines = CatalogueLines();
    lines[65 - 1] = "Version %s.%s";
    // The catalogues are freed before Message.cat is rewritten and loaded again; Message2.cat
    // keeps the good line.
    FreeCatalogues();
    ASSERT_TRUE(datawriters::WriteCatalogue(workDir() + "/Data/Message.cat", lines));
    ASSERT_EQ(LoadCatalogues(), 1);
    ShowPage(1, 7);
    EXPECT_NE(Find(Quads(), "text:Ver 1.2.3"), nullptr);
}

// One draw-list entry on particle slot 0 gives the painter one spark draw, counted by the
// sprite-vertex stride; it should appear only when the screen is 800 wide.
TEST_F(PreGamePaintTest, LoginSparksOnlyAt800PixelsWide) {
    g_pEffectManager = new CEffectManager(device());
    g_pEffectManager->m_iDrawCount = 1;
    g_pEffectManager->m_aDrawList[0].m_wSlot = 0;
    for (int width : {800, 1024}) {
        SCOPED_TRACE(width);
        g_iScreenWidth = width;
        ShowPage(1, 7);
        int sparks = 0;
        for (const Command& draw : Recorded(CommandType::DrawPrimitive)) sparks += draw.stride == sizeof(SpriteVertex);
        EXPECT_EQ(sparks, width == 800 ? 1 : 0);
        // Every frame starts from a cleared picture and depth buffer, or the moving sparks would
        // leave trails and hide behind their own earlier depths.
        const std::vector<Command>& commands = d3d8::RecordedCommands();
        auto clear = std::find_if(commands.begin(), commands.end(),
                                  [](const Command& c) { return c.type == CommandType::Clear; });
        auto draw = std::find_if(commands.begin(), commands.end(),
                                 [](const Command& c) { return c.type == CommandType::DrawPrimitive; });
        ASSERT_NE(clear, commands.end()) << "the page is drawn over the last frame";
        EXPECT_LT(clear - commands.begin(), draw - commands.begin());
        EXPECT_EQ(clear->value, (DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
        EXPECT_TRUE(clear->rects.empty());
        EXPECT_EQ(Count(Quads(), "back"), 2) << "the background is drawn again over the sparks";
        // The pictures after the sparks are drawn as screen quads again.
        std::vector<Command> shaders = Recorded(CommandType::VertexShader);
        ASSERT_FALSE(shaders.empty());
        EXPECT_EQ(shaders.back().value, (DWORD)D3DFVF_IMAGEVERTEX);
    }
    // The effect manager belongs to this test alone; the fixture neither creates nor deletes one.
    delete g_pEffectManager;
    g_pEffectManager = nullptr;
}

// While the dialog alpha is 0 the title is not drawn. At 120 it is drawn at (303, 8) with that
// alpha.
TEST_F(PreGamePaintTest, TitleFollowsTheDialogAlpha) {
    ShowPage(1, 7);
    EXPECT_EQ(Find(Quads(), "title"), nullptr);
    g_iDialogAlpha = 120;
    ShowPage(1, 7);
    const Drawn* title = Find(Quads(), "title");
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->x, 303);
    EXPECT_FLOAT_EQ(title->y, 8);
    EXPECT_EQ(title->colour >> 24, 120u);
}

// The fade layer's alpha is the fade clamped to 255, so 400 gives 255 and 200 gives 200, with
// black colour bits. A fade of 0 draws no layer.
TEST_F(PreGamePaintTest, FadeLayerCarriesTheFadeUpTo255) {
    for (DWORD fade : {400u, 200u}) {
        g_dwFade = fade;
        ShowPage(0, 1);
        const Drawn* layer = Find(Quads(), "fade");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->colour, (fade > 255 ? 255u : fade) << 24);
    }
    g_dwFade = 0;
    ShowPage(0, 1);
    EXPECT_EQ(Find(Quads(), "fade"), nullptr);
}

// The shadow is drawn 4 pixels right of and below the pointer and before the cursor, and the
// cursor is the last quad of the frame.
TEST_F(PreGamePaintTest, CursorAndPresentAndNothingWhileInactive) {
    g_bCursorShown = 1;
    ShowPage(1, 7);
    std::vector<Drawn> drawn = Quads();
    ASSERT_NE(Find(drawn, "shadow"), nullptr);
    ASSERT_NE(Find(drawn, "cursor"), nullptr);
    EXPECT_FLOAT_EQ(Find(drawn, "shadow")->x, 104);
    EXPECT_FLOAT_EQ(Find(drawn, "shadow")->y, 204);
    EXPECT_FLOAT_EQ(Find(drawn, "cursor")->x, 100);
    EXPECT_FLOAT_EQ(Find(drawn, "cursor")->y, 200);
    EXPECT_EQ(drawn.back().what, "cursor") << "the cursor lies over the page";
    EXPECT_EQ(Recorded(CommandType::BeginScene).size(), 2u) << "the cursor has a scene of its own";
    std::vector<Command> present = Recorded(CommandType::Present);
    ASSERT_EQ(present.size(), 1u);
    EXPECT_TRUE(present[0].hasSource);
    EXPECT_TRUE(present[0].hasDest);

    // An inactive application records no command at all, not even a present.
    g_bAppActive = 0;
    ShowPage(1, 7);
    EXPECT_TRUE(d3d8::RecordedCommands().empty());
}

// The bar is found either as "loadbar", when drawn at the picture's full size, or as
// "quad:interface" when cut. Its width is the full width times the progress clamped to 100: 50
// gives 55 of 110, and 250 gives all 110.
TEST_F(PreGamePaintTest, LoadingBarIsDrawnToItsProgressAndNothingWithoutAPicture) {
    snprintf(g_szLoadingText, sizeof g_szLoadingText, "Loading map");
    const float fullWidth = g_pImageLoadBar->m_fWidth;
    for (float progress : {0.0f, 50.0f, 100.0f, 250.0f}) {
        SCOPED_TRACE(progress);
        d3d8::ClearRecording();
        DrawLoadingScreen(progress);
        std::vector<Drawn> drawn = Quads();
        const Drawn* bar = nullptr;
        for (const Drawn& d : drawn)
            if (d.what.rfind("quad:interface", 0) == 0 || d.what == "loadbar") bar = &d;
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->x, 437);
        EXPECT_FLOAT_EQ(bar->y, 584);
        EXPECT_FLOAT_EQ(bar->width, fullWidth * (progress > 100 ? 100 : progress) / 100.0f);
        ASSERT_NE(Find(drawn, "loadback"), nullptr);
        ASSERT_NE(Find(drawn, "loadbarback"), nullptr);
        EXPECT_FLOAT_EQ(Find(drawn, "loadbarback")->x, 426);
        const Drawn* text = Find(drawn, "text:Loading map");
        ASSERT_NE(text, nullptr);
        // "Loading map" is 11 bytes; 5 characters, 30 pixels, left of x 520 centres it.
        EXPECT_FLOAT_EQ(text->x, 520 - 5 * 6);
        EXPECT_FLOAT_EQ(text->y, 585);
        EXPECT_EQ(text->textColour, 0x00FAFAFAu);
        EXPECT_EQ(Recorded(CommandType::Present).size(), 1u);
    }
    // At 800 x 600 the places scale with the screen.
    g_fScreenWidth = 800.0f;
    g_fScreenHeight = 600.0f;
    d3d8::ClearRecording();
    DrawLoadingScreen(10.0f);
    const Drawn* back = Find(Quads(), "loadbarback");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->x, 426.0f * 800.0f / 1024.0f);
    EXPECT_FLOAT_EQ(back->y, 582.0f * 600.0f / 768.0f);

    // Without a loading picture the loading screen records nothing.
    g_iLoadingPictureTex = -1;
    d3d8::ClearRecording();
    DrawLoadingScreen(50.0f);
    EXPECT_TRUE(d3d8::RecordedCommands().empty());
}

// The bar's back sits at (6, 6) and the bar at (17, 8). At 25 percent the bar is a quarter of its
// picture's width, 27.5 of 110, so no picture name matches it.
TEST_F(PreGamePaintTest, MapChangeBarSitsInTheCorner) {
    const float fullWidth = g_pImageLoadBar->m_fWidth;
    DrawMapChangeScreen(25.0f);
    std::vector<Drawn> drawn = Quads();
    const Drawn* bar = Find(drawn, "loadbar");
    ASSERT_EQ(bar, nullptr) << "the bar is drawn cut, so it has no full size";
    const Drawn* back = Find(drawn, "loadbarback");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->x, 6);
    EXPECT_FLOAT_EQ(back->y, 6);
    bool found = false;
    for (const Drawn& d : drawn) {
        if (std::fabs(d.x - 17) < 0.01f && std::fabs(d.y - 8) < 0.01f) {
            found = true;
            EXPECT_FLOAT_EQ(d.width, fullWidth * 0.25f);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(Recorded(CommandType::Present).size(), 1u);
}

// Counts calls of the play-scene painter handed to SetPlaySceneRepaint.
int s_iPlayRepaints = 0;
void CountPlayRepaint() { ++s_iPlayRepaints; }

// Each phase and state must repaint the pre-game page, the loading screen, the map-change corner
// bar, the play scene through its callback, or nothing.
TEST_F(PreGamePaintTest, RepaintDrawsThePageOfEachPhaseAndStateOrNothing) {
    enum Repaint { None, PreGame, Loading, MapChange, Play };
    struct Case {
        int phase, state;
        Repaint repaint;
    };
    // Every page of the phase and state table, a login page past it (19) and two in-world pages
    // the frame code never uses.
    const Case cases[] = {
        {0, 0, None},      {0, 1, PreGame},   {0, 2, PreGame},   {0, 3, None},      {0, 4, None},
        {0, 5, None},      {1, 6, None},      {1, 7, None},      {2, 10, None},     {2, 11, None},
        {2, 12, PreGame},  {2, 13, PreGame},  {2, 14, PreGame},  {2, 15, None},     {2, 16, PreGame},
        {2, 17, PreGame},  {2, 18, PreGame},  {2, 19, None},     {3, 30, PreGame},  {3, 31, PreGame},
        {3, 32, PreGame},  {3, 33, PreGame},  {3, 34, PreGame},  {3, 35, PreGame},  {3, 40, PreGame},
        {3, 41, PreGame},  {5, 50, Loading},  {5, 51, Loading},  {5, 52, MapChange}, {5, 53, MapChange},
        {6, 60, Play},     {6, 61, None},     {6, 62, Play},     {6, 64, None},     {99, 95, None},
        {99, 96, None},
    };
    SetWorldGroups(3);
    g_fLoadProgress = 40.0f;
    // Progress 40 makes both bars 0.4 of the picture's width, 44 of 110.
    const float barWidth = g_pImageLoadBar->m_fWidth * 0.4f;
    SetPlaySceneRepaint(CountPlayRepaint);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.phase << "." << c.state);
        g_iGamePhase = c.phase;
        g_iGameState = c.state;
        s_iPlayRepaints = 0;
        // A bound slot of 12 is left behind, so the cases that draw nothing can show that they
        // reset it to -1.
        g_pUITextures->m_iLastBound = 12;
        d3d8::ClearRecording();
        RenderByPhase();
        const std::vector<Drawn>& drawn = Quads();
        const size_t presents = Recorded(CommandType::Present).size();
        EXPECT_EQ(s_iPlayRepaints, c.repaint == Play ? 1 : 0);
        switch (c.repaint) {
        case None:
        case Play:
            EXPECT_TRUE(d3d8::RecordedCommands().empty());
            // The next bind binds again, whatever the page.
            EXPECT_EQ(g_pUITextures->m_iLastBound, -1);
            break;
        case PreGame:
            EXPECT_EQ(presents, 1u);
            EXPECT_EQ(Find(drawn, "loadback"), nullptr);
            EXPECT_EQ(Find(drawn, "loadbarback"), nullptr);
            break;
        case Loading: {
            EXPECT_EQ(presents, 1u);
            EXPECT_NE(Find(drawn, "loadback"), nullptr);
            const Drawn* bar = nullptr;
            for (const Drawn& d : drawn)
                if (std::fabs(d.x - 437) < 0.01f && std::fabs(d.y - 584) < 0.01f) bar = &d;
            ASSERT_NE(bar, nullptr);
            EXPECT_FLOAT_EQ(bar->width, barWidth) << "at the current load progress";
            break;
        }
        case MapChange: {
            EXPECT_EQ(presents, 1u);
            EXPECT_EQ(Find(drawn, "loadback"), nullptr);
            const Drawn* back = Find(drawn, "loadbarback");
            ASSERT_NE(back, nullptr);
            EXPECT_FLOAT_EQ(back->x, 6);
            const Drawn* bar = nullptr;
            for (const Drawn& d : drawn)
                if (std::fabs(d.x - 17) < 0.01f && std::fabs(d.y - 8) < 0.01f) bar = &d;
            ASSERT_NE(bar, nullptr);
            EXPECT_FLOAT_EQ(bar->width, barWidth) << "at the current load progress";
            break;
        }
        }
    }

    // Before the interface textures exist nothing is repainted, not even the play scene.
    CUITextures* textures = g_pUITextures;
    // Without the interface textures no phase repaints, and the play callback is not called
    // either.
    g_pUITextures = nullptr;
    for (const Case& c : {Case{0, 1, PreGame}, Case{5, 50, Loading}, Case{6, 60, Play}}) {
        g_iGamePhase = c.phase;
        g_iGameState = c.state;
        s_iPlayRepaints = 0;
        d3d8::ClearRecording();
        RenderByPhase();
        EXPECT_TRUE(d3d8::RecordedCommands().empty()) << c.phase << "." << c.state;
        EXPECT_EQ(s_iPlayRepaints, 0);
    }
    // The textures are put back before the final case, so only the missing painter stops the play
    // repaint there.
    g_pUITextures = textures;
    // Without a scene painter play is not repainted.
    SetPlaySceneRepaint(nullptr);
    g_iGamePhase = 6;
    g_iGameState = 60;
    RenderByPhase();
    EXPECT_EQ(s_iPlayRepaints, 0);
    // The progress is a global, so it goes back to 0 for later tests.
    g_fLoadProgress = 0.0f;
}

// A loaded body and head set for the figures, with the layer-order row 0 = body, head.
class PreGamePaintFigureTest : public PreGamePaintTest {
protected:
    // One frame is shared by every body and head set: head point (5, -40), corners spanning (-10,
    // -20) to (10, 0), and a width of 33 that matches no picture, so its quads are named by
    // texture.
    void SetUp() override {
        PreGamePaintTest::SetUp();
        m_frame.m_fX = 5;  // the head point
        m_frame.m_fY = -40;
        const float corner[8] = {10, -20, -10, -20, 10, 0, -10, 0};
        for (int i = 0; i < 8; ++i) m_frame.m_afCorner[i] = corner[i];
        m_frame.m_fLeft = 0;
        m_frame.m_fTop = 0;
        m_frame.m_fRight = 33;  // a width no picture of the table has
        m_frame.m_fBottom = 20;
        m_frame.m_wDuration = 4;
        ResetSpriteSetCaches();
        // Body sets start at 1 and each gets its own body and tint textures; head sets start at 0.
        // Each texture is 64 by 64.
        for (int b = 1; b < BODY_SETS; ++b) {
            LoadFigureSet(&g_apBodyIndex[b], &g_apBodyFrames[b]);
            g_aiBodyTex[b] = FigureTexture("body");
            g_aiBodyColorTex[b] = FigureTexture("tint");
            g_afBodyTexW[b] = g_afBodyTexH[b] = 64;
        }
        for (int h = 0; h < HEAD_SETS; ++h) {
            LoadFigureSet(&g_apHeadIndex[h], &g_apHeadFrames[h]);
            g_aiHeadTex[h] = FigureTexture("head");
            g_afHeadTexW[h] = g_afHeadTexH[h] = 64;
        }
        memset(g_abyLayerOrder, 0, sizeof g_abyLayerOrder);
        memset(g_abTailShown, 0, sizeof g_abTailShown);
        // Row 0 draws part 1 then part 2, body then head. Row 7 has part 1 only, which gives the
        // "row without a head" case.
        g_abyLayerOrder[0][0][0] = 1;
        g_abyLayerOrder[0][0][1] = 2;
        g_abyLayerOrder[7][0][0] = 1;
        // Dye colour 3 is given a non-zero value, and with it the body is drawn a second time as
        // "tint"; colour 0 adds no tint quad.
        g_aDyeColor[3][0] = 255;
        d3d8::ClearRecording();
    }

    // Keeps only the figure quads, in draw order, with the "quad:" prefix removed.
    std::vector<std::string> FigureQuads() {
        std::vector<std::string> parts;
        for (const Drawn& d : Quads())
            if (d.what == "quad:body" || d.what == "quad:head" || d.what == "quad:tint") parts.push_back(d.what.substr(5));
        return parts;
    }

    // A set of one record whose standing motion, first facing, first frame is that record.
    void LoadFigureSet(int** index, SpriteFrame** frames) {
        *index = (int*)GlobalAlloc(GPTR, SPRITE_SET_INDEX_BYTES(SPRITE_ENTRIES_CHARACTER));
        // Every entry of the zero-filled index is marked -1. Then [0] is set to 1, and the
        // standing entry is pointed at frame 0, the single frame copied from m_frame.
        for (int e = 0; e < SPRITE_ENTRIES_CHARACTER; ++e) (*index)[1 + e] = -1;
        (*index)[0] = 1;
        (*index)[1 + CharacterSpriteEntry(0, 0, 0)] = 0;
        *frames = (SpriteFrame*)GlobalAlloc(GPTR, sizeof(SpriteFrame));
        **frames = m_frame;
    }

    SpriteFrame m_frame = {};
};

// Look bytes past each table's end must draw fewer parts or the defaults, never anything else,
// while the name still shows and "Knight" shows only for class 1.
TEST_F(PreGamePaintFigureTest, SlotsDrawTheirLayersAndOutOfRangeLookBytesIndexNothing) {
    struct Case {
        const char* label;
        BYTE row, body, head, face, colour, klass;
        std::vector<std::string> parts;
    } cases[] = {
        {"body and head", 0, 2, 0, 0, 0, 1, {"body", "head"}},
        {"tinted body", 0, 2, 0, 0, 3, 1, {"body", "tint", "head"}},
        {"colour beyond the table", 0, 2, 0, 0, 200, 1, {"body", "head"}},
        // Row 200 is the last of the table (here without parts: a headgear that hides the
        // figure); rows past it are no headgear, as in play.
        {"the last layer-order row", 200, 2, 0, 0, 0, 1, {}},
        {"layer order just past the table", 201, 2, 0, 0, 0, 1, {"body", "head"}},
        {"layer order 255", 255, 2, 0, 0, 0, 1, {"body", "head"}},
        {"body set beyond the table", 0, 250, 0, 0, 0, 1, {}},
        {"head set beyond the table", 0, 2, 250, 0, 0, 1, {"body"}},
        {"face beyond the table", 0, 2, 29, 255, 0, 1, {"body", "head"}},
        {"class beyond the names", 0, 2, 0, 0, 0, 255, {"body", "head"}},
        {"row without a head", 7, 2, 0, 0, 0, 1, {"body"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All slots are wiped each case, so only slot 1 holds a character.
        memset(g_aCharSlots, 0, sizeof g_aCharSlots);
        SetCharacter(1, "Bryn");
        CharSlot& slot = g_aCharSlots[1];
        slot.m_byLayerOrder = c.row;
        slot.m_byBody = c.body;
        slot.m_byHead = c.head;
        slot.m_byFace = c.face;
        slot.m_byColour = c.colour;
        slot.m_byClass = c.klass;
        g_iSelectedCharSlot = 1;
        ShowPage(3, 31);
        EXPECT_EQ(FigureQuads(), c.parts);
        std::vector<Drawn> drawn = Quads();
        ASSERT_NE(Find(drawn, "text:Bryn"), nullptr);
        EXPECT_EQ(Find(drawn, "text:Knight") != nullptr, c.klass == 1);
    }
}

// Slot 2 stands 129 * 2 below slot 0. The + 0.5 appears because Quads adds half a pixel to picture
// positions, and the head follows the body by fixed offsets.
TEST_F(PreGamePaintFigureTest, FigureStandsAtItsSlotAndTheHeadOnTheBodysHeadPoint) {
    SetCharacter(2, "Cyra");
    g_aCharSlots[2].m_byBody = 2;
    ShowPage(3, 31);
    std::vector<Drawn> drawn = Quads();
    const Drawn* body = Find(drawn, "quad:body");
    const Drawn* head = Find(drawn, "quad:head");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(head, nullptr);
    // Top-left corner (-10, -20) from (X' + 77, Y' + 118 + 129 x 2); the head 5 right, 39 up.
    EXPECT_FLOAT_EQ(body->x, 362 + 77 - 10 + 0.5f);
    EXPECT_FLOAT_EQ(body->y, 120 + 118 + 258 - 20 + 0.5f);
    EXPECT_FLOAT_EQ(head->x, body->x + 5);
    EXPECT_FLOAT_EQ(head->y, body->y - 39);
    // The slot frame marks the chosen slot 0, which is empty: no delete button, no name.
    const Drawn* frame = Find(drawn, "slot");
    ASSERT_NE(frame, nullptr);
    // The frame of chosen slot 0 sits at y 120 + 21, and an empty chosen slot shows no delete
    // button.
    EXPECT_FLOAT_EQ(frame->y, 120 + 21);
    EXPECT_EQ(Find(drawn, "delete"), nullptr);
}

// With a valid look the preview draws body, tint and head. Negative or oversized choices must draw
// no figure part at all.
TEST_F(PreGamePaintFigureTest, CreationPreviewUsesTheChosenLookAndAStrayChoiceDrawsNothingWrong) {
    g_iSelectedClass = 1;
    g_iCreateClassButton = 1;
    g_iCreateBody = 2;
    g_iCreateHead = 0;
    g_iCreateFace = 0;
    g_iCreateColour = 3;
    ShowPage(3, 40);
    EXPECT_EQ(FigureQuads(), (std::vector<std::string>{"body", "tint", "head"}));
    EXPECT_NE(Find(Quads(), "preview"), nullptr);
    g_iCreateBody = -5;
    g_iCreateHead = 9999;
    g_iCreateFace = -1;
    g_iCreateColour = 99;
    ShowPage(3, 40);
    EXPECT_TRUE(FigureQuads().empty());
}

}  // namespace
