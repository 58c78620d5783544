// The interface texture table on the recording device: slots, groups, loaders chosen by the name's
// ending, bounded names, binding with the last bound slot, conversion, PCX and BMP pictures.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/UITextures.h"
#include "platform/d3d8/Recorder.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"

namespace {

using d3d8::CommandType;
using devicefixture::BoundTextures;
using devicefixture::LiveResources;
using devicefixture::TextureId;
using devicefixture::Recorded;

// A 2 x 1 TGA of 32-bit pixels (blue-green-red-alpha bytes): opaque red, then opaque blue.
std::string TwoByOneTga() {
    texturefixtures::TgaPicture p;
    p.width = 2;
    p.height = 1;
    p.pixelDepth = 32;
    p.pixels = texturefixtures::Bytes({0, 0, 255, 255, 255, 0, 0, 255});
    return texturefixtures::TgaFile(p);
}

// A 3 x 2 TXB of 32-bit pixels.
std::string ThreeByTwoTxb() {
    return texturefixtures::TxbFile(3, 2, 3, "", std::string(3 * 2 * 4, '\x7f'));
}

class UITexturesTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        devicefixture::RecordDeviceTest::SetUp();
        m_pTextures = new CUITextures(device());
    }

    // Every texture the table made, loaded or failed, goes with it (once nothing is bound).
    void TearDown() override {
        delete m_pTextures;
        m_pTextures = nullptr;
        for (DWORD stage = 0; stage < 8; ++stage)
            device()->SetTexture(stage, nullptr);
        EXPECT_EQ(LiveResources(device()), 0u) << "textures left behind";
        devicefixture::RecordDeviceTest::TearDown();
    }

    static void Write(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(datawriters::WriteFile(path, bytes)) << path;
    }

    // Reads texel (x, y) of level 0 of a 16-bit slot.
    WORD Texel16(int slot, int x, int y) {
        D3DLOCKED_RECT locked;
        EXPECT_EQ(m_pTextures->m_apTexture[slot]->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        WORD v = 0;
        memcpy(&v, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 2 * x, 2);
        m_pTextures->m_apTexture[slot]->UnlockRect(0);
        return v;
    }

    DWORD Texel32(int slot, int x, int y) {
        D3DLOCKED_RECT locked;
        EXPECT_EQ(m_pTextures->m_apTexture[slot]->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        DWORD v = 0;
        memcpy(&v, static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + 4 * x, 4);
        m_pTextures->m_apTexture[slot]->UnlockRect(0);
        return v;
    }

    CUITextures* m_pTextures = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Slots and groups.

TEST_F(UITexturesTest, FillsSlotsOneTo255ThenRefusesAndReusesTheLowestReleasedSlot) {
    Write("Texture/Pic.tga", TwoByOneTga());
    for (int i = 1; i <= 255; ++i) {
        int group = i <= 10 ? 0 : 2;
        ASSERT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, group), i);
    }
    EXPECT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 0), -1) << "the 256th load";
    EXPECT_STREQ(m_pTextures->m_aszName[255], "Texture\\Pic.tga");
    EXPECT_EQ(m_pTextures->m_aiUsed[0], 0) << "slot 0 is never handed out";
    EXPECT_EQ(m_pTextures->m_aiGroup[255], 2);
    EXPECT_EQ(m_pTextures->m_aiWidth[255], 2);
    EXPECT_EQ(m_pTextures->m_aiHeight[255], 1);

    EXPECT_EQ(LiveResources(device()), 255u);
    m_pTextures->ReleaseGroup(2);
    EXPECT_EQ(LiveResources(device()), 10u);
    EXPECT_EQ(m_pTextures->m_aiUsed[11], 0);
    EXPECT_EQ(m_pTextures->m_apTexture[11], nullptr);
    EXPECT_STREQ(m_pTextures->m_aszName[11], "");
    EXPECT_EQ(m_pTextures->m_aiUsed[10], 1) << "group 0 stays";
    EXPECT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 3), 11);
}

