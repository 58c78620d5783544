// The TXB reader as the texture loaders use it: the header is read, a level of the header's size
// is made (exactly as wide as the pitch allows, so a write past it is caught) and the file is
// decoded into it, once for each format a loader creates. The input's first byte picks whether
// the rest is the file or a file whose pixel rows the harness deflates.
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
    static std::unique_ptr<BYTE[]> fileBuffer(new BYTE[TXB_WORK_BUFFER_BYTES]);
    static std::unique_ptr<BYTE[]> inflateBuffer(new BYTE[TXB_WORK_BUFFER_BYTES]);
    // The header and the palette (a type-1 file's) as they are, the pixel rows deflated or not.
    const size_t keep = size > 9 && data[9] == TXB_TYPE_PALETTE ? TXB_HEADER_BYTES + TXB_PALETTE_BYTES
                                                                 : TXB_HEADER_BYTES;
    const std::vector<uint8_t> file = fuzzfile::Unpack(data, size, keep);
    const std::string path = fuzzfile::Write("texture.txb", file.data(), file.size());

    TxbHeader header;
    if (!ReadTXBHeader(path.c_str(), &header) || header.wWidth == 0 || header.wHeight == 0) return 0;
    const size_t w = header.wWidth, h = header.wHeight;
    if (w * h > kMaxTexels) return 0;
    const struct {
        D3DFORMAT format;
        size_t bytes;
    } targets[] = {{D3DFMT_A8R8G8B8, 4}, {D3DFMT_X1R5G5B5, 2}, {D3DFMT_A1R5G5B5, 2}, {D3DFMT_A4R4G4B4, 2}};
    for (const auto& target : targets) {
        const size_t pitch = w * target.bytes;
        std::unique_ptr<BYTE[]> level(new BYTE[pitch * h]);
        int width = -1, height = -1;
        DecodeTXB(path.c_str(), &header, level.get(), target.format, static_cast<INT>(pitch), &width, &height,
                  fileBuffer.get(), inflateBuffer.get());
    }
    return 0;
}
