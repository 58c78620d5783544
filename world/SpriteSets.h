// The sprite sets and the shared pictures their loaders keep in interface-texture slots.
#pragma once

// "Texture\Effect": the effect atlas as an interface texture; -1 while not loaded.
extern int g_iEffectAtlasTex;
