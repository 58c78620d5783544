// The sample folder's pictures and texts for the pre-game and play screens: every picture the
// screens open exists and decodes with the client's own TXB reader at the size the interface image
// table expects, the table cuts its pieces from painted, non-overlapping parts of the sheets, the
// labels and boxes stand where the windows click, the sample items', summons' and skills' icons
// are painted and tell apart, the help pages load through the texture loader, and the catalogue
// lines the screens show read back through the client's catalogue loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/UITextures.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/PictureLayout.h"
#include "tools/sampledata/SampleIcons.h"
#include "tools/sampledata/SampleInterface.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/sampledata/SamplePictures.h"
#include "tools/sampledata/SampleSprites.h"
#include "tools/sampledata/SampleTables.h"
#include "ui/UISprites.h"
#include "ui/EventWindows.h"
#include "ui/OnlineShopCatalogue.h"
#include "ui/WindowManager.h"
#include "net/EventMessages.h"
#include "tools/sampledata/SampleTogether.h"
#include "world/DataTables.h"
#include "ui/WindowPictures.h"

namespace {

using sampledata::Rect;

// One decoded picture: A8R8G8B8 texels, top row first.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> texels;
    uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
    // The texels of a rectangle, row by row.
    std::vector<uint32_t> Cut(const Rect& r) const {
        std::vector<uint32_t> out;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) out.push_back(At(x, y));
        return out;
    }
};

// The image table's row of an image, or null.
const UISpriteRow* TableRowOf(CImage** image) {
    for (int i = 0; i < g_nUISpriteRows; ++i) {
        if (g_aUISpriteRow[i].m_ppImage == image) return &g_aUISpriteRow[i];
    }
    return nullptr;
}

Rect FromAtlas(const AtlasRect& a) { return {a.x, a.y, a.w, a.h}; }

bool Same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class SamplePicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new testenv::TempDir();
        // The folder the build wrote with the sample-data builder.
        s_written = testenv::CopySampleData(s_dir->path());
        s_fileBuffer.resize(TXB_WORK_BUFFER_BYTES);
        s_inflateBuffer.resize(TXB_WORK_BUFFER_BYTES);
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_written); }

    static std::string Path(const std::string& name) { return *s_dir / name; }

    // Reads and decodes a picture the way the texture loaders do: header, then the rows into a
    // level of the header's size in the given format. False when either step refuses it.
    static bool Decode(const std::string& name, D3DFORMAT format, Decoded* out) {
        TxbHeader header;
        const std::string path = Path(name);
        if (!ReadTXBHeader(path.c_str(), &header) || header.wWidth == 0 || header.wHeight == 0) return false;
        const int texelBytes = format == D3DFMT_A8R8G8B8 ? 4 : 2;
        std::vector<uint8_t> level(static_cast<size_t>(header.wWidth) * header.wHeight * texelBytes);
        int width = 0, height = 0;
        if (!DecodeTXB(path.c_str(), &header, level.data(), format, header.wWidth * texelBytes, &width, &height,
                       s_fileBuffer.data(), s_inflateBuffer.data())) {
            return false;
        }
        out->width = width;
        out->height = height;
        out->texels.assign(static_cast<size_t>(width) * height, 0);
        for (size_t i = 0; i < out->texels.size(); ++i) {
            uint32_t v = 0;
            std::memcpy(&v, &level[i * texelBytes], static_cast<size_t>(texelBytes));
            out->texels[i] = v;
        }
        return true;
    }

    static testenv::TempDir* s_dir;
    static bool s_written;
    static std::vector<BYTE> s_fileBuffer, s_inflateBuffer;
};

testenv::TempDir* SamplePicturesTest::s_dir = nullptr;
bool SamplePicturesTest::s_written = false;
std::vector<BYTE> SamplePicturesTest::s_fileBuffer, SamplePicturesTest::s_inflateBuffer;

TEST_F(SamplePicturesTest, EveryListedPictureDecodesAtItsSizeInTheLoadersFormats) {
    for (const sampledata::SamplePicture& picture : sampledata::SamplePictureList()) {
        SCOPED_TRACE(picture.name);
        // The start-up sheets and the particle atlas are read as A8R8G8B8, the logos, the login
        // dialog and the class pictures as A1R5G5B5.
        for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5}) {
            Decoded decoded;
            ASSERT_TRUE(Decode(picture.name, format, &decoded)) << "format " << format;
            EXPECT_EQ(decoded.width, picture.width);
            EXPECT_EQ(decoded.height, picture.height);
        }
    }
}

TEST_F(SamplePicturesTest, TheTextureFolderHoldsExactlyTheListedPictures) {
    std::set<std::string> listed, found;
    for (const auto& picture : sampledata::SamplePictureList()) listed.insert(picture.name);
    // The sprite writer adds the sheets of the world entry.
    for (const std::string& name : sampledata::SampleSpriteFileList())
        if (name.rfind("Texture/", 0) == 0) listed.insert(name);
    for (const auto& entry : std::filesystem::directory_iterator(Path("Texture"))) {
        found.insert("Texture/" + entry.path().filename().string());
    }
    EXPECT_EQ(found, listed);
}

TEST_F(SamplePicturesTest, EveryFileThePreGameOpensIsThere) {
    // Named as the start-up, the logos, the login screen, the loading screen and the character
    // screens form them with the texture extension "txb".
    std::vector<std::string> names = {"Texture/Mouse.txb",      "Texture/SystemIme.txb", "Texture/InterFace.txb",
                                      "Texture/Effect.txb",     "Texture/LoginTitle.txb", "Texture/LoginDialog.txb"};
    for (int width : {800, 1024}) {
        const std::string w = std::to_string(width);
        names.push_back("Texture/QRL_" + w + ".txb");
        names.push_back("Texture/Tidewater_" + w + ".txb");
        names.push_back("Texture/LoginBG_" + w + ".txb");
        for (int i = 1; i <= 8; ++i) names.push_back("Texture/BrightmeadowDesktop0" + std::to_string(i) + "_" + w + ".txb");
    }
    for (int i = 0; i <= 5; ++i) names.push_back("Texture/class0" + std::to_string(i) + ".txb");
    for (const std::string& name : names) {
        TxbHeader header;
        EXPECT_TRUE(ReadTXBHeader(Path(name).c_str(), &header)) << name;
        EXPECT_EQ(std::string(header.szMagic, 4), "TXB ") << name;
    }
}

// The pieces of the pre-game screens as the image table cuts them, with the sheet each is cut from.
struct TablePiece {
    CImage** image;
    const char* sheet;
    Rect rect;
};

