// What the OpenGL back end tells beyond the Backend interface: the renderer it runs on.
#pragma once
#include "platform/d3d8/Backend.h"

#include <cstdint>
#include <string>

namespace d3d8 {

// GL_RENDERER and GL_VERSION of the newest OpenGL device opened in this process; empty before.
std::string LastGlRendererName();

// For tests: called on the render thread in each present that reaches a window, with the
// device's window, once the windows it uses are pinned and before the swap; null removes it.
using PresentHook = void (*)(HWND window);
void SetPresentHookForTesting(PresentHook hook);

// What the render thread of the newest OpenGL device has done since it started, for the
// benchmarks: its GL draw calls, its GL calls that set a state, and its CPU time; and the
// storages its shared vertex and index buffers were given (none when the vertices go to the GL
// from its own memory).
struct GlFigures {
    uint64_t draws = 0;
    uint64_t stateChanges = 0;
    double cpuMs = 0.0;
    uint64_t bufferStorages = 0;
    // Times a shared buffer started a new lap over the storage it had.
    uint64_t bufferRewinds = 0;
    // Times the render thread, having found no work, was woken for more.
    uint64_t wakes = 0;
    // Bytes of the shared vertex and index buffers' storages now (0 without them).
    uint64_t vertexBufferBytes = 0;
    uint64_t indexBufferBytes = 0;
    // Bytes the batches keep in memory of their own (without the shared buffers).
    uint64_t batchBytes = 0;
    // The queue: the commands it keeps to be filled again, the room for copies they keep, the
    // most bytes of copies there have been in flight, and the times the game waited for room
    // because of the bytes in flight.
    uint64_t queuePlaces = 0;
    uint64_t queueCopyBytes = 0;
    uint64_t peakBytesInFlight = 0;
    uint64_t bytesWaits = 0;
};
// Waits until that render thread has run every command queued before the call, then reads its
// figures; it returns with the render thread waiting for more, nothing queued. False when no
// OpenGL device is open.
bool ReadGlFigures(GlFigures* figures);

}  // namespace d3d8