// The last three characters of the name choose the loader, whatever the file holds.
TEST_F(UITexturesTest, NameEndingChoosesTheLoader) {
    Write("Texture/Pic.tga", TwoByOneTga());
    Write("Texture/Pic.txb", ThreeByTwoTxb());
    Write("Texture/Pic.TXB", ThreeByTwoTxb());
    Write("Texture/Pic.TGA", TwoByOneTga());
    Write("Texture/TgaInside.txb", TwoByOneTga());
    Write("Texture/Pic.png", TwoByOneTga());
    Write("Texture/Pic.pcx", picturefixtures::PcxFile(0, 0, 3, 0, std::string(12, '\x10')));
    Write("Texture/Pic.bmp", picturefixtures::Bmp24File(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    Write("tga", TwoByOneTga());

    struct Case {
        const char* name;
        bool loads;
        int width, height, mipLevels;
    };
    const Case cases[] = {
        {"Texture\\Pic.tga", true, 2, 1, 0},
        {"Texture\\Pic.txb", true, 3, 2, 0},
        {"Texture\\Pic.pcx", true, 4, 1, 1},
        {"Texture\\Pic.bmp", true, 0, 0, 0},  // the picture loader records no size
        {"tga", true, 2, 1, 0},               // three characters are enough
        {"Texture\\Pic.TXB", false, 0, 0, 0},  // lower case only
        {"Texture\\Pic.TGA", false, 0, 0, 0},
        {"Texture\\TgaInside.txb", false, 0, 0, 0},  // a TGA file read as TXB
        {"Texture\\Pic.png", false, 0, 0, 0},
        {"ga", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"Texture\\Missing.tga", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int slot = m_pTextures->Load(c.name, D3DFMT_A8R8G8B8, 2);
        if (!c.loads) {
            EXPECT_EQ(slot, -1);
            EXPECT_EQ(m_pTextures->m_aiUsed[1], 0) << "a failed load keeps no slot";
            continue;
        }
        ASSERT_EQ(slot, 1);
        EXPECT_NE(m_pTextures->m_apTexture[1], nullptr);
        EXPECT_STREQ(m_pTextures->m_aszName[1], c.name);
        EXPECT_EQ(m_pTextures->m_aiGroup[1], 2);
        EXPECT_EQ(m_pTextures->m_aiWidth[1], c.width);
        EXPECT_EQ(m_pTextures->m_aiHeight[1], c.height);
        EXPECT_EQ(m_pTextures->m_aiMipLevels[1], c.mipLevels);
        m_pTextures->ReleaseGroup(2);
    }
    EXPECT_EQ(m_pTextures->Load(nullptr, D3DFMT_A8R8G8B8, 0), -1);
}

// A name is used and recorded whole or not at all: cut at a buffer's end it could name another
// file, which would then be loaded in its place.
TEST_F(UITexturesTest, OverLongNamesFailInsteadOfBeingCut) {
    // "Texture\" + 243 characters + ".tga": 255 characters, the longest name a slot holds.
    std::string longest = std::string(243, 'L') + ".tga";
    Write("Texture/" + longest, TwoByOneTga());
    std::string name255 = "Texture\\" + longest;
    ASSERT_EQ(name255.size(), 255u);
    // One character more, and the file exists as well.
    std::string longer = std::string(244, 'L') + ".tga";
    Write("Texture/" + longer, TwoByOneTga());
    // A file whose 511-character path is what a 512-byte buffer would keep of a longer name.
    std::string dirs = "Texture\\" + std::string(200, 'D') + "\\" + std::string(200, 'E') + "\\";
    std::string cutTo = dirs + std::string(511 - dirs.size() - 4, 'F') + ".tga";
    ASSERT_EQ(cutTo.size(), 511u);
    std::string native = cutTo;
    for (char& ch : native)
        if (ch == '\\')
            ch = '/';
    Write(native, TwoByOneTga());

    EXPECT_EQ(m_pTextures->Load(name255.c_str(), D3DFMT_A8R8G8B8, 0), 1);
    EXPECT_EQ(std::string(m_pTextures->m_aszName[1]), name255);
    EXPECT_EQ(m_pTextures->Load(("Texture\\" + longer).c_str(), D3DFMT_A8R8G8B8, 0), -1);
    EXPECT_EQ(m_pTextures->Load((cutTo + "\\x.tga").c_str(), D3DFMT_A8R8G8B8, 0), -1);
    EXPECT_EQ(m_pTextures->LoadTGA(("Texture\\" + longer).c_str(), D3DFMT_A8R8G8B8, 0), -1);
    EXPECT_EQ(m_pTextures->m_aiUsed[2], 0);
}

TEST_F(UITexturesTest, WithoutDeviceEveryOperationFails) {
    Write("Texture/Pic.tga", TwoByOneTga());
    CUITextures none(nullptr);
    EXPECT_EQ(none.Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 0), -1);
    EXPECT_EQ(none.LoadPCX("Texture\\Pic.pcx", D3DFMT_A1R5G5B5, 0), -1);
    EXPECT_EQ(none.ConvertFormat(1, D3DFMT_DXT1), 0);
    EXPECT_EQ(none.SetTexture(0, 1), 0);
}

// ---------------------------------------------------------------------------------------------
// Binding.

// Sequences of SetTexture calls on slots 4 and 5 (loaded) and 6 (free), and what reaches the
// device: 'a' slot 4's texture, 'b' slot 5's, '0' an unbinding of stage 0.
TEST_F(UITexturesTest, LastBoundSlotBindsOnceAndOutOfRangeSlotsBindNothing) {
    Write("Texture/Pic.tga", TwoByOneTga());
    UINT ids[6] = {};
    for (int i = 1; i <= 5; ++i) {
        ASSERT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 0), i);
        ids[i] = TextureId(m_pTextures->m_apTexture[i]);
    }
    struct Call {
        int stage, slot, result;
    };
    struct Case {
        const char* what;
        int lastBound;  // as the case starts: 256 right after construction, -1 forgotten
        std::vector<Call> calls;
        std::string binds;
    };
    const Case cases[] = {
        {"the same slot twice", -1, {{0, 5, 1}, {0, 5, 1}}, "b"},
        {"5, -1, 5", -1, {{0, 5, 1}, {0, -1, 0}, {0, 5, 1}}, "b0b"},
        {"5, 4, 5", -1, {{0, 5, 1}, {0, 4, 1}, {0, 5, 1}}, "bab"},
        {"first bind after construction", 256, {{0, 5, 1}, {0, 5, 1}}, "b"},
        {"slot 256 right after construction", 256, {{0, 256, 0}, {0, 256, 0}}, "00"},
        {"slots past the table", -1, {{0, 5, 1}, {0, 256, 0}, {0, 5, 1}, {0, 100000, 0}, {0, INT_MAX, 0}}, "b0b00"},
        {"slots below the table", -1, {{0, 5, 1}, {0, INT_MIN, 0}, {0, 5, 1}}, "b0b"},
        {"slot 0 and a free slot", -1, {{0, 0, 0}, {0, 6, 0}, {0, 5, 1}}, "00b"},
        {"a stage past 7 unbinds stage 0", -1, {{0, 5, 1}, {8, 5, 0}, {0, 5, 1}, {-1, 4, 0}, {0, 4, 1}}, "b0b0a"},
        {"the comparison ignores the stage", -1, {{0, 5, 1}, {1, 5, 1}}, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_pTextures->m_iLastBound = c.lastBound;
        device()->SetTexture(0, nullptr);
        d3d8::ClearRecording();
        for (const Call& call : c.calls)
            EXPECT_EQ(m_pTextures->SetTexture(call.stage, call.slot), call.result)
                << "stage " << call.stage << " slot " << call.slot;
        std::string binds;
        for (UINT id : BoundTextures(0))
            binds += id == 0 ? '0' : id == ids[4] ? 'a' : id == ids[5] ? 'b' : '?';
        EXPECT_EQ(binds, c.binds);
        EXPECT_TRUE(BoundTextures(1).empty());
    }
    CUITextures fresh(device());
    EXPECT_EQ(fresh.m_iLastBound, 256);
}

// Releasing a group (or converting a slot) replaces what the slot stands for: the next bind of
// that slot must reach the device even when it was the slot bound last.
TEST_F(UITexturesTest, ReleasingOrConvertingTheLastBoundSlotMakesTheNextBindReachTheDevice) {
    Write("Texture/Pic.tga", TwoByOneTga());
    ASSERT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 2), 1);
    UINT first = TextureId(m_pTextures->m_apTexture[1]);
    ASSERT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 0), 2);
    EXPECT_EQ(m_pTextures->SetTexture(0, 1), 1);
    m_pTextures->ReleaseGroup(2);
    EXPECT_EQ(m_pTextures->m_iLastBound, -1);

    ASSERT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 2), 1);
    UINT second = TextureId(m_pTextures->m_apTexture[1]);
    ASSERT_NE(second, first);
    EXPECT_EQ(m_pTextures->SetTexture(0, 1), 1);
    EXPECT_EQ(BoundTextures(0), (std::vector<UINT>{first, second}));

    // Releasing another group leaves the cache alone.
    m_pTextures->ReleaseGroup(7);
    EXPECT_EQ(m_pTextures->m_iLastBound, 1);

    ASSERT_EQ(m_pTextures->ConvertFormat(1, D3DFMT_DXT4), 1);
    UINT converted = TextureId(m_pTextures->m_apTexture[1]);
    EXPECT_EQ(m_pTextures->SetTexture(0, 1), 1);
    EXPECT_EQ(BoundTextures(0), (std::vector<UINT>{first, second, converted}));
}

