// The terrain's texture slots: TGA and TXB loaders into a numbered slot, the software mip chain
// and quality halving (3 x 3 filter), the blank texture and the map's light map.
#include <cstdio>
#include <cstring>

#include "common/ErrorLog.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/TextureFile.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Files.h"

namespace {

// The loaders copy the path to force its extension; a longer one is refused rather than cut,
// since cutting would change which file is read.
const size_t kMaxTexturePath = 255;

bool ValidSlot(int iSlot) { return iSlot >= 0 && iSlot < TERRAIN_MAX_TEXTURES; }

// Frees a slot's texture and normal map; the size fields are left as they are.
void EmptySlot(CTerrain* t, int iSlot) {
    if (t->m_apTexture[iSlot] != NULL) t->m_apTexture[iSlot]->Release();
    if (t->m_apNormalMap[iSlot] != NULL) t->m_apNormalMap[iSlot]->Release();
    t->m_apTexture[iSlot] = NULL;
    t->m_apNormalMap[iSlot] = NULL;
    t->m_aiTexState[iSlot] = 0;
}

// Releases the texture it is handed, not the one stored in the slot, and marks the slot free. The
// normal map is left as it is, which is why CreateBlankTexture empties a free slot again.
void FailSlot(CTerrain* t, int iSlot, IDirect3DTexture8* pTexture) {
    if (pTexture != NULL) pTexture->Release();
    t->m_apTexture[iSlot] = NULL;
    t->m_aiTexState[iSlot] = 0;
}

// The path with its last three characters replaced by ext; false when it is shorter than three
// characters or too long for the buffer.
bool ForceExtension(const char* path, const char* ext, char (&out)[kMaxTexturePath + 1]) {
    // Example: "rock.bmp" with ext "tga" gives "rock.tga". The last three characters are replaced
    // whatever they are, with no check for a dot.
    if (path == NULL) return false;
    size_t n = strlen(path);
    if (n < 3 || n > kMaxTexturePath) return false;
    memcpy(out, path, n + 1);
    memcpy(out + n - 3, ext, 3);
    return true;
}

bool IsFilterFormat(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_X1R5G5B5;
}

// Two bytes covers every 16-bit format, A4R4G4B4 included, although the filter refuses that one.
int TexelBytes(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 ? 4 : 2; }

// Fills levels 1 to iLevels - 1 from the level above each; a level that cannot be locked is skipped.
void BuildMipChain(IDirect3DTexture8* pTexture, int iLevels, D3DFORMAT format) {
    // Levels go in ascending order because each is filtered from the one just written. Both levels
    // are locked at once, and when the second lock fails the first is unlocked before moving on.
    for (int L = 1; L < iLevels; ++L) {
        D3DSURFACE_DESC srcDesc, dstDesc;
        if (FAILED(pTexture->GetLevelDesc(L - 1, &srcDesc)) || FAILED(pTexture->GetLevelDesc(L, &dstDesc))) continue;
        D3DLOCKED_RECT src, dst;
        if (FAILED(pTexture->LockRect(L - 1, &src, NULL, D3DLOCK_READONLY))) continue;
        if (FAILED(pTexture->LockRect(L, &dst, NULL, 0))) {
            pTexture->UnlockRect(L - 1);
            continue;
        }
        HalvingFilter3x3(static_cast<const BYTE*>(src.pBits), src.Pitch, (int)srcDesc.Width, (int)srcDesc.Height,
                         static_cast<BYTE*>(dst.pBits), dst.Pitch, (int)dstDesc.Width, (int)dstDesc.Height, format);
        pTexture->UnlockRect(L);
        pTexture->UnlockRect(L - 1);
    }
}

// Creates the slot's texture, decodes the picture into level 0 and, when asked, builds the mip
// chain. The slot's size and format fields are already recorded.
template <typename Decode>
int FillSlot(CTerrain* t, int iSlot, D3DFORMAT format, UINT levels, bool bMipChain, Decode decode) {
    // Every failure below releases what was created and leaves the slot free with state 0. Only on
    // success is the texture stored and the state set to 1.
    IDirect3DTexture8* pTexture = NULL;
    if (FAILED(t->m_pDevice->CreateTexture((UINT)t->m_aiTexWidth[iSlot], (UINT)t->m_aiTexHeight[iSlot], levels, 0,
                                           format, D3DPOOL_MANAGED, &pTexture)) ||
        pTexture == NULL) {
        FailSlot(t, iSlot, NULL);
        return -1;
    }
    D3DLOCKED_RECT locked;
    if (FAILED(pTexture->LockRect(0, &locked, NULL, 0))) {
        FailSlot(t, iSlot, pTexture);
        return -1;
    }
    // The decoder writes through the pitch of the locked level 0, which may be wider than a row of
    // texels.
    int ok = decode(locked.pBits, locked.Pitch);
    pTexture->UnlockRect(0);
    if (!ok) {
        FailSlot(t, iSlot, pTexture);
        return -1;
    }
    // The chain is built only after level 0 is unlocked, since BuildMipChain locks level 0 itself
    // as its first source.
    if (bMipChain) BuildMipChain(pTexture, (int)levels, format);
    t->m_apTexture[iSlot] = pTexture;
    t->m_aiTexState[iSlot] = 1;
    return iSlot;
}

}  // namespace

