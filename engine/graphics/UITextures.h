// The interface texture table: pictures loaded into numbered slots by file type, grouped so that
// a screen's or a map's pictures go at once, and bound for drawing by slot number.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

// Slots 1 to 255 are handed out; slot 0 never is, so 0 is never a picture.
#define UI_TEXTURE_SLOTS 256
// A slot's name, as given to Load, with its terminating zero.
#define UI_TEXTURE_NAME_BYTES 256
// The path buffer of Load.
#define UI_TEXTURE_PATH_BYTES 512
// Each of the two work blocks of the TXB decoder and the PCX reader.
#define UI_TEXTURE_SCRATCH_BYTES 8388608
// The PCX reader reads at most this much of a file.
#define PCX_MAX_FILE_BYTES 1440000
#define PCX_HEADER_BYTES 128

class CUITextures {
public:
    explicit CUITextures(IDirect3DDevice8* pDevice);
    ~CUITextures();
    CUITextures(const CUITextures&) = delete;
    CUITextures& operator=(const CUITextures&) = delete;

    // Loads a picture by the last three characters of its name ("tga", "txb", "bmp", "pcx",
    // lower case only) into the first free slot of the given group; the slot, or -1.
    int Load(const char* szName, D3DFORMAT format, int iGroup);
    int LoadTXB(const char* szPath, D3DFORMAT format, int iGroup);
    int LoadTGA(const char* szPath, D3DFORMAT format, int iGroup);
    // 24-bit run-length encoded PCX, one stream over the whole picture (a file that ends early
    // gives the part it holds); only D3DFMT_A1R5G5B5 is filled (black is transparent).
    int LoadPCX(const char* szPath, D3DFORMAT format, int iGroup);
    // BMP pictures through the picture loader of the utility library; no size is recorded.
    int LoadFile(const char* szPath, int iGroup);
    // Recreates a slot's texture in another format (the recorded format stays); 1 or 0.
    int ConvertFormat(int iSlot, D3DFORMAT format);
    // Binds a slot on a stage, skipping the call when the slot is the last one bound; 1 or 0.
    int SetTexture(int iStage, int iSlot);
    // Releases every slot of the group.
    void ReleaseGroup(int iGroup);
    // Forgets slots 1 to 255 without releasing their textures.
    void ClearAll();

    IDirect3DDevice8* m_pDevice;
    char m_aszName[UI_TEXTURE_SLOTS][UI_TEXTURE_NAME_BYTES];
    IDirect3DTexture8* m_apTexture[UI_TEXTURE_SLOTS];
    D3DFORMAT m_aFormat[UI_TEXTURE_SLOTS];
    int m_aiGroup[UI_TEXTURE_SLOTS];
    int m_aiMipLevels[UI_TEXTURE_SLOTS];
    // The slot SetTexture bound last; -1 makes the next SetTexture bind whatever it is given.
    int m_iLastBound;
    BYTE* m_pScratch1;
    BYTE* m_pScratch2;
    D3DPOOL m_Pool;
    int m_aiUsed[UI_TEXTURE_SLOTS];
    int m_aiWidth[UI_TEXTURE_SLOTS];
    int m_aiHeight[UI_TEXTURE_SLOTS];

private:
    int TakeSlot(const char* szPath);
    void ClearSlot(int iSlot);
    void FailSlot(int iSlot, IDirect3DTexture8* pTexture);
    void FillSlot(int iSlot, const char* szPath, int iGroup);
    int CreateLockedTexture(int iSlot, D3DFORMAT format, int iWidth, int iHeight, int iLevels,
                            IDirect3DTexture8** ppTexture, D3DLOCKED_RECT* pLocked);
    int KeepTexture(int iSlot, IDirect3DTexture8* pTexture, int iFilled, const char* szPath, int iGroup);
};

extern CUITextures* g_pUITextures;
