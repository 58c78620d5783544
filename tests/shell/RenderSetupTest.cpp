// The device's first states once the graphics exist: the shared projection, the render and
// stage-0 states, the directional light, the two materials and the vertex format.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "platform/d3d8/D3DX8.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "tests/support/TestEnv.h"

namespace {

class RenderSetupTest : public testenv::WorkDirTest {
protected:
    // The screen and display are set to 1024 x 768, windowed, before InitGraphics, so the aspect
    // checked later is 1024 / 768. The device is read back from the wrapper into g_pd3dDevice, and
    // every getter below goes through it.
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        setenv("BRIGHTMEADOW_DEVICE", "record", 1);
        setenv("BRIGHTMEADOW_DEVICE_FAIL", "desktop=1280x1024", 1);
        g_hMainWnd = NULL;
        g_bFullScreen = 0;
        g_iScreenWidth = g_iDisplayWidth = 1024;
        g_iScreenHeight = g_iDisplayHeight = 768;
        g_fScreenWidth = 1024.0f;
        g_fScreenHeight = 768.0f;
        ASSERT_EQ(1, InitGraphics());
        g_pd3dDevice = g_pD3DWrapper->GetDevice();
        ASSERT_NE(g_pd3dDevice, nullptr);
    }
    void TearDown() override {
        ReleaseGraphics();
        unsetenv("BRIGHTMEADOW_DEVICE_FAIL");
        testenv::WorkDirTest::TearDown();
    }
};

// Each channel is compared with a float tolerance, in r, g, b, a order.
void ExpectColour(const D3DCOLORVALUE& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(r, c.r);
    EXPECT_FLOAT_EQ(g, c.g);
    EXPECT_FLOAT_EQ(b, c.b);
    EXPECT_FLOAT_EQ(a, c.a);
}

TEST_F(RenderSetupTest, ProjectionStatesLightAndMaterials) {
    SetupRenderStates();

    // A vertical field of view of 0.5, the screen's aspect, planes at 5 and 500, right-handed.
    EXPECT_FLOAT_EQ(1024.0f / 768.0f, g_fAspect);
    // The expected values follow from a right-handed perspective with a field of view of 0.5. The
    // y scale is 1 / tan(0.25) = 3.9163170, and the x scale is 3.9163170 / (1024 / 768) =
    // 2.9372378. The depth terms are 500 / (5 - 500) = -1.0101010 and 5 * 500 / (5 - 500) =
    // -5.0505052, with -1 in the third row's fourth column.
    D3DMATRIX projection;
    ASSERT_EQ(D3D_OK, g_pd3dDevice->GetTransform(D3DTS_PROJECTION, &projection));
    const float expected[16] = {2.9372378f, 0, 0, 0, 0, 3.9163170f, 0, 0, 0, 0, -1.0101010f, -1, 0, 0, -5.0505052f, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expected[i], (&projection._11)[i], 1e-5f) << "element " << i;
        // The device's copy and g_matProjection must be exactly equal, not just close.
        EXPECT_EQ((&g_matProjection._11)[i], (&projection._11)[i]) << "element " << i;
    }
    // i % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal, so the world matrix must be the
    // identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, (&g_matWorld._11)[i]) << "element " << i;

    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_DITHERENABLE, TRUE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_ZENABLE, D3DZB_USEW},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_COLORVERTEX, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_MULTISAMPLEANTIALIAS, FALSE},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_AMBIENT, 0x00C0C0C0},
    };
    for (const auto& s : states) {
        // 0xDEAD is a sentinel: a getter that writes nothing leaves it in place and fails the
        // comparison.
        DWORD value = 0xDEAD;
        ASSERT_EQ(D3D_OK, g_pd3dDevice->GetRenderState(s.state, &value));
        EXPECT_EQ(s.value, value) << "render state " << s.state;
    }

    const struct {
        D3DTEXTURESTAGESTATETYPE state;
        DWORD value;
    } stage0[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE},     {D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_DIFFUSE},     {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},     {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {D3DTSS_MINFILTER, D3DTEXF_LINEAR},    {D3DTSS_MAGFILTER, D3DTEXF_LINEAR},
        {D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP},  {D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP},
    };
    for (const auto& s : stage0) {
        DWORD value = 0xDEAD;
        ASSERT_EQ(D3D_OK, g_pd3dDevice->GetTextureStageState(0, s.state, &value));
        EXPECT_EQ(s.value, value) << "stage state " << s.state;
    }

    // Light 0 is directional, and its direction is (-1, 1, -1) normalised, each component 1 /
    // sqrt(3) = 0.5773503 in size.
    D3DLIGHT8 light;
    ASSERT_EQ(D3D_OK, g_pd3dDevice->GetLight(0, &light));
    EXPECT_EQ(D3DLIGHT_DIRECTIONAL, light.Type);
    ExpectColour(light.Diffuse, 0.7f, 0.7f, 0.7f, 0.7f);
    ExpectColour(light.Ambient, 0.1f, 0.1f, 0.1f, 0.1f);
    ExpectColour(light.Specular, 0, 0, 0, 0);
    EXPECT_NEAR(-0.5773503f, light.Direction.x, 1e-6f);
    EXPECT_NEAR(0.5773503f, light.Direction.y, 1e-6f);
    EXPECT_NEAR(-0.5773503f, light.Direction.z, 1e-6f);
    BOOL enabled = FALSE;
    ASSERT_EQ(D3D_OK, g_pd3dDevice->GetLightEnable(0, &enabled));
    EXPECT_TRUE(enabled);

    // The material set on the device has 0.6 diffuse and 0.5 ambient; g_WhiteMaterial, all ones,
    // is checked only as a global.
    D3DMATERIAL8 material;
    ASSERT_EQ(D3D_OK, g_pd3dDevice->GetMaterial(&material));
    ExpectColour(material.Diffuse, 0.6f, 0.6f, 0.6f, 1);
    ExpectColour(material.Ambient, 0.5f, 0.5f, 0.5f, 1);
    ExpectColour(material.Specular, 0, 0, 0, 0);
    ExpectColour(material.Emissive, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(1.0f, material.Power);
    ExpectColour(g_WhiteMaterial.Diffuse, 1, 1, 1, 1);
    ExpectColour(g_WhiteMaterial.Ambient, 1, 1, 1, 1);
    ExpectColour(g_WhiteMaterial.Specular, 1, 1, 1, 1);
    ExpectColour(g_WhiteMaterial.Emissive, 1, 1, 1, 1);
    EXPECT_FLOAT_EQ(1.0f, g_WhiteMaterial.Power);

    // While a fixed-function format is in use, Direct3D 8's GetVertexShader returns that vertex
    // format: position, normal and one set of texture coordinates.
    DWORD fvf = 0;
    ASSERT_EQ(D3D_OK, g_pd3dDevice->GetVertexShader(&fvf));
    EXPECT_EQ((DWORD)(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1), fvf);
}

}  // namespace