TEST_F(SamplePicturesTest, TheImageTableCutsItsPreGamePiecesFromPaintedPartsOfTheSheets) {
    const TablePiece pieces[] = {
        {&g_pImageLoginTitle, "Texture/LoginTitle.txb", sampledata::kLoginTitle},
        {&g_pImageDialogFrame, "Texture/LoginDialog.txb", sampledata::kDialogFrame},
        {&g_pImageLoginFace, "Texture/LoginDialog.txb", sampledata::kLoginFace},
        {&g_pImageDialogOk, "Texture/LoginDialog.txb", sampledata::kButtonOk},
        {&g_pImageDialogCancel, "Texture/LoginDialog.txb", sampledata::kButtonCancel},
        {&g_pImageListThumb, "Texture/LoginDialog.txb", sampledata::kListThumb},
        {&g_pImageListUp, "Texture/LoginDialog.txb", sampledata::kArrowUp},
        {&g_pImageListDown, "Texture/LoginDialog.txb", sampledata::kArrowDown},
        {&g_pImageListBar, "Texture/LoginDialog.txb", sampledata::kListBar},
        {&g_pImageCharPanel, "Texture/LoginDialog.txb", sampledata::kCharPanel},
        {&g_pImageCharSlotFrame, "Texture/LoginDialog.txb", sampledata::kSlotFrame},
        {&g_pImageCharDelete, "Texture/LoginDialog.txb", sampledata::kDeleteButton},
        {&g_pImageCreatePanel, "Texture/LoginDialog.txb", sampledata::kCreatePanel},
        {&g_pImageClassButton1, "Texture/LoginDialog.txb", sampledata::kClassButton[0]},
        {&g_pImageClassButton2, "Texture/LoginDialog.txb", sampledata::kClassButton[1]},
        {&g_pImageClassButton3, "Texture/LoginDialog.txb", sampledata::kClassButton[2]},
        {&g_pImageClassButton4, "Texture/LoginDialog.txb", sampledata::kClassButton[3]},
        {&g_pImageClassButton5, "Texture/LoginDialog.txb", sampledata::kClassButton[4]},
        {&g_pImageCreateFace, "Texture/LoginDialog.txb", sampledata::kFaceButton},
        {&g_pImageCreateHeadBack, "Texture/LoginDialog.txb", sampledata::kHeadBack},
        {&g_pImageCreateHeadNext, "Texture/LoginDialog.txb", sampledata::kHeadForward},
        {&g_pImageCreatePreview, "Texture/LoginDialog.txb", sampledata::kPreviewFrame},
        {&g_pImageLoadBarFrame, "Texture/InterFace.txb", sampledata::kLoadingFrame},
        {&g_pImageLoadBarBack, "Texture/InterFace.txb", sampledata::kLoadingBarBack},
        {&g_pImageLoadBar, "Texture/InterFace.txb", sampledata::kLoadingBar},
        {&g_pImageCaret, "Texture/SystemIme.txb", sampledata::kCaret},
    };
    std::map<std::string, Decoded> sheets;
    for (const TablePiece& piece : pieces) {
        if (!sheets.count(piece.sheet)) {
            ASSERT_TRUE(Decode(piece.sheet, D3DFMT_A8R8G8B8, &sheets[piece.sheet]));
        }
    }
    for (const TablePiece& piece : pieces) {
        const UISpriteRow* row = TableRowOf(piece.image);
        ASSERT_NE(row, nullptr) << piece.sheet << " piece at " << piece.rect.x << ", " << piece.rect.y;
        SCOPED_TRACE(std::string(piece.sheet) + " piece at " + std::to_string(piece.rect.x) + ", " +
                     std::to_string(piece.rect.y));
        const Decoded& sheet = sheets[piece.sheet];
        EXPECT_EQ(row->m_fTexWidth, static_cast<float>(sheet.width));
        EXPECT_EQ(row->m_fTexHeight, static_cast<float>(sheet.height));
        EXPECT_EQ(row->m_fSrcX, static_cast<float>(piece.rect.x));
        EXPECT_EQ(row->m_fSrcY, static_cast<float>(piece.rect.y));
        EXPECT_EQ(row->m_fWidth, static_cast<float>(piece.rect.w));
        EXPECT_EQ(row->m_fHeight, static_cast<float>(piece.rect.h));
        // Painted up to its edges: the four corners of the piece are opaque.
        const Rect& r = piece.rect;
        if (piece.image == &g_pImageLoginTitle) continue;  // the title lies on a transparent ground
        for (const auto& corner : {std::pair{r.x, r.y}, std::pair{r.x + r.w - 1, r.y}, std::pair{r.x, r.y + r.h - 1},
                                   std::pair{r.x + r.w - 1, r.y + r.h - 1}}) {
            EXPECT_NE(sheet.At(corner.first, corner.second) >> 24, 0u) << corner.first << ", " << corner.second;
        }
    }
}

TEST_F(SamplePicturesTest, EffectFramesHoldVisibleTexelsAndTheSparksCellsGlowAtTheirCentre) {
    Decoded atlas;
    ASSERT_TRUE(Decode("Texture/Effect.txb", D3DFMT_A8R8G8B8, &atlas));
    ASSERT_EQ(atlas.width, sampledata::kEffectSize);
    for (int f = 0; f < sampledata::kEffectFrameCount; ++f) {
        const Rect& r = sampledata::kEffectFrames[f];
        ASSERT_LE(r.x + r.w, atlas.width) << "frame " << f;
        ASSERT_LE(r.y + r.h, atlas.height) << "frame " << f;
        int visible = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) visible += (atlas.At(x, y) >> 24) != 0;
        }
        EXPECT_GT(visible, r.w * r.h / 20) << "frame " << f;
    }
    // The login sparks use cells 7 and 1.
    for (int f : {1, 7}) {
        const Rect& r = sampledata::kEffectFrames[f];
        EXPECT_GE(atlas.At(r.x + r.w / 2, r.y + r.h / 2) >> 24, 0xC0u) << "frame " << f;
        EXPECT_EQ(atlas.At(r.x, r.y) >> 24, 0u) << "frame " << f << " fades out at its corner";
    }
}

// The number popups cut their ten digits, a picture and a single texel from the effect sheet: each
// must be painted white (the popup's colour tints it), distinct, and clear of the particle cells.
TEST_F(SamplePicturesTest, PopupGlyphsArePaintedWhiteApartFromTheParticleCells) {
    Decoded atlas;
    ASSERT_TRUE(Decode("Texture/Effect.txb", D3DFMT_A8R8G8B8, &atlas));
    std::vector<Rect> glyphs;
    for (int i = 0; i < 10; ++i) {
        glyphs.push_back({sampledata::kPopupDigitX + sampledata::kPopupDigitAdvance * i, sampledata::kPopupDigitY, 11, 15});
    }
    glyphs.push_back({sampledata::kPopupPictureX, sampledata::kPopupPictureY, 40, 24});
    std::set<std::vector<uint32_t>> looks;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        const Rect& r = glyphs[g];
        ASSERT_LE(r.x + r.w, atlas.width) << "glyph " << g;
        ASSERT_LE(r.y + r.h, atlas.height) << "glyph " << g;
        for (int f = 0; f < sampledata::kEffectFrameCount; ++f) {
            const Rect& e = sampledata::kEffectFrames[f];
            const bool apart = r.x + r.w <= e.x || e.x + e.w <= r.x || r.y + r.h <= e.y || e.y + e.h <= r.y;
            EXPECT_TRUE(apart) << "glyph " << g << " overlaps particle cell " << f;
        }
        std::vector<uint32_t> look;
        int white = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                look.push_back(atlas.At(x, y));
                white += atlas.At(x, y) == 0xFFFFFFFFu;
            }
        }
        EXPECT_GT(white, r.w * r.h / 8) << "glyph " << g;
        looks.insert(look);
    }
    EXPECT_EQ(looks.size(), glyphs.size()) << "every glyph looks different";
    EXPECT_EQ(atlas.At(atlas.width - 1, atlas.height - 1), 0xFFFFFFFFu) << "the single texel";
}

