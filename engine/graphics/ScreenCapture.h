// The frozen copy of the last frame that the world-entry and map-change transitions turn, zoom
// and fade over the screen, and the screen shots saved as "Cap\Cap%d.bmp".
#pragma once
#include <cstdio>

#include "engine/graphics/Image.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"

// Side of the square capture texture.
#define CAPTURE_TEXTURE_SIZE 1024
// Where the screen copy lies in the capture texture when it fits there.
#define CAPTURE_TEXEL_X 112.0f
#define CAPTURE_TEXEL_Y 211.0f
// Texture coordinates of the capture divide texel positions by this.
#define CAPTURE_TEXEL_SCALE 1023.0f
// Screen shots are numbered from 1 to this.
#define CAPTURE_MAX_FILES 9999

class CScreenCapture {
public:
    explicit CScreenCapture(IDirect3DDevice8* device);
    ~CScreenCapture();
    CScreenCapture(const CScreenCapture&) = delete;
    CScreenCapture& operator=(const CScreenCapture&) = delete;

    // Takes the render target's description, places the screen copy and makes the capture and
    // blank textures; 1.
    int Init(IDirect3DSurface8* renderTarget);
    // Copies the current back buffer into the capture texture; 1, or 0 without a render target.
    int Grab();
    // Starts a transition: angle 0, zoom 1, the steps kept, the whole copy shown.
    void SetPos(float angleStep, float zoomStep);
    // One step of the transition's turn and zoom.
    void Rotate();
    // Draws the capture over the whole screen with the given alpha (256 and above: opaque).
    void Draw(DWORD alpha);
    // Makes the capture texture blank again; 1.
    int Upload();

    IDirect3DDevice8* m_pd3dDevice;
    D3DSURFACE_DESC m_BackBufferDesc;
    int m_iCanDraw;
    float m_fTexelX;
    float m_fTexelY;
    float m_fWidth;
    float m_fHeight;
    float m_fAngle;
    float m_fZoom;
    float m_fAngleStep;
    float m_fZoomStep;
    ImageVertex m_aQuad[4];
    IDirect3DTexture8* m_pCaptureTexture;
    IDirect3DTexture8* m_pBlankTexture;

private:
    // Texture coordinates over the whole screen copy.
    void SetTextureRect();
};

extern CScreenCapture* g_pScreenCapture;

// Writes the back buffer as the next free "%s\Cap\Cap%d.bmp" (24-bit BMP).
void CapScreen();
// One scene that puts the device into the interface's two-dimensional state before a screen shot;
// it adds nothing visible to the frame: the blank image drawn with the given interface texture.
class CImage;
void DrawCaptureStamp(int iTexture, CImage* pBlank);
// Writes the pixels of a locked 16-bit (pixel modes 1 and 2) or 32-bit (mode 3) picture as a
// 24-bit BMP file, rows bottom-up; 1, or 0 for a mode without a conversion or a failed write.
int WriteCaptureBmp(FILE* file, const BYTE* pixels, int pitch, UINT width, UINT height, int pixelMode);
