// Screen-space images: placing, colouring, scaling and drawing one textured quad of four
// pre-transformed vertices (top-right, top-left, bottom-right, bottom-left) as a strip.
#include "engine/graphics/Image.h"

#include "common/Settings.h"
#include "platform/d3d8/D3DX8.h"

namespace {

// In strip order the quad is drawn as triangles (top-right, top-left, bottom-right) and (top-left,
// bottom-right, bottom-left).
enum { kTopRight = 0, kTopLeft = 1, kBottomRight = 2, kBottomLeft = 3 };

// Positions only; z, rhw and colour are not touched.
void SetEdges(ImageVertex* pVertex, float fLeft, float fTop, float fRight, float fBottom) {
    pVertex[kTopRight].x = fRight;
    pVertex[kTopRight].y = fTop;
    pVertex[kTopLeft].x = fLeft;
    pVertex[kTopLeft].y = fTop;
    pVertex[kBottomRight].x = fRight;
    pVertex[kBottomRight].y = fBottom;
    pVertex[kBottomLeft].x = fLeft;
    pVertex[kBottomLeft].y = fBottom;
}

// The texture rectangle on the corners, as fractions of the texture's sides.
void SetTexCoords(ImageVertex* pVertex, float fLeft, float fTop, float fRight, float fBottom) {
    pVertex[kTopRight].u = fRight;
    pVertex[kTopRight].v = fTop;
    pVertex[kTopLeft].u = fLeft;
    pVertex[kTopLeft].v = fTop;
    pVertex[kBottomRight].u = fRight;
    pVertex[kBottomRight].v = fBottom;
    pVertex[kBottomLeft].u = fLeft;
    pVertex[kBottomLeft].v = fBottom;
}

// The result always fits in one byte, so a shift by 24 or 16 cannot spill into the next channel.
DWORD Clamp255(DWORD dwValue) { return dwValue > 255 ? 255 : dwValue; }

}  // namespace

CImage::CImage(IDirect3DDevice8* pDevice) {
    m_pDevice = pDevice;
    // A 256 x 256 texture until Init gives the real size.
    m_fTexWidth = 256.0f;
    m_fTexHeight = 256.0f;
    m_fSrcX = 0.0f;
    m_fSrcY = 0.0f;
    m_fWidth = 0.0f;
    m_fHeight = 0.0f;
    m_fX = 0.0f;
    m_fY = 0.0f;
    // Until Init, the whole texture over the whole screen.
    SetEdges(m_aVertex, 0.0f, 0.0f, g_fScreenWidth, g_fScreenHeight);
    SetTexCoords(m_aVertex, 0.0f, 0.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        m_aVertex[i].z = 0.0f;
        m_aVertex[i].rhw = 1.0f;
        m_aVertex[i].color = 0xFFFFFFFF;
    }
}

int CImage::Init(float fTexWidth, float fTexHeight, float fWidth, float fHeight, float fSrcX, float fSrcY) {
    m_fTexWidth = fTexWidth;
    m_fTexHeight = fTexHeight;
    m_fWidth = fWidth;
    m_fHeight = fHeight;
    m_fSrcX = fSrcX;
    m_fSrcY = fSrcY;
    m_fX = 0.0f;
    m_fY = 0.0f;
    // A source at x 64, 32 wide, on a 256-wide texture gives u from 0.25 to 0.375.
    SetTexCoords(m_aVertex, fSrcX / fTexWidth, fSrcY / fTexHeight, (fSrcX + fWidth) / fTexWidth,
                 (fSrcY + fHeight) / fTexHeight);
    Place(0.0f, 0.0f);
    return 1;
}

// Half a pixel up and left, so that texel centres fall on pixel centres.
void CImage::Place(float fX, float fY) {
    // Only the vertices move; m_fX and m_fY stay, so DrawAt leaves SetScale and DrawPercent
    // working from the last SetPos or SetRect position.
    SetEdges(m_aVertex, fX - 0.5f, fY - 0.5f, fX + m_fWidth - 0.5f, fY + m_fHeight - 0.5f);
}

void CImage::SetPos(float fX, float fY) {
    m_fX = fX;
    m_fY = fY;
    Place(fX, fY);
}

void CImage::SetRect(float fX, float fY, float fWidth, float fHeight) {
    m_fX = fX;
    m_fY = fY;
    m_fWidth = fWidth;
    m_fHeight = fHeight;
    Place(fX, fY);
}

