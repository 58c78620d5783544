// The in-game messages inside top-level message 51. Until their handlers exist, every byte
// handed over is consumed, so the link stays framed and the rest of the pass is passed over.
#include "net/Net.h"

DWORD GameMessageIn(const BYTE* data, DWORD length) {
    (void)data;
    return length;
}
