// The sample folder's pictures and texts for the pre-game screens: every picture the screens open
// exists and decodes with the client's own TXB reader at the size the interface image table
// expects, the table cuts its pieces from painted parts of the sheets, and the catalogue lines
// the screens show read back non-empty through the client's catalogue loader.
#include <gtest/gtest.h>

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
#include "tests/support/TestEnv.h"
#include "tools/sampledata/PictureLayout.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/sampledata/SamplePictures.h"
#include "tools/sampledata/SampleSprites.h"
#include "ui/UISprites.h"

namespace {

using sampledata::Rect;

// One decoded picture: A8R8G8B8 texels, top row first.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint32_t> texels;
    uint32_t At(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
};

class SamplePicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new testenv::TempDir();
        s_written = sampledata::WriteSampleData(s_dir->path());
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
        const UISpriteRow* row = nullptr;
        for (int i = 0; i < g_nUISpriteRows; ++i) {
            if (g_aUISpriteRow[i].m_ppImage == piece.image) row = &g_aUISpriteRow[i];
        }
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

}  // namespace
