// The terrain's texture slots: TXB and TGA loads into numbered slots, the software mip chain and
// quality halving with the 3 x 3 filter, the blank texture, the light map, and slot release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/ErrorLog.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextureFile.h"
#include "tests/support/DeviceFixture.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"

using texturefixtures::Le16;
using texturefixtures::Le32;
using texturefixtures::TgaFile;
using texturefixtures::TgaPicture;
using texturefixtures::TxbFile;

namespace {

// A 32-bit TXB picture of one colour (0xAARRGGBB).
std::string SolidTxb(uint16_t width, uint16_t height, uint32_t argb) {
    std::vector<uint32_t> pixels((size_t)width * height, argb);
    return TxbFile(width, height, TXB_TYPE_32BIT, "", Le32(pixels));
}

class TerrainTexturesTest : public devicefixture::RecordDeviceTest {
protected:
    void SetUp() override {
        RecordDeviceTest::SetUp();
        m_logPath = dataPath("Error.Log");
        CreateErrorLog(m_logPath.c_str());
        m_logStart = testenv::ReadFile(m_logPath).size();
        m_terrain = new CTerrain(device());
    }
    void TearDown() override {
        delete m_terrain;
        m_terrain = nullptr;
        g_szErrorLogPath[0] = '\0';
        RecordDeviceTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dataPath(name);
        EXPECT_TRUE(datawriters::WriteFile(path, bytes));
        return path;
    }
    std::string NewLog() const { return testenv::ReadFile(m_logPath).substr(m_logStart); }
    // The TXB decoder's pair, shared by the loads of a test as a map load shares its own.
    TxbWorkBuffers* work() { return &m_work; }

    DWORD Texel32(IDirect3DTexture8* t, UINT level, UINT x, UINT y) {
        D3DLOCKED_RECT r;
        EXPECT_EQ(t->LockRect(level, &r, NULL, D3DLOCK_READONLY), D3D_OK);
        DWORD v;
        memcpy(&v, static_cast<BYTE*>(r.pBits) + (size_t)y * r.Pitch + 4 * x, 4);
        t->UnlockRect(level);
        return v;
    }

    CTerrain* m_terrain = nullptr;
    std::string m_logPath;
    size_t m_logStart = 0;
    TxbWorkBuffers m_work;
};

TEST(TerrainMipLevels, BySmallerSide) {
    struct Case {
        int w, h, levels;
    } cases[] = {{1, 1, 1}, {2, 8, 2}, {256, 64, 7}, {64, 16, 5}, {1024, 1024, 11}, {2048, 4096, 12},
                 {4096, 4096, 0}, {100, 100, 0}, {64, 48, 0}};
    for (const Case& c : cases) EXPECT_EQ(TerrainMipLevels(c.w, c.h), c.levels) << c.w << "x" << c.h;
}

TEST(TerrainHalvingFilter, CornerEdgeAndInteriorWeights) {
    // 6 x 6 A8R8G8B8 source; every texel 250 in each channel except those set below.
    std::vector<DWORD> src(36, 0xFAFAFAFAu);
    auto at = [&](int x, int y) -> DWORD& { return src[(size_t)y * 6 + x]; };
    // Corner (0, 0): the centre and (1, 0), (0, 1), (1, 1) count, weight sum 1.9.
    at(0, 0) = 0x64646464u;  // 100
    at(1, 0) = at(0, 1) = at(1, 1) = 0x0A0A0A0Au;  // 10
    // Interior: destination (1, 1) from source (2, 2) and its eight neighbours, weight sum 2.4.
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) at(x, y) = 0x14141414u;  // 20
    at(2, 2) = 0x64646464u;
    // The corner's neighbour (1, 1) now holds 20: (160 + 1 + 1 + 2) / 1.9 = 86.3.
    std::vector<DWORD> dst(9, 0);
    ASSERT_EQ(HalvingFilter3x3(reinterpret_cast<const BYTE*>(src.data()), 24, 6, 6, reinterpret_cast<BYTE*>(dst.data()),
                               12, 3, 3, D3DFMT_A8R8G8B8),
              1);
    EXPECT_EQ(dst[0], 0x56565656u);  // 86, truncated
    // (160 + 8 x 2) / 2.4 = 73.33.
    EXPECT_EQ(dst[4], 0x49494949u);  // 73
}

