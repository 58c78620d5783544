// Hit effects: the number (or miss picture) that pops out of an actor that is hit, its flash,
// flinch and sound.
#pragma once
#include "platform/win32/Types.h"

// The hit kinds: a miss on a player character and on any other actor, a hit on a player
// character and on any other actor, a special strike, a skill hit, a hit without a value (flash
// and sound only), two kinds of healing that float up without bouncing, and a violet hit that
// also plays skill effect kind 118 on the actor.
#define HIT_MISS_PLAYER 0
#define HIT_MISS 1
#define HIT_PLAYER 2
#define HIT_OTHER 3
#define HIT_SPECIAL 4
#define HIT_SKILL 5
#define HIT_NO_VALUE 6
#define HIT_HEAL_GREEN 7
#define HIT_HEAL_CYAN 8
#define HIT_VIOLET 9
#define HIT_KINDS 10

// The sounds of a miss, of a hit (one of two at random) and of a special strike.
#define HIT_SOUND_MISS 10
#define HIT_SOUND_HIT 11
#define HIT_SOUND_HIT_ALT 12
#define HIT_SOUND_SPECIAL 13

// The skill effect kind a violet hit starts on its actor.
#define HIT_VIOLET_SKILL_EFFECT 118

// Shows a hit of a kind (0 to 9) with a value (shown as a 16-bit number) on the actor in the
// slot (1 to 5,599); the direction points from the attacker toward the actor and is overwritten
// with the push. A slot outside the table does nothing; any other kind still draws its six
// random numbers and computes the push, but shows nothing and leaves the actor alone.
void SpawnHitEffect(WORD wSlot, float* pDirection, int iKind, int iValue);

// Installs the effects' side of the world update's spawner (world/WorldUpdate.h) and of the
// sprite pass's (world/SpritePass.h): hit requests reach SpawnHitEffect and the hit particle
// presets, the actors' auras, smoke, mist, dust and glitter their presets. Called once at start-up.
void InstallWorldEffectSpawner();
