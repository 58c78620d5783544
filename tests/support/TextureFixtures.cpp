// Writers of TXB and TGA pictures for the texture tests, and the guarded destination level.
#include "tests/support/TextureFixtures.h"

#include "tools/datawriters/DataWriters.h"

namespace texturefixtures {

namespace {

void Put16(std::string& out, uint16_t v) {
    // Low byte first: 0x1234 is written as 34 12.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Extra marker bytes behind the last row, so that a write past the level shows up.
const uint32_t kGuardBytes = 64;

}  // namespace

std::string TxbFileWithStream(uint16_t width, uint16_t height, uint8_t type, const std::string& palette,
                              const std::string& stream) {
    // The header is 4 bytes of magic, 2 of width, 2 of height, 1 of type and 23 zeros, 32 in all.
    // The palette is appended as given, so an empty one adds nothing.
    std::string file = "TXB ";
    Put16(file, width);
    Put16(file, height);
    file += static_cast<char>(type);
    file.append(23, '\0');
    file += palette;
    file += stream;
    return file;
}

std::string TxbFile(uint16_t width, uint16_t height, uint8_t type, const std::string& palette,
                    const std::string& pixels) {
    return TxbFileWithStream(width, height, type, palette, datawriters::ZlibCompress(pixels));
}

std::string TxbPalette(const std::vector<uint32_t>& argbEntries) {
    std::string palette(1024, '\0');
    for (size_t i = 0; i < argbEntries.size() && i < 256; ++i) {
        uint32_t v = argbEntries[i];
        // Each entry is stored high byte first: 0x80FF0000 becomes 80 FF 00 00. Entries past 256
        // are ignored.
        palette[4 * i + 0] = static_cast<char>(v >> 24);
        palette[4 * i + 1] = static_cast<char>(v >> 16);
        palette[4 * i + 2] = static_cast<char>(v >> 8);
        palette[4 * i + 3] = static_cast<char>(v);
    }
    return palette;
}

std::string TgaFile(const TgaPicture& p) {
    std::string file;
    // The 18-byte TGA header: ID length, map type, image type, map start and length, entry size, x
    // and y origin (always 0 here), width, height, depth and descriptor.
    file += static_cast<char>(p.id.size());
    file += static_cast<char>(p.colorMapType);
    file += static_cast<char>(p.imageType);
    Put16(file, p.firstMapEntry);
    Put16(file, p.colorMapLength);
    file += static_cast<char>(p.mapEntrySize);
    Put16(file, 0);
    Put16(file, 0);
    Put16(file, p.width);
    Put16(file, p.height);
    file += static_cast<char>(p.pixelDepth);
    file += static_cast<char>(p.descriptor);
    file += p.id;
    file += p.map;
    file += p.pixels;
    return file;
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Le16(const std::vector<uint16_t>& values) {
    std::string out;
    for (uint16_t v : values) Put16(out, v);
    return out;
}

std::string Le32(const std::vector<uint32_t>& values) {
    std::string out;
    for (uint32_t v : values) {
        // The low half goes first, so 0x11223344 is written as 44 33 22 11.
        Put16(out, static_cast<uint16_t>(v & 0xFFFF));
        Put16(out, static_cast<uint16_t>(v >> 16));
    }
    return out;
}

Level::Level(uint32_t width, uint32_t height, uint32_t texelBytes, uint32_t padBytes)
    : m_width(width), m_height(height), m_texelBytes(texelBytes), m_pitch(width * texelBytes + padBytes),
      m_bytes(static_cast<size_t>(m_pitch) * height + kGuardBytes, kMarker) {}

uint32_t Level::Texel(uint32_t x, uint32_t y) const {
    uint32_t v = 0;
    const uint8_t* p = m_bytes.data() + static_cast<size_t>(y) * m_pitch + static_cast<size_t>(x) * m_texelBytes;
    // Byte i lands at bits 8 * i, so bytes 30 20 10 read as 0x102030.
    for (uint32_t i = 0; i < m_texelBytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

bool Level::OutsideUntouched() const {
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        // With pitch 16 and 12 texel bytes per row, bytes 12 to 15 of each row are padding, and
        // every byte from row `height` on is guard. A pitch of 0 counts every byte as outside.
        size_t row = m_pitch ? i / m_pitch : m_height, column = m_pitch ? i % m_pitch : 0;
        bool inside = row < m_height && column < static_cast<size_t>(m_width) * m_texelBytes;
        if (!inside && m_bytes[i] != kMarker) return false;
    }
    return true;
}

bool Level::Untouched() const {
    for (uint8_t b : m_bytes) {
        if (b != kMarker) return false;
    }
    return true;
}

}  // namespace texturefixtures
