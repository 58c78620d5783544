// The sample sprite writer's files in a folder of the test program's own, written once however
// many tests ask for them (the folder goes when the program ends).
#pragma once
#include <string>

namespace samplesprites {

// The folder; a failed write is a test failure of the test that first asks.
const std::string& Folder();

// The client reads its sprites from the folder from here on: the sheets relative to the working
// directory, the sets below g_szCurrentDir, as .txb files.
void ReadSpritesFromFolder();

}  // namespace samplesprites
