// "Patch.ver", read as the start-up reads it.
#include <cstdint>

#include "FuzzFile.h"
#include "common/Patcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzfile::Write("Patch.ver", data, size);
    if (!ReadPatchVer(path.c_str())) __builtin_trap();
    return 0;
}
