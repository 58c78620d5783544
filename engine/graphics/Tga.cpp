// Uncompressed TGA pictures: reading the header, and decoding a whole file (ID field, 24-bit
// colour map, rows stored bottom-up) into a locked texture level.
#include <cstdio>
#include <cstring>

#include "engine/graphics/TextureFile.h"
#include "engine/graphics/TextureRows.h"
#include "platform/win32/Files.h"

namespace {

void ZeroRow16(const BYTE*, BYTE* dst, UINT width, const void*) { memset(dst, 0, 2 * static_cast<size_t>(width)); }
void ZeroRow32(const BYTE*, BYTE* dst, UINT width, const void*) { memset(dst, 0, 4 * static_cast<size_t>(width)); }

// 16-bit pixels into A8R8G8B8: channels widened by repeating their top bits; the top bit is
// the file's attribute bit, not an alpha, so the texel is opaque.
void Tga16To8888Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        DWORD v = static_cast<DWORD>(src[2 * x] | (src[2 * x + 1] << 8));
        DWORD r = Widen5((v >> 10) & 31), g = Widen5((v >> 5) & 31), b = Widen5(v & 31);
        StoreTexel32(dst, x, 0xFF000000u | (r << 16) | (g << 8) | b);
    }
}

// B, G, R pixels into an opaque 1-5-5-5 texel.
void Tga24To1555Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        const BYTE* p = src + 3 * static_cast<size_t>(x);
        StoreTexel16(dst, x, static_cast<WORD>(0x8000 | Texel555(p[2], p[1], p[0])));
    }
}

// B, G, R pixels into an opaque A8R8G8B8 texel.
void Tga24To8888Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        const BYTE* p = src + 3 * static_cast<size_t>(x);
        StoreTexel32(dst, x, 0xFF000000u | (DWORD(p[2]) << 16) | (DWORD(p[1]) << 8) | p[0]);
    }
}

// B, G, R, A pixels into 1-5-5-5: the alpha bit is set when A is above 127.
void Tga32To1555Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        const BYTE* p = src + 4 * static_cast<size_t>(x);
        DWORD alpha = static_cast<DWORD>(p[3] >> 7) << 15;
        StoreTexel16(dst, x, static_cast<WORD>(alpha | Texel555(p[2], p[1], p[0])));
    }
}

// One conversion of a picture into a target: its row converter, bytes per source pixel (0: the
// picture has no pixel data), bytes per texel, and whether the pixels are colour-map indices.
struct TgaConversion {
    TextureRowConverter convert;
    UINT srcBytes;
    UINT dstBytes;
    bool indexed;
};

// Targets: 0 the two 1-5-5-5 formats, 1 A4R4G4B4, 2 the two 32-bit formats.
int TargetOf(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: return 0;
        case D3DFMT_A4R4G4B4: return 1;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: return 2;
        default: return -1;
    }
}

// The pairs of picture and target that are converted; the rest are refused.
bool FindConversion(BYTE imageType, BYTE pixelDepth, D3DFORMAT format, TgaConversion* out) {
    int target = TargetOf(format);
    if (target < 0) return false;
    static const TgaConversion kNone = {nullptr, 0, 0, false};
    TgaConversion c = kNone;
    if (imageType == TGA_TYPE_NO_IMAGE) {
        c = target == 2 ? TgaConversion{ZeroRow32, 0, 4, false} : TgaConversion{ZeroRow16, 0, 2, false};
    } else if (imageType == TGA_TYPE_COLOR_MAPPED && pixelDepth == 8) {
        if (target == 0) c = {PaletteRow16, 1, 2, true};
        if (target == 2) c = {PaletteRow32, 1, 4, true};
    } else if (imageType == TGA_TYPE_COLOR_MAPPED && pixelDepth == 32) {
        if (target == 2) c = {CopyRow32, 4, 4, false};
    } else if (imageType == TGA_TYPE_TRUE_COLOR && pixelDepth == 16) {
        if (target == 0) c = {CopyRow16, 2, 2, false};
        if (target == 2) c = {Tga16To8888Row, 2, 4, false};
    } else if (imageType == TGA_TYPE_TRUE_COLOR && pixelDepth == 24) {
        if (target == 0) c = {Tga24To1555Row, 3, 2, false};
        if (target == 2) c = {Tga24To8888Row, 3, 4, false};
    } else if (imageType == TGA_TYPE_TRUE_COLOR && pixelDepth == 32) {
        if (target == 0) c = {Tga32To1555Row, 4, 2, false};
        if (target == 1) c = {Bgra32To4444Row, 4, 2, false};
        if (target == 2) c = {CopyRow32, 4, 4, false};
    }
    if (!c.convert) return false;
    *out = c;
    return true;
}

