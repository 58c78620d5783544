// Writers of the interface picture files that are not the game's own texture files: 24-bit PCX
// pictures (run-length encoded colour planes) and uncompressed 24-bit BMP pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace picturefixtures {

// A PCX file: the 128-byte header of a 24-bit picture with the corners (xMin, yMin) and
// (xMax, yMax) (three planes of 8 bits, bytes per line xMax - xMin + 1), then the encoded scan
// lines exactly as given.
std::string PcxFile(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax, const std::string& encoded);

// A 24-bit BMP file of width x height pixels given as 0xRRGGBB values, top row first; rows are
// stored bottom-up and padded to four bytes, as the format has them.
std::string Bmp24File(int32_t width, int32_t height, const std::vector<uint32_t>& rgbTopDown);

}  // namespace picturefixtures
