// The interface texture table: TXB, TGA, PCX and BMP pictures in numbered, grouped slots, their
// conversion to another format, and binding by slot with the last bound slot remembered.
#include "engine/graphics/UITextures.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/graphics/TextureFile.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Files.h"

CUITextures* g_pUITextures = nullptr;

namespace {

// Expands the run-length stream of a 24-bit PCX picture into outBytes bytes: scan line after
// scan line, each its red, then its green, then its blue bytes. A byte with both top bits set is
// a run of its low six bits' count of the next byte; any other byte is one literal. The stream
// runs over the whole picture, so a run may carry on into the next line. Decoding stops when the
// picture is full or the input ends; a file that ends early gives what it holds, and the bytes
// it never reached stay black (transparent) rather than keep an earlier picture's.
void DecodePcxStream(const BYTE* pIn, size_t inBytes, BYTE* pOut, size_t outBytes) {
    size_t pos = 0;
    size_t filled = 0;
    while (filled < outBytes && pos < inBytes) {
        BYTE byCode = pIn[pos++];
        size_t count = 1;
        BYTE byValue = byCode;
        if ((byCode & 0xC0) == 0xC0) {
            if (pos >= inBytes)
                break;
            count = byCode & 0x3F;
            byValue = pIn[pos++];
        }
        if (count > outBytes - filled)
            count = outBytes - filled;
        memset(pOut + filled, byValue, count);
        filled += count;
    }
    memset(pOut + filled, 0, outBytes - filled);
}

int ReadSigned16(const BYTE* p) { return static_cast<SHORT>(static_cast<WORD>(p[0] | (p[1] << 8))); }

}  // namespace

CUITextures::CUITextures(IDirect3DDevice8* pDevice) {
    m_pDevice = pDevice;
    memset(m_aszName, 0, sizeof(m_aszName));
    memset(m_apTexture, 0, sizeof(m_apTexture));
    for (int i = 0; i < UI_TEXTURE_SLOTS; ++i)
        m_aFormat[i] = D3DFMT_UNKNOWN;
    memset(m_aiGroup, 0, sizeof(m_aiGroup));
    memset(m_aiMipLevels, 0, sizeof(m_aiMipLevels));
    memset(m_aiUsed, 0, sizeof(m_aiUsed));
    memset(m_aiWidth, 0, sizeof(m_aiWidth));
    memset(m_aiHeight, 0, sizeof(m_aiHeight));
    m_iLastBound = UI_TEXTURE_SLOTS;
    if (m_pDevice) {
        D3DCAPS8 caps;
        m_pDevice->GetDeviceCaps(&caps);
    }
    m_Pool = D3DPOOL_MANAGED;
    m_pScratch1 = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, UI_TEXTURE_SCRATCH_BYTES));
    m_pScratch2 = m_pScratch1 ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, UI_TEXTURE_SCRATCH_BYTES)) : nullptr;
}

CUITextures::~CUITextures() {
    for (int i = 1; i < UI_TEXTURE_SLOTS; ++i) {
        if (m_aiUsed[i] == 1 && m_apTexture[i]) {
            m_apTexture[i]->Release();
            m_apTexture[i] = nullptr;
        }
    }
    if (m_pScratch1)
        GlobalFree(m_pScratch1);
    if (m_pScratch2)
        GlobalFree(m_pScratch2);
}

// Everything of a slot but its texture pointer back to zero.
void CUITextures::ClearSlot(int iSlot) {
    memset(m_aszName[iSlot], 0, sizeof(m_aszName[iSlot]));
    m_aiUsed[iSlot] = 0;
    m_aFormat[iSlot] = D3DFMT_UNKNOWN;
    m_aiGroup[iSlot] = 0;
    m_aiMipLevels[iSlot] = 0;
    m_aiWidth[iSlot] = 0;
    m_aiHeight[iSlot] = 0;
}

// The first free slot for a picture of that path, emptied; -1 when there is none, when there
// is no device, or when the path would not fit the slot's name (a cut name would name another
// file).
int CUITextures::TakeSlot(const char* szPath) {
    if (!m_pDevice || !szPath || strlen(szPath) >= UI_TEXTURE_NAME_BYTES)
        return -1;
    for (int i = 1; i < UI_TEXTURE_SLOTS; ++i) {
        if (m_aiUsed[i] != 0)
            continue;
        if (m_apTexture[i]) {
            m_apTexture[i]->Release();
            m_apTexture[i] = nullptr;
        }
        // The device may still hold the old texture of this slot on a stage: bind afresh.
        if (m_iLastBound == i)
            m_iLastBound = -1;
        ClearSlot(i);
        return i;
    }
    return -1;
}

