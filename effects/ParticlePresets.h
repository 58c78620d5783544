// The particle presets of the login screen, of missiles and attacks, of status changes and of
// walking and mounted actors: functions that each describe one kind of particle burst in the
// shared g_EmitterDesc and hand it to the effect manager. Every one but the login sparks does
// nothing while particles are disabled (g_bEnableParticle 0); each clears the whole descriptor
// before it fills the fields of its row, and never reports a result. A count of 0 or less emits
// nothing. With them, the number popup of an effect's hit.
#pragma once
#include "effects/MapAmbient.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/Types.h"

// The point moved toward the camera's eye by a distance, which sets a glow in front of what it
// lights; a point at the eye itself has no direction and stays where it is.
D3DXVECTOR3 TowardCamera(const float* p, float fDistance);

// Every third call each of six fixed screen points sheds one spark over the login screen; the
// points are paced by g_aAmbientTimers[0] to [5]. No particle-option gate.
void SpawnLoginSparks();

// The number that rises from a point when an effect's hit lands without a hit form: the value's
// digits, white, following the point (which must stay valid for the popup's second of life, as
// an actor's anchor does). It is the hit's information, not a particle: no particle-option gate.
void ShowEffectHitNumber(const float* pos, int value);

// A type-9 missile: the many-coloured sparks it sheds every frame of its flight, count of them
// drifting with the velocity, and the burst of count falling sparks where it lands.
void SpawnMissileTrail(const float* pos, const float* vel, int count);
void SpawnMissileImpactBurst(const float* pos, const float* vel, int count);

// count long thin wedges of light in random directions round the actor's attach point, spreading
// as they fade (the flare of an attack). Only when the particle option is exactly 1; nothing for
// a slot outside the actor table.
void SpawnRotatingFlare(WORD slot, int count);

// The actor presets of a status change (bit 0x4): a fountain rising from a point and sparks
// swirling round it, count bursts each.
void SpawnRisingFountain(const float* pos, int count);
void SpawnSwirlSparks(const float* pos, int count);

// The auras of an actor's status and appearance: one large soft glow that follows the point it
// is given for 35 frames (the point must stay valid that long: a field of the actor record).
// The plain aura stands 0.8 above the point (its distance is not used); the aimed one lies dist
// (and up to 0.1 more) toward the camera eye and 1 higher, and drifts on toward the eye.
void SpawnStatusAura(const float* pos, float dist, const float* rgba);
void SpawnStatusAuraAimed(const float* pos, float dist, const float* rgba);

// What a moving or mounted actor trails: count small rising particles at the point, sized by the
// size factor (half-size 0.1 to 0.2 times it; the mist 0.2 to 0.3 times it, offset by up to one
// unit round the point and one above it). Smoke is a grey haze, sparkle, stars and dust white
// turning grey, the mist a pale fog.
void SpawnStatusSmoke(const float* pos, int size, int count);
void SpawnStatusSparkle(const float* pos, int size, int count);
void SpawnStatusStars(const float* pos, int size, int count);
void SpawnStatusDust(const float* pos, int size, int count);
void SpawnStatusMist(const float* pos, int size, int count);

// The glitter of a walking actor: count short-lived specks in the colour, 2 above the point (the
// large glitter 1 above and up to 3 to either side), on one shared sideways orbit offset.
void SpawnStatusGlitterSmall(const float* pos, WORD count, const float* rgba);
void SpawnStatusGlitter(const float* pos, WORD count, const float* rgba);