TEST_F(UITexturesTest, SlotWhoseTextureIsGoneIsFreedWhenBound) {
    Write("Texture/Pic.tga", TwoByOneTga());
    ASSERT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 0), 1);
    m_pTextures->m_apTexture[1]->Release();
    m_pTextures->m_apTexture[1] = nullptr;
    EXPECT_EQ(m_pTextures->SetTexture(0, 1), 0);
    EXPECT_EQ(m_pTextures->m_aiUsed[1], 0);
    EXPECT_EQ(m_pTextures->m_iLastBound, -1);
    EXPECT_EQ(BoundTextures(0), (std::vector<UINT>{0}));
    EXPECT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 0), 1);
}

// ---------------------------------------------------------------------------------------------
// Format conversion.

TEST_F(UITexturesTest, ConvertFormatReplacesTheTextureAndKeepsTheRecordedFormat) {
    Write("Texture/Pic.tga", TwoByOneTga());
    Write("Texture/Pic.bmp", picturefixtures::Bmp24File(2, 2, {0xFF0000, 0, 0, 0}));
    ASSERT_EQ(m_pTextures->Load("Texture\\Pic.tga", D3DFMT_A8R8G8B8, 0), 1);
    UINT original = TextureId(m_pTextures->m_apTexture[1]);

    ASSERT_EQ(m_pTextures->ConvertFormat(1, D3DFMT_A1R5G5B5), 1);
    EXPECT_NE(TextureId(m_pTextures->m_apTexture[1]), original);
    EXPECT_EQ(LiveResources(device()), 1u) << "the old texture is released";
    EXPECT_EQ(m_pTextures->m_aFormat[1], D3DFMT_A8R8G8B8);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(m_pTextures->m_apTexture[1]->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A1R5G5B5);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(m_pTextures->m_apTexture[1]->GetLevelCount(), 2u) << "a full chain, as the picture was made";
    EXPECT_EQ(Texel16(1, 0, 0), 0xFC00) << "opaque red";
    EXPECT_EQ(Texel16(1, 1, 0), 0x801F) << "opaque blue";

    ASSERT_EQ(m_pTextures->ConvertFormat(1, D3DFMT_DXT4), 1);
    ASSERT_EQ(m_pTextures->m_apTexture[1]->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT4);

    // Slots that hold nothing to convert, and a picture without a recorded size, which keeps
    // its texture.
    ASSERT_EQ(m_pTextures->Load("Texture\\Pic.bmp", D3DFMT_A8R8G8B8, 0), 2);
    IDirect3DTexture8* bmp = m_pTextures->m_apTexture[2];
    for (int slot : {-1, 0, 3, 255, 256, INT_MIN, INT_MAX, 2}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(m_pTextures->ConvertFormat(slot, D3DFMT_DXT1), 0);
    }
    EXPECT_EQ(m_pTextures->m_apTexture[2], bmp);
}

