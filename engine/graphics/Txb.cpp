// TXB pictures: reading the header, and decoding a whole file (palette, one zlib stream of pixel
// rows stored bottom-up) into a locked texture level of one of the four target formats.
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "common/ErrorLog.h"
#include "engine/graphics/TextureFile.h"
#include "engine/graphics/TextureRows.h"
#include "platform/win32/Files.h"

namespace {

// 1-5-5-5 pixels into A8R8G8B8: alpha 255 when bit 15 is set, else 0, as the same pixel reads in
// D3DFMT_A1R5G5B5.
void Txb16To8888Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        DWORD v = static_cast<DWORD>(src[2 * x] | (src[2 * x + 1] << 8));
        DWORD alpha = (0u - (v >> 15)) & 0xFF000000u;
        DWORD r = Widen5((v >> 10) & 31), g = Widen5((v >> 5) & 31), b = Widen5(v & 31);
        StoreTexel32(dst, x, alpha | (r << 16) | (g << 8) | b);
    }
}

// 1-5-5-5 pixels into A4R4G4B4: the top four bits of each channel, alpha 15 when bit 15 is set.
void Txb16To4444Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        DWORD v = static_cast<DWORD>(src[2 * x] | (src[2 * x + 1] << 8));
        DWORD alpha = (0u - (v >> 15)) & 0xF000u;
        DWORD r = ((v >> 10) & 31) >> 1, g = ((v >> 5) & 31) >> 1, b = (v & 31) >> 1;
        StoreTexel16(dst, x, static_cast<WORD>(alpha | (r << 8) | (g << 4) | b));
    }
}

// B, G, R, A pixels into 1-5-5-5: the alpha bit is set from A = 8 on.
void Txb32To1555Row(const BYTE* src, BYTE* dst, UINT width, const void*) {
    for (UINT x = 0; x < width; ++x) {
        const BYTE* p = src + 4 * static_cast<size_t>(x);
        DWORD alpha = static_cast<DWORD>(p[3] >= 8) << 15;
        StoreTexel16(dst, x, static_cast<WORD>(alpha | Texel555(p[2], p[1], p[0])));
    }
}

// One conversion of a pixel type into a target: its row converter, the bytes per source and
// destination pixel, and the text a failed inflate logs for it.
struct TxbConversion {
    TextureRowConverter convert;
    UINT srcBytes;
    UINT dstBytes;
    const char* inflateError;
};

const char kInflateError[] = "inflate Error !";
const char kInflateNoFlushError[] = "inflate Z_NO_FLUSH Error !";

// By pixel type 1 to 3, then by target: A8R8G8B8, the two 1-5-5-5 formats, A4R4G4B4.
const TxbConversion kConversions[3][3] = {
    {{PaletteRow32, 1, 4, kInflateError},
     {PaletteRow16, 1, 2, kInflateNoFlushError},
     {PaletteRow16, 1, 2, kInflateNoFlushError}},
    {{Txb16To8888Row, 2, 4, kInflateError},
     {CopyRow16, 2, 2, kInflateNoFlushError},
     {Txb16To4444Row, 2, 2, kInflateNoFlushError}},
    {{CopyRow32, 4, 4, kInflateError},
     {Txb32To1555Row, 4, 2, kInflateError},
     {Bgra32To4444Row, 4, 2, kInflateNoFlushError}},
};

const TxbConversion* FindConversion(BYTE type, D3DFORMAT format) {
    if (type < TXB_TYPE_PALETTE || type > TXB_TYPE_32BIT) return nullptr;
    int target;
    switch (format) {
        case D3DFMT_A8R8G8B8: target = 0; break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: target = 1; break;
        case D3DFMT_A4R4G4B4: target = 2; break;
        default: return nullptr;
    }
    return &kConversions[type - TXB_TYPE_PALETTE][target];
}

// The 256 palette entries (A, R, G, B) as texels of the target. An entry with A = 0 is
// transparent black in every target; the others keep their alpha in A8R8G8B8, are opaque in the
// 1-5-5-5 formats and take the 32-bit pixels' 4-bit alpha rule in A4R4G4B4.
void BuildPaletteTable(const BYTE* palette, D3DFORMAT format, DWORD* table32, WORD* table16) {
    for (int i = 0; i < 256; ++i) {
        const BYTE* e = palette + 4 * i;
        DWORD a = e[0], r = e[1], g = e[2], b = e[3];
        if (format == D3DFMT_A8R8G8B8) {
            table32[i] = a == 0 ? 0 : (a << 24) | (r << 16) | (g << 8) | b;
        } else if (format == D3DFMT_A4R4G4B4) {
            table16[i] = a == 0 ? 0 : Texel4444(r, g, b, a);
        } else {
            table16[i] = a == 0 ? 0 : static_cast<WORD>(0x8000 | Texel555(r, g, b));
        }
    }
}

}  // namespace

