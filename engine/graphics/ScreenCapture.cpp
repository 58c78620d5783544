// The frozen copy of the last frame for the world-entry and map-change transitions, and the
// screen shots written as 24-bit BMP files "%s\Cap\Cap%d.bmp".
#include "engine/graphics/ScreenCapture.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/UITextures.h"
#include "platform/win32/Files.h"

// Zero-initialised as a global, so it is null until something assigns it.
CScreenCapture* g_pScreenCapture;

namespace {

// A 14-byte file header followed by the 40-byte info header; the pixel data starts right after
// them, at offset 54.
const int kBmpHeaderBytes = 54;
const int kBmpInfoBytes = 40;

// These three formats take 2 bytes a texel; Init treats any other back-buffer format as 4 bytes a
// texel.
bool Is16BitFormat(D3DFORMAT format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

// Little-endian, as BMP headers store their fields, whatever the host's byte order.
void PutU16(BYTE* p, unsigned value) {
    p[0] = (BYTE)(value & 0xFF);
    p[1] = (BYTE)((value >> 8) & 0xFF);
}

void PutU32(BYTE* p, DWORD value) {
    p[0] = (BYTE)(value & 0xFF);
    p[1] = (BYTE)((value >> 8) & 0xFF);
    p[2] = (BYTE)((value >> 16) & 0xFF);
    p[3] = (BYTE)((value >> 24) & 0xFF);
}

// One colour field of a 16-bit pixel, scaled to 8 bits by shifting it left by 8 minus its width.
BYTE Field8(unsigned pixel, DWORD mask, int shift) {
    // A shift outside a 16-bit pixel gives 0 instead of shifting out of range.
    if (shift < 0 || shift > 15)
        return 0;
    unsigned field = (pixel & mask) >> shift;
    int bits = 0;
    // Counts the mask's set bits above the shift, which is the field's width: mask 0xF800 with
    // shift 11 gives 5.
    for (DWORD m = mask >> shift; m != 0; m >>= 1)
        bits += (int)(m & 1);
    // Example: a 5-bit field of 31 becomes 31 << 3 = 248, and a 6-bit field of 63 becomes 252. An
    // empty mask leaves the field 0, so the result is 0.
    if (bits <= 8)
        return (BYTE)(field << (8 - bits));
    // A field wider than 8 bits keeps only its top 8 bits.
    return (BYTE)(field >> (bits - 8));
}

// The quad over a screen of that size, white: corners top-right, top-left, bottom-right,
// bottom-left.
void SetScreenQuad(ImageVertex* pQuad, float fWidth, float fHeight) {
    // In this order the four corners form two triangles of a strip that cover the rectangle, which
    // is how Draw sends them.
    static const float kX[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    static const float kY[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        pQuad[i].x = kX[i] * fWidth;
        pQuad[i].y = kY[i] * fHeight;
        pQuad[i].z = 0.0f;
        // Positions are in screen pixels, with z 0 and rhw 1.
        pQuad[i].rhw = 1.0f;
        pQuad[i].color = 0xFFFFFFFF;
    }
}

// Lets go of the copy and blank textures, the copy first, leaving both empty.
void ReleaseTextures(IDirect3DTexture8** ppCapture, IDirect3DTexture8** ppBlank) {
    // A null pointer is skipped, and both pointers are nulled whether or not anything was
    // released.
    if (*ppCapture)
        (*ppCapture)->Release();
    if (*ppBlank)
        (*ppBlank)->Release();
    *ppCapture = NULL;
    *ppBlank = NULL;
}

}  // namespace

CScreenCapture::CScreenCapture(IDirect3DDevice8* device) {
    m_pd3dDevice = device;
    memset(&m_BackBufferDesc, 0, sizeof m_BackBufferDesc);
    m_fTexelX = CAPTURE_TEXEL_X;
    m_fTexelY = CAPTURE_TEXEL_Y;
    m_fWidth = 0.0f;
    m_fHeight = 0.0f;
    m_fAngle = 0.0f;
    m_fZoom = 1.0f;
    m_fAngleStep = 0.0f;
    m_fZoomStep = 0.0f;
    m_pCaptureTexture = NULL;
    m_pBlankTexture = NULL;

    // Until Init runs, the quad uses the global screen size and shows the whole texture, from 0 to
    // 1 on both axes.
    SetScreenQuad(m_aQuad, g_fScreenWidth, g_fScreenHeight);
    static const float kU[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    static const float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        m_aQuad[i].u = kU[i];
        m_aQuad[i].v = kV[i];
    }

    // Drawing is enabled only when the device reports it can blit from system memory to non-local
    // video memory. A null device or a failed caps query leaves it off, and Draw then does
    // nothing.
    m_iCanDraw = 0;
    D3DCAPS8 caps;
    memset(&caps, 0, sizeof caps);
    if (m_pd3dDevice && SUCCEEDED(m_pd3dDevice->GetDeviceCaps(&caps)) &&
        (caps.DevCaps & D3DDEVCAPS_CANBLTSYSTONONLOCAL))
        m_iCanDraw = 1;
}

CScreenCapture::~CScreenCapture() {
    ReleaseTextures(&m_pCaptureTexture, &m_pBlankTexture);
}

void CScreenCapture::SetTextureRect() {
    // Corners in the order top-right, top-left, bottom-right, bottom-left.
    float left = m_fTexelX / CAPTURE_TEXEL_SCALE;
    float right = (m_fTexelX + m_fWidth) / CAPTURE_TEXEL_SCALE;
    float top = m_fTexelY / CAPTURE_TEXEL_SCALE;
    float bottom = (m_fTexelY + m_fHeight) / CAPTURE_TEXEL_SCALE;
    m_aQuad[0].u = right;
    m_aQuad[0].v = top;
    m_aQuad[1].u = left;
    m_aQuad[1].v = top;
    m_aQuad[2].u = right;
    m_aQuad[2].v = bottom;
    m_aQuad[3].u = left;
    m_aQuad[3].v = bottom;
}

int CScreenCapture::Init(IDirect3DSurface8* renderTarget) {
    // A null render target leaves the description zeroed, so the width, the height and the placed
    // copy are all zero.
    memset(&m_BackBufferDesc, 0, sizeof m_BackBufferDesc);
    if (renderTarget)
        renderTarget->GetDesc(&m_BackBufferDesc);
    float screenWidth = (float)m_BackBufferDesc.Width;
    float screenHeight = (float)m_BackBufferDesc.Height;

    // The copy keeps its usual place in the texture when it fits there; a wider or taller
    // screen (1024 x 768 among them) moves it just far enough left or up to fit, since a copy
    // that does not fit is refused and would leave the transition blank. A back buffer larger
    // than the texture is copied only as far as the texture reaches.
    const float size = (float)CAPTURE_TEXTURE_SIZE;
    // Example at 800 x 600: the width is 800 and the height 600. 112 + 800 = 912 and 211 + 600 =
    // 811 both fit, so the copy stays at (112, 211).
    m_fWidth = screenWidth < size ? screenWidth : size;
    m_fHeight = screenHeight < size ? screenHeight : size;
    // Example at 1024 x 768: 112 + 1024 passes 1024, so X becomes 0. 211 + 768 = 979 fits, so Y
    // stays 211.
    m_fTexelX = CAPTURE_TEXEL_X + m_fWidth <= size ? CAPTURE_TEXEL_X : size - m_fWidth;
    m_fTexelY = CAPTURE_TEXEL_Y + m_fHeight <= size ? CAPTURE_TEXEL_Y : size - m_fHeight;

    // The quad covers the back buffer's own size, not the global screen size the constructor used.
    SetScreenQuad(m_aQuad, screenWidth, screenHeight);
    SetTextureRect();

    // Textures from an earlier Init are let go first, so calling Init again replaces them.
    ReleaseTextures(&m_pCaptureTexture, &m_pBlankTexture);
    // The capture texture is in the default pool, where CopyRects writes it from the render target
    // and Draw samples it. The blank one is in system memory, where it can be locked and cleared.
    // Both use the back buffer's format because CopyRects does not convert formats.
    D3DXCreateTexture(m_pd3dDevice, CAPTURE_TEXTURE_SIZE, CAPTURE_TEXTURE_SIZE, 1, 0, m_BackBufferDesc.Format,
                      D3DPOOL_DEFAULT, &m_pCaptureTexture);
    D3DXCreateTexture(m_pd3dDevice, CAPTURE_TEXTURE_SIZE, CAPTURE_TEXTURE_SIZE, 1, 0, m_BackBufferDesc.Format,
                      D3DPOOL_SYSTEMMEM, &m_pBlankTexture);

    if (m_pBlankTexture) {
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(m_pBlankTexture->LockRect(0, &locked, NULL, 0))) {
            // One row is 1024 texels at 2 bytes for a 16-bit format, else 4, giving 2048 or 4096
            // bytes.
            size_t rowBytes = (size_t)CAPTURE_TEXTURE_SIZE * (Is16BitFormat(m_BackBufferDesc.Format) ? 2 : 4);
            // Never past the row the lock gave.
            if (locked.Pitch > 0 && rowBytes > (size_t)locked.Pitch)
                rowBytes = (size_t)locked.Pitch;
            BYTE* row = (BYTE*)locked.pBits;
            // A pitch that is not positive clears nothing.
            for (int y = 0; y < CAPTURE_TEXTURE_SIZE && locked.Pitch > 0; ++y, row += locked.Pitch)
                memset(row, 0, rowBytes);
            m_pBlankTexture->UnlockRect(0);
        }
    }

    // Pushes the cleared texels into the capture texture, so a transition drawn before any Grab
    // shows zeros.
    Upload();
    return 1;
}

int CScreenCapture::Grab() {
    IDirect3DSurface8* renderTarget = NULL;
    // Without a device or a render target nothing is copied, and the texture rectangle is left as
    // it was.
    if (!m_pd3dDevice || FAILED(m_pd3dDevice->GetRenderTarget(&renderTarget)) || !renderTarget)
        return 0;
    IDirect3DSurface8* level = NULL;
    if (m_pCaptureTexture)
        m_pCaptureTexture->GetSurfaceLevel(0, &level);
    if (level) {
        // Only the top-left m_fWidth x m_fHeight of the back buffer is copied, and it lands at the
        // texel offset Init chose.
        RECT source = {0, 0, (LONG)m_fWidth, (LONG)m_fHeight};
        POINT at = {(LONG)m_fTexelX, (LONG)m_fTexelY};
        // A failed copy leaves the texture as it was.
        m_pd3dDevice->CopyRects(renderTarget, &source, 1, level, &at);
        level->Release();
    }
    renderTarget->Release();
    // Resets the texture rectangle, undoing any turn or zoom a previous Rotate applied; this runs
    // even when no level could be had.
    SetTextureRect();
    return 1;
}

void CScreenCapture::SetPos(float angleStep, float zoomStep) {
    // The turn and zoom restart, whatever a previous transition left.
    m_fAngle = 0.0f;
    m_fZoom = 1.0f;
    m_fAngleStep = angleStep;
    m_fZoomStep = zoomStep;
    SetTextureRect();
}

void CScreenCapture::Rotate() {
    m_fAngle += m_fAngleStep;
    // Keeps the angle within one turn of 2π radians, whichever way the step runs.
    if (m_fAngle > 6.28319f)
        m_fAngle -= 6.28319f;
    else if (m_fAngle < 0.0f)
        m_fAngle += 6.28319f;
    // The zoom grows by its step on every call, with no limit.
    m_fZoom += m_fZoomStep;

    D3DXMATRIX rotation, scaling, m;
    D3DXMatrixRotationZ(&rotation, m_fAngle);
    D3DXMatrixScaling(&scaling, m_fZoom, m_fZoom, 0.0f);
    // Rotation first, then scaling, applied to row vectors. The z scale is zero because only the x
    // and y of the result are used.
    D3DXMatrixMultiply(&m, &rotation, &scaling);

    // The quad stays over the whole screen; its texture rectangle turns and scales about the
    // centre of the copy.
    float halfWidth = m_fWidth / 2.0f, halfHeight = m_fHeight / 2.0f;
    // The corners follow the quad's order: top-right, top-left, bottom-right, bottom-left.
    const float corner[4][2] = {
        {+halfWidth, -halfHeight}, {-halfWidth, -halfHeight}, {+halfWidth, +halfHeight}, {-halfWidth, +halfHeight}};
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 in(corner[i][0], corner[i][1], 0.0f), out;
        D3DXVec3TransformCoord(&out, &in, &m);
        // Example at angle 0 and zoom 1: corner 0 (+halfWidth, -halfHeight) gives u = (m_fTexelX +
        // m_fWidth) / 1023 and v = m_fTexelY / 1023, the same as SetTextureRect. A zoom above 1
        // spans more texels, so the copy appears smaller on screen.
        m_aQuad[i].u = (m_fTexelX + halfWidth + out.x) / CAPTURE_TEXEL_SCALE;
        m_aQuad[i].v = (m_fTexelY + halfHeight + out.y) / CAPTURE_TEXEL_SCALE;
    }
}

