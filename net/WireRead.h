// Little-endian readers of the server's messages and the test that a field lies inside the bytes
// left in a pass.
#pragma once
#include "platform/win32/Types.h"

namespace wire {

inline WORD U16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
inline DWORD U32(const BYTE* p) { return (DWORD)U16(p) | ((DWORD)U16(p + 2) << 16); }
// Whether `bytes` bytes from `pos` lie inside a pass of `len` bytes (pos itself may lie past it).
inline bool Fits(DWORD len, DWORD pos, unsigned long long bytes) {
    return pos <= len && (unsigned long long)(len - pos) >= bytes;
}

}  // namespace wire