void CUITextures::FailSlot(int iSlot, IDirect3DTexture8* pTexture) {
    if (pTexture)
        pTexture->Release();
    m_apTexture[iSlot] = nullptr;
    ClearSlot(iSlot);
}

void CUITextures::FillSlot(int iSlot, const char* szPath, int iGroup) {
    // TakeSlot took only a path that fits the name.
    const size_t length = strnlen(szPath, sizeof(m_aszName[iSlot]) - 1);
    memcpy(m_aszName[iSlot], szPath, length);
    m_aszName[iSlot][length] = '\0';
    m_aiUsed[iSlot] = 1;
    m_aiGroup[iSlot] = iGroup;
}

// Notes the picture's format, size and level count (0 for a full chain) in the slot, makes its
// texture and locks the top level. 0, with the slot emptied, when either fails.
int CUITextures::CreateLockedTexture(int iSlot, D3DFORMAT format, int iWidth, int iHeight, int iLevels,
                                     IDirect3DTexture8** ppTexture, D3DLOCKED_RECT* pLocked) {
    m_aFormat[iSlot] = format;
    m_aiWidth[iSlot] = iWidth;
    m_aiHeight[iSlot] = iHeight;
    m_aiMipLevels[iSlot] = iLevels;
    IDirect3DTexture8* pTexture = nullptr;
    if (FAILED(m_pDevice->CreateTexture(iWidth, iHeight, iLevels, 0, format, m_Pool, &pTexture)) || !pTexture) {
        FailSlot(iSlot, pTexture);
        return 0;
    }
    if (FAILED(pTexture->LockRect(0, pLocked, nullptr, 0))) {
        FailSlot(iSlot, pTexture);
        return 0;
    }
    *ppTexture = pTexture;
    return 1;
}

// Unlocks the texture and gives it to the slot, or, when it was not filled, drops it and empties
// the slot. The slot, or -1.
int CUITextures::KeepTexture(int iSlot, IDirect3DTexture8* pTexture, int iFilled, const char* szPath, int iGroup) {
    pTexture->UnlockRect(0);
    if (!iFilled) {
        FailSlot(iSlot, pTexture);
        return -1;
    }
    m_apTexture[iSlot] = pTexture;
    FillSlot(iSlot, szPath, iGroup);
    return iSlot;
}

int CUITextures::Load(const char* szName, D3DFORMAT format, int iGroup) {
    if (!m_pDevice || !szName)
        return -1;
    // Taken literally, never as a format; a name that does not fit is refused, not cut.
    char szPath[UI_TEXTURE_PATH_BYTES];
    int len = snprintf(szPath, sizeof(szPath), "%s", szName);
    if (len < 0 || len >= static_cast<int>(sizeof(szPath)))
        return -1;
    if (len < 3)
        return -1;
    const char* szExt = szPath + len - 3;
    int iSlot;
    if (strcmp(szExt, "tga") == 0)
        iSlot = LoadTGA(szPath, format, iGroup);
    else if (strcmp(szExt, "txb") == 0)
        iSlot = LoadTXB(szPath, format, iGroup);
    else if (strcmp(szExt, "bmp") == 0)
        iSlot = LoadFile(szPath, iGroup);
    else if (strcmp(szExt, "pcx") == 0)
        iSlot = LoadPCX(szPath, format, iGroup);
    else
        return -1;
    if (iSlot >= 0)
        m_aiGroup[iSlot] = iGroup;
    return iSlot;
}

