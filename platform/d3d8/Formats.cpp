// Pixel formats of the device layer: sizes, pixel conversion and the DXT block codings.
#include "platform/d3d8/Formats.h"

#include <cstring>

namespace d3d8 {

// The range test relies on DXT1 to DXT5 being in numeric order, with DXT2, DXT3 and DXT4 between
// the two ends.
bool IsBlockFormat(D3DFORMAT format) {
    return format >= D3DFMT_DXT1 && format <= D3DFMT_DXT5;
}

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24X8 || format == D3DFMT_D24S8 || format == D3DFMT_D32;
}

// DXT2 and DXT4 carry colour already multiplied by alpha; they decode and encode exactly like DXT3
// and DXT5.
bool IsPremultipliedFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT2 || format == D3DFMT_DXT4;
}

// Seven plain formats and the five DXT formats; depth formats do not count as textures here.
bool IsTextureFormat(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return true;
    default:
        return IsBlockFormat(format);
    }
}

// Bytes per texel, or per 4 x 4 block for the DXT formats. An unknown format gives 0, so its pitch
// is 0 too.
UINT FormatUnitBytes(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D32:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16:
        return 2;
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

// DXT1 at width 10 is (10 + 3) / 4 = 3 blocks of 8 bytes, 24 bytes; R5G6B5 at width 10 is 20
// bytes.
UINT FormatPitch(D3DFORMAT format, UINT width) {
    if (IsBlockFormat(format))
        return ((width + 3) / 4) * FormatUnitBytes(format);
    return width * FormatUnitBytes(format);
}

UINT FormatRows(D3DFORMAT format, UINT height) {
    // DXT rows count blocks: a height of 10 gives 3.
    return IsBlockFormat(format) ? (height + 3) / 4 : height;
}

// One level more than the halvings of the longer side: 256 x 64 gives 9, 300 gives 9 (300, 150,
// 75, 37, 18, 9, 4, 2, 1), and 1 x 1 or 0 x 0 gives 1.
UINT FullChainLevels(UINT width, UINT height) {
    UINT levels = 1;
    UINT size = width > height ? width : height;
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}

// The top bits are repeated into the low bits, so 0 stays 0 and the maximum reaches 255:
// Widen5(31) = 248 | 7 = 255, and Widen5(16) = 128 | 4 = 132.
static inline DWORD Widen5(DWORD v) { return (v << 3) | (v >> 2); }
static inline DWORD Widen6(DWORD v) { return (v << 2) | (v >> 4); }
static inline DWORD Widen4(DWORD v) { return (v << 4) | v; }

namespace {

// A texel's bytes are taken and put in one copy each, and put together in a local: in the fuzzing
// builds each address computed from another (p + 1) is checked, and those checks cost more than
// the conversion.
inline DWORD Load16(const BYTE* p) {
    BYTE b[2];
    std::memcpy(b, p, 2);
    return (DWORD)b[0] | ((DWORD)b[1] << 8);
}

inline DWORD Read8888(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, 4);
    return v;
}
// The unused byte is forced to 255, so X8R8G8B8 never yields alpha from whatever that byte holds.
inline DWORD ReadX888(const BYTE* p) { return Read8888(p) | 0xFF000000u; }
// Bytes are blue, green, red in memory, and alpha is always 255.
inline DWORD Read888(const BYTE* p) {
    BYTE b[3];
    std::memcpy(b, p, 3);
    return 0xFF000000u | ((DWORD)b[2] << 16) | ((DWORD)b[1] << 8) | b[0];
}
inline DWORD Read565(const BYTE* p) {
    DWORD v = Load16(p);
    // 0xF800 gives red 255 with green and blue 0, which is 0xFFFF0000.
    return 0xFF000000u | (Widen5((v >> 11) & 31) << 16) | (Widen6((v >> 5) & 63) << 8) | Widen5(v & 31);
}
template <bool kOpaque>
inline DWORD Read1555(const BYTE* p) {
    DWORD v = Load16(p);
    // The alpha bit spread over the top byte without a branch: this runs for every texel.
    DWORD a = kOpaque ? 0xFF000000u : (0u - (v >> 15)) & 0xFF000000u;
    return a | (Widen5((v >> 10) & 31) << 16) | (Widen5((v >> 5) & 31) << 8) | Widen5(v & 31);
}
inline DWORD Read4444(const BYTE* p) {
    DWORD v = Load16(p);
    // Each nibble is widened: 0xF00F gives 0xFF0000FF.
    return (Widen4((v >> 12) & 15) << 24) | (Widen4((v >> 8) & 15) << 16) | (Widen4((v >> 4) & 15) << 8) |
           Widen4(v & 15);
}

inline void Write16(BYTE* p, DWORD v) {
    const BYTE b[2] = {(BYTE)(v & 255), (BYTE)(v >> 8)};
    std::memcpy(p, b, 2);
}
inline void Write8888(BYTE* p, DWORD argb) { std::memcpy(p, &argb, 4); }
inline void Write888(BYTE* p, DWORD argb) {
    const BYTE b[3] = {(BYTE)(argb & 255), (BYTE)((argb >> 8) & 255), (BYTE)((argb >> 16) & 255)};
    std::memcpy(p, b, 3);
}
inline void Write565(BYTE* p, DWORD argb) {
    DWORD r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    // Low bits are dropped, not rounded: 132 becomes 16, which Widen5 reads back as 132, so a read
    // and write pair round-trips.
    Write16(p, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
inline void WriteX555(BYTE* p, DWORD argb) {
    DWORD r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    // The unused top bit is always written as 1; Read1555<true> ignores it on the way back.
    Write16(p, 0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
inline void Write1555(BYTE* p, DWORD argb) {
    DWORD a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    Write16(p, ((a & 0x80) << 8) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));  // the bit: alpha >= 128
}
inline void Write4444(BYTE* p, DWORD argb) {
    DWORD a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    // The top nibble of each channel is kept: 0x80FF4010 becomes 0x8F41.
    Write16(p, ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
}

// A row converted a texel a step, both sides walked by pointer (an index computed afresh for
// each texel costs more than the conversion where every address is checked, as in the fuzzing
// builds). The conversion is a lambda, called directly: a call through a function pointer is
// checked for its type at every texel there.
template <UINT kUnit, class Read>
void ReadEach(const BYTE* p, UINT n, DWORD* out, Read read) {
    // out steps one DWORD and p steps kUnit bytes per texel; n of 0 does nothing.
    for (const DWORD* end = out + n; out != end; ++out, p += kUnit)
        *out = read(p);
}

template <UINT kUnit, class Write>
void WriteEach(BYTE* p, UINT n, const DWORD* in, Write write) {
    for (const DWORD* end = in + n; in != end; ++in, p += kUnit)
        write(p, *in);
}

}  // namespace

DWORD ReadPixel(D3DFORMAT format, const BYTE* p) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return Read8888(p);
    case D3DFMT_X8R8G8B8:
        return ReadX888(p);
    case D3DFMT_R8G8B8:
        return Read888(p);
    case D3DFMT_R5G6B5:
        return Read565(p);
    case D3DFMT_X1R5G5B5:
        return Read1555<true>(p);
    case D3DFMT_A1R5G5B5:
        return Read1555<false>(p);
    case D3DFMT_A4R4G4B4:
        return Read4444(p);
    default:
        return 0;
    }
}

void ReadRow(D3DFORMAT format, const BYTE* p, UINT n, DWORD* out) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
        // A8R8G8B8 texels are already ARGB DWORDs, so the row is copied whole.
        if (n) std::memcpy(out, p, (size_t)n * 4);
        return;
    case D3DFMT_X8R8G8B8:
        return ReadEach<4>(p, n, out, [](const BYTE* q) { return ReadX888(q); });
    case D3DFMT_R8G8B8:
        return ReadEach<3>(p, n, out, [](const BYTE* q) { return Read888(q); });
    case D3DFMT_R5G6B5:
        return ReadEach<2>(p, n, out, [](const BYTE* q) { return Read565(q); });
    case D3DFMT_X1R5G5B5:
        return ReadEach<2>(p, n, out, [](const BYTE* q) { return Read1555<true>(q); });
    case D3DFMT_A1R5G5B5:
        return ReadEach<2>(p, n, out, [](const BYTE* q) { return Read1555<false>(q); });
    case D3DFMT_A4R4G4B4:
        return ReadEach<2>(p, n, out, [](const BYTE* q) { return Read4444(q); });
    default:
        // Unknown and DXT formats read as zero, transparent black, as ReadPixel returns for one
        // texel.
        if (n) std::memset(out, 0, (size_t)n * 4);
        return;
    }
}