TEST_F(SamplePicturesTest, LogosAndBackgroundsAreOpaqueOverTheWholeScreen) {
    // Drawn over the whole screen from source (1, 1) or (0, 0), at any height of 600 to 768.
    for (int w = 0; w < sampledata::kSampleScreenWidthCount; ++w) {
        const int width = sampledata::kSampleScreenWidths[w];
        const int height = width * 3 / 4;
        // The login background's glade, where the sparks show through its second pass.
        const int gladeX = 1 + width * 27 / 100, gladeY = 1 + height * 55 / 100, gladeR = width * 18 / 100 + 4;
        for (const std::string stem : {"QRL_", "Tidewater_", "LoginBG_", "BrightmeadowDesktop03_"}) {
            const std::string name = "Texture/" + stem + std::to_string(width) + ".txb";
            Decoded picture;
            ASSERT_TRUE(Decode(name, D3DFMT_A1R5G5B5, &picture)) << name;
            for (int y = 0; y <= 769; y += 7) {
                for (int x = 0; x <= width + 1; x += 7) {
                    const int dx = x - gladeX, dy = y - gladeY;
                    if (stem == std::string("LoginBG_") && dx * dx + dy * dy <= gladeR * gladeR) continue;
                    ASSERT_NE(picture.At(x, y) & 0x8000u, 0u) << name << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(SamplePicturesTest, TheLoginBackgroundLetsTheSparksShowWhereTheyRise) {
    // The six spark points of the 800-pixel login screen (drawn from source (1, 1)).
    static const int kSparkPoints[6][2] = {{196, 291}, {335, 263}, {94, 270}, {194, 397}, {89, 352}, {340, 340}};
    Decoded picture;
    ASSERT_TRUE(Decode("Texture/LoginBG_800.txb", D3DFMT_A1R5G5B5, &picture));
    for (const auto& p : kSparkPoints) {
        EXPECT_EQ(picture.At(p[0] + 1, p[1] + 1) & 0x8000u, 0u) << p[0] << ", " << p[1];
    }
}

TEST_F(SamplePicturesTest, CataloguePreGameLinesReadBackNonEmpty) {
    // Through the client's own loader: the caption, the delete question, the login dialog's and
    // the waits' texts, the refusals, the creation answers, the loading captions, the version
    // line and the names of the classes a new character can take.
    char saved[sizeof(g_szCurrentDir)];
    std::memcpy(saved, g_szCurrentDir, sizeof(saved));
    std::snprintf(g_szCurrentDir, sizeof(g_szCurrentDir), "%s", s_dir->path().c_str());
    const int loaded = LoadCatalogues();
    std::memcpy(g_szCurrentDir, saved, sizeof(saved));
    ASSERT_EQ(loaded, 1);
    std::vector<int> lines = {2, 43, 65, 94, 95, 96, 150, 340, 536, 537, 538, 539, 544};
    for (int n = 55; n <= 87; ++n) lines.push_back(n);
    for (int n : lines) EXPECT_STRNE(CatalogueLine(n), "") << "line " << n;
    // Texts of the pre-game message box stay one centred line (under 30 bytes).
    for (int n = 55; n <= 82; ++n) {
        if (n == 65) continue;  // the version line is drawn elsewhere
        EXPECT_LT(std::strlen(CatalogueLine(n)), 30u) << "line " << n << ": " << CatalogueLine(n);
    }
    for (int n : {150, 340}) EXPECT_LT(std::strlen(CatalogueLine(n)), 30u) << "line " << n;
    FreeCatalogues();
}

// The play screen's pieces of the interface atlas as the image table cuts them: the head-up
// display, the error and option windows, the own windows' frames and their pieces.
struct PlayPiece {
    CImage** image;
    Rect rect;
    const char* name;
};

std::vector<PlayPiece> PlayPieces() {
    namespace sd = sampledata;
    std::vector<PlayPiece> pieces = {
        {&g_pImageTopBarLeft, sd::kTopBarLeft, "top bar left"},
        {&g_pImageTopBarRight, sd::kTopBarRight, "top bar right"},
        {&g_pImageBarButton1, sd::kBarButton[0], "bar button 1"},
        {&g_pImageBarButton2, sd::kBarButton[1], "bar button 2"},
        {&g_pImageBarButton3, sd::kBarButton[2], "bar button 3"},
        {&g_pImageBarButton4, sd::kBarButton[3], "bar button 4"},
        {&g_pImageGaugeBack, sd::kGaugeBack, "gauge background"},
        {&g_pImageHpGauge, sd::kHpGauge, "HP gauge"},
        {&g_pImageMpGauge, sd::kMpGauge, "MP gauge"},
        {&g_pImageInventoryButton, sd::kInventoryPicture, "inventory picture"},
        {&g_pImageMoneyIcon, sd::kMoneyPicture, "money picture"},
        {&g_pImageChatLogBack, sd::kChatLogBack, "chat log"},
        {&g_pImageChatInputBar, sd::kChatInputBar, "chat input bar"},
        {&g_pImageScrollUp, sd::kChatScrollUp, "chat scroll up"},
        {&g_pImageScrollDown, sd::kChatScrollDown, "chat scroll down"},
        {&g_pImageChatModeNormal, sd::kChatMode[0], "chat mode normal"},
        {&g_pImageChatModeWhisper, sd::kChatMode[1], "chat mode whisper"},
        {&g_pImageChatModeParty, sd::kChatMode[2], "chat mode party"},
        {&g_pImageChatModeGuild, sd::kChatMode[3], "chat mode guild"},
        {&g_pImageMiniMapStrip, sd::kMiniMapStrip, "minimap strip"},
        {&g_pImageNpcDot, sd::kNpcDot, "NPC dot"},
        {&g_pImageOwnArrow, sd::kOwnArrow, "own arrow"},
        {&g_pImageShortcutBar, sd::kShortcutBar, "shortcut bar"},
        {&g_pImageShortcutBar2, sd::kShortcutBarEnd, "shortcut bar end"},
        {&g_pImagePageLamp1, sd::kPageLamp[0], "page lamp 1"},
        {&g_pImagePageLamp2, sd::kPageLamp[1], "page lamp 2"},
        {&g_pImagePageUp, sd::kPageUp, "page up"},
        {&g_pImagePageDown, sd::kPageDown, "page down"},
        {&g_pImageCompBoxLeft, sd::kCompBoxLeft, "composition left"},
        {&g_pImageCompBoxMiddle, sd::kCompBoxMiddle, "composition middle"},
        {&g_pImageCompBoxRight, sd::kCompBoxRight, "composition right"},
        {&g_pImageErrorFrame, sd::kErrorFrame, "error frame"},
        {&g_pImageOkButton, sd::kOkButton, "OK button"},
        {&g_pImageOptionFrame, sd::kOptionFrame, "option frame"},
        {&g_pImageOptionPanel1, sd::kOptionActions, "option actions"},
        {&g_pImageOptionPanel2, sd::kOptionPlay, "option play"},
        {&g_pImageOptionPanel3, sd::kOptionCamera, "option camera"},
        {&g_pImageOptionPanel4, sd::kOptionSettings, "option settings"},
        {&g_pImageSwitchLamp, sd::kSwitchLamp, "switch lamp"},
        {&g_pImageSliderKnob, sd::kSliderKnob, "slider knob"},
        {&g_pImageWndState, FromAtlas(kAtlasWndState), "State frame"},
        {&g_pImageWndEQ, FromAtlas(kAtlasWndEQ), "EQ frame"},
        {&g_pImageWndItem, FromAtlas(kAtlasWndItem), "Item frame"},
        {&g_pImageWndSkill, FromAtlas(kAtlasWndSkill), "Skill frame"},
        {&g_pImageWndSummon, FromAtlas(kAtlasWndSummon), "Summon frame"},
        {&g_pImageWndPlayerInfo, FromAtlas(kAtlasWndPlayerInfo), "PlayerInfo frame"},
        {&g_pImageWndItemDesc, FromAtlas(kAtlasWndItemDesc), "ItemDesc frame"},
        {&g_pImageWndAskDragAmount, FromAtlas(kAtlasWndAskDragAmount), "AskDragAmount frame"},
        {&g_pImageWndPartSlotHighlight, FromAtlas(kAtlasPageHighlight), "page highlight"},
        {&g_pImageWndPartScrollThumb, FromAtlas(kAtlasScrollThumb), "list thumb"},
        {&g_pImageWndPartScrollUp, FromAtlas(kAtlasScrollUp), "list up"},
        {&g_pImageWndPartScrollDown, FromAtlas(kAtlasScrollDown), "list down"},
        {&g_pImageWndPartPointPlus, FromAtlas(kAtlasRaiseButton), "raise button"},
        {&g_pImageWndPartLevelUp, FromAtlas(kAtlasSkillUpButton), "skill-up button"},
        {&g_pImageWndPartMinus, FromAtlas(kAtlasLevelDown), "level down"},
        {&g_pImageWndPartPlus, FromAtlas(kAtlasLevelUp), "level up"},
        {&g_pImageWndPartListBar, FromAtlas(kAtlasSkillRow), "skill row"},
        {&g_pImageWndPartGaugeFill, FromAtlas(kAtlasSummonGauge), "summon gauge"},
        {&g_pImageWndPartTitleBar, FromAtlas(kAtlasDescHeader[0]), "description header 1"},
        // The windows among players, at the merchants and with the NPCs (shared frames repeat
        // their rectangle).
        {&g_pImageWndParty, FromAtlas(kAtlasWndParty), "Party frame"},
        {&g_pImageWndFriend, FromAtlas(kAtlasWndFriend), "Friend frame"},
        {&g_pImageWndGuild, FromAtlas(kAtlasWndFriend), "Guild frame"},
        {&g_pImageWndQuest, FromAtlas(kAtlasWndFriend), "Quest frame"},
        {&g_pImageWndTradeLeft, FromAtlas(kAtlasWndTrade), "Trade frame"},
        {&g_pImageWndTradeRight, FromAtlas(kAtlasWndItem), "trade inventory frame"},
        {&g_pImageWndEventMessage, FromAtlas(kAtlasWndNpcDialog), "NPC dialog frame"},
        {&g_pImageWndEventSelect, FromAtlas(kAtlasWndNpcDialog), "answer window frame"},
        {&g_pImageWndQuestDesc, FromAtlas(kAtlasWndNpcDialog), "quest description frame"},
        {&g_pImageWndPartEventLowerHalf, FromAtlas(kAtlasWndNpcAnswers), "answer window lower half"},
        {&g_pImageWndPartAskLowerHalf, FromAtlas(kAtlasWndNotice), "two-answer lower half"},
        {&g_pImageWndPartCloseButton, FromAtlas(kAtlasCloseButton), "close button"},
        {&g_pImageWndPartTitleStrip, FromAtlas(kAtlasTitleStrip), "title strip"},
        {&g_pImageWndPartOfferButton, FromAtlas(kAtlasOfferButton), "offer button"},
        {&g_pImageWndPartConfirmButton, FromAtlas(kAtlasConfirmButton), "confirm button"},
        {&g_pImageWndPartBuyButton, FromAtlas(kAtlasBuyButton), "buy button"},
        {&g_pImageWndPartSellButton, FromAtlas(kAtlasSellButton), "sell button"},
        {&g_pImageWndPartOpenButton, FromAtlas(kAtlasOpenButton), "open button"},
        {&g_pImageWndPartOnlineBar, FromAtlas(kAtlasOnlineBar), "online bar"},
        {&g_pImageWndPartTotalLabel, FromAtlas(kAtlasTotalLabel), "total label"},
        {&g_pImageWndPartSelectionBar, FromAtlas(kAtlasSelectionBar), "selection bar"},
        {&g_pImageWndPartMoneyLabel, FromAtlas(kAtlasMoneyLabel), "money label"},
        {&g_pImageWndPartPrevPageButton, FromAtlas(kAtlasPrevPageButton), "previous page button"},
        {&g_pImageWndPartNextPageButton, FromAtlas(kAtlasNextPageButton), "next page button"},
        {&g_pImageWndPartAccept, FromAtlas(kAtlasAcceptButton), "accept button"},
        {&g_pImageWndPartRefuse, FromAtlas(kAtlasRefuseButton), "refuse button"},
        {&g_pImageWndPartTradeSign, FromAtlas(kAtlasTradeSign), "trade sign"},
        {&g_pImageWndPartCornerClose, FromAtlas(kAtlasCornerClose), "bank close corner"},
        {&g_pImageWndPartGuildGauge, FromAtlas(kAtlasGuildGauge), "guild gauge"},
        {&g_pImageWndPartListStrip, FromAtlas(kAtlasListStrip), "list strip"},
        {&g_pImageWndPartBottomStrip, FromAtlas(kAtlasBottomStrip), "bottom strip"},
        {&g_pImageWndPartPartyLight1, FromAtlas(kAtlasPartyLight[0]), "party light 1"},
        {&g_pImageWndPartPartyLight2, FromAtlas(kAtlasPartyLight[1]), "party light 2"},
        {&g_pImageWndPartAnswerHighlight, FromAtlas(kAtlasAnswerHighlight), "answer highlight"},
    };
    static CImage** const kNotice[] = {&g_pImageWndInviteParty,     &g_pImageWndInviteGuild,  &g_pImageWndInviteTrade,
                                       &g_pImageWndInviteFriend,    &g_pImageWndInvitePtBattle, &g_pImageWndCompItemReport,
                                       &g_pImageWndCompSummonReport, &g_pImageWndGuildNote,   &g_pImageWndAskBuyShop,
                                       &g_pImageWndAskGuildName,    &g_pImageWndErrorMessage};
    for (CImage** image : kNotice) pieces.push_back({image, FromAtlas(kAtlasWndNotice), "notice frame"});
    static CImage** const kShop[] = {&g_pImageWndBuyMenu,           &g_pImageWndSellMenu,           &g_pImageWndItemComposite,
                                     &g_pImageWndSummonComposite,   &g_pImageWndBank,               &g_pImageWndGuildBank,
                                     &g_pImageWndPersonalItemSell,  &g_pImageWndPersonalSummonSell, &g_pImageWndBuyPersonalItemSell,
                                     &g_pImageWndBuyPersonalSummonSell};
    for (CImage** image : kShop) pieces.push_back({image, FromAtlas(kAtlasWndShop), "shop frame"});
    for (int k = 0; k < sd::kMenuButtons; ++k) {
        static CImage** const kMenu[sd::kMenuButtons] = {
            &g_pImageMenuButton01, &g_pImageMenuButton02, &g_pImageMenuButton03, &g_pImageMenuButton04,
            &g_pImageMenuButton05, &g_pImageMenuButton06, &g_pImageMenuButton07, &g_pImageMenuButton08,
            &g_pImageMenuButton09, &g_pImageMenuButton10, &g_pImageMenuButton11, &g_pImageMenuButton12,
            &g_pImageMenuButton13};
        pieces.push_back({kMenu[k], sd::kMenuButton[k], "menu button"});
    }
    static CImage** const kDots[8] = {&g_pImagePartyDot1, &g_pImagePartyDot2, &g_pImagePartyDot3, &g_pImagePartyDot4,
                                      &g_pImagePartyDot5, &g_pImagePartyDot6, &g_pImagePartyDot7, &g_pImagePartyDot8};
    for (int i = 0; i < 8; ++i) pieces.push_back({kDots[i], sd::kPartyDot[i], "party dot"});
    return pieces;
}

TEST_F(SamplePicturesTest, TheImageTableCutsThePlayPiecesFromPaintedPartsOfTheAtlas) {
    Decoded atlas;
    ASSERT_TRUE(Decode("Texture/InterFace.txb", D3DFMT_A8R8G8B8, &atlas));
    for (const PlayPiece& piece : PlayPieces()) {
        SCOPED_TRACE(std::string(piece.name) + " at " + std::to_string(piece.rect.x) + ", " +
                     std::to_string(piece.rect.y));
        const UISpriteRow* row = TableRowOf(piece.image);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_fTexWidth, static_cast<float>(atlas.width));
        EXPECT_EQ(row->m_fTexHeight, static_cast<float>(atlas.height));
        EXPECT_EQ(row->m_fSrcX, static_cast<float>(piece.rect.x));
        EXPECT_EQ(row->m_fSrcY, static_cast<float>(piece.rect.y));
        EXPECT_EQ(row->m_fWidth, static_cast<float>(piece.rect.w));
        EXPECT_EQ(row->m_fHeight, static_cast<float>(piece.rect.h));
        // Painted, not left see-through: a good part of it covered (the round lamps, the ring of
        // the page highlight and the arrow leave their corners clear), and more than one colour,
        // so that a shape or a label shows.
        const std::vector<uint32_t> texels = atlas.Cut(piece.rect);
        std::set<uint32_t> colours;
        size_t opaque = 0;
        for (uint32_t t : texels) {
            opaque += (t >> 24) != 0;
            colours.insert(t);
        }
        EXPECT_GE(opaque * 4, texels.size()) << "a quarter of it painted";
        EXPECT_GE(colours.size(), 2u);
    }
}

TEST_F(SamplePicturesTest, ThePlayPiecesLieInsideTheAtlasAndDoNotOverlap) {
    // Everything painted on the atlas: the play pieces, the description headers that the header
    // image is re-cut to, the loading bar, the gauges and sign over actors and the minimap digits.
    std::vector<PlayPiece> painted = PlayPieces();
    for (int k = 1; k < 4; ++k) painted.push_back({nullptr, FromAtlas(kAtlasDescHeader[k]), "description header"});
    painted.push_back({nullptr, sampledata::kLoadingFrame, "loading frame"});
    painted.push_back({nullptr, sampledata::kLoadingBarBack, "loading bar back"});
    painted.push_back({nullptr, sampledata::kLoadingBar, "loading bar"});
    painted.push_back({nullptr, sampledata::kGaugeFrame, "actor gauge frame"});
    painted.push_back({nullptr, sampledata::kHpBar, "actor HP bar"});
    painted.push_back({nullptr, sampledata::kMpBar, "actor MP bar"});
    painted.push_back({nullptr, sampledata::kCastBar, "cast bar"});
    painted.push_back({nullptr, sampledata::kCastFrame, "cast frame"});
    painted.push_back({nullptr, sampledata::kSitSign, "sit sign"});
    painted.push_back({nullptr, {sampledata::kMinimapDigitX, sampledata::kMinimapDigitY, 8 * 9 + 5, 5}, "digits"});
    for (size_t i = 0; i < painted.size(); ++i) {
        const Rect& a = painted[i].rect;
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= sampledata::kInterfaceSize &&
                    a.y + a.h <= sampledata::kInterfaceSize)
            << painted[i].name << " at " << a.x << ", " << a.y;
        for (size_t j = i + 1; j < painted.size(); ++j) {
            // The same rectangle is one picture that several windows share.
            if (Same(a, painted[j].rect)) continue;
            EXPECT_FALSE(Overlap(a, painted[j].rect))
                << painted[i].name << " at " << a.x << ", " << a.y << " and " << painted[j].name << " at "
                << painted[j].rect.x << ", " << painted[j].rect.y;
        }
    }
}

TEST_F(SamplePicturesTest, LabelsStandWhereTheWindowsClick) {
    Decoded atlas;
    ASSERT_TRUE(Decode("Texture/InterFace.txb", D3DFMT_A8R8G8B8, &atlas));
    // Places inside the frames (frame + offset) that are buttons or boxes, each a raised or
    // framed control whose middle differs from the frame's plain fill, against a plain place.
    const struct {
        Rect frame;
        int x, y;  // a click place of the window
        const char* what;
    } places[] = {
        {sampledata::kOptionFrame, 181, 12, "option close box"},
        {sampledata::kOptionFrame, 36, 204, "option tab 0"},
        {sampledata::kOptionFrame, 84, 204, "option tab 1"},
        {sampledata::kOptionFrame, 132, 204, "option tab 2"},
        {sampledata::kErrorFrame, 197, 10, "error close box"},
        {FromAtlas(kAtlasWndState), 164, 10, "State close box"},
        {FromAtlas(kAtlasWndItem), 197, 10, "Item close box"},
        {FromAtlas(kAtlasWndItem), 13, 35, "Item tab 0"},
        {FromAtlas(kAtlasWndItem), 13, 119, "Item tab 3"},
        {FromAtlas(kAtlasWndItem), 168, 151, "Item shop button"},
        {FromAtlas(kAtlasWndSkill), 241, 10, "Skill close box"},
        {FromAtlas(kAtlasWndEQ), 398, 10, "EQ close box"},
        {FromAtlas(kAtlasWndSummon), 140, 185, "Summon command button"},
        {FromAtlas(kAtlasWndPlayerInfo), 164, 10, "PlayerInfo close box"},
        {FromAtlas(kAtlasWndPlayerInfo), 36, 229, "PlayerInfo friend button"},
        {FromAtlas(kAtlasWndPlayerInfo), 132, 251, "PlayerInfo walk button"},
        // The buttons that are part of the list frames, where the windows take their clicks.
        {FromAtlas(kAtlasWndParty), 179, 10, "Party close box"},
        {FromAtlas(kAtlasWndParty), 34, 201, "Party remove button"},
        {FromAtlas(kAtlasWndParty), 82, 201, "Party leave button"},
        {FromAtlas(kAtlasWndParty), 120, 201, "Party option 1 button"},
        {FromAtlas(kAtlasWndParty), 155, 201, "Party option 2 button"},
        {FromAtlas(kAtlasWndFriend), 181, 10, "Friend close box"},
        {FromAtlas(kAtlasWndFriend), 36, 202, "Friend add button"},
        {FromAtlas(kAtlasWndFriend), 132, 202, "Friend remove button (also the guild's)"},
        {FromAtlas(kAtlasWndShop), 181, 10, "shop close box"},
        {FromAtlas(kAtlasWndShop), 22, 37, "shop row 0 picture"},
        {FromAtlas(kAtlasWndShop), 22, 149, "shop row 4 picture"},
        {FromAtlas(kAtlasWndTrade), 205, 93, "trade cancel button"},
        {FromAtlas(kAtlasWndTrade), 100, 125, "trade money box"},
        {FromAtlas(kAtlasWndTrade), 27, 40, "trade own offer cell"},
        {FromAtlas(kAtlasWndTrade), 258, 96, "trade partner offer cell"},
        {FromAtlas(kAtlasWndNpcDialog), 386, 7, "NPC dialog close corner"},
        {FromAtlas(kAtlasWndNotice), 197, 10, "notice close box"},
    };
    for (const auto& p : places) {
        const uint32_t plain = atlas.At(p.frame.x + 3, p.frame.y + p.frame.h - 4);
        int differing = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) differing += atlas.At(p.frame.x + p.x + dx, p.frame.y + p.y + dy) != plain;
        EXPECT_GE(differing, 20) << p.what;
    }
    // The option panels' switches and camera-speed boxes under their hit boxes (window places;
    // the panels are drawn at (22, 39), the camera-speed panel at (22, 128)).
    const struct {
        Rect panel;
        int atX, atY;
        std::vector<std::pair<int, int>> hits;  // the middles of the hit boxes
    } panels[] = {
        {sampledata::kOptionPlay, 22, 39, {{115, 43}, {144, 43}, {115, 61}, {144, 61}, {115, 115}, {144, 115}}},
        {sampledata::kOptionSettings, 22, 39, {{115, 43}, {144, 43}, {115, 133}, {144, 133}, {115, 165}, {144, 165}}},
        {sampledata::kOptionCamera, 22, 128, {{86, 135}, {113, 135}, {144, 135}}},
        {sampledata::kOptionActions, 22, 39, {{70, 43}, {53, 61}}},
    };
    for (const auto& panel : panels) {
        const uint32_t plain = atlas.At(panel.panel.x + 75, panel.panel.y + (panel.panel.h > 14 ? 14 : 1));
        for (const auto& [x, y] : panel.hits) {
            const int px = panel.panel.x + x - panel.atX, py = panel.panel.y + y - panel.atY;
            int differing = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) differing += atlas.At(px + dx, py + dy) != plain;
            EXPECT_GE(differing, 7) << "option panel at " << panel.panel.x << ", " << panel.panel.y << ": " << x
                                    << ", " << y;
        }
    }
    // The EQ window's slot boxes are sunken at every icon place: dark upper edge, light lower edge.
    static const int kIconAt[8][2] = {{4, 23}, {197, 23}, {4, 51}, {197, 51}, {4, 79}, {197, 79}, {4, 107}, {197, 107}};
    const Rect eq = FromAtlas(kAtlasWndEQ);
    for (const auto& at : kIconAt) {
        EXPECT_NE(atlas.At(eq.x + at[0] + 10, eq.y + at[1] - 1), atlas.At(eq.x + at[0] + 10, eq.y + at[1] + 26))
            << at[0] << ", " << at[1];
        EXPECT_NE(atlas.At(eq.x + at[0] + 10, eq.y + at[1] + 10), atlas.At(eq.x + 3, eq.y + eq.h - 4))
            << at[0] << ", " << at[1];
    }
}

// The icons' outline 0xFF080808 as A1R5G5B5: one step of each channel.
constexpr uint32_t kIconOutline = 0x8000u | (1u << 10) | (1u << 5) | 1u;

// The icon sheets as the world entry loads them (A1R5G5B5): every sample item, summon and
// skill has a cell of its own, painted with a shape over its tile, and no two look alike.
TEST_F(SamplePicturesTest, SampleItemSummonAndSkillIconsArePaintedAndDistinct) {
    Decoded item, item2, skill;
    ASSERT_TRUE(Decode("Texture/Item.txb", D3DFMT_A1R5G5B5, &item));
    ASSERT_TRUE(Decode("Texture/Item2.txb", D3DFMT_A1R5G5B5, &item2));
    ASSERT_TRUE(Decode("Texture/Skill.txb", D3DFMT_A1R5G5B5, &skill));
    std::map<std::vector<uint32_t>, std::string> seen;
    const auto check = [&seen](const Decoded& sheet, const Rect& cell, const std::string& what) {
        ASSERT_LE(cell.x + cell.w, sheet.width) << what;
        ASSERT_LE(cell.y + cell.h, sheet.height) << what;
        const std::vector<uint32_t> texels = sheet.Cut(cell);
        // Drawn to the cell's edges: the tile's dark outline in all four corners.
        for (const auto& [x, y] : {std::pair{cell.x, cell.y}, std::pair{cell.x + cell.w - 1, cell.y},
                                   std::pair{cell.x, cell.y + cell.h - 1}, std::pair{cell.x + cell.w - 1, cell.y + cell.h - 1}}) {
            EXPECT_EQ(sheet.At(x, y), kIconOutline) << what << " at " << x << ", " << y;
        }
        std::map<uint32_t, int> counts;
        for (uint32_t t : texels) {
            EXPECT_NE(t & 0x8000u, 0u) << what << ": the whole cell is opaque";
            ++counts[t];
        }
        int most = 0;
        for (const auto& [colour, n] : counts) most = std::max(most, n);
        // A shape, not a bare tile: a good part of the cell in colours other than the fill.
        EXPECT_GE(static_cast<int>(texels.size()) - most, 120) << what;
        EXPECT_GE(counts.size(), 4u) << what;
        const auto [it, fresh] = seen.emplace(texels, what);
        EXPECT_TRUE(fresh) << what << " looks like " << it->second;
    };
    std::set<int> icons;
    for (const sampledata::SampleItemRow& row : sampledata::SampleItemRows()) {
        SCOPED_TRACE(row.code);
        EXPECT_TRUE(icons.insert(row.icon).second) << "icon " << row.icon << " is another item's";
        const bool second = row.icon > sampledata::kSecondItemSheetBase;
        const int cell = row.icon % sampledata::kSecondItemSheetBase;
        ASSERT_LT(cell, sampledata::kItemSheetCells);
        check(second ? item2 : item, sampledata::ItemIconCell(cell), row.code);
    }
    for (int i = 0; i < sampledata::kSummonIcons; ++i) {
        const Rect cell = sampledata::SummonIconCell(i);
        EXPECT_EQ(cell.y, 973);
        check(item, cell, "summon icon " + std::to_string(i));
    }
    for (const sampledata::SampleSkillRow& row : sampledata::SampleSkillRows()) {
        check(skill, sampledata::SkillIconCell(row.number), "skill " + std::to_string(row.number));
    }
    // The cells as the client cuts them: item icon 33 at (1, 28), skill 10 at (32, 28).
    EXPECT_EQ(sampledata::ItemIconCell(33).x, 1);
    EXPECT_EQ(sampledata::ItemIconCell(33).y, 28);
    EXPECT_EQ(sampledata::SkillIconCell(10).x, 32);
    EXPECT_EQ(sampledata::SkillIconCell(10).y, 28);
}

TEST_F(SamplePicturesTest, HelpPagesAreNamedAsTheHelpWindowLoadsThemWithTheirTabRow) {
    std::set<std::vector<uint32_t>> pages;
    for (int page = 0; page < sampledata::kHelpPages; ++page) {
        char name[64];
        std::snprintf(name, sizeof(name), "Texture/OnlineHelp%02d.%s", page, "txb");
        SCOPED_TRACE(name);
        TxbHeader header;
        ASSERT_TRUE(ReadTXBHeader(Path(name).c_str(), &header));
        // The loader takes 25 (A1R5G5B5) for a palette picture, else 21 (A8R8G8B8).
        const D3DFORMAT format = header.byType == TXB_TYPE_PALETTE ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
        Decoded picture;
        ASSERT_TRUE(Decode(name, format, &picture));
        ASSERT_EQ(picture.width, 512);
        ASSERT_EQ(picture.height, 512);
        // The tabs: a button under every tab's hit box (window x 40 + 42k .. 74 + 42k, y 0..27,
        // shown from texel (1, 1)), the gap between two tabs plain; the page's own tab stands out.
        std::set<std::vector<uint32_t>> tabLooks;
        for (int k = 0; k < sampledata::kHelpTabs; ++k) {
            const Rect tab = sampledata::HelpTab(k);
            EXPECT_EQ(tab.x, 40 + 42 * k + 1);
            EXPECT_NE(picture.At(tab.x + 2, tab.y + 2), picture.At(tab.x + 38, tab.y + 2)) << "tab " << k;
            tabLooks.insert(picture.Cut({tab.x + 2, tab.y + 2, tab.w - 4, tab.h - 4}));
        }
        EXPECT_EQ(tabLooks.size(), 10u) << "each tab shows its own page number";
        EXPECT_TRUE(pages.insert(picture.Cut({0, 30, 512, 482})).second) << "a page of its own";
    }
}

TEST_F(SamplePicturesTest, TheOwnWindowsCatalogueLinesReadBackAndTheQuestionsFitTheirDialog) {
    char saved[sizeof(g_szCurrentDir)];
    std::memcpy(saved, g_szCurrentDir, sizeof(saved));
    std::snprintf(g_szCurrentDir, sizeof(g_szCurrentDir), "%s", s_dir->path().c_str());
    const int loaded = LoadCatalogues();
    std::memcpy(g_szCurrentDir, saved, sizeof(saved));
    ASSERT_EQ(loaded, 1);
    std::vector<int> lines = {88, 144, 301, 306, 317, 373, 802};
    for (int n = 535; n <= 572; ++n) lines.push_back(n);
    for (int n : lines) EXPECT_STRNE(CatalogueLine(n), "") << "line " << n;
    // The amount dialog's question, 6 pixels a character from x 18 (price) or 24 (amount with the
    // largest amount a stack can hold), stays inside the dialog's frame.
    const int frameWidth = kAtlasWndAskDragAmount.w;
    EXPECT_LE(18 + 6 * static_cast<int>(std::strlen(CatalogueLine(144))), frameWidth - 2);
    char question[128];
    std::snprintf(question, sizeof(question), CatalogueFormat(317, "i", "%d"), 65535);
    EXPECT_LE(24 + 6 * static_cast<int>(std::strlen(question)), frameWidth - 2) << question;
    FreeCatalogues();
}

// The help pages through the texture loader, from the path and in the format the help window
// forms: "%s\Texture\OnlineHelp%02d.%s", 16 bits with one of alpha for a palette picture.
class SampleHelpPagesLoadTest : public devicefixture::RecordDeviceTest {};

TEST_F(SampleHelpPagesLoadTest, TheTextureLoaderReadsEveryPageAtItsSize) {
    for (int page = 0; page < sampledata::kHelpPages; ++page) {
        char name[64];
        std::snprintf(name, sizeof(name), "/Texture/OnlineHelp%02d.txb", page);
        ASSERT_TRUE(datawriters::WriteFile(workDir() + name, sampledata::HelpPage(page).Txb()));
    }
    CUITextures textures(device());
    for (int page = 0; page < sampledata::kHelpPages; ++page) {
        char path[512];
        std::snprintf(path, sizeof(path), "%s\\Texture\\OnlineHelp%02d.%s", workDir().c_str(), page, "txb");
        SCOPED_TRACE(path);
        TxbHeader header;
        ASSERT_TRUE(ReadTXBHeader(path, &header));
        const D3DFORMAT format = header.byType == TXB_TYPE_PALETTE ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8;
        const int slot = textures.Load(path, format, 2);
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, UI_TEXTURE_SLOTS);
        EXPECT_EQ(textures.m_aiWidth[slot], sampledata::kHelpPageSize);
        EXPECT_EQ(textures.m_aiHeight[slot], sampledata::kHelpPageSize);
    }
}