int ReadTXBHeader(const char* path, TxbHeader* header) {
    if (!header) return 0;
    memset(header, 0, sizeof *header);
    BYTE bytes[TEXTURE_FILE_START_BYTES];
    if (!ReadTextureFileStart(path, bytes)) return 0;
    memcpy(header->szMagic, bytes, 4);
    header->wWidth = ReadU16(bytes + 4);
    header->wHeight = ReadU16(bytes + 6);
    header->byType = bytes[8];
    memcpy(header->abyRest, bytes + 9, sizeof bytes - 9);
    return 1;
}

TxbWorkBuffers::~TxbWorkBuffers() { Free(); }

void TxbWorkBuffers::Free() {
    if (pFile) GlobalFree(pFile);
    if (pInflate) GlobalFree(pInflate);
    pFile = nullptr;
    pInflate = nullptr;
    nFileRoom = 0;
    nInflateRoom = 0;
}

namespace {

// A work buffer of at least bytes: the one there when it is large enough, else, where the pair
// may grow, a new one in its place (what it held is not kept). false when there is none.
bool FitBuffer(BYTE*& buffer, size_t& room, size_t bytes, bool grow) {
    if (buffer && room >= bytes) return true;
    if (!grow) return false;
    if (buffer) GlobalFree(buffer);
    room = 0;
    buffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, bytes > 0 ? bytes : 1));
    if (!buffer) return false;
    room = bytes;
    return true;
}

