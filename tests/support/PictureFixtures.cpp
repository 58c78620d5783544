// Writers of PCX and BMP picture files for the interface texture tests.
#include "tests/support/PictureFixtures.h"

namespace picturefixtures {

namespace {

void Put8(std::string& out, uint32_t v) { out += static_cast<char>(v & 0xFF); }

void Put16(std::string& out, uint32_t v) {
    Put8(out, v);
    Put8(out, v >> 8);
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::string PcxFile(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax, const std::string& encoded) {
    std::string file;
    Put8(file, 0x0A);  // maker's mark
    Put8(file, 5);     // version
    Put8(file, 1);     // run-length encoded
    Put8(file, 8);     // bits per plane
    Put16(file, static_cast<uint16_t>(xMin));
    Put16(file, static_cast<uint16_t>(yMin));
    Put16(file, static_cast<uint16_t>(xMax));
    Put16(file, static_cast<uint16_t>(yMax));
    Put16(file, 72);  // resolution
    Put16(file, 72);
    file.append(48, '\0');  // 16-colour palette, unused
    Put8(file, 0);          // reserved
    Put8(file, 3);          // planes
    Put16(file, static_cast<uint16_t>(xMax - xMin + 1));  // bytes per plane line
    Put16(file, 1);         // colour palette
    file.resize(128, '\0');
    return file + encoded;
}

std::string Bmp24File(int32_t width, int32_t height, const std::vector<uint32_t>& rgbTopDown) {
    uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
    std::string file = "BM";
    Put32(file, 54 + pixelBytes);
    Put32(file, 0);
    Put32(file, 54);  // pixel data offset
    Put32(file, 40);  // information header size
    Put32(file, static_cast<uint32_t>(width));
    Put32(file, static_cast<uint32_t>(height));
    Put16(file, 1);   // planes
    Put16(file, 24);  // bits per pixel
    Put32(file, 0);   // no compression
    Put32(file, pixelBytes);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    for (int32_t row = height - 1; row >= 0; --row) {
        std::string line;
        for (int32_t x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x);
            uint32_t rgb = i < rgbTopDown.size() ? rgbTopDown[i] : 0;
            Put8(line, rgb);        // blue
            Put8(line, rgb >> 8);   // green
            Put8(line, rgb >> 16);  // red
        }
        line.resize(rowBytes, '\0');
        file += line;
    }
    return file;
}

}  // namespace picturefixtures
