// The particle system: the emission descriptor, the particle and emitter slots, and the effect
// manager that spawns, updates, culls, sorts and draws short-lived textured quads in the world.
#pragma once
#include "engine/graphics/SpriteVertex.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3DX8.h"

#define MAX_PARTICLES 2048
#define MAX_EMITTERS 256
#define MAX_PARTICLE_TEXTURES 64
#define MAX_PARTICLE_FRAMES 64
#define MAX_PARTICLE_KEYS 10
// Cells of the effect atlas (particle texture 0) that start-up sets.
#define EFFECT_ATLAS_FRAMES 49

// The description of one emission. Zero is every field's default: a cleared descriptor
// describes no particles with every option off.
struct EmitterDesc {
    BYTE m_bApplyMatrix;       // multiply the particle's rotation by m_matTransform
    BYTE m_bFaceCamera;        // turn the quad toward the camera
    BYTE m_bAdditive;          // additive blending
    BYTE m_byDepthMode;        // 0 no depth test, 1 depth-tested, 2 depth-tested and sorted by height
    BYTE m_bCorners;           // the corners are m_avCorner instead of a square of random size
    BYTE m_bTexCoords;         // the texture coordinates are m_afTexCoord
    BYTE m_bMoveCorners;       // the corners move by m_avCornerStep every update
    BYTE m_bFollow;            // position = *m_pvFollow + a moving offset
    BYTE m_bHermite;           // the position runs along a Hermite curve
    BYTE m_bOrbit;             // the quad orbits the position on a rotating offset
    BYTE m_bBounce;            // bounce on m_fFloorZ
    BYTE m_bSteer;             // steer in the frame m_matTransform toward a target
    BYTE m_bStopWhenAligned;   // stop steering once aligned
    BYTE m_bDieAtTarget;       // end when the steering target is reached
    BYTE m_bStreak;            // drawn from the previous head edge to the current one
    BYTE m_bFlicker;           // listed on a random half of the updates
    BYTE m_bInheritVelocity;   // fired from an emitter: start with the parent's velocity
    BYTE m_bSway;              // sine sway about a moving base point
    BYTE m_bRandomAngle;       // random start angle in the quad's plane
    BYTE m_byTexture;          // particle texture 0 to 63
    BYTE m_byFrame;            // frame of that texture 0 to 63
    BYTE m_byTrailLength;      // lifetime of each trail copy; copies only when above 2
    WORD m_wCount;             // number of particles
    int m_iDelay;              // updates before each particle starts
    D3DXVECTOR3 m_vPos;        // position; in follow mode the start of the offset
    D3DXVECTOR3 m_vAccel;
    D3DXVECTOR3 m_vVelocity;   // base velocity, added to the random part
    D3DXVECTOR3 m_vOrbitOffset;
    D3DXVECTOR3 m_vOrbitGrowth;
    D3DXVECTOR3 m_vAttractor;
    const D3DXVECTOR3* m_pvFollow;  // owned by the caller, valid while the particle lives
    D3DXVECTOR3 m_avCorner[4];      // in vertex order
    float m_afTexCoord[8];          // u, v of the four vertices in vertex order
    D3DXVECTOR3 m_avCornerStep[4];
    D3DXVECTOR3 m_vHermiteP1;
    D3DXVECTOR3 m_vHermiteT1;
    D3DXVECTOR3 m_vHermiteP2;
    D3DXVECTOR3 m_vHermiteT2;
    float m_fAttractorPull;    // speed added toward the attractor every update (0: none)
    float m_fSpeedMin;
    float m_fSpeedMax;
    float m_fSpreadMin;
    float m_fSpreadMax;
    int m_iLifeMin;
    int m_iLifeMax;
    float m_fSizeMin;          // half-size range of the square
    float m_fSizeMax;
    float m_fSizeStep;
    float m_fSpin;             // each particle spins by a random amount in [-spin, spin)
    int m_iFadeIn;
    int m_iFadeOut;
    float m_fTrailSize;
    float m_fTrailSizeStep;
    float m_fTrailAlpha;
    float m_fTrailAlphaStep;
    D3DXVECTOR3 m_vOrbitAngle;
    D3DXVECTOR3 m_vOrbitSpin;
    float m_fBounce;
    float m_fFloorZ;
    float m_fSteerTargetX;     // target (x, 0, 0) of the steering frame
    float m_fMaxTurn;          // 0: no steering turns
    int m_iSteerDelay;         // updates at half speed before steering starts
    int m_iSteerPeriod;        // updates between steering steps
    D3DXVECTOR3 m_vSteerAngle;
    float m_fDamping;          // velocity factor per update when above 0
    float m_fInheritScale;     // factor on an inherited velocity when above 0
    float m_fSwayPhase;
    float m_fSwaySpeed;
    float m_fSwayAmplitude;
    int m_iDeathEmitter;       // emitter fired when the particle ends; below 1: none
    int m_iKeyCount;           // emission keys, 0 to 10
    int m_aiKeyAge[MAX_PARTICLE_KEYS];
    int m_aiKeyEmitter[MAX_PARTICLE_KEYS];
    float m_afColorStart[4];   // R, G, B, A
    float m_afColorEnd[4];
    D3DXMATRIX m_matTransform;
    D3DXMATRIX m_matSway;
    IDirect3DTexture8* m_pTexture;  // replaces the numbered texture when not null
};