TEST(TerrainHalvingFilter, AlphaBitByHalfTheWeight) {
    // 3 x 3 1-5-5-5 sources halved to 1 x 1 read only the corner (0, 0) and three neighbours, so
    // use 4 x 4 and read destination (1, 1) from the interior centre (2, 2).
    auto run = [](WORD centre, WORD around, D3DFORMAT format) {
        std::vector<WORD> src(16, around);
        src[2 * 4 + 2] = centre;
        std::vector<WORD> dst(4, 0);
        HalvingFilter3x3(reinterpret_cast<const BYTE*>(src.data()), 8, 4, 4, reinterpret_cast<BYTE*>(dst.data()), 4, 2,
                         2, format);
        return dst[3];
    };
    // Centre alpha 1, neighbours 0: twice the sum 3.2 is not below 2.4: set.
    EXPECT_EQ(run(0x8000, 0x0000, D3DFMT_A1R5G5B5) & 0x8000, 0x8000);
    // Centre 0, neighbours 1: 1.6 is below 2.4: clear; in X1R5G5B5 it is set either way.
    EXPECT_EQ(run(0x0000, 0x8000, D3DFMT_A1R5G5B5) & 0x8000, 0);
    EXPECT_EQ(run(0x0000, 0x8000, D3DFMT_X1R5G5B5) & 0x8000, 0x8000);
    // The 5-bit channels: centre 31, neighbours 0 -> 49.6 / 2.4 = 20.67 -> 20.
    EXPECT_EQ(run(0x7FFF, 0x0000, D3DFMT_A1R5G5B5) & 0x7FFF, (20 << 10) | (20 << 5) | 20);
}

TEST_F(TerrainTexturesTest, TxbMipMapBuildsLevelsBySmallerSide) {
    std::string path = Write("tex.txb", SolidTxb(64, 16, 0xFF806040u));
    ASSERT_EQ(m_terrain->LoadTextureTXBMipMap(3, "tex.bmp", D3DFMT_A8R8G8B8, work()), 3);
    IDirect3DTexture8* t = m_terrain->m_apTexture[3];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(m_terrain->m_aiTexState[3], 1);
    EXPECT_EQ(m_terrain->m_aiTexLevels[3], 5);
    ASSERT_EQ(t->GetLevelCount(), 5u);
    const UINT sizes[5][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}};
    for (UINT L = 0; L < 5; ++L) {
        D3DSURFACE_DESC d;
        ASSERT_EQ(t->GetLevelDesc(L, &d), D3D_OK);
        EXPECT_EQ(d.Width, sizes[L][0]);
        EXPECT_EQ(d.Height, sizes[L][1]);
    }
    // A uniform picture stays uniform down the chain (the weights divide out, up to truncation).
    DWORD bottom = Texel32(t, 4, 3, 0);
    EXPECT_GE(bottom >> 24, 0xFBu);
    EXPECT_GE((bottom >> 16) & 0xFF, 0x7Bu);
    EXPECT_LE((bottom >> 16) & 0xFF, 0x80u);
    EXPECT_LE(bottom & 0xFF, 0x40u);
}

TEST_F(TerrainTexturesTest, NonPowerOfTwoGetsFullChainWithTopOnly) {
    Write("odd.txb", SolidTxb(100, 100, 0xFFFFFFFFu));
    ASSERT_EQ(m_terrain->LoadTextureTXBMipMap(0, "odd.txb", D3DFMT_A8R8G8B8, work()), 0);
    IDirect3DTexture8* t = m_terrain->m_apTexture[0];
    EXPECT_EQ(m_terrain->m_aiTexLevels[0], 0);
    EXPECT_GT(t->GetLevelCount(), 1u);
    EXPECT_EQ(Texel32(t, 0, 99, 99), 0xFFFFFFFFu);
    EXPECT_NE(Texel32(t, 1, 0, 0), 0xFFFFFFFFu);  // level 1 was not written
}

TEST_F(TerrainTexturesTest, QualityScaling) {
    Write("thin.txb", SolidTxb(3, 200, 0xFF102030u));
    ASSERT_EQ(m_terrain->LoadTextureFromTXB(1, "thin.txb", 2, D3DFMT_A8R8G8B8, work()), 1);
    EXPECT_EQ(m_terrain->m_aiTexWidth[1], 3);
    EXPECT_EQ(m_terrain->m_aiTexHeight[1], 200);

    std::vector<uint32_t> px = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFFFF0000u};
    Write("two.txb", TxbFile(2, 2, TXB_TYPE_32BIT, "", Le32(px)));
    ASSERT_EQ(m_terrain->LoadTextureFromTXB(2, "two.txb", 1, D3DFMT_A8R8G8B8, work()), 2);
    EXPECT_EQ(m_terrain->m_aiTexWidth[2], 1);
    EXPECT_EQ(m_terrain->m_aiTexHeight[2], 1);
    D3DSURFACE_DESC d;
    ASSERT_EQ(m_terrain->m_apTexture[2]->GetLevelDesc(0, &d), D3D_OK);
    EXPECT_EQ(d.Width, 1u);
    // The file's rows are bottom-up: the red texel is the top-right one, (1, 0), a corner neighbour
    // of the centre (0, 0): red (255 x 0.1) / 1.9 = 13.4; an alpha of 255 everywhere comes out
    // as 254.99998, truncated to 254.
    EXPECT_EQ(Texel32(m_terrain->m_apTexture[2], 0, 0, 0), 0xFE0D0000u);

    Write("quarter.txb", SolidTxb(16, 8, 0xFF404040u));
    ASSERT_EQ(m_terrain->LoadTextureFromTXBMipMap(4, "quarter.txb", 2, D3DFMT_A8R8G8B8, work()), 4);
    EXPECT_EQ(m_terrain->m_aiTexWidth[4], 4);
    EXPECT_EQ(m_terrain->m_aiTexHeight[4], 2);
    EXPECT_EQ(m_terrain->m_aiTexLevels[4], 2);
    EXPECT_EQ(m_terrain->m_apTexture[4]->GetLevelCount(), 2u);
}

