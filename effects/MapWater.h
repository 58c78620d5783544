// The water of the maps: which texture set, tile size, colour and waves a map's water has, where
// its tiles lie, and the glow colours of the two maps that drift through hues.
#pragma once

#define WATER_KIND_NONE 0
#define WATER_KIND_WATER 1
#define WATER_KIND_BLOOD 2
#define WATER_KIND_LAVA 3

#define MAP_GLOW_COLORS 64

// One drifting glow colour: its colour (0 to 1), the step added per change, and the changes left.
struct MapGlowColor {
    float m_fRed, m_fGreen, m_fBlue;
    float m_fStepRed, m_fStepGreen, m_fStepBlue;
    int m_iLife;
};

// The kind whose textures the water object holds (0 none).
extern int g_iWaterKind;
// 1 once the water object has been built for a map (and not cleared since): only then has it a
// tile to animate.
extern int g_bWaterCreated;
// The tile size of the current map's water along x and y.
extern float g_fWaterSizeX;
extern float g_fWaterSizeY;
extern MapGlowColor g_MapGlowColors[MAP_GLOW_COLORS];

// Loads the texture set of a kind (1 to 3) into the water object unless it holds it already.
void LoadWaterTextures(int iKind);
// Sets the water of map g_iMapNo up (a map without water keeps the water as it was).
void SetupMapWater();
// Draws the current map's water tiles that can be seen.
void DrawMapWater();