// The corners may come in any order. (10, 20) and (4, 8) give x 4, width 6, y 8, height 12. Only
// the right and bottom edges get the half-pixel shift, giving edges 4, 8, 9.5 and 19.5.
void CImage::SetRectFromPoints(float fX1, float fY1, float fX2, float fY2) {
    m_fX = fX1 < fX2 ? fX1 : fX2;
    m_fWidth = fX1 < fX2 ? fX2 - fX1 : fX1 - fX2;
    m_fY = fY1 < fY2 ? fY1 : fY2;
    m_fHeight = fY1 < fY2 ? fY2 - fY1 : fY1 - fY2;
    SetEdges(m_aVertex, m_fX, m_fY, m_fX + m_fWidth - 0.5f, m_fY + m_fHeight - 0.5f);
}

void CImage::SetAlpha(DWORD dwAlpha) {
    // The colour bits come from vertex 0 and are written to all four corners, so any per-corner
    // colours become one.
    DWORD dwColor = (m_aVertex[0].color & 0x00FFFFFF) | (Clamp255(dwAlpha) << 24);
    for (int i = 0; i < 4; ++i)
        m_aVertex[i].color = dwColor;
}

void CImage::SetBrightness(DWORD dwLevel) {
    DWORD dwLevel255 = Clamp255(dwLevel);
    // A grey level with the alpha kept; 300 clamps to 255, giving white colour bits.
    DWORD dwColor = (m_aVertex[0].color & 0xFF000000) | (dwLevel255 << 16) | (dwLevel255 << 8) | dwLevel255;
    for (int i = 0; i < 4; ++i)
        m_aVertex[i].color = dwColor;
}

// Scales about the centre of the stored rectangle, without the half-pixel shift. A 100-wide image
// at x 0 with scale 0.5 spans 25 to 75; the next Place undoes it.
void CImage::SetScale(float fScale) {
    float fCentreX = m_fX + m_fWidth / 2.0f;
    float fCentreY = m_fY + m_fHeight / 2.0f;
    float fHalfWidth = m_fWidth / 2.0f * fScale;
    float fHalfHeight = m_fHeight / 2.0f * fScale;
    SetEdges(m_aVertex, fCentreX - fHalfWidth, fCentreY - fHalfHeight, fCentreX + fHalfWidth, fCentreY + fHalfHeight);
}

void CImage::Draw() {
    if (!m_pDevice)
        return;
    // Two triangles from the vertex array; no texture or vertex format is set here, so whatever
    // the device holds at that moment is used.
    m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_aVertex, sizeof(ImageVertex));
}

void CImage::DrawAt(float fX, float fY) {
    Place(fX, fY);
    Draw();
}

// With x 10, width 200 and 50 percent, the right edge becomes 109.5. The texture coordinates are
// unchanged, so the whole texture range is squeezed into the narrower quad.
void CImage::DrawPercent(float fPercent) {
    float fRightTop = m_aVertex[kTopRight].x;
    float fRightBottom = m_aVertex[kBottomRight].x;
    float fRight = m_fX + m_fWidth * fPercent / 100.0f - 0.5f;
    m_aVertex[kTopRight].x = fRight;
    m_aVertex[kBottomRight].x = fRight;
    Draw();
    // The saved right edges are put back, so the next Draw is full width again.
    m_aVertex[kTopRight].x = fRightTop;
    m_aVertex[kBottomRight].x = fRightBottom;
}

// The turned corners overwrite the stored vertices, so a second call turns the already turned quad
// unless it is placed again first. An angle of 7.0 becomes 0.71681.
void CImage::DrawRotated(float fAngle, float fCentreX, float fCentreY) {
    // One step each way, not a loop, as every angle of the engine is brought into range.
    if (fAngle >= 6.28319f)
        fAngle -= 6.28319f;
    else if (fAngle < 0.0f)
        fAngle += 6.28319f;
    D3DXMATRIX matToCentre, matRotation, matBack, matTurn;
    D3DXMatrixTranslation(&matToCentre, -fCentreX, -fCentreY, 0.0f);
    D3DXMatrixRotationZ(&matRotation, fAngle);
    D3DXMatrixTranslation(&matBack, fCentreX, fCentreY, 0.0f);
    // D3DX multiplies row vectors, so the left matrix acts first: move the centre to the origin,
    // turn, then move back.
    D3DXMatrixMultiply(&matTurn, &matToCentre, &matRotation);
    D3DXMatrixMultiply(&matTurn, &matTurn, &matBack);
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 vCorner(m_aVertex[i].x, m_aVertex[i].y, 0.0f);
        D3DXVECTOR3 vTurned;
        D3DXVec3TransformCoord(&vTurned, &vCorner, &matTurn);
        m_aVertex[i].x = vTurned.x;
        m_aVertex[i].y = vTurned.y;
        m_aVertex[i].z = 0.0f;
    }
    Draw();
}
