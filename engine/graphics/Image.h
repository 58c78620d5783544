// Screen-space images: a rectangle cut from a texture, placed in pixels on the screen and drawn
// as one quad of four pre-transformed vertices.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

// The pre-transformed screen vertex of images, text quads and the screen capture.
struct ImageVertex {
    float x, y, z;  // z is always 0
    float rhw;      // always 1
    DWORD color;    // A8R8G8B8
    float u, v;
};
static_assert(sizeof(ImageVertex) == 28, "ImageVertex is 28 bytes");

#define D3DFVF_IMAGEVERTEX (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1)

// One textured quad on the screen. The caller binds the texture, sets the vertex format
// D3DFVF_IMAGEVERTEX and the render states before it draws.
class CImage {
public:
    explicit CImage(IDirect3DDevice8* pDevice);

    // Texture size, rectangle size and the rectangle's top-left corner in the texture; the
    // image stands at (0, 0). Returns 1.
    int Init(float fTexWidth, float fTexHeight, float fWidth, float fHeight, float fSrcX, float fSrcY);
    void SetPos(float fX, float fY);
    // Moves and resizes the quad; the texture coordinates stay, so the picture stretches.
    void SetRect(float fX, float fY, float fWidth, float fHeight);
    // The rectangle between two corners given in any order; its left and top edges lie on the
    // points exactly.
    void SetRectFromPoints(float fX1, float fY1, float fX2, float fY2);
    void SetAlpha(DWORD dwAlpha);
    void SetBrightness(DWORD dwLevel);
    // Places the quad scaled about its centre (without the half-pixel offset).
    void SetScale(float fScale);
    void Draw();
    // Draws the quad at (x, y) without moving the image for good.
    void DrawAt(float fX, float fY);
    // Draws the picture squeezed into percent of its width (gauges and bars).
    void DrawPercent(float fPercent);
    // Turns the quad about a screen point and draws it; the quad stays turned until placed again.
    void DrawRotated(float fAngle, float fCentreX, float fCentreY);

    IDirect3DDevice8* m_pDevice;
    float m_fTexWidth;
    float m_fTexHeight;
    float m_fSrcX;
    float m_fSrcY;
    float m_fWidth;
    float m_fHeight;
    float m_fX;
    float m_fY;
    ImageVertex m_aVertex[4];  // top-right, top-left, bottom-right, bottom-left

private:
    void Place(float fX, float fY);
};