// ---------------------------------------------------------------------------------------------
// PCX pictures.

// 1-5-5-5 of 8-bit channels with the top bit set unless the texel is black.
WORD Pcx1555(int r, int g, int b) {
    WORD v = static_cast<WORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    return v ? static_cast<WORD>(v | 0x8000) : 0;
}

// A 2 x 2 picture; each scan line is the two red bytes, the two green, the two blue, and the
// run-length stream runs over the whole picture, not line by line.
std::string TwoByTwoPcxStream() {
    return texturefixtures::Bytes({0xC8, 0x40,  // eight 0x40: all of line 0 and line 1's red
                                   0xC0, 0x55,  // a run of nothing
                                   0x00, 0x10,  // line 1's green
                                   0x00,        // line 1's blue, then 0xF8 needs a run: this one
                                   0xC3, 0xF8,  // is longer than what is left of the picture
                                   0x99, 0xC5, 0x22});  // past the picture's end: not read
}

struct PcxTexel {
    int x, y;
    WORD texel;
};

TEST_F(UITexturesTest, PcxRunsCarryOnIntoTheNextScanLine) {
    Write("Texture/Pic.pcx", picturefixtures::PcxFile(10, 20, 11, 21, TwoByTwoPcxStream()));
    int slot = m_pTextures->Load("Texture\\Pic.pcx", D3DFMT_A1R5G5B5, 2);
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(m_pTextures->m_aiWidth[1], 2);
    EXPECT_EQ(m_pTextures->m_aiHeight[1], 2);
    EXPECT_EQ(m_pTextures->m_aFormat[1], D3DFMT_A1R5G5B5);
    EXPECT_EQ(m_pTextures->m_apTexture[1]->GetLevelCount(), 1u);
    const PcxTexel texels[] = {
        {0, 0, Pcx1555(0x40, 0x40, 0x40)},
        {1, 0, Pcx1555(0x40, 0x40, 0x40)},
        {0, 1, Pcx1555(0x40, 0x00, 0x00)},
        {1, 1, Pcx1555(0x40, 0x10, 0xF8)},
    };
    for (const PcxTexel& e : texels)
        EXPECT_EQ(Texel16(1, e.x, e.y), e.texel) << "texel " << e.x << ", " << e.y;
    EXPECT_EQ(Pcx1555(0x10, 0x00, 0xF8), 0x881F);
}

