// Actors for the tests that need some in the actor table.
#pragma once
#include "world/Actors.h"

namespace actorfixture {

// A present actor in a slot with a server id, standing at (x, y) and listed under its id; every
// other field is zero.
Actor& Place(WORD slot, WORD id, float x, float y, BYTE kind);

}  // namespace actorfixture