// The decode itself, into the caller's fixed pair of TXB_WORK_BUFFER_BYTES each or into a pair
// that grows to what the file needs.
int Decode(const char* path, const TxbHeader* header, void* bits, D3DFORMAT format, INT pitch, int* width,
           int* height, TxbWorkBuffers& work, bool grow) {
    FILE* file = OpenTextureFile(path);
    if (!file) return 0;
    // The file is read whole, up to TXB_WORK_BUFFER_BYTES; a longer file is cut there, its stream
    // then does not end and it fails to inflate.
    size_t fileBytes = TXB_WORK_BUFFER_BYTES;
    if (grow) {
        long length = -1;
        if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
        if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
            fclose(file);
            return 0;
        }
        if (static_cast<unsigned long>(length) < fileBytes) fileBytes = static_cast<size_t>(length);
    }
    if (!FitBuffer(work.pFile, work.nFileRoom, fileBytes, grow)) {
        fclose(file);
        return 0;
    }
    BYTE* const fileBuffer = work.pFile;
    const size_t readRoom = work.nFileRoom < TXB_WORK_BUFFER_BYTES ? work.nFileRoom : TXB_WORK_BUFFER_BYTES;
    size_t bytesRead = fread(fileBuffer, 1, readRoom, file);
    fclose(file);
    if (bytesRead < 4 || memcmp(fileBuffer, "TXB ", 4) != 0) return 0;
    if (bytesRead < 8) {
        WriteErrorLog("DecodeTXB: File Too Short !");
        return 0;
    }
    UINT w = ReadU16(fileBuffer + 4);
    UINT h = ReadU16(fileBuffer + 6);
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(h);
    if (bytesRead < TXB_HEADER_BYTES) {
        WriteErrorLog("DecodeTXB: File Too Short !");
        return 0;
    }
    BYTE type = fileBuffer[8];

    // The level was made from the header the caller read; a file that says otherwise would be
    // written past the level's rows or columns.
    if (!header || header->wWidth != w || header->wHeight != h) {
        WriteErrorLog("DecodeTXB: Size Mismatch !");
        return 0;
    }
    const TxbConversion* conversion = FindConversion(type, format);
    if (!conversion) {
        WriteErrorLog("DecodeTXB: Unsupported Format !");
        return 0;
    }
    size_t dataOffset = type == TXB_TYPE_PALETTE ? TXB_HEADER_BYTES + TXB_PALETTE_BYTES : TXB_HEADER_BYTES;
    if (bytesRead < dataOffset) {
        WriteErrorLog("DecodeTXB: File Too Short !");
        return 0;
    }
    size_t rowPitch = 0;
    if (!bits || !UsablePitch(pitch, w, conversion->dstBytes, &rowPitch)) {
        WriteErrorLog("DecodeTXB: Pitch Too Small !");
        return 0;
    }
    // Rows that need more room than the inflate buffer has never come out of a stream that ends
    // in it: such a picture fails as that stream would, before any room is made for it.
    const size_t srcRowBytes = static_cast<size_t>(w) * conversion->srcBytes;
    const size_t rowsBytes = srcRowBytes * h;
    if (rowsBytes > TXB_WORK_BUFFER_BYTES) {
        WriteErrorLog(conversion->inflateError);
        return 0;
    }
    if (!FitBuffer(work.pInflate, work.nInflateRoom, rowsBytes, grow)) return 0;
    BYTE* const inflateBuffer = work.pInflate;
    const size_t inflateRoom = work.nInflateRoom < TXB_WORK_BUFFER_BYTES ? work.nInflateRoom : TXB_WORK_BUFFER_BYTES;

    // One palette look-up per pixel: the entries are converted once, before anything is inflated.
    DWORD table32[256];
    WORD table16[256];
    const void* table = nullptr;
    if (type == TXB_TYPE_PALETTE) {
        BuildPaletteTable(fileBuffer + TXB_HEADER_BYTES, format, table32, table16);
        table = format == D3DFMT_A8R8G8B8 ? static_cast<const void*>(table32) : static_cast<const void*>(table16);
    }

    z_stream stream;
    memset(&stream, 0, sizeof stream);
    stream.next_in = fileBuffer + dataOffset;
    stream.avail_in = static_cast<uInt>(bytesRead - dataOffset);
    if (inflateInit(&stream) != Z_OK) {
        WriteErrorLog("inflateInit Error !");
        return 0;
    }
    stream.next_out = inflateBuffer;
    stream.avail_out = static_cast<uInt>(inflateRoom);
    int result = inflate(&stream, Z_FINISH);
    // A stream may go on behind the rows, within the inflate buffer's bound: what comes past the
    // room is never read, and goes through a scrap block only to learn whether the stream ends.
    BYTE scrap[16384];
    while (result == Z_BUF_ERROR && stream.avail_out == 0 && stream.total_out < TXB_WORK_BUFFER_BYTES) {
        const size_t left = TXB_WORK_BUFFER_BYTES - stream.total_out;
        stream.next_out = scrap;
        stream.avail_out = static_cast<uInt>(left < sizeof scrap ? left : sizeof scrap);
        result = inflate(&stream, Z_FINISH);
    }
    if (result != Z_STREAM_END) {
        WriteErrorLog(conversion->inflateError);
        inflateEnd(&stream);
        return 0;
    }
    // The rows are read from what was inflated, and only from that.
    if (stream.total_out < rowsBytes) {
        WriteErrorLog("DecodeTXB: Pixel Data Too Short !");
        inflateEnd(&stream);
        return 0;
    }

    WriteRowsBottomUp(inflateBuffer, srcRowBytes, static_cast<BYTE*>(bits), rowPitch, w, h, conversion->convert,
                      table);

    if (inflateEnd(&stream) != Z_OK) WriteErrorLog("inflateEnd Error  !");
    return 1;
}

}  // namespace

int DecodeTXB(const char* path, const TxbHeader* header, void* bits, D3DFORMAT format, INT pitch,
              int* width, int* height, BYTE* fileBuffer, BYTE* inflateBuffer) {
    if (!fileBuffer || !inflateBuffer) return 0;
    // The caller's pair, lent for this decode and never given back here.
    TxbWorkBuffers lent;
    lent.pFile = fileBuffer;
    lent.nFileRoom = TXB_WORK_BUFFER_BYTES;
    lent.pInflate = inflateBuffer;
    lent.nInflateRoom = TXB_WORK_BUFFER_BYTES;
    const int result = Decode(path, header, bits, format, pitch, width, height, lent, false);
    lent.pFile = nullptr;
    lent.pInflate = nullptr;
    return result;
}

int DecodeTXB(const char* path, const TxbHeader* header, void* bits, D3DFORMAT format, INT pitch,
              int* width, int* height, TxbWorkBuffers* work) {
    if (!work) return 0;
    return Decode(path, header, bits, format, pitch, width, height, *work, true);
}