void WritePixel(D3DFORMAT format, BYTE* p, DWORD argb) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // The X8R8G8B8 alpha byte is stored as given; reading it back forces it to 255.
        return Write8888(p, argb);
    case D3DFMT_R8G8B8:
        return Write888(p, argb);
    case D3DFMT_R5G6B5:
        return Write565(p, argb);
    case D3DFMT_X1R5G5B5:
        return WriteX555(p, argb);
    case D3DFMT_A1R5G5B5:
        return Write1555(p, argb);
    case D3DFMT_A4R4G4B4:
        return Write4444(p, argb);
    default:
        // DXT and unknown formats write nothing; DXT data is made by EncodeBlock.
        return;
    }
}

void WriteRow(D3DFORMAT format, BYTE* p, UINT n, const DWORD* in) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        if (n) std::memcpy(p, in, (size_t)n * 4);
        return;
    case D3DFMT_R8G8B8:
        return WriteEach<3>(p, n, in, [](BYTE* q, DWORD v) { Write888(q, v); });
    case D3DFMT_R5G6B5:
        return WriteEach<2>(p, n, in, [](BYTE* q, DWORD v) { Write565(q, v); });
    case D3DFMT_X1R5G5B5:
        return WriteEach<2>(p, n, in, [](BYTE* q, DWORD v) { WriteX555(q, v); });
    case D3DFMT_A1R5G5B5:
        return WriteEach<2>(p, n, in, [](BYTE* q, DWORD v) { Write1555(q, v); });
    case D3DFMT_A4R4G4B4:
        return WriteEach<2>(p, n, in, [](BYTE* q, DWORD v) { Write4444(q, v); });
    default:
        return;
    }
}

