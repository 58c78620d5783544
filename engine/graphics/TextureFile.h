// The texture files every loader reads: TXB (the game's own: header, palette, one zlib stream of
// pixel rows) and uncompressed TGA; a header reader and a decoder into a locked level for each.
#pragma once
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Types.h"

// Each of the two TXB work buffers the caller owns holds at least this many bytes: the file is
// read into one (and cut there), the pixel rows are inflated into the other.
#define TXB_WORK_BUFFER_BYTES 8388608

#define TXB_HEADER_BYTES 32
#define TXB_PALETTE_BYTES 1024

// TXB pixel types.
#define TXB_TYPE_PALETTE 1  // 8-bit indices into 256 entries A, R, G, B
#define TXB_TYPE_16BIT 2    // 1-5-5-5, bit 15 alpha
#define TXB_TYPE_32BIT 3    // B, G, R, A bytes: a little-endian A8R8G8B8 value

// The first 32 bytes of a TXB file.
struct TxbHeader {
    char szMagic[4];  // "TXB " (the fourth character a blank)
    WORD wWidth;
    WORD wHeight;
    BYTE byType;
    BYTE abyRest[23];
};

// TGA image types the reader handles.
#define TGA_TYPE_NO_IMAGE 0
#define TGA_TYPE_COLOR_MAPPED 1
#define TGA_TYPE_TRUE_COLOR 2

#define TGA_HEADER_BYTES 18
// Indices are 8 bits: a colour map of more entries cannot be used.
#define TGA_MAX_MAP_ENTRIES 256

// The 18-byte TGA header, unpacked field by field in file order.
struct TgaHeader {
    BYTE byIdLength;
    BYTE byColorMapType;
    BYTE byImageType;
    WORD wFirstMapEntry;
    WORD wColorMapLength;
    BYTE byMapEntrySize;
    WORD wXOrigin;
    WORD wYOrigin;
    WORD wWidth;
    WORD wHeight;
    BYTE byPixelDepth;
    BYTE byDescriptor;
};

// Clears the record and fills it from the first 20 bytes of the file; a shorter file leaves the
// rest 0 (callers refuse a width or height of 0). Neither the magic nor the length is tested.
// 1, or 0 when the file cannot be opened.
int ReadTXBHeader(const char* path, TxbHeader* header);

// Decodes a whole TXB file into a locked texture level: bits and pitch are the lock's, format
// the level's format (D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5 or D3DFMT_A4R4G4B4), and
// header the one the caller read and created the level from, so the level is header->wWidth x
// header->wHeight. The file's rows are stored bottom-up; bytes of a row beyond the picture's
// width are left as they are. width and height receive the file's size once the magic is good.
// The two work buffers hold TXB_WORK_BUFFER_BYTES each.
// 1, or 0 when the file cannot be opened or is no TXB file, is shorter than its header and
// palette, does not match the header's size, cannot be inflated, holds fewer pixels than its
// size, or when the pitch is too small or the type or format is not one the decoder converts;
// on 0 nothing has been written to the level.
int DecodeTXB(const char* path, const TxbHeader* header, void* bits, D3DFORMAT format, INT pitch,
              int* width, int* height, BYTE* fileBuffer, BYTE* inflateBuffer);

// The two TXB work buffers of a loader that decodes a few pictures at a time (a map's textures,
// its light map): empty at first, made by each decode as large as its file and its pixel rows
// need when they are smaller, so that a small picture never costs the 8 MB the decoder's bounds
// are counted in. Given back when the pair goes.
struct TxbWorkBuffers {
    BYTE* pFile = nullptr;
    size_t nFileRoom = 0;
    BYTE* pInflate = nullptr;
    size_t nInflateRoom = 0;
    TxbWorkBuffers() = default;
    TxbWorkBuffers(const TxbWorkBuffers&) = delete;
    TxbWorkBuffers& operator=(const TxbWorkBuffers&) = delete;
    ~TxbWorkBuffers();
    // Gives both back now; the next decode makes them afresh.
    void Free();
};

// DecodeTXB in a pair of work buffers made to measure: the same bounds (the file is cut at
// TXB_WORK_BUFFER_BYTES, a stream must end within TXB_WORK_BUFFER_BYTES of output), results and
// log lines. A picture whose rows alone would not fit the inflate buffer is refused before
// anything is made for it, as a stream that does not end; a buffer that cannot be had, or no
// pair, gives 0 with nothing logged.
int DecodeTXB(const char* path, const TxbHeader* header, void* bits, D3DFORMAT format, INT pitch,
              int* width, int* height, TxbWorkBuffers* work);

// Clears the record and unpacks the first 18 bytes of the file into it (20 are read); a shorter
// file leaves the rest 0. 1, or 0 when the file cannot be opened.
int ReadTGAHeader(const char* path, TgaHeader* header);

// Decodes a whole uncompressed TGA file into a locked texture level, as DecodeTXB does (header
// is the one the caller read and created the level from; width and height receive the file's
// size). Image types 0, 1 (24-bit colour map, 8-bit indices or 32-bit pixels) and 2 (16, 24 and
// 32 bits); rows are always read bottom-up, whatever the descriptor says. The magenta map entry
// (B 255, G 0, R 255) becomes a transparent black texel. Targets: D3DFMT_A8R8G8B8,
// D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, as each picture allows.
// 1, or 0 when the file cannot be opened or read, is shorter than its header, ID field, map and
// rows, does not match the header's size, has a colour map of more than 256 entries or an index
// beyond its map, or when the pitch is too small or the picture and format are not a pair the
// decoder converts; on 0 nothing has been written to the level. Nothing is logged.
int DecodeTGA(const char* path, const TgaHeader* header, void* bits, D3DFORMAT format, INT pitch,
              int* width, int* height);