int TerrainMipLevels(int iWidth, int iHeight) {
    // Counts levels from the smaller side, and only when that side is a power of two up to 2048.
    // For example, 256 by 128 gives side 128 = 2^7 and 8 levels, while 300 by 300 gives 0.
    int side = iWidth < iHeight ? iWidth : iHeight;
    for (int n = 0; n < 12; ++n)
        if (side == (1 << n)) return n + 1;
    return 0;
}

int HalvingFilter3x3(const BYTE* src, int srcPitch, int srcWidth, int srcHeight, BYTE* dst, int dstPitch,
                     int dstWidth, int dstHeight, D3DFORMAT format) {
    if (src == NULL || dst == NULL || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0) return 0;
    if (!IsFilterFormat(format)) return 0;
    const int bytes = TexelBytes(format);
    // Each pitch must hold a full row of texels; otherwise nothing is written and 0 is returned.
    if (srcPitch < srcWidth * bytes || dstPitch < dstWidth * bytes) return 0;
    const bool b32 = format == D3DFMT_A8R8G8B8;
    // Output texel (x, y) takes source texel (2x, 2y) as the centre of its 3 x 3 block.
    for (int y = 0; y < dstHeight; ++y) {
        // A level of the Direct3D chain is never smaller than 1: its centre stays inside the source.
        int cy = 2 * y < srcHeight ? 2 * y : srcHeight - 1;
        BYTE* out = dst + (size_t)y * (size_t)dstPitch;
        for (int x = 0; x < dstWidth; ++x) {
            int cx = 2 * x < srcWidth ? 2 * x : srcWidth - 1;
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            float weightSum = 0.0f;
            for (int k = 0; k < 9; ++k) {
                // The centre first, then its eight neighbours.
                static const int kDx[9] = {0, -1, 0, 1, -1, 1, -1, 0, 1};
                static const int kDy[9] = {0, -1, -1, -1, 0, 0, 1, 1, 1};
                int sx = cx + kDx[k], sy = cy + kDy[k];
                if (sx < 0 || sy < 0 || sx >= srcWidth || sy >= srcHeight) continue;
                // The centre weighs 1.6 and each neighbour 0.1, so a full block sums to 2.4 and
                // the centre gives two thirds, while a corner has only four texels and sums to
                // 1.9. Example: a centre of 200 with eight neighbours of 100 gives (320 + 80) /
                // 2.4 = 166.67, stored as 166.
                float w = k == 0 ? 1.6f : 0.1f;
                weightSum += w;
                const BYTE* p = src + (size_t)sy * (size_t)srcPitch + (size_t)sx * (size_t)bytes;
                if (b32) {
                    DWORD v;
                    memcpy(&v, p, 4);
                    // Channel c of a 32-bit texel is byte c, blue first in A8R8G8B8, and each
                    // channel is summed separately.
                    for (int c = 0; c < 4; ++c) sum[c] += w * (float)((v >> (8 * c)) & 0xFF);
                } else {
                    WORD v;
                    memcpy(&v, p, 2);
                    // The 16-bit layouts hold three 5-bit colour fields and one top bit.
                    sum[0] += w * (float)(v & 31);
                    sum[1] += w * (float)((v >> 5) & 31);
                    sum[2] += w * (float)((v >> 10) & 31);
                    sum[3] += w * (float)(v >> 15);
                }
            }
            if (b32) {
                DWORD v = 0;
                // Each weighted mean is truncated toward zero, and the mask keeps it in its byte.
                for (int c = 0; c < 4; ++c) v |= ((DWORD)(sum[c] / weightSum) & 0xFF) << (8 * c);
                memcpy(out + 4 * (size_t)x, &v, 4);
            } else {
                DWORD v = ((DWORD)(sum[0] / weightSum) & 31) | (((DWORD)(sum[1] / weightSum) & 31) << 5) |
                          (((DWORD)(sum[2] / weightSum) & 31) << 10);
                // The top bit is set by a weighted majority of the sources' top bits, and always
                // for X1R5G5B5.
                if (format == D3DFMT_X1R5G5B5 || 2.0f * sum[3] >= weightSum) v |= 0x8000;
                WORD w16 = (WORD)v;
                memcpy(out + 2 * (size_t)x, &w16, 2);
            }
        }
    }
    return 1;
}

