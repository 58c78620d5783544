// The multimedia file calls over stdio: RIFF files opened by the game's path, descended into
// chunk by chunk with every header checked against its parent and the end of the file.
#include "platform/dsound/Mmio.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdio>

#include "platform/win32/Files.h"

namespace {

struct MmioFile {
    FILE* file = nullptr;
    int64_t size = 0;
};

MmioFile* Object(HMMIO handle) { return reinterpret_cast<MmioFile*>(handle); }

DWORD LittleEndian(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

bool SeekTo(MmioFile* f, int64_t position) { return fseeko(f->file, static_cast<off_t>(position), SEEK_SET) == 0; }

}  // namespace

HMMIO mmioOpenA(LPCSTR fileName, LPMMIOINFO, DWORD flags) {
    if (!fileName || (flags & 0x3) != MMIO_READ) return nullptr;  // reading only
    FILE* file = FileOpen(fileName, "rb");
    if (!file) return nullptr;
    int64_t size = -1;
    if (fseeko(file, 0, SEEK_END) == 0) size = ftello(file);
    if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    MmioFile* f = new MmioFile();
    f->file = file;
    f->size = size;
    return reinterpret_cast<HMMIO>(f);
}

LONG mmioRead(HMMIO handle, HPSTR buffer, LONG count) {
    MmioFile* f = Object(handle);
    if (!f || count < 0 || (!buffer && count > 0)) return -1;
    if (count == 0) return 0;
    size_t got = std::fread(buffer, 1, static_cast<size_t>(count), f->file);
    if (got < static_cast<size_t>(count) && std::ferror(f->file)) {
        std::clearerr(f->file);
        return -1;
    }
    return static_cast<LONG>(got);
}

MMRESULT mmioDescend(HMMIO handle, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags) {
    MmioFile* f = Object(handle);
    if (!f) return MMSYSERR_INVALHANDLE;
    if (!chunk) return MMSYSERR_INVALPARAM;
    const int64_t start = ftello(f->file);
    if (start < 0) return MMIOERR_CANNOTSEEK;
    // Headers are looked for only where they fit inside the parent and the file.
    int64_t limit = f->size;
    if (parent) limit = std::min<int64_t>(limit, static_cast<int64_t>(parent->dwDataOffset) + parent->cksize);
    int64_t position = start;
    while (position + 8 <= limit) {
        BYTE header[12];
        if (!SeekTo(f, position) || std::fread(header, 1, 8, f->file) != 8) break;
        const FOURCC id = LittleEndian(header);
        const DWORD size = LittleEndian(header + 4);
        const bool form = id == FOURCC_RIFF || id == FOURCC_LIST;
        FOURCC type = 0;
        if (form) {
            if (position + 12 > limit || std::fread(header + 8, 1, 4, f->file) != 4) break;
            type = LittleEndian(header + 8);
        }
        bool match;
        if (flags & MMIO_FINDRIFF)
            match = id == FOURCC_RIFF && type == chunk->fccType;
        else if (flags & MMIO_FINDLIST)
            match = id == FOURCC_LIST && type == chunk->fccType;
        else if (flags & MMIO_FINDCHUNK)
            match = id == chunk->ckid;
        else
            match = true;
        if (match) {
            // The size is reported as the file states it, even past the end of the file: a
            // short read of the data then tells the reader.
            chunk->ckid = id;
            chunk->cksize = size;
            chunk->fccType = type;
            chunk->dwDataOffset = static_cast<DWORD>(position + 8);
            chunk->dwFlags = 0;
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to an even size.
        position += 8 + static_cast<int64_t>(size) + (size & 1);
    }
    SeekTo(f, start);
    return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO handle, LPMMCKINFO chunk, UINT) {
    MmioFile* f = Object(handle);
    if (!f) return MMSYSERR_INVALHANDLE;
    if (!chunk) return MMSYSERR_INVALPARAM;
    const int64_t end = static_cast<int64_t>(chunk->dwDataOffset) + chunk->cksize;
    if (end > f->size) return MMIOERR_CANNOTSEEK;
    // A missing pad byte after the last chunk is tolerated.
    if (!SeekTo(f, std::min<int64_t>(end + (chunk->cksize & 1), f->size))) return MMIOERR_CANNOTSEEK;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioClose(HMMIO handle, UINT) {
    MmioFile* f = Object(handle);
    if (!f) return MMSYSERR_INVALHANDLE;
    std::fclose(f->file);
    delete f;
    return MMSYSERR_NOERROR;
}