// A file that ends before the picture is full gives the picture it holds; what it never reached
// is black, which is transparent, even where an earlier picture's bytes lay.
TEST_F(UITexturesTest, PcxFilesThatEndEarlyGiveThePictureDecodedSoFar) {
    const std::string stream = TwoByTwoPcxStream();
    struct Case {
        const char* what;
        std::string encoded;
        PcxTexel texels[4];
    };
    const WORD grey = Pcx1555(0x40, 0x40, 0x40);
    const Case cases[] = {
        {"the file ends inside the last line", stream.substr(0, 7),
         {{0, 0, grey}, {1, 0, grey}, {0, 1, Pcx1555(0x40, 0x00, 0x00)}, {1, 1, Pcx1555(0x40, 0x10, 0x00)}}},
        {"the file ends after a run's count", stream.substr(0, 8),
         {{0, 0, grey}, {1, 0, grey}, {0, 1, Pcx1555(0x40, 0x00, 0x00)}, {1, 1, Pcx1555(0x40, 0x10, 0x00)}}},
        {"the file ends inside the first line", texturefixtures::Bytes({0x20, 0xC2, 0x30, 0x08}),
         {{0, 0, Pcx1555(0x20, 0x30, 0x00)}, {1, 0, Pcx1555(0x30, 0x08, 0x00)}, {0, 1, 0}, {1, 1, 0}}},
        {"no scan lines at all", "", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A whole white picture first, so that its bytes lie where the short one ends.
        Write("Texture/White.pcx", picturefixtures::PcxFile(0, 0, 1, 1, texturefixtures::Bytes({0xCC, 0xFF})));
        ASSERT_EQ(m_pTextures->Load("Texture\\White.pcx", D3DFMT_A1R5G5B5, 3), 1);
        EXPECT_EQ(Texel16(1, 1, 1), 0xFFFF);
        m_pTextures->ReleaseGroup(3);
        Write("Texture/Short.pcx", picturefixtures::PcxFile(0, 0, 1, 1, c.encoded));
        ASSERT_EQ(m_pTextures->Load("Texture\\Short.pcx", D3DFMT_A1R5G5B5, 2), 1);
        EXPECT_EQ(m_pTextures->m_aiWidth[1], 2);
        EXPECT_EQ(m_pTextures->m_aiHeight[1], 2);
        for (const PcxTexel& e : c.texels)
            EXPECT_EQ(Texel16(1, e.x, e.y), e.texel) << "texel " << e.x << ", " << e.y;
        m_pTextures->ReleaseGroup(2);
    }
}

TEST_F(UITexturesTest, PcxPicturesWithoutAPictureSizeAreRefused) {
    const std::string stream = TwoByTwoPcxStream();
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"a header cut short", picturefixtures::PcxFile(0, 0, 1, 1, "").substr(0, 100)},
        {"right corner left of the left one", picturefixtures::PcxFile(5, 0, 3, 1, stream)},
        {"bottom corner above the top one", picturefixtures::PcxFile(0, 5, 1, 3, stream)},
        {"larger than the work block", picturefixtures::PcxFile(0, 0, 2047, 1365, std::string(4096, '\x01'))},
        {"negative corners of a huge picture", picturefixtures::PcxFile(-32768, -32768, 32767, 32767, stream)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("Texture/Bad.pcx", c.file);
        EXPECT_EQ(m_pTextures->Load("Texture\\Bad.pcx", D3DFMT_A1R5G5B5, 2), -1);
        EXPECT_EQ(m_pTextures->m_aiUsed[1], 0);
        EXPECT_EQ(m_pTextures->m_aiWidth[1], 0);
    }
    EXPECT_EQ(Recorded(CommandType::CreateTexture).size(), 0u);
}