// The size and format of a slot about to be filled at one level; a format the decoders cannot
// write fails the slot.
static bool StartPlainSlot(CTerrain* terrain, int iSlot, int width, int height, D3DFORMAT format) {
    // The fields are recorded before the format check, so a refused format still leaves this size
    // and format in the slot, with state 0.
    terrain->m_aiTexWidth[iSlot] = width;
    terrain->m_aiTexHeight[iSlot] = height;
    terrain->m_aiTexFormat[iSlot] = format;
    terrain->m_aiTexLevels[iSlot] = 0;
    // This accepts A4R4G4B4 as well, which the filter does not handle; these slots are never
    // filtered.
    if (format != D3DFMT_A1R5G5B5 && format != D3DFMT_X1R5G5B5 && format != D3DFMT_A4R4G4B4 &&
        format != D3DFMT_A8R8G8B8) {
        FailSlot(terrain, iSlot, NULL);
        return false;
    }
    return true;
}

int CTerrain::LoadTextureTXB(int iSlot, const char* path, D3DFORMAT format, TxbWorkBuffers* pWork) {
    if (m_pDevice == NULL || !ValidSlot(iSlot)) return -1;
    // A loaded slot is emptied before anything is read, so any later failure leaves the slot free
    // rather than holding the old texture.
    if (m_aiTexState[iSlot] == 1) EmptySlot(this, iSlot);
    char name[kMaxTexturePath + 1];
    if (!ForceExtension(path, "txb", name)) return -1;
    TxbHeader header;
    // A missing or unreadable header, or a zero side, returns -1 with the slot's size fields
    // untouched.
    if (!ReadTXBHeader(name, &header) || header.wWidth == 0 || header.wHeight == 0) return -1;
    if (!StartPlainSlot(this, iSlot, header.wWidth, header.wHeight, format)) return -1;
    // A level count of 0 is handed to CreateTexture with no chain built, so only level 0 receives
    // the picture. The decoder's width and height outputs go unused.
    return FillSlot(this, iSlot, format, 0, false, [&](void* bits, INT pitch) {
        int w = 0, h = 0;
        return DecodeTXB(name, &header, bits, format, pitch, &w, &h, pWork);
    });
}

int CTerrain::LoadTextureTGA(int iSlot, const char* path, D3DFORMAT format) {
    if (m_pDevice == NULL || !ValidSlot(iSlot)) return -1;
    if (m_aiTexState[iSlot] == 1) EmptySlot(this, iSlot);
    char name[kMaxTexturePath + 1];
    if (!ForceExtension(path, "tga", name)) return -1;
    TgaHeader header;
    if (!ReadTGAHeader(name, &header) || header.wWidth == 0 || header.wHeight == 0) return -1;
    if (!StartPlainSlot(this, iSlot, header.wWidth, header.wHeight, format)) return -1;
    return FillSlot(this, iSlot, format, 0, false, [&](void* bits, INT pitch) {
        int w = 0, h = 0;
        return DecodeTGA(name, &header, bits, format, pitch, &w, &h);
    });
}

int CTerrain::LoadTextureTGAMipMap(int iSlot, const char* path, D3DFORMAT format, int iLevels) {
    if (m_pDevice == NULL || !ValidSlot(iSlot) || iLevels < 0) return -1;
    if (m_aiTexState[iSlot] == 1) EmptySlot(this, iSlot);
    char name[kMaxTexturePath + 1];
    if (!ForceExtension(path, "tga", name)) return -1;
    TgaHeader header;
    if (!ReadTGAHeader(name, &header) || header.wWidth == 0 || header.wHeight == 0) return -1;
    m_aiTexWidth[iSlot] = header.wWidth;
    m_aiTexHeight[iSlot] = header.wHeight;
    m_aiTexFormat[iSlot] = format;
    // iLevels is recorded and handed to CreateTexture and BuildMipChain as given; only negative
    // counts are refused above.
    m_aiTexLevels[iSlot] = iLevels;
    // Only the filter's three formats are allowed here, since this loader always builds the chain.
    if (!IsFilterFormat(format)) {
        FailSlot(this, iSlot, NULL);
        return -1;
    }
    return FillSlot(this, iSlot, format, (UINT)iLevels, true, [&](void* bits, INT pitch) {
        int w = 0, h = 0;
        return DecodeTGA(name, &header, bits, format, pitch, &w, &h);
    });
}

