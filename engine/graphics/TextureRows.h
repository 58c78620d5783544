// What the TXB and TGA decoders share: the reading of a file's first bytes, little-endian words,
// and row converters: one call converts one row of source pixels into one destination row, so
// the choice of conversion is made once per file, not per pixel.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/d3d8/D3D8.h"
#include "platform/win32/Files.h"
#include "platform/win32/Types.h"

// Both header readers look at the first 20 bytes of the file; a shorter file leaves the rest 0.
#define TEXTURE_FILE_START_BYTES 20

// Reads the first bytes of a picture file; 0 when it cannot be opened.
// A picture file opened for the readers, which take it in one read each (a header, or the whole
// file): without the stream's own buffer, which would only copy the bytes once more and is
// allocated for every file opened (the loaders open each picture two or three times).
inline FILE* OpenTextureFile(const char* path) {
    FILE* file = FileOpen(path, "rb");
    if (file) setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

inline int ReadTextureFileStart(const char* path, BYTE (&bytes)[TEXTURE_FILE_START_BYTES]) {
    memset(bytes, 0, sizeof bytes);
    FILE* file = OpenTextureFile(path);
    if (!file) return 0;
    size_t got = fread(bytes, 1, sizeof bytes, file);
    (void)got;  // a short file leaves the rest 0
    fclose(file);
    return 1;
}

inline WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Widens a 5-bit channel to 8 bits by repeating its top bits, so 31 becomes 255.
inline DWORD Widen5(DWORD c) { return (c << 3) | (c >> 2); }

// Converts width pixels from src into dst; table is the converter's look-up table, if any.
typedef void (*TextureRowConverter)(const BYTE* src, BYTE* dst, UINT width, const void* table);

inline void StoreTexel16(BYTE* dst, UINT x, WORD value) { memcpy(dst + 2 * static_cast<size_t>(x), &value, 2); }
inline void StoreTexel32(BYTE* dst, UINT x, DWORD value) { memcpy(dst + 4 * static_cast<size_t>(x), &value, 4); }

inline void CopyRow16(const BYTE* src, BYTE* dst, UINT width, const void*) {
    memcpy(dst, src, 2 * static_cast<size_t>(width));
}

inline void CopyRow32(const BYTE* src, BYTE* dst, UINT width, const void*) {
    memcpy(dst, src, 4 * static_cast<size_t>(width));
}

// 8-bit indices through a 256-entry table of 16-bit texels. Both rows are walked by pointer, a
// texel a step: an index computed afresh for each texel costs more than the look-up where
// every address is checked (the fuzzing builds).
inline void PaletteRow16(const BYTE* src, BYTE* dst, UINT width, const void* table) {
    const WORD* entries = static_cast<const WORD*>(table);
    for (const BYTE* end = src + width; src != end; ++src, dst += 2) memcpy(dst, entries + *src, 2);
}

// 8-bit indices through a 256-entry table of 32-bit texels, walked as PaletteRow16 is.
inline void PaletteRow32(const BYTE* src, BYTE* dst, UINT width, const void* table) {
    const DWORD* entries = static_cast<const DWORD*>(table);
    for (const BYTE* end = src + width; src != end; ++src, dst += 4) memcpy(dst, entries + *src, 4);
}

// 4-4-4-4 from 8-bit channels; the 4-bit alpha is kept only when A is above 127, else 0.
inline WORD Texel4444(DWORD r, DWORD g, DWORD b, DWORD a) {
    DWORD alpha = ((a >> 4) << 12) & (0u - (a >> 7));
    return static_cast<WORD>(alpha | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
}

// 5-5-5 from 8-bit channels, alpha bit clear.
inline WORD Texel555(DWORD r, DWORD g, DWORD b) {
    return static_cast<WORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// B, G, R, A pixels into A4R4G4B4.
inline void Bgra32To4444Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        const BYTE* p = src + 4 * static_cast<size_t>(x);
        StoreTexel16(dst, x, Texel4444(p[2], p[1], p[0], p[3]));
    }
}

// Writes height rows of srcRowBytes each, the first source row to the last destination row.
// Destination row k starts at bits + k x pitch.
inline void WriteRowsBottomUp(const BYTE* src, size_t srcRowBytes, BYTE* bits, size_t pitch, UINT width,
                              UINT height, TextureRowConverter convert, const void* table) {
    for (UINT r = 0; r < height; ++r) {
        convert(src + r * srcRowBytes, bits + (static_cast<size_t>(height) - 1 - r) * pitch, width, table);
    }
}

// The usable pitch of a lock: rounded down to whole texels. False when it cannot hold a row of
// width texels (or is negative), so the caller refuses the lock.
inline bool UsablePitch(INT pitch, UINT width, UINT texelBytes, size_t* usable) {
    if (pitch < 0) return false;
    *usable = static_cast<size_t>(pitch) - static_cast<size_t>(pitch) % texelBytes;
    return *usable >= static_cast<size_t>(width) * texelBytes;
}