// One live particle.
struct ParticleSlot {
    BYTE m_bUsed;
    BYTE m_bTrailCopy;  // a frozen trail copy
    BYTE m_bApplyMatrix;
    BYTE m_bFaceCamera;
    BYTE m_bAdditive;
    BYTE m_byDepthMode;
    BYTE m_bCorners;
    BYTE m_bTexCoords;
    BYTE m_bMoveCorners;
    BYTE m_bFollow;
    BYTE m_bHermite;
    BYTE m_bOrbit;
    BYTE m_bBounce;
    BYTE m_bSteer;
    BYTE m_bStopWhenAligned;
    BYTE m_bDieAtTarget;
    BYTE m_bStreak;
    BYTE m_bHasKeys;  // emission keys still pending
    BYTE m_bFlicker;
    BYTE m_bInheritVelocity;
    BYTE m_bSway;
    BYTE m_byTexture;
    BYTE m_byFrame;
    BYTE m_byTrailLength;
    int m_iDelay;
    float m_fAttractorPull;
    float m_fSpin;   // this particle's spin per update
    float m_fAngle;  // rotation in the quad's plane
    int m_iFadeIn;
    int m_iFadeOut;
    float m_afColorStart[4];  // R, G, B, A
    float m_afColorEnd[4];    // R, G, B, A
    float m_afColorStep[4];   // A, R, G, B
    float m_afColor[4];       // A, R, G, B
    int m_iLife;
    int m_iAge;
    float m_fTrailSize;
    float m_fTrailSizeStep;
    float m_fTrailAlpha;
    float m_fTrailAlphaStep;
    float m_fSize;  // half size
    float m_fSizeStep;
    D3DXVECTOR3 m_vOrbitSpin;
    D3DXVECTOR3 m_vOrbitAngle;
    float m_fBounce;
    float m_fFloorZ;
    float m_fSteerTargetX;
    float m_fMaxTurn;
    int m_iSteerDelay;
    int m_iSteerPeriod;
    int m_iSteerCountdown;
    D3DXVECTOR3 m_vSteerAngle;
    float m_fDamping;
    float m_fInheritScale;
    float m_fSwayPhase;
    float m_fSwaySpeed;
    float m_fSwayAmplitude;
    int m_iDeathEmitter;  // -1: none
    int m_aiKeyAge[MAX_PARTICLE_KEYS];
    int m_aiKeyEmitter[MAX_PARTICLE_KEYS];
    D3DXVECTOR3 m_vPos;
    D3DXVECTOR3 m_vBase;   // the sway base point, or the displayed orbit point
    D3DXVECTOR3 m_vLocal;  // position in the steering frame
    D3DXVECTOR3 m_vVelocity;
    D3DXVECTOR3 m_vAccel;
    D3DXVECTOR3 m_vFollowOffset;
    D3DXVECTOR3 m_vOrbitOffset;
    D3DXVECTOR3 m_vOrbitGrowth;
    D3DXVECTOR3 m_vAttractor;
    const D3DXVECTOR3* m_pvFollow;
    D3DXVECTOR3 m_avCorner[4];
    D3DXVECTOR3 m_avCornerStep[4];
    D3DXVECTOR3 m_vHermiteP1;
    D3DXVECTOR3 m_vHermiteT1;
    D3DXVECTOR3 m_vHermiteP2;
    D3DXVECTOR3 m_vHermiteT2;
    D3DXMATRIX m_matTransform;
    D3DXMATRIX m_matSway;
    IDirect3DTexture8* m_pTexture;
    SpriteVertex m_aVertex[4];  // one triangle strip
};