void CScreenCapture::Draw(DWORD alpha) {
    // Without a capture texture the quad would fade plain white over the screen.
    if (m_iCanDraw != 1 || !m_pCaptureTexture)
        return;
    m_pd3dDevice->SetTexture(0, m_pCaptureTexture);
    // The alpha is shifted into the top byte of a white colour, so 128 gives 0x80FFFFFF. Shifting
    // 256 would drop every set bit and give alpha 0, so 256 and above become opaque.
    DWORD color = alpha >= 256 ? 0xFFFFFFFF : ((alpha << 24) | 0xFFFFFF);
    // Every vertex's colour is overwritten on each call.
    for (int i = 0; i < 4; ++i)
        m_aQuad[i].color = color;
    // The four corners are drawn as a two-triangle strip; how the alpha mixes depends on the blend
    // states already set on the device.
    m_pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_aQuad, sizeof(ImageVertex));
}

int CScreenCapture::Upload() {
    // Without the device or either texture it does nothing and still returns 1.
    if (!m_pd3dDevice || !m_pCaptureTexture || !m_pBlankTexture)
        return 1;
    // Marking both whole textures dirty makes UpdateTexture copy every texel, not just changed
    // regions.
    m_pBlankTexture->AddDirtyRect(NULL);
    m_pCaptureTexture->AddDirtyRect(NULL);
    m_pd3dDevice->UpdateTexture(m_pBlankTexture, m_pCaptureTexture);
    return 1;
}