int CTerrain::LoadTextureTXBMipMap(int iSlot, const char* path, D3DFORMAT format, TxbWorkBuffers* pWork) {
    if (m_pDevice == NULL || !ValidSlot(iSlot)) return -1;
    if (m_aiTexState[iSlot] == 1) EmptySlot(this, iSlot);
    char name[kMaxTexturePath + 1];
    if (!ForceExtension(path, "txb", name)) return -1;
    TxbHeader header;
    if (!ReadTXBHeader(name, &header) || header.wWidth == 0 || header.wHeight == 0) return -1;
    // The level count comes from the picture's size, and a smaller side that is not a power of two
    // gives 0.
    int levels = TerrainMipLevels(header.wWidth, header.wHeight);
    m_aiTexWidth[iSlot] = header.wWidth;
    m_aiTexHeight[iSlot] = header.wHeight;
    m_aiTexFormat[iSlot] = format;
    m_aiTexLevels[iSlot] = levels;
    // Lower levels are filled only for the three formats the filter handles, so for A4R4G4B4 only
    // level 0 is decoded.
    return FillSlot(this, iSlot, format, (UINT)levels, IsFilterFormat(format), [&](void* bits, INT pitch) {
        int w = 0, h = 0;
        return DecodeTXB(name, &header, bits, format, pitch, &w, &h, pWork);
    });
}

