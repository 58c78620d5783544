// The multimedia file calls the wave loader reads RIFF files with: open a file, descend into a
// RIFF form or a chunk, read, ascend out of the chunk, close.
//
// Reads are not bounded by the chunk the file is in (a read may run on into the next chunk, as
// the loader's 18-byte read of a 16-byte format chunk does). A chunk's size is reported as the
// file states it, even when the file ends sooner: the reader of its data sees the short read.
// Chunk ids and the RIFF layout are the file format's; the flag and result values are our own.
#pragma once
#include "platform/win32/Types.h"

typedef DWORD FOURCC;
typedef char* HPSTR;
typedef UINT MMRESULT;
BM_DECLARE_HANDLE(HMMIO);

// The file format's chunk ids, first character in the lowest byte.
#define mmioFOURCC(a, b, c, d) \
    ((FOURCC)(BYTE)(a) | ((FOURCC)(BYTE)(b) << 8) | ((FOURCC)(BYTE)(c) << 16) | ((FOURCC)(BYTE)(d) << 24))
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')

// A chunk: its id, the size of its data, the form type of a RIFF or LIST chunk, and where its
// data starts in the file (for a RIFF or LIST chunk: at the form type).
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

// Buffered I/O settings are not offered: the game passes none.
struct MMIOINFO;
typedef MMIOINFO* LPMMIOINFO;

// Open flags. Only reading is offered; ALLOCBUF is accepted (reads are always buffered).
#define MMIO_READ 0x00000000
#define MMIO_ALLOCBUF 0x00010000

// Descend flags: look for a RIFF chunk of the form type in fccType, or a chunk of the id in
// ckid (LIST: a LIST chunk of the form type). Without one, the next chunk is taken.
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040

// Results.
#define MMSYSERR_NOERROR 0
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_INVALPARAM 11
#define MMIOERR_FILENOTFOUND 257
#define MMIOERR_CANNOTOPEN 259
#define MMIOERR_CANNOTREAD 261
#define MMIOERR_CANNOTSEEK 263
#define MMIOERR_CHUNKNOTFOUND 265

// Opens a file by the game's path ("\" separators, names matched case-insensitively); null when
// it cannot be opened for reading.
HMMIO mmioOpenA(LPCSTR fileName, LPMMIOINFO info, DWORD flags);
// Reads up to count bytes at the current position; the bytes read (0 at the end), -1 on error.
LONG mmioRead(HMMIO file, HPSTR buffer, LONG count);
// Finds a chunk from the current position, inside the parent when one is given (else up to the
// end of the file), and moves to its data (past the form type for RIFF and LIST chunks).
// Chunk headers are looked for only where a whole header fits inside the parent and the file;
// MMIOERR_CHUNKNOTFOUND when none of them matches.
MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags);
// Moves past the end of the chunk (and its pad byte when the size is odd); MMIOERR_CANNOTSEEK
// when the chunk claims to end beyond the file.
MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
