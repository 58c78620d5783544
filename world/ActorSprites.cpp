// The actor sprite pass: every frame it turns the ground decals and, for each actor in the table,
// fades it in or out, mixes the tints of its state and builds the quads the scene draws (layers,
// shadow, status box, emotion tracks) with the picking corners, attach point and anchors.
#include <cmath>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Random.h"
#include "world/PlayerLayers.h"
#include "world/SpritePass.h"
#include "world/SpriteSets.h"

// Indexed by a decal's colour byte; TurnDecals writes the chosen ARGB value into all four corners
// of the decal's quad.
D3DCOLOR g_adwDecalColor[DECAL_COLOURS] = {0xFF7F7F7F, 0xFF0066FF, 0xFFFF0000, 0xFF8400FF,
                                           0xFFFFAE00, 0xFF00F0FF, 0xFF8C8C8C, 0xFF12FF00};
// Each row is alpha, red, green and blue on the 0 to 255 scale. AddTintRow adds a row to the
// sprite state and counts it in m_nTints. Rows are named by the enum below, in this order.
float g_aStatusTint[STATUS_TINTS][4] = {
    {255.0f, 242.25f, 76.5f, 76.5f},   {204.0f, 102.0f, 102.0f, 255.0f}, {255.0f, 204.0f, 204.0f, 255.0f},
    {255.0f, 76.5f, 216.75f, 76.5f},   {255.0f, 89.25f, 89.25f, 89.25f}, {63.75f, 255.0f, 255.0f, 255.0f},
    {255.0f, 140.25f, 63.75f, 63.75f}, {255.0f, 255.0f, 255.0f, 102.0f}, {76.5f, 255.0f, 255.0f, 255.0f},
};

// Stays NULL until SetActorParticleSpawner is called. Every spawn below checks for NULL, so
// without a spawner the pass builds sprites but emits no particles.
static ActorParticleSpawner* s_pParticleSpawner = NULL;

void SetActorParticleSpawner(ActorParticleSpawner* pSpawner) { s_pParticleSpawner = pSpawner; }
ActorParticleSpawner* GetActorParticleSpawner() { return s_pParticleSpawner; }

// Rows of g_aStatusTint.
enum {
    // After the hit flash, each name carries the m_wStatus bit (STATUS) or m_wFlags bit (FLAG)
    // that picks that row in UpdateOneActor, so the order must match the rows of g_aStatusTint.
    TINT_HIT_FLASH,
    TINT_STATUS_8,
    TINT_STATUS_4,
    TINT_STATUS_2,
    TINT_STATUS_1,
    TINT_STATUS_40,
    TINT_STATUS_100,
    TINT_FLAG_4,
    TINT_FLAG_200,
};

// Degrees to radians as the decal turns were made for: 0.01745, not pi / 180.
#define DECAL_DEGREE 0.01745f
// Per-frame steps. A fade-out from 1.0 takes about 100 frames and a fade-in about 20. The spin
// adds 0.2 radians a frame and resets at one turn, which is reached on the 32nd step (6.4 >=
// 6.28319).
#define FADE_OUT_STEP 0.01f
#define FADE_IN_STEP 0.05f
#define BRIGHTNESS_STEP 0.05f
#define SPIN_STEP 0.2f
#define SPIN_TURN 6.28319f
// The monster that stands 8 units high and trails smoke and mist.
#define SMOKING_MONSTER 285

// Four-float colours handed to the spawner's aura calls in UpdateOneActor and BuildMonsterLayers.
static const float s_afAuraWhite[4] = {1.0f, 1.0f, 0.5f, 0.4f};
static const float s_afAuraGreen[4] = {0.5f, 1.0f, 0.5f, 0.2f};
static const float s_afClassMist[4] = {0.9f, 0.9f, 0.9f, 0.1f};
static const float s_afClassGlow[4] = {1.0f, 1.0f, 0.1f, 0.1f};