// Every piece the image table cuts from the interface atlas, straight from the table: inside the
// atlas, and no two overlapping unless they are one shared picture (the same rectangle). The
// pre-game pieces lie on the login dialog sheet, which is another texture of the same size.
TEST(SampleAtlasLayoutTest, NoTwoPicturesOfTheInterfaceAtlasOverlap) {
    static CImage** const kLoginDialogImages[] = {
        &g_pImageDialogFrame,   &g_pImageLoginFace,      &g_pImageDialogOk,       &g_pImageDialogCancel,   &g_pImageListThumb,
        &g_pImageListUp,        &g_pImageListDown,       &g_pImageListBar,        &g_pImageCharPanel,
        &g_pImageCharSlotFrame, &g_pImageCharDelete,     &g_pImageCreatePanel,    &g_pImageClassButton1,
        &g_pImageClassButton2,  &g_pImageClassButton3,   &g_pImageClassButton4,   &g_pImageClassButton5,
        &g_pImageCreateFace,    &g_pImageCreateHeadBack, &g_pImageCreateHeadNext, &g_pImageCreatePreview,
    };
    struct Placed {
        Rect rect;
        int row;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < g_nUISpriteRows; ++i) {
        const UISpriteRow& row = g_aUISpriteRow[i];
        if (row.m_iCount != 1 || !(row.m_iFlags & UI_RECT) || row.m_fTexWidth != 1024.0f || row.m_fTexHeight != 1024.0f)
            continue;
        if (std::find(std::begin(kLoginDialogImages), std::end(kLoginDialogImages), row.m_ppImage) !=
            std::end(kLoginDialogImages))
            continue;
        if (row.m_fWidth <= 0.0f || row.m_fHeight <= 0.0f) continue;
        // The thin gauge frame over actors is the top of the thick one by design.
        if (row.m_ppImage == &g_pGaugeFrame1Image) continue;
        placed.push_back({{(int)row.m_fSrcX, (int)row.m_fSrcY, (int)row.m_fWidth, (int)row.m_fHeight}, i});
    }
    // The rectangles the painters cut at run time: the other description headers, the digits.
    for (int k = 1; k < 4; ++k) placed.push_back({FromAtlas(kAtlasDescHeader[k]), -1});
    placed.push_back({{sampledata::kMinimapDigitX, sampledata::kMinimapDigitY, 8 * 9 + 5, 5}, -2});
    ASSERT_GT(placed.size(), 140u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Rect& a = placed[i].rect;
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 1024 && a.y + a.h <= 1024)
            << "row " << placed[i].row << " at " << a.x << ", " << a.y;
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Rect& b = placed[j].rect;
            if (Same(a, b)) continue;
            EXPECT_FALSE(Overlap(a, b)) << "row " << placed[i].row << " at " << a.x << ", " << a.y << " " << a.w << "x"
                                        << a.h << " and row " << placed[j].row << " at " << b.x << ", " << b.y << " "
                                        << b.w << "x" << b.h;
        }
    }
}

