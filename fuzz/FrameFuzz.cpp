// The receive thread's deframing: the input arrives in pieces, as reads of the socket would bring
// them (each piece's size from one byte of the input), into the receive buffer's free room; each
// read is followed by the deframing and, as the parse pass does, the message buffer is emptied.
// The buffers have exactly the sizes the client allocates, so a step past them is caught.
#include <cstdint>
#include <cstring>
#include <memory>

#include "net/Net.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<BYTE[]> recvBuf(new BYTE[RECV_BUF_BYTES]);
    static std::unique_ptr<BYTE[]> messageBuf(new BYTE[MESSAGE_BUF_BYTES]);
    static std::unique_ptr<BYTE[]> shiftBuf(new BYTE[RECV_BUF_BYTES]);
    if (size < 1) return 0;
    g_pRecvBuf = recvBuf.get();
    g_pMessageBuf = messageBuf.get();
    g_pRecvShiftBuf = shiftBuf.get();
    // Any printable keys: the protocol reader accepts nothing else.
    memcpy(g_abyLoginKey, "k3y!~", LOGIN_KEY_BYTES);
    memcpy(g_abyGameKey, " game key 0123~ ", GAME_KEY_BYTES);
    g_iNetPeer = data[0] & 1;
    g_iRecvLen = 0;
    g_iMessageLen = 0;
    size_t pos = 1;
    while (pos < size) {
        const size_t piece = (static_cast<size_t>(data[pos++]) + 1) * 64;
        const size_t room = static_cast<size_t>(RECV_BUF_BYTES - g_iRecvLen);
        // A full buffer reads nothing more: the client ends the link.
        if (room == 0) break;
        size_t n = size - pos;
        if (n > piece) n = piece;
        if (n > room) n = room;
        memcpy(g_pRecvBuf + g_iRecvLen, data + pos, n);
        pos += n;
        g_iRecvLen += static_cast<int>(n);
        DeframeRecvBuf();
        if (g_iMessageLen < 0 || g_iMessageLen > MESSAGE_BUF_BYTES) __builtin_trap();
        if (g_iRecvLen < 0 || g_iRecvLen > RECV_BUF_BYTES) __builtin_trap();
        g_iMessageLen = 0;
    }
    g_pRecvBuf = g_pMessageBuf = g_pRecvShiftBuf = nullptr;
    return 0;
}
