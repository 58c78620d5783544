// Texture functions of the utility library: texture creation, loading pixels into surfaces with
// format conversion and scaling, and textures from BMP pictures.
#include "platform/d3d8/D3DX8.h"

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Objects.h"
#include "platform/win32/Files.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace d3d8;

namespace {

// For A8R8G8B8, shift 0 is blue, 8 green, 16 red and 24 alpha.
DWORD Channel(DWORD argb, int shift) { return (argb >> shift) & 255; }

// Interpolates the four channels independently and rounds each to nearest. Example: channels 0 and
// 255 at t = 0.5 give 127.5 + 0.5 = 128.
DWORD Lerp(DWORD a, DWORD b, float t) {
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float v = (float)Channel(a, shift) + ((float)Channel(b, shift) - (float)Channel(a, shift)) * t;
        DWORD c = (DWORD)(v + 0.5f);
        out |= (c > 255 ? 255u : c) << shift;
    }
    return out;
}

// Scales a picture. The point filters take the nearest texel; the others average the texels
// under each target texel when shrinking and interpolate between texel centres when growing.
std::vector<DWORD> Resample(std::vector<DWORD>&& src, UINT sw, UINT sh, UINT dw, UINT dh, DWORD filter) {
    // At equal size the input is moved out unchanged, so no filter is applied.
    if (sw == dw && sh == dh)
        return std::move(src);
    std::vector<DWORD> out((size_t)dw * dh);
    // Only the low 16 bits select the filter; higher bits are ignored here.
    DWORD kind = filter & 0xFFFF;
    if (kind == D3DX_FILTER_NONE || kind == D3DX_FILTER_POINT) {
        // The nearest source index is floor(x * sw / dw), computed in 64 bits so the product
        // cannot overflow. Example: sw 4, dw 2 maps x 0 to 0 and x 1 to 2.
        for (UINT y = 0; y < dh; ++y)
            for (UINT x = 0; x < dw; ++x)
                out[(size_t)y * dw + x] = src[(size_t)((uint64_t)y * sh / dh) * sw + (size_t)((uint64_t)x * sw / dw)];
        return out;
    }
    // Averaging runs only when neither side grows. If either side grows, both sides take the
    // interpolating path below.
    if (sw >= dw && sh >= dh) {
        for (UINT y = 0; y < dh; ++y) {
            // Each target row covers source rows [y0, y1). Example: sh 5, dh 2 gives [0,2) and
            // [2,5). The guard keeps at least one row in a range.
            UINT y0 = (UINT)((uint64_t)y * sh / dh), y1 = (UINT)((uint64_t)(y + 1) * sh / dh);
            if (y1 <= y0) y1 = y0 + 1;
            for (UINT x = 0; x < dw; ++x) {
                UINT x0 = (UINT)((uint64_t)x * sw / dw), x1 = (UINT)((uint64_t)(x + 1) * sw / dw);
                if (x1 <= x0) x1 = x0 + 1;
                uint64_t sum[4] = {0, 0, 0, 0};
                for (UINT sy = y0; sy < y1; ++sy)
                    for (UINT sx = x0; sx < x1; ++sx) {
                        DWORD v = src[(size_t)sy * sw + sx];
                        for (int k = 0; k < 4; ++k)
                            sum[k] += Channel(v, k * 8);
                    }
                // n is at least 1. Adding n/2 rounds the average to nearest.
                uint64_t n = (uint64_t)(y1 - y0) * (x1 - x0);
                DWORD v = 0;
                for (int k = 0; k < 4; ++k)
                    v |= (DWORD)((sum[k] + n / 2) / n) << (k * 8);
                out[(size_t)y * dw + x] = v;
            }
        }
        return out;
    }
    for (UINT y = 0; y < dh; ++y) {
        // Maps the target texel centre into source coordinates. Example: sw 2, dw 4 gives -0.25
        // (clamped to 0), 0.25, 0.75 and 1.25.
        float fy = ((float)y + 0.5f) * (float)sh / (float)dh - 0.5f;
        if (fy < 0) fy = 0;
        // On the last row, y1 repeats y0 so reads stay in bounds. In the example above, 1.25 reads
        // texel 1 twice.
        UINT y0 = (UINT)fy, y1 = y0 + 1 < sh ? y0 + 1 : y0;
        float ty = fy - (float)y0;
        for (UINT x = 0; x < dw; ++x) {
            float fx = ((float)x + 0.5f) * (float)sw / (float)dw - 0.5f;
            if (fx < 0) fx = 0;
            UINT x0 = (UINT)fx, x1 = x0 + 1 < sw ? x0 + 1 : x0;
            float tx = fx - (float)x0;
            DWORD top = Lerp(src[(size_t)y0 * sw + x0], src[(size_t)y0 * sw + x1], tx);
            DWORD bottom = Lerp(src[(size_t)y1 * sw + x0], src[(size_t)y1 * sw + x1], tx);
            out[(size_t)y * dw + x] = Lerp(top, bottom, ty);
        }
    }
    return out;
}