// The frames are of their windows' sizes; the answer windows are an upper half and a lower half
// of 138 each; the shared frames differ only where the layout comment says.
TEST(SampleAtlasLayoutTest, FramesHaveTheirWindowsSizes) {
    const struct {
        CImage** image;
        int window;
        int dw, dh;  // frame size less the window's
    } frames[] = {
        {&g_pImageWndParty, CnltParty, 0, 0},
        {&g_pImageWndFriend, CnltFriend, 0, 0},
        {&g_pImageWndGuild, CnltGuild, -1, -2},  // the friend frame
        {&g_pImageWndTradeLeft, CnltTradeLeft, 0, 0},
        {&g_pImageWndTradeRight, CnltTradeRight, 0, 0},
        {&g_pImageWndBuyMenu, CnltBuyMenu, 0, 0},
        {&g_pImageWndSellMenu, CnltSellMenu, 0, 0},
        {&g_pImageWndEventMessage, CnltEventMessage, 0, 0},
        {&g_pImageWndEventSelect, CnltEventSelect, 0, -138},
        {&g_pImageWndInviteParty, CnltInviteParty, 0, 0},
        {&g_pImageWndInviteGuild, CnltInviteGuild, 0, 0},
        {&g_pImageWndInviteTrade, CnltInviteTrade, 0, 0},
        {&g_pImageWndInviteFriend, CnltInviteFriend, 0, 0},
        {&g_pImageWndInvitePtBattle, CnltInvitePtBattle, 0, 0},
        {&g_pImageWndItemComposite, CnltItemComposite, 0, 0},
        {&g_pImageWndSummonComposite, CnltSummonComposite, 0, 0},
        {&g_pImageWndCompItemReport, CnltCompItemReport, 0, 0},
        {&g_pImageWndCompSummonReport, CnltCompSummonReport, 0, 0},
        {&g_pImageWndBank, CnltBank, 5, 0},  // the shop frame
        {&g_pImageWndGuildBank, CnltGuildBank, 5, 0},
        {&g_pImageWndAskGuildName, CnltAskGuildName, 0, -138},
        {&g_pImageWndPersonalItemSell, CnltPersonalItemSell, 0, 0},
        {&g_pImageWndPersonalSummonSell, CnltPersonalSummonSell, 0, 0},
        {&g_pImageWndBuyPersonalItemSell, CnltBuyPersonalItemSell, 0, 0},
        {&g_pImageWndBuyPersonalSummonSell, CnltBuyPersonalSummonSell, 0, 0},
        {&g_pImageWndGuildNote, CnltGuildNote, 0, 0},
        {&g_pImageWndOnlineShop, CnltOnlineShop, 0, 0},
        {&g_pImageWndAskBuyShop, CnltAskBuyShop, 0, 0},
        {&g_pImageWndQuest, CnltQuest, 0, 0},
        {&g_pImageWndQuestDesc, CnltQuestDesc, 0, 0},
        {&g_pImageWndPartEventLowerHalf, CnltEventSelect, 0, -138},
        {&g_pImageWndPartAskLowerHalf, CnltAskGuildName, 0, -138},
    };
    for (const auto& f : frames) {
        const UISpriteRow* row = TableRowOf(f.image);
        ASSERT_NE(row, nullptr) << g_aWindowDef[f.window].m_szName;
        EXPECT_EQ((int)row->m_fWidth, g_aWindowDef[f.window].m_iWidth + f.dw) << g_aWindowDef[f.window].m_szName;
        EXPECT_EQ((int)row->m_fHeight, g_aWindowDef[f.window].m_iHeight + f.dh) << g_aWindowDef[f.window].m_szName;
    }
    // The online shop's frame is the shop sheet's background, cut as the shop picture is.
    const UISpriteRow* shop = TableRowOf(&g_pImageWndOnlineShop);
    const UISpriteRow* picture = TableRowOf(&g_pImageShop);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(shop->m_fTexWidth, picture->m_fTexWidth);
    EXPECT_EQ(shop->m_fTexHeight, picture->m_fTexHeight);
    EXPECT_EQ(shop->m_fSrcX, picture->m_fSrcX);
    EXPECT_EQ(shop->m_fSrcY, picture->m_fSrcY);
}

