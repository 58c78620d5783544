// Pixel formats of the device layer: sizes and pitches, single pixels to and from A8R8G8B8, and
// the 4 x 4 block codings of the DXT formats.
#pragma once
#include "platform/d3d8/D3D8.h"

#include <cstddef>

namespace d3d8 {

bool IsBlockFormat(D3DFORMAT format);          // DXT1 to DXT5
bool IsDepthFormat(D3DFORMAT format);          // D16, D24X8, D24S8, D32
bool IsPremultipliedFormat(D3DFORMAT format);  // DXT2, DXT4
// A format a texture or image surface can be made in.
bool IsTextureFormat(D3DFORMAT format);
// Bytes of one pixel (uncompressed and depth formats) or of one 4 x 4 block (DXT); 0 unknown.
UINT FormatUnitBytes(D3DFORMAT format);
// Bytes of one row of pixels, or of one row of blocks.
UINT FormatPitch(D3DFORMAT format, UINT width);
// Rows of pixels, or rows of blocks.
UINT FormatRows(D3DFORMAT format, UINT height);
// The size of a mip level: halved per level, never below 1.
inline UINT LevelSize(UINT size, UINT level) {
    UINT s = level >= 32 ? 0 : size >> level;
    return s ? s : 1;
}
// Levels of a full chain down to 1 x 1.
UINT FullChainLevels(UINT width, UINT height);

// One pixel of an uncompressed format at p, as A8R8G8B8 (formats without alpha read opaque;
// 5- and 4-bit channels widened by repeating their top bits). Unknown formats read 0.
DWORD ReadPixel(D3DFORMAT format, const BYTE* p);
// One A8R8G8B8 value written to p in an uncompressed format (channels cut to their width;
// the 1-bit alpha set from 128 up).
void WritePixel(D3DFORMAT format, BYTE* p, DWORD argb);
// n pixels side by side from p, as ReadPixel and WritePixel of each (unknown formats read 0 and
// write nothing).
void ReadRow(D3DFORMAT format, const BYTE* p, UINT n, DWORD* out);
void WriteRow(D3DFORMAT format, BYTE* p, UINT n, const DWORD* in);

// A 4 x 4 block of a DXT format to 16 A8R8G8B8 values (row by row) and back.
void DecodeBlock(D3DFORMAT format, const BYTE* block, DWORD out[16]);
void EncodeBlock(D3DFORMAT format, const DWORD in[16], BYTE* block);

DWORD Premultiply(DWORD argb);
DWORD Unpremultiply(DWORD argb);

}  // namespace d3d8
