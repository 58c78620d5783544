// The TGA reader as the texture loaders use it: the header is read, a level of the header's size
// is made (exactly as wide as the pitch allows, so a write past it is caught) and the file is
// decoded into it, once for each format a loader creates.
#include <cstdint>
#include <memory>

#include "FuzzFile.h"
#include "engine/graphics/TextureFile.h"

namespace {
// Larger pictures decode the same way, only slower: a few hundred thousand texels find the same
// faults.
const size_t kMaxTexels = 1u << 18;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzfile::Write("texture.tga", data, size);

    TgaHeader header;
    if (!ReadTGAHeader(path.c_str(), &header) || header.wWidth == 0 || header.wHeight == 0) return 0;
    const size_t w = header.wWidth, h = header.wHeight;
    if (w * h > kMaxTexels) return 0;
    const struct {
        D3DFORMAT format;
        size_t bytes;
    } targets[] = {{D3DFMT_A8R8G8B8, 4}, {D3DFMT_X8R8G8B8, 4}, {D3DFMT_X1R5G5B5, 2}, {D3DFMT_A1R5G5B5, 2}, {D3DFMT_A4R4G4B4, 2}};
    // One level for each texel size, shared by the formats of that size: each is still exactly
    // as large as its pitch allows, and a large level is not mapped afresh for every format.
    std::unique_ptr<BYTE[]> levels[5];
    for (const auto& target : targets) {
        const size_t pitch = w * target.bytes;
        std::unique_ptr<BYTE[]>& level = levels[target.bytes];
        if (!level) level.reset(new BYTE[pitch * h]);
        int width = -1, height = -1;
        DecodeTGA(path.c_str(), &header, level.get(), target.format, static_cast<INT>(pitch), &width, &height);
    }
    return 0;
}
