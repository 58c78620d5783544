// The particle presets: functions that each describe one kind of particle burst in the shared
// g_EmitterDesc and hand it to the effect manager. Every preset but the login sparks (and the
// flicker glow) does nothing while particles are disabled (g_bEnableParticle 0); each clears the
// whole descriptor before it fills the fields of its row, and never reports a result.
#pragma once
#include "effects/MapAmbient.h"

// Every third call each of six fixed screen points sheds one spark over the login screen; the
// points are paced by g_aAmbientTimers[0] to [5]. No particle-option gate.
void SpawnLoginSparks();

// The actor presets of a status change (bit 0x4): a fountain rising from a point and sparks
// swirling round it, count bursts each.
void SpawnRisingFountain(const float* pos, int count);
void SpawnSwirlSparks(const float* pos, int count);

// The map ambient presets: a slow bank of fog rolling past a point, count bursts.
void SpawnFogBank(const float* pos, int count);

// The number that rises from a point when an effect's hit lands without a hit form (digits of
// the value on the effect atlas). Not built yet: it shows nothing.
void ShowEffectHitNumber(const float* pos, int value);
