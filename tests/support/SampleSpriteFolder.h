// The sample sprite writer's files in a folder of the test program's own, written once however
// many tests ask for them (the folder goes when the program ends).
#pragma once
#include <string>

namespace samplesprites {

// The folder; a failed write is a test failure of the test that first asks.
const std::string& Folder();

}  // namespace samplesprites
