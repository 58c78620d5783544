// The sprite quad builder: one frame record of a sprite set at a time inside the frame becomes
// four vertices of a textured quad in the sprite's own flat frame.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3D8.h"
#include "world/SpriteSets.h"


// The parameter block of BuildSpriteQuad. A quad's vertices are in the order top-right,
// top-left, bottom-right, bottom-left, drawn as a strip of two triangles.
struct SpriteQuadParams {
    float m_fTexWidth, m_fTexHeight;     // skin size in pixels
    float m_fOffsetX, m_fOffsetY;        // pixels added to every corner after rotation and scale
    float m_fTexOffsetX, m_fTexOffsetY;  // pixels added to the rectangle's left and right, top and bottom
    int m_iLayer;                        // depth order of the quad inside its sprite
    int m_iFrame;                        // frame number, for the callers' own bookkeeping
    int m_iTime;                         // time inside the frame in 1/60-second steps
    int m_iCacheKey;                     // kept by the callers; the builder evaluates every call
    float m_fAlpha;                      // out: 0 to 1 as computed, not clamped
    int m_bAdditive;                     // out: 1 when the frame is drawn additively
    const SpriteFrame* m_pFrame;
    SpriteVertex* m_apVertex[4];
};
extern SpriteQuadParams g_SpriteQuad;

// Texture pixels per world unit of a sprite quad, and where layer 0 stands on the local x axis
// and how far each further layer stands in front of the one below it.
#define SPRITE_PIXELS_PER_UNIT 15.0f
#define SPRITE_LAYER_BASE 3.0f
#define SPRITE_LAYER_STEP 0.05f

// Evaluates g_SpriteQuad's frame at its time. 0: the frame's duration is 0 and nothing was
// written. Otherwise the four vertices' positions and texture coordinates and the alpha and
// additive outputs are written (normals and colours are left to the caller), and the result is 1
// for a lead frame (flag 0x2), else 2.
int BuildSpriteQuad();