// right and bottom are exclusive. The rectangle must be non-empty and lie inside width x height.
bool ValidRect(const RECT& r, UINT width, UINT height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && (UINT)r.right <= width &&
           (UINT)r.bottom <= height;
}

// Writes a picture of sw x sh A8R8G8B8 texels into a rectangle of a surface. Under the lock.
HRESULT Store(SurfaceObject* dst, const RECT* destRect, std::vector<DWORD> src, UINT sw, UINT sh, DWORD filter,
              D3DCOLOR colorKey) {
    // A surface without a picture, or whose picture is locked, is refused.
    Picture* p = DeviceObject::PictureOf(dst);
    if (!p || p->locked)
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, (LONG)p->width, (LONG)p->height};
    const RECT& r = destRect ? *destRect : whole;
    if (!ValidRect(r, p->width, p->height))
        return D3DERR_INVALIDCALL;
    // A key of 0 turns keying off. Texels equal to the key, alpha included, become transparent
    // black before scaling, so filtering blends them as zero.
    if (colorKey != 0)
        for (DWORD& v : src)
            if (v == colorKey)
                v = 0;
    // The source is scaled to exactly the destination rectangle's size.
    UINT dw = (UINT)(r.right - r.left), dh = (UINT)(r.bottom - r.top);
    std::vector<DWORD> scaled = Resample(std::move(src), sw, sh, dw, dh, filter);
    for (UINT y = 0; y < dh; ++y)
        p->PutRow((UINT)r.left, (UINT)r.top + y, dw, scaled.data() + (size_t)y * dw);
    // A mip level reports the change to its texture; any other surface flags only its own picture.
    if (dst->kind == SurfaceObject::Level)
        dst->container->MarkDirty(dst->level);
    else
        p->dirty = true;
    return D3D_OK;
}

}  // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    // A default or zero side becomes 256, and a default mip count becomes 0.
    if (width == D3DX_DEFAULT || width == 0)
        width = 256;
    if (height == D3DX_DEFAULT || height == 0)
        height = 256;
    if (mipLevels == D3DX_DEFAULT)
        mipLevels = 0;
    // D3DX_DEFAULT is compared through a cast because format is an enum.
    if ((UINT)format == D3DX_DEFAULT || format == D3DFMT_UNKNOWN)
        format = D3DFMT_A8R8G8B8;
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    // Sides are clamped to the device limits rather than failing. They are not rounded to powers
    // of two here.
    if (width > caps.MaxTextureWidth)
        width = caps.MaxTextureWidth;
    if (height > caps.MaxTextureHeight)
        height = caps.MaxTextureHeight;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                  const RECT* destRect, LPCVOID srcMemory, D3DFORMAT srcFormat, UINT srcPitch,
                                  const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                  D3DCOLOR colorKey) {
    // Any palette pointer is refused, and so are formats of unit size 0, depth formats and a
    // missing srcRect.
    if (!destSurface || !srcMemory || !srcRect || destPalette || srcPalette || FormatUnitBytes(srcFormat) == 0 ||
        IsDepthFormat(srcFormat))
        return D3DERR_INVALIDCALL;
    const RECT& r = *srcRect;
    // The rectangle must be non-empty and non-negative, with right and bottom at most 16384.
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > 16384 || r.bottom > 16384)
        return D3DERR_INVALIDCALL;
    UINT sw = (UINT)(r.right - r.left), sh = (UINT)(r.bottom - r.top);
    // Each row must be long enough to reach the rectangle's right edge.
    if (srcPitch < FormatPitch(srcFormat, (UINT)r.right))
        return D3DERR_INVALIDCALL;
    const BYTE* bytes = static_cast<const BYTE*>(srcMemory);
    std::vector<DWORD> pixels((size_t)sw * sh);
    if (IsBlockFormat(srcFormat)) {
        // The rectangle's texels, from the blocks that hold them.
        UINT unit = FormatUnitBytes(srcFormat);
        for (UINT y = 0; y < sh; ++y) {
            UINT sy = (UINT)r.top + y;
            for (UINT x = 0; x < sw; ++x) {
                UINT sx = (UINT)r.left + x;
                DWORD texels[16];
                // In block formats srcPitch is bytes per row of 4x4 blocks. Texel (sx, sy) lies in
                // block (sx/4, sy/4) at index (sy&3)*4+(sx&3). Example: (5, 6) is block (1, 1),
                // index 9. The whole block is decoded again for each texel.
                DecodeBlock(srcFormat, bytes + (size_t)(sy / 4) * srcPitch + (size_t)(sx / 4) * unit, texels);
                DWORD v = texels[(sy & 3) * 4 + (sx & 3)];
                // Premultiplied formats are turned back into straight alpha before storing.
                pixels[(size_t)y * sw + x] = IsPremultipliedFormat(srcFormat) ? Unpremultiply(v) : v;
            }
        }
    } else {
        // Here unit is bytes per texel. Row y starts top+y rows down and left texels in.
        UINT unit = FormatUnitBytes(srcFormat);
        for (UINT y = 0; y < sh; ++y)
            ReadRow(srcFormat, bytes + (size_t)((UINT)r.top + y) * srcPitch + (size_t)r.left * unit, sw,
                    pixels.data() + (size_t)y * sw);
    }
    SurfaceObject* dst = static_cast<SurfaceObject*>(destSurface);
    // Decoding happens outside the lock; the device lock is held only while the surface is
    // written.
    std::lock_guard<std::recursive_mutex> guard(dst->device->lock);
    return Store(dst, destRect, std::move(pixels), sw, sh, filter, colorKey);
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destSurface, const PALETTEENTRY* destPalette,
                                   const RECT* destRect, IDirect3DSurface8* srcSurface,
                                   const PALETTEENTRY* srcPalette, const RECT* srcRect, DWORD filter,
                                   D3DCOLOR colorKey) {
    // Both surfaces must belong to one device, so a single lock covers reading and writing.
    if (!destSurface || !srcSurface || destPalette || srcPalette)
        return D3DERR_INVALIDCALL;
    SurfaceObject* dst = static_cast<SurfaceObject*>(destSurface);
    SurfaceObject* src = static_cast<SurfaceObject*>(srcSurface);
    if (dst->device != src->device)
        return D3DERR_INVALIDCALL;
    DeviceObject* device = dst->device;
    std::lock_guard<std::recursive_mutex> guard(device->lock);
    D3DSURFACE_DESC desc;
    if (FAILED(srcSurface->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    RECT whole = {0, 0, (LONG)desc.Width, (LONG)desc.Height};
    const RECT& r = srcRect ? *srcRect : whole;
    Picture* from = DeviceObject::PictureOf(src);
    if (from && from->locked)
        return D3DERR_INVALIDCALL;
    // A picture put into another of the same size without a colour key (a texture converted to
    // another format) goes over a row at a time: the same texels as the whole rectangle read
    // first and then stored, without a block of the picture's size for each.
    Picture* to = DeviceObject::PictureOf(dst);
    // from != to sends a copy within one picture down the full path. That path reads the whole
    // rectangle before writing, so overlapping rectangles are handled.
    if (from && to && from != to && !to->locked && colorKey == 0 && ValidRect(r, from->width, from->height)) {
        RECT destWhole = {0, 0, (LONG)to->width, (LONG)to->height};
        const RECT& d = destRect ? *destRect : destWhole;
        const UINT w = (UINT)(r.right - r.left), h = (UINT)(r.bottom - r.top);
        // The destination rectangle must match the source size exactly; otherwise the copy falls
        // through to read, resample and store.
        if (ValidRect(d, to->width, to->height) && (UINT)(d.right - d.left) == w && (UINT)(d.bottom - d.top) == h) {
            std::vector<DWORD> row(w);
            for (UINT y = 0; y < h; ++y) {
                from->GetRow((UINT)r.left, (UINT)r.top + y, w, row.data());
                to->PutRow((UINT)d.left, (UINT)d.top + y, w, row.data());
            }
            // Uses the same dirty rule as Store.
            if (dst->kind == SurfaceObject::Level)
                dst->container->MarkDirty(dst->level);
            else
                to->dirty = true;
            return D3D_OK;
        }
    }
    std::vector<DWORD> pixels;
    // A false return from ReadSurface is reported as an invalid call.
    if (!device->ReadSurface(src, r, &pixels))
        return D3DERR_INVALIDCALL;
    return Store(dst, destRect, std::move(pixels), (UINT)(r.right - r.left), (UINT)(r.bottom - r.top), filter,
                 colorKey);
}

// ---------------------------------------------------------------------------------------------
// BMP pictures.

namespace {

// BMP fields are little-endian.
UINT U16(const BYTE* p) { return (UINT)p[0] | ((UINT)p[1] << 8); }
UINT U32(const BYTE* p) { return (UINT)p[0] | ((UINT)p[1] << 8) | ((UINT)p[2] << 16) | ((UINT)p[3] << 24); }

// Caps each side, so a picture is at most 4096 x 4096 texels, 64 MiB as DWORDs.
const UINT kMaxPictureSide = 4096;

// Decodes an uncompressed BMP file into A8R8G8B8 texels, top row first. hasAlpha: a 32-bit
// picture whose fourth bytes are not all zero.
bool DecodeBmp(const std::vector<BYTE>& file, std::vector<DWORD>* out, UINT* width, UINT* height, bool* hasAlpha) {
    if (file.size() < 26 || file[0] != 'B' || file[1] != 'M')
        return false;
    UINT offset = U32(&file[10]);
    UINT infoSize = U32(&file[14]);
    // An info header of at least 40 bytes that lies within the file guarantees 54 bytes, covering
    // the reads at offsets 28, 30 and 46.
    if (infoSize < 40 || 14 + (uint64_t)infoSize > file.size())
        return false;
    // A negative height marks rows stored top row first.
    int32_t w = (int32_t)U32(&file[18]), h = (int32_t)U32(&file[22]);
    UINT bpp = U16(&file[28]), compression = U32(&file[30]), used = U32(&file[46]);
    // Plain pixels only; 32-bit pictures may name their (standard) channel masks.
    if (compression != 0 && !(compression == 3 && bpp == 32))
        return false;
    if (bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    bool topDown = h < 0;
    int64_t absH = h < 0 ? -(int64_t)h : h;
    if (w <= 0 || absH <= 0 || (UINT)w > kMaxPictureSide || absH > kMaxPictureSide)
        return false;
    UINT pw = (UINT)w, ph = (UINT)absH;
    // Rows are padded to four bytes. Example: 24 bits and width 3 give 9 bytes, rounded up to 12.
    uint64_t rowSize = (((uint64_t)pw * bpp + 31) / 32) * 4;
    // The whole pixel array must lie inside the file. 64-bit arithmetic keeps the check from
    // overflowing.
    if ((uint64_t)offset + rowSize * ph > file.size())
        return false;

    DWORD palette[256] = {};
    UINT colours = 0;
    if (bpp == 8) {
        // A used count of 0 or above 256 means a full 256 entries.
        colours = used == 0 || used > 256 ? 256 : used;
        uint64_t start = 14 + (uint64_t)infoSize;
        if (start + (uint64_t)colours * 4 > offset)  // the palette must end before the pixels
            colours = start < offset ? (UINT)((offset - start) / 4) : 0;
        if (colours > 256)
            colours = 256;
        for (UINT i = 0; i < colours; ++i) {
            const BYTE* e = &file[start + (size_t)i * 4];
            // Entries are stored blue, green, red, reserved. The reserved byte is ignored and
            // alpha is set opaque.
            palette[i] = 0xFF000000u | ((DWORD)e[2] << 16) | ((DWORD)e[1] << 8) | e[0];
        }
    }
    out->assign((size_t)pw * ph, 0);
    *hasAlpha = false;
    for (UINT row = 0; row < ph; ++row) {
        const BYTE* src = &file[offset + (size_t)(rowSize * row)];
        // Bottom-up files store the last row first, so file row 0 lands at y = ph-1.
        UINT y = topDown ? row : ph - 1 - row;
        DWORD* dst = out->data() + (size_t)y * pw;
        for (UINT x = 0; x < pw; ++x) {
            if (bpp == 8) {
                BYTE index = src[x];
                // An index past the palette gives opaque black.
                dst[x] = index < colours ? palette[index] : 0xFF000000u;
            } else if (bpp == 24) {
                const BYTE* p = src + (size_t)x * 3;
                dst[x] = 0xFF000000u | ((DWORD)p[2] << 16) | ((DWORD)p[1] << 8) | p[0];
            } else {
                const BYTE* p = src + (size_t)x * 4;
                dst[x] = ((DWORD)p[3] << 24) | ((DWORD)p[2] << 16) | ((DWORD)p[1] << 8) | p[0];
                if (p[3])
                    *hasAlpha = true;
            }
        }
    }
    // A 32-bit picture whose alpha bytes are all zero is treated as having no alpha and made
    // opaque.
    if (bpp == 32 && !*hasAlpha)
        for (DWORD& v : *out)
            v |= 0xFF000000u;
    *width = pw;
    *height = ph;
    return true;
}

// Smallest power of two not below v. Examples: 0 and 1 give 1, and 300 gives 512.
UINT NextPowerOfTwo(UINT v) {
    UINT p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice8* device, LPCSTR path, IDirect3DTexture8** texture) {
    if (!device || !path || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    FILE* f = FileOpen(path, "rb");
    // Only a failure to open gives not-found; a bad file later gives invalid call.
    if (!f)
        return D3DERR_NOTFOUND;
    std::vector<BYTE> file;
    BYTE chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) {
        file.insert(file.end(), chunk, chunk + n);
        // Reading stops past 80 MiB, and the decoder's bounds checks then work on what was read.
        if (file.size() > 80u * 1024 * 1024)  // larger than any picture we accept
            break;
    }
    std::fclose(f);

    std::vector<DWORD> pixels;
    UINT w = 0, h = 0;
    bool hasAlpha = false;
    if (!DecodeBmp(file, &pixels, &w, &h, &hasAlpha))
        return D3DERR_INVALIDCALL;

    // Stretched to power-of-two sides, with a full mip chain.
    UINT tw = NextPowerOfTwo(w), th = NextPowerOfTwo(h);
    IDirect3DTexture8* t = nullptr;
    // A level count of 0 requests the full mip chain. Alpha presence picks the format.
    HRESULT hr = device->CreateTexture(tw, th, 0, 0, hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                       D3DPOOL_MANAGED, &t);
    if (FAILED(hr))
        return hr;
    // The top level is stretched by interpolation. Example: 300x200 becomes 512x256.
    std::vector<DWORD> level = Resample(std::vector<DWORD>(pixels), w, h, tw, th, D3DX_FILTER_TRIANGLE);
    UINT lw = tw, lh = th;
    DWORD levels = t->GetLevelCount();
    for (DWORD i = 0; i < levels; ++i) {
        if (i > 0) {
            // Each level halves each side, never below 1, by box averaging. Example: 512x256,
            // 256x128 and so on down to 2x1, then 1x1.
            UINT nw = lw > 1 ? lw / 2 : 1, nh = lh > 1 ? lh / 2 : 1;
            level = Resample(std::move(level), lw, lh, nw, nh, D3DX_FILTER_BOX);
            lw = nw;
            lh = nh;
        }
        IDirect3DSurface8* s = nullptr;
        // The texture is released on failure, so nothing is kept and the output stays null.
        if (FAILED(t->GetSurfaceLevel(i, &s))) {
            t->Release();
            return D3DERR_INVALIDCALL;
        }
        SurfaceObject* so = static_cast<SurfaceObject*>(s);
        HRESULT stored;
        {
            std::lock_guard<std::recursive_mutex> guard(so->device->lock);
            // level already has this level's size, so Store does no further scaling. Store takes
            // its vector by value, so level survives for the next halving.
            stored = Store(so, nullptr, level, lw, lh, D3DX_FILTER_NONE, 0);
        }
        s->Release();
        if (FAILED(stored)) {
            t->Release();
            return stored;
        }
    }
    *texture = t;
    return D3D_OK;
}