// Truncates: 0x80FF0000 becomes red 255 * 128 / 255 = 128, which is 0x80800000.
DWORD Premultiply(DWORD argb) {
    DWORD a = argb >> 24;
    DWORD r = ((argb >> 16) & 255) * a / 255, g = ((argb >> 8) & 255) * a / 255, b = (argb & 255) * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Zero alpha gives 0, so the colour is lost. Otherwise the value rounds to nearest and clamps:
// 0x80800000 gives (128 * 255 + 64) / 128 = 255, and a channel above its alpha clamps to 255.
DWORD Unpremultiply(DWORD argb) {
    DWORD a = argb >> 24;
    if (a == 0)
        return 0;
    auto up = [a](DWORD c) {
        DWORD v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return (a << 24) | (up((argb >> 16) & 255) << 16) | (up((argb >> 8) & 255) << 8) | up(argb & 255);
}

// ---------------------------------------------------------------------------------------------
// DXT blocks. A colour block is two 5-6-5 end points and sixteen 2-bit indices, texel 0 in the
// lowest bits; an interpolated alpha block two 8-bit end points and sixteen 3-bit indices.

static inline DWORD To565(DWORD argb) {
    return (((argb >> 16) & 255) >> 3) << 11 | (((argb >> 8) & 255) >> 2) << 5 | ((argb & 255) >> 3);
}

static inline void From565(DWORD v, DWORD rgb[3]) {
    rgb[0] = Widen5((v >> 11) & 31);
    rgb[1] = Widen6((v >> 5) & 63);
    rgb[2] = Widen5(v & 31);
}

static inline DWORD Pack(DWORD a, const DWORD rgb[3]) {
    return (a << 24) | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
}

// The four colours of a colour block; in the three-colour mode (DXT1 with c0 <= c1) the fourth
// is transparent black.
static void BlockPalette(const BYTE* block, bool dxt1, DWORD palette[4]) {
    // End points are little-endian 16-bit values. Colour blocks outside DXT1 always use four
    // colours, whatever the order of the end points.
    DWORD c0 = (DWORD)block[0] | ((DWORD)block[1] << 8);
    DWORD c1 = (DWORD)block[2] | ((DWORD)block[3] << 8);
    DWORD p0[3], p1[3], p2[3], p3[3];
    From565(c0, p0);
    From565(c1, p1);
    bool four = !dxt1 || c0 > c1;
    for (int i = 0; i < 3; ++i) {
        if (four) {
            // Black and white end points give thirds of 170 and 85.
            p2[i] = (2 * p0[i] + p1[i]) / 3;
            p3[i] = (p0[i] + 2 * p1[i]) / 3;
        } else {
            p2[i] = (p0[i] + p1[i]) / 2;
            p3[i] = 0;
        }
    }
    palette[0] = Pack(255, p0);
    palette[1] = Pack(255, p1);
    palette[2] = Pack(255, p2);
    // In three-colour mode the fourth entry is 0, alpha included, which makes it transparent.
    palette[3] = four ? Pack(255, p3) : 0;
}

// a0 > a1 gives six values between the end points; otherwise four between them plus 0 and 255.
// With 255 and 0, the first interpolated value is 6 * 255 / 7 = 218.
static void AlphaPalette(BYTE a0, BYTE a1, DWORD alphas[8]) {
    alphas[0] = a0;
    alphas[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i)
            alphas[i + 1] = ((7 - i) * (DWORD)a0 + i * (DWORD)a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i)
            alphas[i + 1] = ((5 - i) * (DWORD)a0 + i * (DWORD)a1) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
}

static void DecodeColourBlock(const BYTE* block, bool dxt1, DWORD out[16]) {
    DWORD palette[4];
    BlockPalette(block, dxt1, palette);
    // Texel i reads bits 2i and 2i + 1.
    DWORD bits = (DWORD)block[4] | ((DWORD)block[5] << 8) | ((DWORD)block[6] << 16) | ((DWORD)block[7] << 24);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(bits >> (2 * i)) & 3];
}

void DecodeBlock(D3DFORMAT format, const BYTE* block, DWORD out[16]) {
    if (format == D3DFMT_DXT1) {
        DecodeColourBlock(block, true, out);
        return;
    }
    // DXT2 to DXT5 keep alpha in the first 8 bytes and colour in the last 8, and that colour is
    // always decoded in four-colour mode.
    DecodeColourBlock(block + 8, false, out);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Two texels per byte with the even texel in the low nibble, so texel 5 is the high
            // nibble of byte 2.
            DWORD a = (block[i / 2] >> ((i & 1) * 4)) & 15;
            out[i] = (out[i] & 0xFFFFFF) | (Widen4(a) << 24);
        }
        return;
    }
    DWORD alphas[8];
    AlphaPalette(block[0], block[1], alphas);
    // Six bytes hold 48 bits of 3-bit indices; texel i starts at bit 3i.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= (uint64_t)block[2 + i] << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0xFFFFFF) | (alphas[(bits >> (3 * i)) & 7] << 24);
}

