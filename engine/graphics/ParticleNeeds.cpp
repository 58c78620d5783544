// Least stand-ins for what the particle system and the login sparks take from parts of the
// client that are not there yet; each goes when its own code arrives.
#include "engine/graphics/ParticleNeeds.h"

int g_aAmbientTimers[AMBIENT_TIMER_COUNT];
