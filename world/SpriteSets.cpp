// The sprite sets and the shared pictures their loaders keep in interface-texture slots.
#include "world/SpriteSets.h"

int g_iEffectAtlasTex = -1;