int CUITextures::LoadTXB(const char* szPath, D3DFORMAT format, int iGroup) {
    int iSlot = TakeSlot(szPath);
    if (iSlot < 0 || !m_pScratch1 || !m_pScratch2)
        return -1;
    TxbHeader header;
    if (!ReadTXBHeader(szPath, &header) || header.wWidth == 0 || header.wHeight == 0)
        return -1;

    IDirect3DTexture8* pTexture = nullptr;
    D3DLOCKED_RECT locked;
    if (!CreateLockedTexture(iSlot, format, header.wWidth, header.wHeight, 0, &pTexture, &locked))
        return -1;
    int ok = DecodeTXB(szPath, &header, locked.pBits, format, locked.Pitch, &m_aiWidth[iSlot],
                       &m_aiHeight[iSlot], m_pScratch1, m_pScratch2);
    return KeepTexture(iSlot, pTexture, ok, szPath, iGroup);
}

int CUITextures::LoadTGA(const char* szPath, D3DFORMAT format, int iGroup) {
    int iSlot = TakeSlot(szPath);
    if (iSlot < 0)
        return -1;
    TgaHeader header;
    if (!ReadTGAHeader(szPath, &header) || header.wWidth == 0 || header.wHeight == 0)
        return -1;

    IDirect3DTexture8* pTexture = nullptr;
    D3DLOCKED_RECT locked;
    if (!CreateLockedTexture(iSlot, format, header.wWidth, header.wHeight, 0, &pTexture, &locked))
        return -1;
    int ok = DecodeTGA(szPath, &header, locked.pBits, format, locked.Pitch, &m_aiWidth[iSlot], &m_aiHeight[iSlot]);
    return KeepTexture(iSlot, pTexture, ok, szPath, iGroup);
}

int CUITextures::LoadPCX(const char* szPath, D3DFORMAT format, int iGroup) {
    int iSlot = TakeSlot(szPath);
    if (iSlot < 0 || !m_pScratch1 || !m_pScratch2)
        return -1;

    // Only the picture's corners are read from the header: 8 bits per colour, three colour
    // planes and bytes per line equal to the width are taken for granted.
    BYTE abyHeader[PCX_HEADER_BYTES];
    FILE* pFile = FileOpen(szPath, "rb");
    if (!pFile)
        return -1;
    size_t headerRead = fread(abyHeader, 1, sizeof(abyHeader), pFile);
    fclose(pFile);
    if (headerRead < sizeof(abyHeader))
        return -1;
    int iWidth = ReadSigned16(abyHeader + 8) - ReadSigned16(abyHeader + 4) + 1;
    int iHeight = ReadSigned16(abyHeader + 10) - ReadSigned16(abyHeader + 6) + 1;
    if (iWidth <= 0 || iHeight <= 0)
        return -1;
    size_t lineBytes = 3 * static_cast<size_t>(iWidth);
    if (static_cast<uint64_t>(lineBytes) * static_cast<uint64_t>(iHeight) > UI_TEXTURE_SCRATCH_BYTES)
        return -1;

    HFILE hFile = _lopen(szPath, OF_READ);
    if (hFile == HFILE_ERROR)
        return -1;
    UINT fileBytes = _lread(hFile, m_pScratch1, PCX_MAX_FILE_BYTES);
    _lclose(hFile);
    if (fileBytes == static_cast<UINT>(HFILE_ERROR) || fileBytes < PCX_HEADER_BYTES)
        return -1;
    DecodePcxStream(m_pScratch1 + PCX_HEADER_BYTES, fileBytes - PCX_HEADER_BYTES, m_pScratch2,
                    lineBytes * static_cast<size_t>(iHeight));

    IDirect3DTexture8* pTexture = nullptr;
    D3DLOCKED_RECT locked;
    if (!CreateLockedTexture(iSlot, format, iWidth, iHeight, 1, &pTexture, &locked))
        return -1;
    // Other formats keep the texture as it was made.
    if (format == D3DFMT_A1R5G5B5) {
        if (locked.Pitch < 2 * iWidth)
            return KeepTexture(iSlot, pTexture, 0, szPath, iGroup);
        for (int y = 0; y < iHeight; ++y) {
            const BYTE* pLine = m_pScratch2 + static_cast<size_t>(y) * lineBytes;
            BYTE* pRow = static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            for (int x = 0; x < iWidth; ++x) {
                WORD wPixel = static_cast<WORD>(((pLine[x] >> 3) << 10) | ((pLine[iWidth + x] >> 3) << 5) |
                                                (pLine[2 * iWidth + x] >> 3));
                // Black is the transparent colour of these pictures.
                if (wPixel != 0)
                    wPixel |= 0x8000;
                memcpy(pRow + 2 * static_cast<size_t>(x), &wPixel, 2);
            }
        }
    }
    return KeepTexture(iSlot, pTexture, 1, szPath, iGroup);
}

