// The recording back end's store, for tests: the command stream of every device made while
// BRIGHTMEADOW_DEVICE is "record", and the render target, a system-memory picture that Clear
// fills (draws are recorded, not rasterised).
#pragma once
#include "platform/d3d8/Backend.h"

#include <vector>

namespace d3d8 {

// Commands recorded since the last ClearRecording, oldest first. The store keeps the newest
// 200,000 commands so that a long headless run does not grow without bound.
std::vector<Command> RecordedCommands();
// Only the commands of one type, oldest first.
std::vector<Command> RecordedCommands(CommandType type);
void ClearRecording();

// The render target of the newest recording device, as A8R8G8B8 values, top row first. False
// when no recording device was made since the process started.
bool RecordedRenderTarget(std::vector<DWORD>* pixels, UINT* width, UINT* height);

}  // namespace d3d8