TEST_F(UITexturesTest, PcxInAnotherFormatGetsATextureOfTheRightSize) {
    Write("Texture/Pic.pcx", picturefixtures::PcxFile(0, 0, 1, 1, TwoByTwoPcxStream()));
    ASSERT_EQ(m_pTextures->Load("Texture\\Pic.pcx", D3DFMT_A8R8G8B8, 2), 1);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(m_pTextures->m_apTexture[1]->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 2u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
}

// ---------------------------------------------------------------------------------------------
// BMP pictures.

TEST_F(UITexturesTest, BmpPicturesAreCheckedAgainstTheirFile) {
    std::string good = picturefixtures::Bmp24File(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    Write("Texture/Good.bmp", good);
    ASSERT_EQ(m_pTextures->Load("Texture\\Good.bmp", D3DFMT_A1R5G5B5, 3), 1);
    EXPECT_EQ(m_pTextures->m_aiGroup[1], 3);
    EXPECT_EQ(Texel32(1, 0, 0) & 0xFFFFFF, 0xFF0000u) << "top-left red";
    EXPECT_EQ(Texel32(1, 1, 1) & 0xFFFFFF, 0xFFFFFFu) << "bottom-right white";

    std::string tallerThanTheFile = good;
    tallerThanTheFile[22] = 100;  // the height field claims 100 rows
    std::string widerThanTheFile = good;
    widerThanTheFile[18] = static_cast<char>(0xFF);
    widerThanTheFile[19] = 0x0F;  // 4,095 pixels a row
    std::string dataPastTheEnd = good;
    dataPastTheEnd[10] = 60;  // pixel data starting 6 bytes later than written
    const std::pair<const char*, std::string> cases[] = {
        {"rows cut off", good.substr(0, good.size() - 4)},
        {"a height beyond the file", tallerThanTheFile},
        {"a width beyond the file", widerThanTheFile},
        {"pixels starting too late", dataPastTheEnd},
        {"only the file header", good.substr(0, 14)},
        {"no picture at all", "BM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Write("Texture/Bad.bmp", c.second);
        EXPECT_EQ(m_pTextures->Load("Texture\\Bad.bmp", D3DFMT_A8R8G8B8, 3), -1);
        EXPECT_EQ(m_pTextures->m_aiUsed[2], 0);
    }
    EXPECT_EQ(m_pTextures->Load("Texture\\Good.bmp", D3DFMT_A8R8G8B8, 3), 2);
}

}  // namespace
