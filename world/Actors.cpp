// The actor table, its server-id map, the own actor's slot and the frame's decals.
#include "world/Actors.h"

Actor* g_pActors;
WORD* g_pActorSlotById;
WORD g_wMyActor = NO_ACTOR;
Decal* g_pDecals;
int g_nDecals;