int CUITextures::LoadFile(const char* szPath, int iGroup) {
    int iSlot = TakeSlot(szPath);
    if (iSlot < 0)
        return -1;
    IDirect3DTexture8* pTexture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileA(m_pDevice, szPath, &pTexture)) || !pTexture) {
        FailSlot(iSlot, pTexture);
        return -1;
    }
    m_apTexture[iSlot] = pTexture;
    FillSlot(iSlot, szPath, iGroup);
    return iSlot;
}

int CUITextures::ConvertFormat(int iSlot, D3DFORMAT format) {
    if (!m_pDevice || iSlot < 1 || iSlot >= UI_TEXTURE_SLOTS || !m_aiUsed[iSlot] || !m_apTexture[iSlot])
        return 0;
    IDirect3DTexture8* pNew = nullptr;
    if (FAILED(m_pDevice->CreateTexture(static_cast<UINT>(m_aiWidth[iSlot]), static_cast<UINT>(m_aiHeight[iSlot]),
                                        static_cast<UINT>(m_aiMipLevels[iSlot]), 0, format, m_Pool, &pNew)) ||
        !pNew) {
        if (pNew)
            pNew->Release();
        return 0;
    }
    // A full chain made for a picture that fills only its top level copies only that level.
    int levels = m_aiMipLevels[iSlot] == 0 ? 1 : m_aiMipLevels[iSlot];
    for (int level = 0; level < levels; ++level) {
        IDirect3DSurface8* pDest = nullptr;
        IDirect3DSurface8* pSource = nullptr;
        HRESULT hr = pNew->GetSurfaceLevel(level, &pDest);
        if (SUCCEEDED(hr))
            hr = m_apTexture[iSlot]->GetSurfaceLevel(level, &pSource);
        if (SUCCEEDED(hr))
            hr = D3DXLoadSurfaceFromSurface(pDest, nullptr, nullptr, pSource, nullptr, nullptr, D3DX_FILTER_TRIANGLE, 0);
        if (pDest)
            pDest->Release();
        if (pSource)
            pSource->Release();
        if (FAILED(hr)) {
            // The old picture is kept rather than replaced by an empty one.
            pNew->Release();
            return 0;
        }
    }
    m_apTexture[iSlot]->Release();
    m_apTexture[iSlot] = pNew;
    if (m_iLastBound == iSlot)
        m_iLastBound = -1;
    return 1;
}

int CUITextures::SetTexture(int iStage, int iSlot) {
    if (!m_pDevice)
        return 0;
    if (iStage < 0 || iStage > 7) {
        m_pDevice->SetTexture(0, nullptr);
        m_iLastBound = -1;
        return 0;
    }
    if (iSlot < 0 || iSlot >= UI_TEXTURE_SLOTS || !m_aiUsed[iSlot]) {
        m_pDevice->SetTexture(iStage, nullptr);
        m_iLastBound = -1;
        return 0;
    }
    if (iSlot == m_iLastBound)
        return 1;
    if (m_apTexture[iSlot]) {
        m_pDevice->SetTexture(iStage, m_apTexture[iSlot]);
        m_iLastBound = iSlot;
        return 1;
    }
    m_pDevice->SetTexture(iStage, nullptr);
    m_aiUsed[iSlot] = 0;
    m_iLastBound = -1;
    return 0;
}

void CUITextures::ReleaseGroup(int iGroup) {
    for (int i = 1; i < UI_TEXTURE_SLOTS; ++i) {
        if (m_aiGroup[i] != iGroup)
            continue;
        if (m_apTexture[i]) {
            m_apTexture[i]->Release();
            m_apTexture[i] = nullptr;
        }
        ClearSlot(i);
        // The next picture loaded here must be bound, not taken for the one released.
        if (m_iLastBound == i)
            m_iLastBound = -1;
    }
}

void CUITextures::ClearAll() {
    for (int i = 1; i < UI_TEXTURE_SLOTS; ++i) {
        m_apTexture[i] = nullptr;
        ClearSlot(i);
    }
    m_iLastBound = -1;
}