// Squared RGB distance with alpha ignored; the largest, 3 * 255 * 255 = 195075, fits easily.
static DWORD ColourDistance(DWORD a, DWORD b) {
    int dr = (int)((a >> 16) & 255) - (int)((b >> 16) & 255);
    int dg = (int)((a >> 8) & 255) - (int)((b >> 8) & 255);
    int db = (int)(a & 255) - (int)(b & 255);
    return (DWORD)(dr * dr + dg * dg + db * db);
}

// End points from the bounding box of the opaque texels' colours; each texel takes the nearest
// of the block's colours. transparent[i] (DXT1 only) selects the three-colour mode.
static void EncodeColourBlock(const DWORD in[16], const bool* transparent, BYTE* block) {
    // lo starts at the maximum and hi at the minimum, so the first opaque texel sets both.
    DWORD lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool any = false, anyTransparent = false;
    for (int i = 0; i < 16; ++i) {
        if (transparent && transparent[i]) {
            anyTransparent = true;
            continue;
        }
        any = true;
        DWORD c[3] = {(in[i] >> 16) & 255, (in[i] >> 8) & 255, in[i] & 255};
        for (int k = 0; k < 3; ++k) {
            if (c[k] < lo[k]) lo[k] = c[k];
            if (c[k] > hi[k]) hi[k] = c[k];
        }
    }
    // A fully transparent block gets black end points.
    if (!any) {
        lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;
    }
    // The end points are the corners of the per-channel box, so they need not be colours of any
    // texel.
    DWORD c0 = To565(Pack(255, hi)), c1 = To565(Pack(255, lo));
    // With transparent texels, c0 <= c1 selects the three-colour mode; otherwise c0 >= c1. Equal
    // end points also give DXT1 the three-colour mode, where choices is 3, so an opaque texel
    // never takes index 3.
    if (anyTransparent) {
        if (c0 > c1) {
            DWORD t = c0;
            c0 = c1;
            c1 = t;
        }
    } else if (c0 < c1) {
        DWORD t = c0;
        c0 = c1;
        c1 = t;
    }
    block[0] = (BYTE)(c0 & 255);
    block[1] = (BYTE)(c0 >> 8);
    block[2] = (BYTE)(c1 & 255);
    block[3] = (BYTE)(c1 >> 8);
    DWORD palette[4];
    // The palette is rebuilt from the bytes just written, so texels are matched against exactly
    // the colours a decoder will produce.
    BlockPalette(block, transparent != nullptr, palette);
    int choices = (transparent && c0 <= c1) ? 3 : 4;
    DWORD bits = 0;
    for (int i = 0; i < 16; ++i) {
        // Transparent texels keep index 3, which is transparent black in three-colour mode. Ties
        // go to the lower index because the test is strict.
        DWORD index = 3;
        if (!(transparent && transparent[i])) {
            DWORD best = 0xFFFFFFFFu;
            for (int k = 0; k < choices; ++k) {
                DWORD d = ColourDistance(in[i], palette[k]);
                if (d < best) {
                    best = d;
                    index = (DWORD)k;
                }
            }
        }
        bits |= index << (2 * i);
    }
    block[4] = (BYTE)(bits & 255);
    block[5] = (BYTE)((bits >> 8) & 255);
    block[6] = (BYTE)((bits >> 16) & 255);
    block[7] = (BYTE)(bits >> 24);
}