// The scaled loaders take room for the picture the file holds, not the 16 MB such a picture
// may take at most: no block of the load is larger than the picture's own texels, in either
// twin, whether it is halved once or twice.
TEST_F(TerrainTexturesTest, ScaledLoadTakesTheRoomOfItsPicture) {
    if (!heapbytes::LargestBlock::Told())
        GTEST_SKIP() << "the blocks are told one by one only under the address sanitizer";
    struct Case {
        uint16_t width, height;
        int quality;
        bool mip;
    } cases[] = {
        {64, 64, 1, false},
        {64, 64, 2, true},
        {256, 128, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at quality " << c.quality);
        Write("scaled.txb", SolidTxb(c.width, c.height, 0xFF336699u));
        size_t largest;
        int slot;
        {
            heapbytes::LargestBlock watch;
            slot = c.mip ? m_terrain->LoadTextureFromTXBMipMap(6, "scaled.txb", c.quality, D3DFMT_A8R8G8B8, work())
                         : m_terrain->LoadTextureFromTXB(6, "scaled.txb", c.quality, D3DFMT_A8R8G8B8, work());
            largest = watch.Largest();
        }
        ASSERT_EQ(slot, 6);
        EXPECT_EQ(m_terrain->m_aiTexWidth[6], c.width >> c.quality);
        EXPECT_LE(largest, (size_t)c.width * c.height * 4) << "a block of " << largest << " bytes";
    }
}

TEST_F(TerrainTexturesTest, RefusalsLeaveTheSlotFree) {
    Write("ok.txb", SolidTxb(4, 4, 0xFF00FF00u));
    Write("ok.tga", TgaFile([] {
              TgaPicture p;
              p.width = 2;
              p.height = 2;
              p.pixels = Le32({1, 2, 3, 4});
              return p;
          }()));
    std::string longPath(300, 'a');
    struct Case {
        const char* what;
        int result;
    };
    std::vector<Case> cases;
    ASSERT_EQ(m_terrain->LoadTextureTXB(5, "ok.txb", D3DFMT_A8R8G8B8, work()), 5);
    IDirect3DTexture8* old = m_terrain->m_apTexture[5];
    cases.push_back({"missing file", m_terrain->LoadTextureTXB(5, "none.txb", D3DFMT_A8R8G8B8, work())});
    cases.push_back({"short path", m_terrain->LoadTextureTXB(5, "tx", D3DFMT_A8R8G8B8, work())});
    cases.push_back({"long path", m_terrain->LoadTextureTXB(5, longPath.c_str(), D3DFMT_A8R8G8B8, work())});
    cases.push_back({"format", m_terrain->LoadTextureTXB(5, "ok.txb", D3DFMT_R5G6B5, work())});
    cases.push_back({"tga format", m_terrain->LoadTextureTGA(5, "ok.tga", D3DFMT_DXT1)});
    cases.push_back({"tga mip format", m_terrain->LoadTextureTGAMipMap(5, "ok.tga", D3DFMT_A4R4G4B4, 0)});
    cases.push_back({"tga mip levels beyond the chain", m_terrain->LoadTextureTGAMipMap(5, "ok.tga", D3DFMT_A8R8G8B8, 5)});
    cases.push_back({"slot -1", m_terrain->LoadTextureTXB(-1, "ok.txb", D3DFMT_A8R8G8B8, work())});
    cases.push_back({"slot 1024", m_terrain->LoadTextureTXB(1024, "ok.txb", D3DFMT_A8R8G8B8, work())});
    (void)old;
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, -1) << c.what;
    }
    // The first failure released the old texture: nothing but the device's own is left.
    EXPECT_EQ(m_terrain->m_aiTexState[5], 0);
    EXPECT_EQ(m_terrain->m_apTexture[5], nullptr);
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
    EXPECT_EQ(m_terrain->LoadTextureTGA(5, "ok.tga", D3DFMT_A8R8G8B8), 5);
    EXPECT_EQ(m_terrain->LoadTextureTGAMipMap(6, "ok.tga", D3DFMT_A8R8G8B8, 2), 6);
    EXPECT_EQ(m_terrain->m_apTexture[6]->GetLevelCount(), 2u);
}

