// Sound slots filled with long silent buffers of a mixer that never runs, so that a test can ask
// whether a slot was started since it last looked.
#pragma once
#include "platform/dsound/DSound.h"

namespace silentsounds {

// Creates the mixer and one silent buffer of `bytes` in each of the `count` slots, marks them
// loaded and turns sound on. Returns the mixer (the caller releases it), null on a failure.
IDirectSound* Make(const int* slots, int count, DWORD bytes);

}  // namespace silentsounds