// A frame number or time of an animation channel, truncated; a value no int can hold gives -1,
// which no frame of any set answers.
static int Truncated(float fValue) {
    // NaN fails both comparisons, so it also gives -1. Otherwise the cast truncates toward zero:
    // 3.7 gives 3 and -0.5 gives 0. Callers clamp a negative time to 0 but pass a -1 frame
    // through.
    if (!(fValue > -1000000.0f && fValue < 1000000.0f)) return -1;
    return (int)fValue;
}

static void Place(float* pOut, float x, float y, float z, const D3DXMATRIX* pMatrix) {
    D3DXVECTOR3 v(x, y, z), w;
    // D3DXVec3TransformCoord applies the full matrix, translation included, and divides by w.
    D3DXVec3TransformCoord(&w, &v, pMatrix);
    pOut[0] = w.x;
    pOut[1] = w.y;
    pOut[2] = w.z;
}

static void QuadCentre(float* pOut, const SpriteVertex* q) {
    // The plain average of the four corners. It gives the attach point that later frames'
    // particles use.
    pOut[0] = (q[0].x + q[1].x + q[2].x + q[3].x) / 4.0f;
    pOut[1] = (q[0].y + q[1].y + q[2].y + q[3].y) / 4.0f;
    pOut[2] = (q[0].z + q[1].z + q[2].z + q[3].z) / 4.0f;
}

static float HalfWidthOf(const float afLocal[4][2], float fWidth) {
    // A running maximum of the absolute x of the corners, seeded with fWidth. For example, corners
    // at -12 and 15 with fWidth 10 give 15, so calling it once per layer yields the widest layer's
    // half width for the shadow.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(afLocal[i][0]) > fWidth) fWidth = std::fabs(afLocal[i][0]);
    return fWidth;
}

static void AddTint(ActorSpriteState* pState, float a, float r, float g, float b) {
    // Sums only; the count lets later code average the tints. A state with no tint gets opaque
    // white at the end of step 4.
    pState->m_fA += a;
    pState->m_fR += r;
    pState->m_fG += g;
    pState->m_fB += b;
    ++pState->m_nTints;
}

static void AddTintRow(ActorSpriteState* pState, int iRow) {
    const float* t = g_aStatusTint[iRow];
    AddTint(pState, t[0], t[1], t[2], t[3]);
}