// The NPC texts of the dialogs and the quest, read back through the client's loader from the
// written folder: each there, and each line short enough for its window (6 pixels a character
// from x 11; the dialogs are 400 pixels wide, the two-answer question 209, its answers end at
// x 178).
TEST_F(SamplePicturesTest, TheTogetherTextsLoadAndFitTheirWindows) {
    namespace sd = sampledata;
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(s_dir->path());
    const int loaded = LoadNpcClientData();
    std::filesystem::current_path(old);
    ASSERT_EQ(loaded, 1);
    EXPECT_GE(g_nNpcTextMax, sd::kHighestTogetherText);
    const struct {
        int text;
        int right;  // the window's right edge for the text, from its x
    } texts[] = {
        {sd::kTextElderGreeting, 389}, {sd::kTextElderQuestion, 389}, {sd::kTextAnswerHelp, 343},
        {sd::kTextAnswerRefuse, 343},  {sd::kTextAnswerAsk, 343},      {sd::kTextElderThanks, 389},
        {sd::kTextQuestPage1, 389},    {sd::kTextQuestPage2, 389},     {sd::kTextQuestPage3, 389},
        {sd::kTextGuildQuestion, 198}, {sd::kTextGuildAnswer1, 178},   {sd::kTextGuildAnswer2, 178},
    };
    for (const auto& t : texts) {
        const char* text = nullptr;
        DWORD length = 0;
        ASSERT_EQ(GetNpcText(t.text, &text, &length), 1) << "text " << t.text;
        const std::string whole(text, length);
        EXPECT_FALSE(whole.empty()) << "text " << t.text;
        EXPECT_EQ(whole.find('%'), std::string::npos) << "drawn as it stands: " << whole;
        size_t start = 0;
        while (start <= whole.size()) {
            size_t end = whole.find('\n', start);
            if (end == std::string::npos) end = whole.size();
            std::string line = whole.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            EXPECT_LE(11 + 6 * static_cast<int>(line.size()), t.right) << "text " << t.text << ": " << line;
            start = end + 1;
        }
    }
    FreeNpcClientText();
}