// One registered emitter: a whole descriptor kept for a particle to fire later.
struct EmitterSlot {
    BYTE m_bUsed;
    WORD m_wLifetime;  // updates it stays available
    EmitterDesc m_Desc;
};

// One entry of the draw list.
struct ParticleDrawEntry {
    WORD m_wSlot;
    BYTE m_byLayer;          // the particle's depth mode
    BYTE m_bPointerTexture;  // 1 when the particle has its own m_pTexture
    float m_fDepth;          // sort key
};

class CEffectManager {
public:
    explicit CEffectManager(IDirect3DDevice8* device);
    ~CEffectManager();

    // Load a picture into a particle texture; the texture number, or -1 on any failure.
    int LoadTextureTGA(const char* path, D3DFORMAT format, int iTexture);
    int LoadTextureTXB(const char* path, D3DFORMAT format, int iTexture);
    // One frame of a loaded texture from a pixel rectangle; ignored outside the tables.
    void SetFrameRect(DWORD dwTexture, int iFrame, float w, float h, float x, float y);
    // Spawns the descriptor's particles into free slots at once.
    void AddEffect(const EmitterDesc* desc);
    // Registers a copy of the descriptor; the emitter number 1 to 255, or -1. Emitter 0 is
    // never handed out, so that 0 (every descriptor's default) always means no emitter.
    int AddEmitter(const EmitterDesc* desc, WORD wLifetime);
    // Fires a registered emitter at a particle, then frees it; -1 or a free emitter does nothing.
    void SpawnFromEmitter(int iEmitter, int iParentSlot);
    // Frees every particle and every emitter.
    void Clear();

    // One update of every particle: keys, ageing, colour, motion, corners, culling, the draw
    // list, death emitters, trail copies, emitter expiry and the sort.
    void Update(float fYaw, float fPitch, const D3DXVECTOR3* pViewDir);
    void SetViewPlanes(const D3DXPLANE* pPlanes);
    // Copies a particle into the lowest free slot; that slot, or -1.
    int CloneSlot(int iSlot);

    // Draws the sorted draw list.
    void Draw();
    static int CompareEntries(const void* a, const void* b);

    IDirect3DDevice8* m_pDevice;
    ParticleSlot m_aSlot[MAX_PARTICLES];
    ParticleDrawEntry m_aDrawList[MAX_PARTICLES];
    int m_iDrawCount;
    EmitterSlot m_aEmitter[MAX_EMITTERS];
    int m_abTexLoaded[MAX_PARTICLE_TEXTURES];
    IDirect3DTexture8* m_apTexture[MAX_PARTICLE_TEXTURES];
    DWORD m_adwTexWidth[MAX_PARTICLE_TEXTURES];
    DWORD m_adwTexHeight[MAX_PARTICLE_TEXTURES];
    float m_afU0[MAX_PARTICLE_TEXTURES][MAX_PARTICLE_FRAMES];
    float m_afU1[MAX_PARTICLE_TEXTURES][MAX_PARTICLE_FRAMES];
    float m_afV0[MAX_PARTICLE_TEXTURES][MAX_PARTICLE_FRAMES];
    float m_afV1[MAX_PARTICLE_TEXTURES][MAX_PARTICLE_FRAMES];
    DWORD m_dwZMode;  // D3DRS_ZENABLE value for depth-tested particles
    D3DXPLANE m_aViewPlane[4];
    D3DPOOL m_Pool;
    // The manager's own: every slot below this one was in use when a spawn last looked, so the
    // search for free slots starts here. The manager lowers it whenever it frees a slot, and
    // each update starts it again from 0.
    int m_iFreeFrom;
};

// Shared by the spawn and the update code. WrapOnce brings an angle back into [0, one turn) by at
// most one step, as the engine does everywhere; OrbitRotation is RotX(angle) then the orbit
// rotations about x, y and z, each only when its angle is not 0.
float WrapOnce(float a);
D3DXMATRIX OrbitRotation(float fAngle, const D3DXVECTOR3& o);

// The one particle system, made by CreateEngineObjects.
extern CEffectManager* g_pEffectManager;
// The shared descriptor every particle spawner clears, fills and hands on.
extern EmitterDesc g_EmitterDesc;
// The cells of the effect atlas as x, y, width, height in pixels, for frames 0 to 48 of
// particle texture 0 (CEffectManager::SetFrameRect takes them as w, h, x, y).
extern const float g_afEffectAtlasFrame[EFFECT_ATLAS_FRAMES][4];