// The two scaled TXB loaders: decoded into memory, halved once or twice, then loaded into a
// texture of the new size (with its mip chain in the mip twin).
static int LoadScaledTXB(CTerrain* t, int iSlot, const char* path, int iQuality, D3DFORMAT format,
                         TxbWorkBuffers* pWork, bool bMip) {
    // who names the public loader in the error log lines.
    const char* who = bMip ? "LoadTextureFromTXBMipMap" : "LoadTextureFromTXB";
    if (t->m_pDevice == NULL || !ValidSlot(iSlot)) return -1;
    if (t->m_aiTexState[iSlot] == 1) EmptySlot(t, iSlot);
    char name[kMaxTexturePath + 1];
    if (!ForceExtension(path, "txb", name)) return -1;
    TxbHeader header;
    if (!ReadTXBHeader(name, &header) || header.wWidth == 0 || header.wHeight == 0) return -1;
    int width = header.wWidth, height = header.wHeight;
    int smaller = width < height ? width : height;
    // Any quality but 1 and 2, a picture too small to halve, and a format the filter does not
    // handle load at full size.
    int halvings = (iQuality == 1 && smaller >= 2) ? 1 : (iQuality == 2 && smaller >= 4) ? 2 : 0;
    if (halvings == 0 || !IsFilterFormat(format)) {
        // The fallback passes the caller's path, so the plain loader forces the extension again
        // itself.
        return bMip ? t->LoadTextureTXBMipMap(iSlot, path, format, pWork)
                    : t->LoadTextureTXB(iSlot, path, format, pWork);
    }
    char line[96];
    const int bytes = TexelBytes(format);
    // Rows are packed with no padding, so the pitch is exactly one row of texels.
    int pitch = width * bytes;
    // The picture must fit the room the loader gives it, checked before that room is made: the
    // decoded texels and the halved ones, each as large as this picture.
    const size_t pictureBytes = (size_t)pitch * (size_t)height;
    if (pictureBytes > (size_t)TERRAIN_WORK_BUFFER_BYTES) {
        snprintf(line, sizeof line, "%s: DecodeTXB Failed !", who);
        WriteErrorLog(line);
        return -1;
    }
    TerrainWorkBuffers work;
    // p[0] holds the decoded picture and p[1] the halved one. A halving is at most a quarter of
    // its source, so the same size serves both.
    if (!work.Allocate(2, pictureBytes)) {
        snprintf(line, sizeof line, "%s: Memory not Enough !", who);
        WriteErrorLog(line);
        return -1;
    }
    int w = 0, h = 0;
    if (!DecodeTXB(name, &header, work.p[0], format, pitch, &w, &h, pWork)) {
        snprintf(line, sizeof line, "%s: DecodeTXB Failed !", who);
        WriteErrorLog(line);
        return -1;
    }
    for (int i = 0; i < halvings; ++i) {
        // Odd sides round down, so 5 by 9 becomes 2 by 4.
        int nw = width / 2, nh = height / 2;
        HalvingFilter3x3(work.p[0], pitch, width, height, work.p[1], nw * bytes, nw, nh, format);
        width = nw;
        height = nh;
        pitch = width * bytes;
        // Copying the result back keeps p[0] holding the current picture at its new tight pitch,
        // for the next pass and for the upload.
        memcpy(work.p[0], work.p[1], (size_t)pitch * (size_t)height);
    }
    // Levels are counted from the halved size, so 128 by 64 gives side 64 and 7 levels.
    int levels = bMip ? TerrainMipLevels(width, height) : 0;
    t->m_aiTexWidth[iSlot] = width;
    t->m_aiTexHeight[iSlot] = height;
    t->m_aiTexFormat[iSlot] = format;
    t->m_aiTexLevels[iSlot] = levels;
    IDirect3DTexture8* pTexture = NULL;
    if (FAILED(t->m_pDevice->CreateTexture((UINT)width, (UINT)height, (UINT)levels, 0, format, D3DPOOL_MANAGED,
                                           &pTexture)) ||
        pTexture == NULL) {
        if (bMip) WriteErrorLog("LoadTextureFromTXBMipMap: CreateTexture Failed !");
        FailSlot(t, iSlot, NULL);
        return -1;
    }
    IDirect3DSurface8* pSurface = NULL;
    // Source and destination rectangles match and no filter is asked for, so D3DX copies the
    // texels unchanged.
    RECT rect = {0, 0, width, height};
    bool ok = SUCCEEDED(pTexture->GetSurfaceLevel(0, &pSurface)) && pSurface != NULL &&
              SUCCEEDED(D3DXLoadSurfaceFromMemory(pSurface, NULL, &rect, work.p[0], format, (UINT)pitch, NULL, &rect,
                                                  D3DX_FILTER_NONE, 0));
    // The surface reference from GetSurfaceLevel is released whether or not the upload worked.
    if (pSurface != NULL) pSurface->Release();
    if (!ok) {
        FailSlot(t, iSlot, pTexture);
        return -1;
    }
    if (bMip) BuildMipChain(pTexture, levels, format);
    t->m_apTexture[iSlot] = pTexture;
    t->m_aiTexState[iSlot] = 1;
    return iSlot;
}

int CTerrain::LoadTextureFromTXB(int iSlot, const char* path, int iQuality, D3DFORMAT format,
                                 TxbWorkBuffers* pWork) {
    return LoadScaledTXB(this, iSlot, path, iQuality, format, pWork, false);
}

int CTerrain::LoadTextureFromTXBMipMap(int iSlot, const char* path, int iQuality, D3DFORMAT format,
                                       TxbWorkBuffers* pWork) {
    return LoadScaledTXB(this, iSlot, path, iQuality, format, pWork, true);
}

// Claims the first slot with state 0. A full table, or a format other than the three listed,
// returns -1 with nothing changed.
int CTerrain::CreateBlankTexture(D3DFORMAT format, int iWidth, int iHeight) {
    if (m_pDevice == NULL || iWidth <= 0 || iHeight <= 0) return -1;
    int iSlot = -1;
    for (int i = 0; i < TERRAIN_MAX_TEXTURES; ++i) {
        if (m_aiTexState[i] == 0) {
            iSlot = i;
            break;
        }
    }
    if (iSlot < 0) return -1;
    if (format != D3DFMT_A1R5G5B5 && format != D3DFMT_A4R4G4B4 && format != D3DFMT_A8R8G8B8) return -1;
    // A free slot may still hold a normal map left from a failed load.
    EmptySlot(this, iSlot);
    IDirect3DTexture8* pTexture = NULL;
    // Levels 0 asks Direct3D for the full chain, but only level 0 is cleared below.
    if (FAILED(m_pDevice->CreateTexture((UINT)iWidth, (UINT)iHeight, 0, 0, format, D3DPOOL_MANAGED, &pTexture)) ||
        pTexture == NULL)
        return -1;
    D3DLOCKED_RECT locked;
    if (FAILED(pTexture->LockRect(0, &locked, NULL, 0))) {
        pTexture->Release();
        return -1;
    }
    size_t rowBytes = (size_t)iWidth * (format == D3DFMT_A8R8G8B8 ? 4 : 2);
    // Only width times texel bytes of each row is zeroed, since the pitch may be wider.
    for (int y = 0; y < iHeight; ++y) memset(static_cast<BYTE*>(locked.pBits) + (size_t)y * locked.Pitch, 0, rowBytes);
    pTexture->UnlockRect(0);
    // The slot's fields are written only after the texture is ready, so each failure above leaves
    // the slot free.
    m_apTexture[iSlot] = pTexture;
    m_aiTexWidth[iSlot] = iWidth;
    m_aiTexHeight[iSlot] = iHeight;
    m_aiTexFormat[iSlot] = format;
    m_aiTexLevels[iSlot] = 0;
    m_aiTexState[iSlot] = 1;
    return iSlot;
}