// The online shop sells the sample's items: every catalogue row names one, the ten-piece rows
// stack, and each row's picture is painted on shop sheet 3 with its item, apart from the unused
// cells and from each other.
TEST_F(SamplePicturesTest, TheOnlineShopsCatalogueItemsExistAndHaveTheirPictures) {
    Decoded sheet;
    ASSERT_TRUE(Decode("Texture/Shop3.txb", D3DFMT_A8R8G8B8, &sheet));
    ASSERT_EQ(sheet.width, 1024);
    ASSERT_EQ(sheet.height, 1024);
    // A picture of the last column reaches one texel past the sheet; the test reads 63 x 63.
    const auto cell = [](int p) { return Rect{64 * ((p - 1) % 16) + 1, 64 * ((p - 1) / 16) + 1, 63, 63}; };
    std::set<int> used;
    std::map<std::vector<uint32_t>, int> looks;
    int rows = 0;
    for (const OnlineShopItem& row : g_aOnlineShopItems) {
        if (row.m_iItemId == 0) continue;
        ++rows;
        SCOPED_TRACE("item " + std::to_string(row.m_iItemId));
        const sampledata::SampleItemRow* item = nullptr;
        for (const auto& r : sampledata::SampleItemRows())
            if (r.index == row.m_iItemId) item = &r;
        ASSERT_NE(item, nullptr) << "a sample item";
        EXPECT_EQ(item->name.find(' '), std::string::npos);
        if (row.m_iAmount > 1) {
            EXPECT_TRUE(item->kind >= 1 && item->kind <= 4) << "sold by " << row.m_iAmount;
        }
        ASSERT_TRUE(row.m_iPicture >= 1 && row.m_iPicture <= 256);
        used.insert(row.m_iPicture);
        const auto [it, fresh] = looks.emplace(sheet.Cut(cell(row.m_iPicture)), row.m_iItemId);
        EXPECT_TRUE(fresh || it->second == row.m_iItemId) << "looks like item " << it->second;
    }
    EXPECT_GE(rows, 3);
    for (int id : {128, 132, 1008}) {
        bool found = false;
        for (const auto& r : sampledata::SampleItemRows()) found |= r.index == id;
        EXPECT_TRUE(found) << "item " << id;
    }
    // An unused cell is a plain tile; a used one is not.
    int plain = 1;
    while (used.count(plain)) ++plain;
    for (int p : used) EXPECT_NE(sheet.Cut(cell(p)), sheet.Cut(cell(plain))) << "picture " << p;
}