TEST_F(TerrainTexturesTest, BlankTextureTakesLowestFreeSlot) {
    Write("ok.txb", SolidTxb(4, 4, 0xFF00FF00u));
    ASSERT_EQ(m_terrain->LoadTextureTXB(0, "ok.txb", D3DFMT_A8R8G8B8, work()), 0);
    ASSERT_EQ(m_terrain->LoadTextureTXB(2, "ok.txb", D3DFMT_A8R8G8B8, work()), 2);
    EXPECT_EQ(m_terrain->CreateBlankTexture(D3DFMT_A8R8G8B8, 8, 4), 1);
    EXPECT_EQ(Texel32(m_terrain->m_apTexture[1], 0, 7, 3), 0u);
    EXPECT_EQ(m_terrain->CreateBlankTexture(D3DFMT_X1R5G5B5, 8, 4), -1);
    EXPECT_EQ(m_terrain->CreateBlankTexture(D3DFMT_A4R4G4B4, 8, 4), 3);
    m_terrain->Release();
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
    EXPECT_EQ(m_terrain->m_aiTexState[0], 0);
    EXPECT_EQ(m_terrain->m_aiTexWidth[2], 0);
}

TEST_F(TerrainTexturesTest, LightMapByExtension) {
    // An unknown extension keeps the blank texture: a black 256 x 256 light map.
    ASSERT_EQ(m_terrain->LoadLightMap("Map", "AShadow.bmp"), 1);
    EXPECT_EQ(m_terrain->m_bLightMapLoaded, 1);
    int slot = m_terrain->m_iLightMapSlot;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_terrain->m_aiTexWidth[slot], 256);
    ASSERT_NE(m_terrain->m_pdwLightMap, nullptr);
    EXPECT_EQ(m_terrain->m_pdwLightMap[256 * 256 - 1], 0u);

    // A TXB light map replaces it at its own size; its copy is in the texture's row order.
    std::vector<uint32_t> px = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u, 0xFF000006u};
    Write("Map/BShadow.txb", TxbFile(3, 2, TXB_TYPE_32BIT, "", Le32(px)));
    ASSERT_EQ(m_terrain->LoadLightMap("Map", "BShadow.txb"), 1);
    slot = m_terrain->m_iLightMapSlot;
    EXPECT_EQ(m_terrain->m_aiTexWidth[slot], 3);
    EXPECT_EQ(m_terrain->m_aiTexHeight[slot], 2);
    // Bottom-up file rows: the file's first row is the texture's last.
    const DWORD expected[6] = {0xFF000004u, 0xFF000005u, 0xFF000006u, 0xFF000001u, 0xFF000002u, 0xFF000003u};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m_terrain->m_pdwLightMap[i], expected[i]) << i;
    int used = 0;
    for (int i = 0; i < TERRAIN_MAX_TEXTURES; ++i) used += m_terrain->m_aiTexState[i];
    EXPECT_EQ(used, 1);  // the first light map's slot was given back

    // A light map that fails to load is logged and leaves none.
    EXPECT_EQ(m_terrain->LoadLightMap("Map", "Missing.txb"), 0);
    EXPECT_NE(NewLog().find("Terrain LightMap Texture Load Failed !"), std::string::npos);
    EXPECT_EQ(m_terrain->m_iLightMapSlot, -1);
    EXPECT_EQ(m_terrain->m_pdwLightMap, nullptr);
    EXPECT_EQ(m_terrain->m_bLightMapLoaded, 0);
    EXPECT_EQ(devicefixture::LiveResources(device()), 0u);
}

TEST_F(TerrainTexturesTest, ScaledLoadRefusesAPictureBeyondItsBuffer) {
    // 4096 x 2048 texels of 4 bytes is twice the 16 MB buffer the scaled path decodes into. The
    // palette type keeps the file small.
    std::string pixels((size_t)4096 * 2048, '\0');
    Write("big.txb", TxbFile(4096, 2048, TXB_TYPE_PALETTE, texturefixtures::TxbPalette({0xFF112233u}), pixels));
    EXPECT_EQ(m_terrain->LoadTextureFromTXB(0, "big.txb", 1, D3DFMT_A8R8G8B8, work()), -1);
    EXPECT_NE(NewLog().find("LoadTextureFromTXB: DecodeTXB Failed !"), std::string::npos);
    EXPECT_EQ(m_terrain->m_aiTexState[0], 0);
}

}  // namespace