// Points the layer quad of g_SpriteQuad at its place (offsets and texture offsets).
static void SetQuadOffsets(float x, float y) {
    // g_SpriteQuad is shared by every layer build, so each build below sets it just before
    // BuildActorLayer and reads m_bAdditive or m_fAlpha back from it right after.
    g_SpriteQuad.m_fOffsetX = x;
    g_SpriteQuad.m_fOffsetY = y;
    g_SpriteQuad.m_fTexOffsetX = 0.0f;
    g_SpriteQuad.m_fTexOffsetY = 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Decals.

static void TurnDecals() {
    if (g_pDecals == NULL) return;
    // The count is clamped to 0 .. MAX_DECALS before indexing.
    const int nDecals = g_nDecals < 0 ? 0 : (g_nDecals > MAX_DECALS ? MAX_DECALS : g_nDecals);
    static const float s_afUV1[4][2] = {{64, 1}, {1, 1}, {64, 64}, {1, 64}};
    static const float s_afUV2[4][2] = {{128, 99}, {1, 99}, {128, 226}, {1, 226}};
    for (int i = 0; i < nDecals; ++i) {
        Decal& d = g_pDecals[i];
        float fAngle;
        const float(*pUV)[2];
        if (d.m_byType == 1) {
            // Type 1 turns 2 degrees per frame counter step (counter 45 gives 90 degrees, 1.5705
            // radians). Type 2 turns half a degree per step of g_iFrameCounter720. Any other type
            // is left untouched.
            fAngle = (float)(g_iFrameCounter * 2) * DECAL_DEGREE;
            pUV = s_afUV1;
        } else if (d.m_byType == 2) {
            fAngle = (float)g_iFrameCounter720 * 0.5f * DECAL_DEGREE;
            pUV = s_afUV2;
        } else {
            continue;
        }
        D3DXMATRIX rotation, translation, m;
        D3DXMatrixRotationZ(&rotation, fAngle);
        D3DXMatrixTranslation(&translation, d.m_vCentre[0], d.m_vCentre[1], d.m_vCentre[2]);
        // Rotation first, then translation, so the decal spins about its own centre before it is
        // moved there.
        D3DXMatrixMultiply(&m, &rotation, &translation);
        const float s = (float)d.m_wSize;
        // Corner k is (±size, ±size) and takes row k of the UV table; the UVs are pixel numbers
        // divided by 511.
        const float afX[4] = {s, -s, s, -s};
        const float afY[4] = {s, s, -s, -s};
        for (int k = 0; k < 4; ++k) {
            float p[3];
            Place(p, afX[k], afY[k], 0.0f, &m);
            d.m_aQuad[k].x = p[0];
            d.m_aQuad[k].y = p[1];
            d.m_aQuad[k].z = p[2];
            d.m_aQuad[k].u = pUV[k][0] / 511.0f;
            d.m_aQuad[k].v = pUV[k][1] / 511.0f;
            // A colour index outside the table keeps the colour the decal has.
            if (d.m_byColour < DECAL_COLOURS) d.m_aQuad[k].color = g_adwDecalColor[d.m_byColour];
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Monsters and NPCs.

static void BuildMonsterLayers(Actor* pActor, ActorSpriteState* pState, int bStatusParticle) {
    // Every layer flag is cleared first, so a kind that is not ready shows no layer but still gets
    // a shadow of half width 0.
    memset(pActor->m_abLayerShown, 0, sizeof pActor->m_abLayerShown);
    memset(pActor->m_abLayerAdditive, 0, sizeof pActor->m_abLayerAdditive);
    pActor->m_bStatusBox = 0;
    pActor->m_iLeadLayer = 0;
    BeginActorPickRect(pState);
    float fHalfWidth = 0.0f;

    // The kind comes from the server: one beyond the table has no set, like one never loaded.
    const int iKind = pActor->m_wModel;
    // iKind comes from a WORD and so is never negative; only the upper bound and the loaded
    // texture, size, index and frames need checking.
    const int bReady = iKind < MONSTER_KINDS && g_aiMonsterTex[iKind] >= 0 && g_afMonsterTexW[iKind] > 0.0f &&
                       g_afMonsterTexH[iKind] > 0.0f && g_apMonsterIndex[iKind] != NULL &&
                       g_apMonsterFrames[iKind] != NULL;
    if (bReady) {
        ActorParticleSpawner* pSpawner = GetActorParticleSpawner();
        for (int l = 0; l < ACTOR_LAYERS; ++l) {
            const int iFrame = Truncated(pActor->m_afFrameIndex[l]);
            SpriteFrame* pFrame =
                GetSpriteSetFrame(g_apMonsterIndex[iKind], g_apMonsterFrames[iKind], SPRITE_ENTRIES_MONSTER,
                                  MonsterSpriteEntry(pActor->m_byMotion, l, pActor->m_iDir4, iFrame));
            if (pFrame == NULL) continue;
            // The size of the kind is written into the shared set every frame.
            float fScale = 0.0f;
            // Size classes 3, 6 and 10 scale by 2, 3 and 5. Other classes get scale 1 without the
            // flag, except SMOKING_MONSTER at 8. This matches the heights in step 3 of
            // UpdateOneActor.
            switch (pActor->m_iSizeClass) {
            case 3: fScale = 2.0f; break;
            case 6: fScale = 3.0f; break;
            case 10: fScale = 5.0f; break;
            default:
                if (iKind == SMOKING_MONSTER) {
                    fScale = 8.0f;
                    float afPoint[3];
                    // The smoke point lies up to 10 times GetRandomFloat off the hit point in x
                    // and y. It is spawned once per layer that has a frame, every frame.
                    afPoint[0] = pActor->m_vHitPoint[0] + 10.0f * GetRandomFloat();
                    afPoint[1] = pActor->m_vHitPoint[1] + 10.0f * GetRandomFloat();
                    afPoint[2] = pActor->m_vHitPoint[2];
                    if (pSpawner != NULL) {
                        pSpawner->StatusSmoke(afPoint, 60, 1);
                        pSpawner->StatusMist(pActor->m_vHitPoint, 40, 1);
                    }
                }
                break;
            }
            if (fScale > 0.0f) {
                pFrame->m_wFlags |= SPRITE_FLAG_SCALE;
                pFrame->m_fScale = fScale;
            } else {
                pFrame->m_wFlags &= (WORD)~SPRITE_FLAG_SCALE;
                pFrame->m_fScale = 1.0f;
            }
            pFrame->m_fScaleRate = 0.0f;
            // Inside the layer loop, so on a status-particle frame a monster gets one green aura
            // per framed layer on top of the one UpdateOneActor spawns.
            if (bStatusParticle && pSpawner != NULL) pSpawner->StatusAura(pActor->m_vAttach, 2.0f, s_afAuraGreen);

            SetQuadOffsets(0.0f, 0.0f);
            float afLocal[4][2];
            const int iTime = Truncated(pActor->m_afFrameTime[l]);
            const int iResult = BuildActorLayer(pState, pFrame, l, iFrame, iTime < 0 ? 0 : iTime,
                                                g_afMonsterTexW[iKind], g_afMonsterTexH[iKind], pState->m_fFade,
                                                pActor->m_aLayerQuad[l], afLocal);
            // A result of 0 means nothing was built, so the layer stays hidden and does not widen
            // the pick rectangle.
            if (iResult == 0) continue;
            pActor->m_abLayerShown[l] = 1;
            pActor->m_abLayerAdditive[l] = g_SpriteQuad.m_bAdditive ? 1 : 0;
            JoinActorPickRect(pState, afLocal);
            fHalfWidth = HalfWidthOf(afLocal, fHalfWidth);
            // Layer 0 or any layer answering 1 moves the attach point and becomes the lead layer,
            // so the last such layer in the loop wins.
            if (l == 0 || iResult == 1) {
                QuadCentre(pActor->m_vAttach, pActor->m_aLayerQuad[l]);
                pActor->m_iLeadLayer = l;
            }
        }
        FinishActorPickRect(pActor, pState, 1.0f, 1.5f, 0.5f);
    }
    BuildActorShadow(pActor, pState, fHalfWidth);
}

static void BuildNpcLayer(Actor* pActor, ActorSpriteState* pState) {
    // Only layer 0 is reset, because an NPC uses no other layer.
    pActor->m_abLayerShown[0] = 0;
    pActor->m_abLayerAdditive[0] = 0;
    pActor->m_bStatusBox = 0;
    pActor->m_iLeadLayer = 0;
    BeginActorPickRect(pState);
    float fHalfWidth = 0.0f;
    // NpcSpriteEntry answers -1 for a model beyond the 128 of the set.
    if (g_iNpcTex >= 0 && g_fNpcTexW > 0.0f && g_fNpcTexH > 0.0f) {
        const int iFrame = Truncated(pActor->m_afFrameIndex[0]);
        const SpriteFrame* pFrame = GetSpriteSetFrame(g_pNpcIndex, g_pNpcFrames, SPRITE_ENTRIES_NPC,
                                                      NpcSpriteEntry(pActor->m_wModel, pActor->m_iDir4, iFrame));
        SetQuadOffsets(0.0f, 0.0f);
        float afLocal[4][2];
        const int iTime = Truncated(pActor->m_afFrameTime[0]);
        // A NULL frame or an empty build leaves the layer hidden and the attach point where the
        // last frame left it.
        if (pFrame != NULL && BuildActorLayer(pState, pFrame, 0, iFrame, iTime < 0 ? 0 : iTime, g_fNpcTexW,
                                              g_fNpcTexH, pState->m_fFade, pActor->m_aLayerQuad[0], afLocal) != 0) {
            pActor->m_abLayerShown[0] = 1;
            pActor->m_abLayerAdditive[0] = g_SpriteQuad.m_bAdditive ? 1 : 0;
            JoinActorPickRect(pState, afLocal);
            fHalfWidth = HalfWidthOf(afLocal, 0.0f);
            // NPCs place their pick corners directly instead of through FinishActorPickRect.
            PlaceActorPickCorners(pActor, pState);
            QuadCentre(pActor->m_vAttach, pActor->m_aLayerQuad[0]);
        }
    }
    BuildActorShadow(pActor, pState, fHalfWidth);
}

// ---------------------------------------------------------------------------------------------
// Emotions.

static DWORD AlphaByte(float fAlpha) {
    const float a = fAlpha * 255.0f;
    // NaN and values at or below 0 give 0, and values from 1.0 up give 255. Otherwise the value
    // truncates: 0.5 gives 127.
    if (!(a > 0.0f)) return 0;
    if (a >= 255.0f) return 255;
    return (DWORD)a;
}

static void BuildEmotionTracks(Actor* pActor, ActorSpriteState* pState) {
    memset(pActor->m_abEmotionShown, 0, sizeof pActor->m_abEmotionShown);
    const int e = pActor->m_iEmotion;
    // Emotion 0 or below, or an emotion set that is not loaded, shows no track. The shown flags
    // are already cleared either way.
    if (e <= 0 || g_pEmotionIndex == NULL || g_pEmotionFrames == NULL) return;
    if (g_iEmotionTex < 0 || !(g_fEmotionTexW > 0.0f) || !(g_fEmotionTexH > 0.0f)) return;
    for (int k = 0; k < ACTOR_EMOTION_TRACKS; ++k) {
        // EmotionSpriteEntry answers -1 for an emotion beyond the 24 of the set or a frame beyond 20.
        const int iFrame = pActor->m_aiEmotionFrame[k];
        const SpriteFrame* pFrame = GetSpriteSetFrame(g_pEmotionIndex, g_pEmotionFrames, SPRITE_ENTRIES_EMOTION,
                                                      EmotionSpriteEntry(e, k, iFrame));
        if (pFrame == NULL) continue;
        // Each track is built as layer k with a y offset of -100 and a fade of 1.0.
        SetQuadOffsets(0.0f, -100.0f);
        float afLocal[4][2];
        const int iTime = pActor->m_aiEmotionTime[k];
        if (BuildActorLayer(pState, pFrame, k, iFrame, iTime < 0 ? 0 : iTime, g_fEmotionTexW, g_fEmotionTexH, 1.0f,
                            pActor->m_aEmotionQuad[k], afLocal) == 0)
            continue;
        // The emotion shows through a fade: only the frame's own alpha applies.
        const DWORD dwColour = (AlphaByte(g_SpriteQuad.m_fAlpha) << 24) + 0xFFFFFF;
        for (int i = 0; i < 4; ++i) pActor->m_aEmotionQuad[k][i].color = dwColour;
        pActor->m_abEmotionShown[k] = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// The pass.

// Clears a faded-out actor from the table; its id keeps a slot that a newer actor took meanwhile.
static void EraseActor(WORD slot) {
    Actor& a = g_pActors[slot];
    // The id is cleared to 0 only while it still maps to this slot and lies within the table. Slot
    // 0 is never visited by the pass.
    if (g_pActorSlotById != NULL && a.m_wServerId < MAX_ACTORS && g_pActorSlotById[a.m_wServerId] == slot)
        g_pActorSlotById[a.m_wServerId] = 0;
    // Zeroing the record also clears m_bUsed, so UpdateActorSprites skips the slot from the next
    // frame.
    memset(&a, 0, sizeof a);
}

static void UpdateOneActor(WORD slot) {
    Actor& a = g_pActors[slot];
    ActorSpriteState st;
    memset(&st, 0, sizeof st);

    // 1. Fade.
    if (!a.m_bActive) {
        // An inactive actor loses 0.01 alpha a frame and is erased once alpha is 0.01 or less. Its
        // fade and tint alpha both follow the alpha, so 0.5 gives a tint alpha of 127.5.
        if (a.m_fAlpha <= FADE_OUT_STEP) {
            EraseActor(slot);
            return;
        }
        a.m_fAlpha -= FADE_OUT_STEP;
        st.m_fFade = a.m_fAlpha;
        AddTint(&st, a.m_fAlpha * 255.0f, 255.0f, 255.0f, 255.0f);
    } else {
        // While fading in, the fade stays 1.0 and only the tint's alpha shows the rise. The rise
        // stops once alpha reaches 1.0.
        st.m_fFade = 1.0f;
        if (a.m_fAlpha < 1.0f) {
            a.m_fAlpha += FADE_IN_STEP;
            AddTint(&st, a.m_fAlpha * 255.0f, 255.0f, 255.0f, 255.0f);
        }
    }

    // 2. Spin.
    if (a.m_wStatus & 0x200) {
        a.m_fFacing += SPIN_STEP;
        if (a.m_fFacing >= SPIN_TURN) a.m_fFacing = 0.0f;
    }

    // 3. Height, world and placement matrices.
    float h = 0.0f;
    // Only monsters are raised: by 1, 4 or 6 for size classes 3, 6 and 10, by 8 for
    // SMOKING_MONSTER, and by 0 otherwise.
    if (a.m_byKind == ACTOR_KIND_MONSTER) {
        switch (a.m_iSizeClass) {
        case 3: h = 1.0f; break;
        case 6: h = 4.0f; break;
        case 10: h = 6.0f; break;
        default: h = a.m_wModel == SMOKING_MONSTER ? 8.0f : 0.0f; break;
        }
    }
    D3DXMatrixTranslation(&st.m_matPlace, a.m_fX, a.m_fY, a.m_fZ + h);
    // The billboard goes first and the placement second, so the sprite faces the camera at the
    // raised actor position.
    D3DXMatrixMultiply(&st.m_matWorld, &g_matBillboard, &st.m_matPlace);

    // 4. Tints and status particles (the points are the attach point the last frame left).
    ActorParticleSpawner* pSpawner = GetActorParticleSpawner();
    const int c = g_iFrameCounter;
    // Only players flash. The flash lasts one frame per count and counts down to 0.
    if (a.m_byKind == ACTOR_KIND_PLAYER && a.m_iHitFlash > 0) {
        AddTintRow(&st, TINT_HIT_FLASH);
        --a.m_iHitFlash;
    }
    // Status 0x8 adds its tint on about half the frames, at random, so it flickers.
    if ((a.m_wStatus & 0x8) && GetRandomBelow(2) == 0) AddTintRow(&st, TINT_STATUS_8);
    if (a.m_wStatus & 0x4) AddTintRow(&st, TINT_STATUS_4);
    if (a.m_wStatus & 0x2) AddTintRow(&st, TINT_STATUS_2);
    if (a.m_wStatus & 0x1) AddTintRow(&st, TINT_STATUS_1);
    if (a.m_wStatus & 0x40) AddTintRow(&st, TINT_STATUS_40);
    if (a.m_wStatus & 0x100) {
        AddTintRow(&st, TINT_STATUS_100);
        // The smoke comes once every 30 frames with a random count below 10. The tint applies
        // every frame.
        if (c % 30 == 29) {
            const WORD wCount = (WORD)GetRandomBelow(10);
            if (pSpawner != NULL) pSpawner->SmokeColumnWide(a.m_vAttach, wCount);
        }
    }
    if (a.m_wFlags & 0x4) {
        AddTintRow(&st, TINT_FLAG_4);
        if (c % 30 == 29 && pSpawner != NULL) pSpawner->StatusAura(a.m_vAttach, 2.0f, s_afAuraWhite);
    }
    if (a.m_wFlags & 0x200) AddTintRow(&st, TINT_FLAG_200);
    const int iClass = a.m_abyLook[LOOK_CLASS];
    if (pSpawner != NULL) {
        // Classes 15 to 18 give a mist every 30 frames and classes 26 to 33 a glow every 10.
        if (iClass >= 15 && iClass <= 18 && c % 30 == 29) pSpawner->StatusAuraAimed(a.m_vAttach, 0.5f, s_afClassMist);
        if (iClass >= 26 && iClass <= 33 && c % 10 == 1) pSpawner->StatusAuraAimed(a.m_vAttach, 0.5f, s_afClassGlow);
    }
    // Once every 50 frames while status 0x400 is set. The same flag is handed to
    // BuildMonsterLayers for its per-layer auras.
    const int bStatusParticle = (a.m_wStatus & 0x400) && c % 50 == 49;
    if (bStatusParticle && pSpawner != NULL) pSpawner->StatusAura(a.m_vAttach, 2.0f, s_afAuraGreen);
    if (st.m_nTints == 0) AddTint(&st, 255.0f, 255.0f, 255.0f, 255.0f);

    // 5. Brightness follows the shade under the actor.
    const float b = 1.0f - ((float)a.m_dwShade / 255.0f) * 0.5f;
    if (a.m_fBrightness > b + BRIGHTNESS_STEP)
        a.m_fBrightness -= BRIGHTNESS_STEP;
    else if (a.m_fBrightness < b - BRIGHTNESS_STEP)
        a.m_fBrightness += BRIGHTNESS_STEP;
    // Only darkening applies: red, green and blue are scaled and alpha is not.
    if (a.m_fBrightness < 1.0f) {
        st.m_fR *= a.m_fBrightness;
        st.m_fG *= a.m_fBrightness;
        st.m_fB *= a.m_fBrightness;
    }

    // 6. Layers by kind.
    switch (a.m_byKind) {
    case ACTOR_KIND_MONSTER: BuildMonsterLayers(&a, &st, bStatusParticle); break;
    case ACTOR_KIND_NPC: BuildNpcLayer(&a, &st); break;
    case ACTOR_KIND_PLAYER: BuildPlayerLayers(&a, &st); break;
    // Other kinds get no layers and no shadow, but still get emotion tracks, balloon time and
    // anchors.
    default: break;
    }

    // 7. Emotion tracks.
    BuildEmotionTracks(&a, &st);

    // 8. Balloon time.
    if (a.m_wBalloonTimer != 0) --a.m_wBalloonTimer;

    // 9. Anchors of the name plate and balloon above, and of the hit numbers below.
    Place(a.m_vNameAnchor, 2.5f, 0.0f, 3.5f, &st.m_matWorld);
    a.m_vNameAnchor[2] += 0.5f;
    Place(a.m_vLowAnchor, 2.5f, 0.0f, -1.0f, &st.m_matWorld);
}

void UpdateActorSprites() {
    // Decals turn even when there is no actor table.
    TurnDecals();
    if (g_pActors == NULL) return;
    // Slot 0 is never updated; it is the value an id maps to when it has no slot.
    for (WORD slot = 1; slot < MAX_ACTORS; ++slot) {
        if (!g_pActors[slot].m_bUsed) continue;
        UpdateOneActor(slot);
    }
}