// The shop's other sheets and the NPC portraits where the windows cut and click them.
TEST_F(SamplePicturesTest, TheShopSheetsSpeechPicturesAndPortraitsStandWhereTheWindowsUseThem) {
    // Sheets 0 and 1: the exit button under its click box (630..690 x 460..480), from (1, 1).
    for (const char* name : {"Texture/Shop0.txb", "Texture/Shop1.txb"}) {
        Decoded back;
        ASSERT_TRUE(Decode(name, D3DFMT_A8R8G8B8, &back)) << name;
        EXPECT_NE(back.At(1 + 660, 1 + 470), back.At(1 + 600, 1 + 470)) << name;
        EXPECT_NE(back.At(1 + 660, 1 + 470) >> 24, 0u) << name;
    }
    // Sheet 2: the lights and the cell frame, each painted, the cell's buy button under its
    // click box (182..226 x 62..82) and its picture place sunken.
    Decoded frames;
    ASSERT_TRUE(Decode("Texture/Shop2.txb", D3DFMT_A8R8G8B8, &frames));
    ASSERT_EQ(frames.width, (int)kShopCellFrame.m_fTexWidth);
    for (const SheetPiece* piece : {&kShopCategoryLight, &kShopSubCategoryLight, &kShopCellFrame}) {
        const Rect r{(int)piece->m_fSrcX, (int)piece->m_fSrcY, (int)piece->m_fWidth, (int)piece->m_fHeight};
        size_t opaque = 0;
        for (uint32_t t : frames.Cut(r)) opaque += (t >> 24) != 0;
        EXPECT_GT(opaque, 0u) << r.x << ", " << r.y;
    }
    const int cx = (int)kShopCellFrame.m_fSrcX, cy = (int)kShopCellFrame.m_fSrcY;
    EXPECT_NE(frames.At(cx + 204, cy + 72), frames.At(cx + 160, cy + 72));
    EXPECT_NE(frames.At(cx + 38, cy + 44), frames.At(cx + 160, cy + 44));
    // The clerk's speech pictures: see-through over the goods, the bubble opaque, each its own.
    std::set<std::vector<uint32_t>> bubbles;
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Texture/say%02d.txb", i);
        Decoded say;
        ASSERT_TRUE(Decode(name, D3DFMT_A8R8G8B8, &say)) << name;
        EXPECT_EQ(say.At(1 + 400, 1 + 200) >> 24, 0u) << name;
        EXPECT_NE(say.At(1 + 30, 1 + 70) >> 24, 0u) << name;
        bubbles.insert(say.Cut({17, 61, 200, 120}));
    }
    EXPECT_EQ(bubbles.size(), 5u);
    // The four portraits: a face in the middle of each 256 x 256 piece, no two alike.
    Decoded portraits;
    ASSERT_TRUE(Decode("Texture/npcpic01.txb", D3DFMT_A8R8G8B8, &portraits));
    std::set<std::vector<uint32_t>> faces;
    for (const auto& corner : kNpcPictureCorner) {
        const int x = (int)corner[0], y = (int)corner[1];
        EXPECT_NE(portraits.At(x + 128, y + 118) >> 24, 0u) << x << ", " << y;
        faces.insert(portraits.Cut({x, y, 254, 254}));
    }
    EXPECT_EQ(faces.size(), 4u);
}

}  // namespace
