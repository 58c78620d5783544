// A BMP picture, loaded as the interface loads one into its texture table (through the utility
// library's picture loader, a texture of the picture's size); the slot is released after each input.
#include <cstdint>

#include "FuzzFile.h"
#include "RecordDevice.h"
#include "engine/graphics/UITextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CUITextures textures(fuzzdevice::Device());
    const std::string path = fuzzfile::Write("picture.bmp", data, size);
    textures.LoadFile(path.c_str(), 1);
    textures.ReleaseGroup(1);
    d3d8::ClearRecording();
    return 0;
}
