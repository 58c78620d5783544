// Writers of TXB and TGA pictures for the texture tests: whole files in the game's formats, built
// from raw pixel bytes, plus a destination buffer that shows any write outside a texture level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace texturefixtures {

// A TXB file: the 32-byte header ("TXB ", width, height, type, zeros), the palette (written only
// when not empty; 1,024 bytes of A, R, G, B entries for type 1) and the given zlib stream.
std::string TxbFileWithStream(uint16_t width, uint16_t height, uint8_t type, const std::string& palette,
                              const std::string& stream);
// The same with the pixel bytes compressed as one zlib stream.
std::string TxbFile(uint16_t width, uint16_t height, uint8_t type, const std::string& palette,
                    const std::string& pixels);
// A 256-entry palette, each entry A, R, G, B; entries not given are 0.
std::string TxbPalette(const std::vector<uint32_t>& argbEntries);

// The fields of an uncompressed TGA file, in file order, with the bytes that follow the header.
struct TgaPicture {
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t firstMapEntry = 0;
    uint16_t colorMapLength = 0;
    uint8_t mapEntrySize = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 32;
    uint8_t descriptor = 0;
    std::string id;      // the image ID field; its length goes into the header
    std::string map;     // the colour map bytes as stored
    std::string pixels;  // the rows as stored, bottom row first
};
std::string TgaFile(const TgaPicture& picture);

// Byte helpers for building pixel data.
std::string Bytes(const std::vector<uint8_t>& bytes);
std::string Le16(const std::vector<uint16_t>& values);
std::string Le32(const std::vector<uint32_t>& values);

// A destination for one texture level: rows of `pitch` bytes and a guard area behind the last
// row, all filled with a marker byte, so tests see both what was written and what was not.
class Level {
public:
    Level(uint32_t width, uint32_t height, uint32_t texelBytes, uint32_t padBytes);
    void* bits() { return m_bytes.data(); }
    int pitch() const { return static_cast<int>(m_pitch); }
    // Texel x of row y as written (little-endian, texelBytes wide).
    uint32_t Texel(uint32_t x, uint32_t y) const;
    // Whether every byte outside the width x height texels still holds the marker.
    bool OutsideUntouched() const;
    // Whether no byte at all has been written.
    bool Untouched() const;

    static constexpr uint8_t kMarker = 0xCD;

private:
    uint32_t m_width, m_height, m_texelBytes, m_pitch;
    std::vector<uint8_t> m_bytes;
};

}  // namespace texturefixtures
