// Frames and the scramble as the test server writes and reads them.
#include "tools/testserver/Wire.h"

#include <cstdio>

namespace testserver {

Bytes ScrambleFrame(const Bytes& payload, const std::string& key, uint8_t salt, uint8_t linkByte) {
    Bytes frame;
    // An empty key or a payload over kMaxPayload gives an empty frame; no partial header is
    // written.
    if (key.empty() || payload.size() > kMaxPayload) return frame;
    frame.reserve(payload.size() + 4);
    // ~ promotes to int, so the complement is cast back to 16 bits: a 3-byte payload writes
    // 0xFFFC, as FC FF.
    PutU16(frame, static_cast<uint16_t>(~static_cast<uint16_t>(payload.size())));
    frame.push_back(static_cast<uint8_t>(~salt));
    frame.push_back(linkByte);
    for (size_t i = 0; i < payload.size(); ++i) {
        uint8_t k = static_cast<uint8_t>(key[i % key.size()]);
        // Example: byte 0x41, key byte 0x61, salt 2 gives ~0x41 = 0xBE, plus 0x61 is 0x1F mod 256,
        // plus 2 is 0x21.
        frame.push_back(static_cast<uint8_t>(static_cast<uint8_t>(~payload[i]) + k + salt));
    }
    return frame;
}

Bytes UnscramblePayload(const uint8_t* data, size_t length, const std::string& key, uint8_t salt) {
    Bytes out;
    if (key.empty()) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint8_t k = static_cast<uint8_t>(key[i % key.size()]);
        // Undoes ScrambleFrame in reverse order: 0x21 - 0x61 - 2 = 0xBE mod 256, and ~0xBE = 0x41.
        out.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(data[i] - k - salt)));
    }
    return out;
}

bool Deframer::Next(Bytes& payload) {
    if (m_pending.size() < 4) return false;
    // Cast back to 16 bits because ~ on the promoted value would set the high bits.
    size_t length = static_cast<uint16_t>(~GetU16(m_pending.data()));
    // Cannot underflow, since four bytes were checked above; a partial payload waits for more
    // Append calls.
    if (m_pending.size() - 4 < length) return false;
    uint8_t salt = static_cast<uint8_t>(~m_pending[2]);
    payload = UnscramblePayload(m_pending.data() + 4, length, m_key, salt);
    // Drops header and payload together so the next call starts at the following frame; the link
    // byte is never read here.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(length + 4));
    return true;
}

void PutU32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

Bytes CodeMessage(uint32_t code) {
    Bytes out;
    PutU32(out, code);
    return out;
}

std::string RecordText(const uint8_t* bytes, size_t maxLength) {
    std::string out;
    // The caller must make maxLength bytes readable unless a zero byte comes first.
    for (size_t i = 0; i < maxLength && bytes[i] != 0; ++i) {
        uint8_t b = bytes[i];
        // A blank (0x20) fails this test and is escaped.
        if (b > 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

}  // namespace testserver
