// A PCX picture, loaded as the interface loads one into its texture table (header, run-length
// scan lines, a texture of the picture's size); the slot is released after each input.
#include <cstdint>

#include "FuzzFile.h"
#include "RecordDevice.h"
#include "engine/graphics/UITextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CUITextures textures(fuzzdevice::Device());
    const std::string path = fuzzfile::Write("picture.pcx", data, size);
    textures.LoadPCX(path.c_str(), D3DFMT_A1R5G5B5, 1);
    textures.LoadPCX(path.c_str(), D3DFMT_A8R8G8B8, 1);
    textures.ReleaseGroup(1);
    d3d8::ClearRecording();
    return 0;
}
