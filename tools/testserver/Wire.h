// The test server's side of the wire: frames with a 4-byte header and a salted additive scramble,
// little-endian helpers, and cutting a received byte stream into frame payloads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

using Bytes = std::vector<uint8_t>;

// Largest payload one frame can carry (the length field is 16 bits).
constexpr size_t kMaxPayload = 65535;

// One scrambled frame: header (complemented length, complemented salt, link byte) and payload.
// Payload byte i becomes (~byte + key[i % key length] + salt) mod 256; the key index restarts
// at 0 in every frame. The payload must not be longer than kMaxPayload, and key must not be empty.
Bytes ScrambleFrame(const Bytes& payload, const std::string& key, uint8_t salt, uint8_t linkByte);

// The inverse for one payload that was scrambled with key and salt.
Bytes UnscramblePayload(const uint8_t* data, size_t length, const std::string& key, uint8_t salt);

// Collects the bytes of one connection and hands back each complete frame's unscrambled payload.
class Deframer {
public:
    explicit Deframer(std::string key) : m_key(std::move(key)) {}
    void Append(const uint8_t* data, size_t length) { m_pending.insert(m_pending.end(), data, data + length); }
    // The next complete frame's payload, taken off the front; false when no whole frame is held.
    bool Next(Bytes& payload);
    size_t Pending() const { return m_pending.size(); }

private:
    std::string m_key;
    Bytes m_pending;
};

// Little-endian helpers.
void PutU32(Bytes& out, uint32_t value);
void PutU16(Bytes& out, uint16_t value);
uint32_t GetU32(const uint8_t* p);
uint16_t GetU16(const uint8_t* p);
// A bare message: just its 4-byte code.
Bytes CodeMessage(uint32_t code);

// The text a name or id from the wire takes in the record: printable bytes as they are, others
// (and blanks and backslashes) as \xHH, so that one event stays one line of blank-separated words.
// It ends at the first zero byte or after maxLength bytes.
std::string RecordText(const uint8_t* bytes, size_t maxLength);

}  // namespace testserver