int DecodeTgaBytes(const BYTE* data, size_t size, const TgaHeader* header, void* bits, D3DFORMAT format,
                   INT pitch, int* width, int* height) {
    if (size < TGA_HEADER_BYTES) return 0;
    UINT w = ReadU16(data + 12);
    UINT h = ReadU16(data + 14);
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    // The level was made from the header the caller read; a file that says otherwise would be
    // written past the level's rows or columns.
    if (!header || header->wWidth != w || header->wHeight != h) return 0;

    BYTE imageType = data[2];
    BYTE mapType = data[1];
    UINT mapLength = ReadU16(data + 5);
    BYTE mapEntrySize = data[7];
    BYTE pixelDepth = data[16];
    TgaConversion conversion;
    if (!FindConversion(imageType, pixelDepth, format, &conversion)) return 0;

    size_t offset = TGA_HEADER_BYTES + data[0];
    if (offset > size) return 0;

    // The colour map lies between the ID field and the pixels. A colour-mapped picture's 24-bit
    // map is read; any other map (another entry size, or one a true-colour picture carries) is
    // stepped over, and its entries are not usable.
    DWORD table32[TGA_MAX_MAP_ENTRIES];
    WORD table16[TGA_MAX_MAP_ENTRIES];
    UINT usableEntries = 0;
    if (imageType == TGA_TYPE_COLOR_MAPPED || (imageType == TGA_TYPE_TRUE_COLOR && mapType == 1)) {
        size_t mapBytes = static_cast<size_t>(mapLength) * ((mapEntrySize + 7u) / 8u);
        if (size - offset < mapBytes) return 0;
        if (imageType == TGA_TYPE_COLOR_MAPPED && mapEntrySize == 24) {
            if (mapLength > TGA_MAX_MAP_ENTRIES) return 0;
            for (UINT i = 0; i < mapLength; ++i) {
                const BYTE* e = data + offset + 3 * i;
                DWORD b = e[0], g = e[1], r = e[2];
                bool transparent = b == 255 && g == 0 && r == 255;
                table32[i] = transparent ? 0 : 0xFF000000u | (r << 16) | (g << 8) | b;
                table16[i] = transparent ? 0 : static_cast<WORD>(0x8000 | Texel555(r, g, b));
            }
            // Entries past the map are never looked up (indices are checked below); cleared all the same.
            for (UINT i = mapLength; i < TGA_MAX_MAP_ENTRIES; ++i) {
                table32[i] = 0;
                table16[i] = 0;
            }
            usableEntries = mapLength;
        }
        offset += mapBytes;
    }

    size_t srcRowBytes = static_cast<size_t>(w) * conversion.srcBytes;
    if (static_cast<unsigned long long>(size - offset) < static_cast<unsigned long long>(srcRowBytes) * h) return 0;
    size_t rowPitch = 0;
    if (!bits || !UsablePitch(pitch, w, conversion.dstBytes, &rowPitch)) return 0;

    const BYTE* pixels = data + offset;
    if (conversion.indexed) {
        BYTE highest = 0;
        size_t count = srcRowBytes * h;
        for (size_t i = 0; i < count; ++i) highest = pixels[i] > highest ? pixels[i] : highest;
        if (count > 0 && highest >= usableEntries) return 0;
    }
    const void* table = conversion.dstBytes == 4 ? static_cast<const void*>(table32) : static_cast<const void*>(table16);
    WriteRowsBottomUp(pixels, srcRowBytes, static_cast<BYTE*>(bits), rowPitch, w, h, conversion.convert,
                      conversion.indexed ? table : nullptr);
    return 1;
}

}  // namespace

int ReadTGAHeader(const char* path, TgaHeader* header) {
    if (!header) return 0;
    memset(header, 0, sizeof *header);
    BYTE bytes[TEXTURE_FILE_START_BYTES];
    if (!ReadTextureFileStart(path, bytes)) return 0;
    header->byIdLength = bytes[0];
    header->byColorMapType = bytes[1];
    header->byImageType = bytes[2];
    header->wFirstMapEntry = ReadU16(bytes + 3);
    header->wColorMapLength = ReadU16(bytes + 5);
    header->byMapEntrySize = bytes[7];
    header->wXOrigin = ReadU16(bytes + 8);
    header->wYOrigin = ReadU16(bytes + 10);
    header->wWidth = ReadU16(bytes + 12);
    header->wHeight = ReadU16(bytes + 14);
    header->byPixelDepth = bytes[16];
    header->byDescriptor = bytes[17];
    return 1;
}

int DecodeTGA(const char* path, const TgaHeader* header, void* bits, D3DFORMAT format, INT pitch, int* width,
              int* height) {
    FILE* file = OpenTextureFile(path);
    if (!file) return 0;
    long fileSize = -1;
    if (fseek(file, 0, SEEK_END) == 0) fileSize = ftell(file);
    if (fileSize < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return 0;
    }
    // The whole file, in a block of this call's own.
    BYTE* data = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, fileSize > 0 ? static_cast<SIZE_T>(fileSize) : 1));
    if (!data) {
        fclose(file);
        return 0;
    }
    size_t bytesRead = fread(data, 1, static_cast<size_t>(fileSize), file);
    fclose(file);
    int result = DecodeTgaBytes(data, bytesRead, header, bits, format, pitch, width, height);
    GlobalFree(data);
    return result;
}