int WriteCaptureBmp(FILE* file, const BYTE* pixels, int pitch, UINT width, UINT height, int pixelMode) {
    // Valid pixel modes are 1 to 3. A null file or pixel pointer returns 0 before anything is
    // written.
    if (!file || !pixels || pixelMode < 1 || pixelMode > 3)
        return 0;
    UINT bytesPerPixel = pixelMode == 3 ? 4 : 2;
    // Each source row must fit width pixels within the pitch: 800 pixels at 4 bytes need a pitch
    // of at least 3200.
    if (pitch < 0 || (uint64_t)width * bytesPerPixel > (uint64_t)pitch)
        return 0;
    // Each row holds three bytes a pixel, rounded up to a multiple of 4: width 800 gives 2400, and
    // width 801 gives 2403 + 3 = 2406, masked down to 2404.
    uint64_t rowSize64 = ((uint64_t)width * 3 + 3) & ~(uint64_t)3;
    uint64_t fileSize64 = (uint64_t)kBmpHeaderBytes + rowSize64 * height;
    // The file-size field is 32 bits, and width and height go into signed 32-bit header fields, so
    // larger values return 0.
    if (fileSize64 > 0xFFFFFFFFu || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return 0;
    size_t rowSize = (size_t)rowSize64;

    BYTE header[kBmpHeaderBytes];
    memset(header, 0, sizeof header);
    header[0] = 'B';
    header[1] = 'M';
    // Offset 2 holds the file size, 10 the pixel-data offset and 14 the info-header size. Offsets
    // 18 and 22 hold width and height, 26 the plane count 1 and 28 the 24 bits per pixel.
    // Compression and the remaining fields stay zero, which means uncompressed RGB.
    PutU32(header + 2, (DWORD)fileSize64);
    PutU32(header + 10, (DWORD)kBmpHeaderBytes);
    PutU32(header + 14, (DWORD)kBmpInfoBytes);
    PutU32(header + 18, (DWORD)width);
    // A positive height means the rows are stored bottom-up.
    PutU32(header + 22, (DWORD)height);
    PutU16(header + 26, 1);
    PutU16(header + 28, 24);
    // A short header write returns 0, and the file is left for the caller to close.
    if (fwrite(header, 1, sizeof header, file) != sizeof header)
        return 0;

    // Bottom screen row first; each row blue, green, red per pixel, zero-padded to 4 bytes.
    std::vector<BYTE> row(rowSize, 0);
    // Counts y down from height - 1 to 0. A height of 0 writes no rows, leaving just the header.
    for (UINT y = height; y-- > 0;) {
        const BYTE* source = pixels + (size_t)y * (size_t)pitch;
        BYTE* out = row.data();
        for (UINT x = 0; x < width; ++x, out += 3) {
            // A 32-bit pixel lies in memory as blue, green, red and then a fourth byte, which is
            // dropped.
            if (pixelMode == 3) {
                const BYTE* p = source + (size_t)x * 4;
                out[0] = p[0];
                out[1] = p[1];
                out[2] = p[2];
            } else {
                const BYTE* p = source + (size_t)x * 2;
                // Each 16-bit pixel is read little-endian and split with the global masks and
                // shifts for its colour fields.
                unsigned pixel = (unsigned)p[0] | ((unsigned)p[1] << 8);
                out[0] = Field8(pixel, g_dwBlueMask, g_iBlueShift);
                out[1] = Field8(pixel, g_dwGreenMask, g_iGreenShift);
                out[2] = Field8(pixel, g_dwRedMask, g_iRedShift);
            }
        }
        // A width of 0 gives a row size of 0, so nothing is written for that row.
        if (rowSize != 0 && fwrite(row.data(), 1, rowSize, file) != rowSize)
            return 0;
    }
    return 1;
}

void DrawCaptureStamp(int iTexture, CImage* pBlank) {
    IDirect3DDevice8* device = g_pd3dDevice;
    // Without a device, or when BeginScene fails, nothing is set or drawn.
    if (device == NULL || FAILED(device->BeginScene())) return;
    // Blending gives source * alpha + destination * (1 - alpha), with depth, stencil, fog and
    // lighting off.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    device->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Stage 0 multiplies the texture colour by the incoming colour and takes alpha from the
    // texture alone. Stage 1 is disabled, so only one texture contributes.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    // Linear minification and anisotropic magnification on both stages, and no mip filtering on
    // stage 0.
    for (DWORD stage = 0; stage < 2; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
    }
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    device->SetVertexShader(D3DFVF_IMAGEVERTEX);
    if (g_pUITextures != NULL) {
        // Clears the last-bound record before binding iTexture to stage 0.
        g_pUITextures->m_iLastBound = -1;
        g_pUITextures->SetTexture(0, iTexture);
    }
    // The blank image is drawn only when one is given; the scene is ended either way.
    if (pBlank != NULL) pBlank->Draw();
    device->EndScene();
}

void CapScreen() {
    // Only the pixel modes WriteCaptureBmp converts are saved; any other mode makes no file.
    if (g_iPixelMode < 1 || g_iPixelMode > 3 || !g_pd3dDevice)
        return;
    IDirect3DSurface8* renderTarget = NULL;
    if (FAILED(g_pd3dDevice->GetRenderTarget(&renderTarget)) || !renderTarget)
        return;

    // The screen's copy in system memory, where it can be read.
    D3DSURFACE_DESC desc;
    memset(&desc, 0, sizeof desc);
    IDirect3DTexture8* picture = NULL;
    // The copy has the render target's width, height and format and a single level, so CopyRects
    // can copy it unchanged and it can be locked for reading.
    if (FAILED(renderTarget->GetDesc(&desc)) ||
        FAILED(D3DXCreateTexture(g_pd3dDevice, desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM,
                                 &picture)) ||
        !picture) {
        // Each early return releases what it holds: here the render target, and later the picture.
        renderTarget->Release();
        return;
    }
    IDirect3DSurface8* level = NULL;
    if (SUCCEEDED(picture->GetSurfaceLevel(0, &level)) && level) {
        RECT source = {0, 0, (LONG)desc.Width, (LONG)desc.Height};
        POINT at = {0, 0};
        g_pd3dDevice->CopyRects(renderTarget, &source, 1, level, &at);
        level->Release();
    }
    renderTarget->Release();

    // The names are built from g_szCurrentDir, and changing into that directory makes the relative
    // "Cap" folder land in the same place.
    SetCurrentDirectoryA(g_szCurrentDir);
    // The call fails when the folder already exists; that result is ignored.
    CreateDirectoryA("Cap", NULL);

    // The first number without a file. The buffer holds the longest working directory with
    // the longest name, and a name is taken only by creating it, so an existing capture (or
    // anything else of that name, a dangling link included) is never written over.
    char szName[sizeof g_szCurrentDir + 32];
    FILE* file = NULL;
    int n = 1;
    // Example: with Cap1 to Cap3 present, numbers 1, 2 and 3 are skipped and Cap4.bmp is created.
    for (; n <= CAPTURE_MAX_FILES; ++n) {
        int length = snprintf(szName, sizeof szName, "%s\\Cap\\Cap%d.bmp", g_szCurrentDir, n);
        // A negative result, or a name that would not fit, stops the capture with nothing written.
        if (length < 0 || (size_t)length >= sizeof szName) {
            WriteErrorLog("CapScreen Error, File Create Failed !");
            picture->Release();
            return;
        }
        if (GetFileAttributesA(szName) != INVALID_FILE_ATTRIBUTES)
            continue;
        // Mode "x" opens only a file that does not exist yet, so a file made between the check and
        // the open is not replaced.
        file = FileOpen(szName, "wbx");
        if (file)
            break;
        // EEXIST means another file took the name after the check, and the next number is tried.
        // Any other failure stops the capture.
        if (errno != EEXIST) {
            WriteErrorLog("CapScreen Error, File Create Failed !");
            picture->Release();
            return;
        }
    }
    // Every number from 1 to CAPTURE_MAX_FILES is taken.
    if (!file) {
        WriteErrorLog("CapScreen Error, No Empty File List !");
        picture->Release();
        return;
    }

    D3DLOCKED_RECT locked;
    // If the lock fails, the file stays created but empty.
    if (SUCCEEDED(picture->LockRect(0, &locked, NULL, D3DLOCK_READONLY))) {
        // The result is not checked; the file is closed either way.
        WriteCaptureBmp(file, (const BYTE*)locked.pBits, locked.Pitch, desc.Width, desc.Height, g_iPixelMode);
        picture->UnlockRect(0);
    }
    fclose(file);
    picture->Release();
}