void EncodeBlock(D3DFORMAT format, const DWORD in[16], BYTE* block) {
    if (format == D3DFMT_DXT1) {
        bool transparent[16];
        for (int i = 0; i < 16; ++i)
            transparent[i] = (in[i] >> 24) < 128;
        EncodeColourBlock(in, transparent, block);
        return;
    }
    // A null mask makes the colour half a plain four-colour block, stored after the alpha half.
    EncodeColourBlock(in, nullptr, block + 8);
    if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        std::memset(block, 0, 8);
        for (int i = 0; i < 16; ++i)
            block[i / 2] |= (BYTE)(((in[i] >> 28) & 15) << ((i & 1) * 4));
        return;
    }
    // a0 takes the largest alpha and a1 the smallest. When every alpha is equal, AlphaPalette
    // takes its second branch and index 0 matches exactly.
    BYTE a0 = 0, a1 = 255;
    for (int i = 0; i < 16; ++i) {
        BYTE a = (BYTE)(in[i] >> 24);
        if (a > a0) a0 = a;
        if (a < a1) a1 = a;
    }
    block[0] = a0;
    block[1] = a1;
    DWORD alphas[8];
    AlphaPalette(a0, a1, alphas);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        DWORD a = in[i] >> 24, best = 0xFFFFFFFFu, index = 0;
        for (DWORD k = 0; k < 8; ++k) {
            // An absolute difference taken without signed arithmetic.
            DWORD d = a > alphas[k] ? a - alphas[k] : alphas[k] - a;
            if (d < best) {
                best = d;
                index = k;
            }
        }
        bits |= (uint64_t)index << (3 * i);
    }
    for (int i = 0; i < 6; ++i)
        block[2 + i] = (BYTE)((bits >> (8 * i)) & 255);
}

}  // namespace d3d8