// Returns 1 once the light map texture is loaded and its level 0 copied into m_pdwLightMap for
// GetLightAt, and 0 otherwise.
int CTerrain::LoadLightMap(const char* folder, const char* fileName) {
    if (folder == NULL || fileName == NULL) return 0;
    // The decoder's pair, as large as the light map's file needs, given back when this returns.
    TxbWorkBuffers txb;
    // Any previous light map is dropped first, both the texture in its slot and the CPU copy, so a
    // failed load leaves no light map behind.
    if (ValidSlot(m_iLightMapSlot) && m_aiTexState[m_iLightMapSlot] == 1) EmptySlot(this, m_iLightMapSlot);
    m_iLightMapSlot = -1;
    m_bLightMapLoaded = 0;
    if (m_pdwLightMap != NULL) GlobalFree(m_pdwLightMap);
    m_pdwLightMap = NULL;

    char path[512];
    int n = snprintf(path, sizeof path, "%s\\%s", folder, fileName);
    if (n < 0 || (size_t)n >= sizeof path) return 0;

    // The blank 256 by 256 texture claims a free slot. The loaders below then see that slot
    // loaded, empty it and fill it from the file.
    int iSlot = CreateBlankTexture(D3DFMT_A8R8G8B8, 256, 256);
    if (iSlot < 0) return 0;
    m_iLightMapSlot = iSlot;
    const char* ext = n >= 3 ? path + n - 3 : "";
    int loaded = iSlot;
    // The extension test is case-sensitive. With any other ending, "TGA" included, the blank
    // texture stays and its zeros are copied as the light map.
    if (strcmp(ext, "tga") == 0) {
        loaded = LoadTextureTGAMipMap(iSlot, path, D3DFMT_A8R8G8B8, 0);
    } else if (strcmp(ext, "txb") == 0) {
        loaded = LoadTextureTXB(iSlot, path, D3DFMT_A8R8G8B8, &txb);
    }
    if (loaded < 0) {
        WriteErrorLog("Terrain LightMap Texture Load Failed !");
        // The blank texture was released by the failed load: there is no light map.
        m_iLightMapSlot = -1;
        return 0;
    }
    const int width = m_aiTexWidth[iSlot], height = m_aiTexHeight[iSlot];
    // The copy is width by height DWORDs, four bytes per A8R8G8B8 texel. The size is taken from
    // the slot's recorded fields, which the loader set from the file.
    m_pdwLightMap = static_cast<DWORD*>(GlobalAlloc(GMEM_FIXED, (size_t)width * (size_t)height * 4));
    if (m_pdwLightMap == NULL) {
        WriteErrorLog("Terrain Run Out Memory !");
        // The texture stays in its slot, but with no copy GetLightAt returns 0.
        return 0;
    }
    D3DLOCKED_RECT locked;
    if (FAILED(m_apTexture[iSlot]->LockRect(0, &locked, NULL, D3DLOCK_READONLY))) {
        GlobalFree(m_pdwLightMap);
        m_pdwLightMap = NULL;
        return 0;
    }
    // The copy goes row by row because the locked pitch may be wider than width * 4.
    for (int y = 0; y < height; ++y)
        memcpy(m_pdwLightMap + (size_t)y * (size_t)width, static_cast<const BYTE*>(locked.pBits) + (size_t)y * locked.Pitch,
               (size_t)width * 4);
    m_apTexture[iSlot]->UnlockRect(0);
    // This is set only after the copy has succeeded.
    m_bLightMapLoaded = 1;
    return 1;
}
