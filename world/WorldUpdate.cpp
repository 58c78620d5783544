// The world update of a play frame: one pass over the actor table, then what follows the own
// character and the frame as a whole.
#include "world/WorldUpdate.h"

#include <cmath>
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Random.h"
#include "common/Settings.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Terrain.h"
#include "world/Actors.h"
#include "world/CameraControl.h"
#include "world/DayNightState.h"
#include "world/DrawLists.h"
#include "world/MapLoad.h"
#include "world/Motion.h"
#include "world/Movement.h"
#include "world/Picking.h"

float g_fOwnFacing;
int g_iPlayFrames;
WORD g_wFollowActorSlot;
int g_bSceneDimmed;
float g_fSceneBrightness = 1.0f;
D3DMATERIAL8 g_WorldMaterial;

static WorldUpdateListener* s_pListener;
static WorldEffectSpawner* s_pSpawner;

void SetWorldUpdateListener(WorldUpdateListener* listener) { s_pListener = listener; }
WorldUpdateListener* GetWorldUpdateListener() { return s_pListener; }
void SetWorldEffectSpawner(WorldEffectSpawner* spawner) { s_pSpawner = spawner; }
WorldEffectSpawner* GetWorldEffectSpawner() { return s_pSpawner; }

namespace {

const float kFullTurn = 6.28318977355957f;
const float kHalfTurn = 3.141590118408203f;
const float kEighthTurn = 0.78525f;
const float kQuarterTurn = 1.570795f;
const float kSixteenthTurn = 0.392625f;
// The lowest brightness the dimming leaves (it stops at the first step below this).
const float kDimFloor = 0.75f;
const float kDimStep = 0.02f;

// Catalogue lines of the play-time notices, after one, three and five hours.
const int kNoticeLines[3] = {370, 371, 372};
const float kNoticeSeconds[3] = {3600.0f, 10800.0f, 18000.0f};
const int kNoticeChatKind = 5;

const float kGlitterColour[4] = {1.0f, 1.0f, 1.0f, 0.6f};
const float kAuraColour[4] = {1.0f, 1.0f, 0.5f, 0.4f};

bool IsBusyMotion(BYTE m) {
    return m == MOTION_SIT || m == MOTION_DEATH || m == MOTION_CAST || m == MOTION_SKILL;
}

bool IsWalkMotion(BYTE m) { return m == MOTION_WALK || m == MOTION_MOUNT_WALK; }

// An angle brought into [0, one turn) by one addition or subtraction; one that is still outside
// (no number, or far off) is folded in whole, so that a direction index never leaves its range.
float WrapAngle(float a) {
    if (a < 0.0f) a += kFullTurn;
    else if (a >= kFullTurn) a -= kFullTurn;
    if (!(a >= 0.0f && a < kFullTurn)) {
        a = std::isfinite(a) ? std::fmod(a, kFullTurn) : 0.0f;
        if (a < 0.0f) a += kFullTurn;
        if (!(a >= 0.0f && a < kFullTurn)) a = 0.0f;
    }
    return a;
}

int DirectionIndex(float a, float fSector, int nSectors) {
    int d = (int)(a / fSector);
    if (d >= nSectors) d -= nSectors;
    if (d < 0 || d >= nSectors) d = 0;
    return d;
}

// The floor under (x, y) from the height z0: the light-map shade and the ground point; z0 minus
// the distance, or 0 where there is no floor within the world's heights.
void Ground(Actor& a, float z0, bool bShade) {
    float fDistance = TERRAIN_NO_HIT;
    DWORD dwFloor = 0, dwFace = 0;
    float u = 0.0f, v = 0.0f;
    const float p[3] = {a.m_fX, a.m_fY, z0};
    if (g_pTerrain != NULL) g_pTerrain->GetFloorUnder(p, &fDistance, &dwFloor, &dwFace, &u, &v);
    if (bShade) a.m_dwShade = g_pTerrain != NULL ? g_pTerrain->GetLightAt(dwFloor, dwFace, u, v) : 0;
    else a.m_dwShade = 0;
    float z = z0 + 0.05f - fDistance;
    if (!(z >= -300.0f && z <= 600.0f)) z = 0.0f;
    a.m_vHitPoint[0] = a.m_fX;
    a.m_vHitPoint[1] = a.m_fY;
    a.m_vHitPoint[2] = z;
    a.m_bGroundDirty = 0;
}

void ClearEmitter() { memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc); }

void SetColour(float* pDst, float r, float g, float b, float alpha) {
    pDst[0] = r;
    pDst[1] = g;
    pDst[2] = b;
    pDst[3] = alpha;
}

// The camera-facing, randomly turned particles every burst below shares.
void BurstBase(const float* pAt, BYTE byFrame, BYTE bAdditive, WORD wCount) {
    ClearEmitter();
    EmitterDesc& e = g_EmitterDesc;
    e.m_bFaceCamera = 1;
    e.m_bAdditive = bAdditive;
    e.m_bRandomAngle = 1;
    e.m_byTexture = 0;
    e.m_byFrame = byFrame;
    e.m_wCount = wCount;
    e.m_vPos = D3DXVECTOR3(pAt[0], pAt[1], pAt[2]);
    e.m_iFadeIn = 5;
    e.m_iFadeOut = 5;
}

// The particle bursts of a shown hit's effect bits 0x2 to 0x10, at the actor's attach point.
void HitBursts(const Actor& a, WORD wBits) {
    if (g_pEffectManager == NULL) return;
    EmitterDesc& e = g_EmitterDesc;
    if (wBits & 0x2) {
        const float at[3] = {a.m_vAttach[0], a.m_vAttach[1], a.m_vAttach[2] + 3.0f};
        for (int k = 0; k < 2; ++k) {
            BurstBase(at, k == 0 ? 5 : 8, 1, 4);
            e.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.2f);
            e.m_fSpeedMin = 0.05f;
            e.m_fSpeedMax = 0.15f;
            e.m_fSpreadMin = 1.5f;
            e.m_fSpreadMax = 2.0f;
            e.m_iLifeMin = 20;
            e.m_iLifeMax = 30;
            e.m_fSizeMin = k == 0 ? 1.0f : 1.5f;
            e.m_fSizeMax = 2.0f;
            e.m_fSizeStep = k == 0 ? -0.02f : 0.0f;
            e.m_fSpin = 0.026175f;
            SetColour(e.m_afColorStart, 0.6f, 0.6f, 1.0f, 0.3f);
            SetColour(e.m_afColorEnd, 0.6f, 0.6f, 1.0f, 0.3f);
            g_pEffectManager->AddEffect(&e);
        }
    }
    if (wBits & 0x4) {
        for (int k = 0; k < 5; ++k) {
            BurstBase(a.m_vAttach, 11, 0, 1);
            e.m_fSpeedMin = 0.1f;
            e.m_fSpeedMax = 0.2f;
            e.m_fSpreadMin = 1.0f;
            e.m_fSpreadMax = 2.0f;
            e.m_iLifeMin = 15;
            e.m_iLifeMax = 25;
            e.m_fSizeMin = 1.5f;
            e.m_fSizeMax = 2.5f;
            e.m_fSizeStep = (float)(GetRandomBelow(6) + 6) * 0.01f;
            e.m_fSpin = 0.026175f;
            SetColour(e.m_afColorStart, 0.7f, 0.7f, 0.9f, 0.5f);
            SetColour(e.m_afColorEnd, 0.7f, 0.7f, 0.9f, 0.5f);
            g_pEffectManager->AddEffect(&e);
        }
    }
    if (wBits & 0x8) {
        for (int k = 0; k < 5; ++k) {
            BurstBase(a.m_vAttach, 8, 1, 1);
            const float turn = GetRandomFloat() * kFullTurn;
            e.m_vVelocity = D3DXVECTOR3(0.3f * std::cos(turn), 0.3f * std::sin(turn), 0.0f);
            e.m_iLifeMin = 20;
            e.m_iLifeMax = 30;
            e.m_fSizeMin = 1.0f;
            e.m_fSizeMax = 2.0f;
            e.m_fSizeStep = -0.01f;
            e.m_fSpin = 0.05235f;
            SetColour(e.m_afColorStart, 1.0f, 0.6f, 1.0f, 0.3f);
            SetColour(e.m_afColorEnd, 1.0f, 0.6f, 1.0f, 0.3f);
            g_pEffectManager->AddEffect(&e);
        }
    }
    if (wBits & 0x10) {
        BurstBase(a.m_vAttach, 18, 1, 1);
        e.m_fSpreadMin = 0.5f;
        e.m_fSpreadMax = 1.0f;
        e.m_iLifeMin = 17;
        e.m_iLifeMax = 22;
        e.m_fSizeMin = 2.0f;
        e.m_fSizeMax = 3.0f;
        e.m_fSizeStep = 1.0f;
        e.m_iFadeIn = 2;
        SetColour(e.m_afColorStart, 0.5f, 1.5f, 0.5f, 0.7f);
        SetColour(e.m_afColorEnd, 0.5f, 0.5f, 0.5f, 0.7f);
        g_pEffectManager->AddEffect(&e);
    }
}

// Shows one hit whose time has come. Returns false when it holds the actor's walk this frame.
bool ShowHit(WORD slot, Actor& a, ActorHitPopup& hit) {
    float dir[3] = {0.0f, 0.0f, 0.0f};
    const WORD src = hit.m_wAttacker;
    // A source outside the table (a number from the wire) gives no direction.
    if (src >= 1 && src < MAX_ACTORS && g_pActors[src].m_bUsed)
        for (int i = 0; i < 3; ++i) dir[i] = a.m_vHitPoint[i] - g_pActors[src].m_vHitPoint[i];
    hit.m_iDelay = 0;
    const bool bPlayer = a.m_byKind == ACTOR_KIND_PLAYER;
    const int v = hit.m_iDamage;
    bool bMayMove = true;
    switch (hit.m_byGrade) {
    case 0:
        if (s_pSpawner != NULL) s_pSpawner->HitEffect(slot, dir, bPlayer ? 0 : 1, 0);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 10:
        if (hit.m_byGrade <= 4) {
            if (s_pSpawner != NULL) s_pSpawner->HitSparks(slot, hit.m_byGrade);
        } else if (hit.m_byGrade == 5) {
            if (s_pSpawner != NULL) s_pSpawner->HitShockwave(slot);
        } else if (hit.m_byGrade == 8) {
            const float turn = GetRandomFloat() * kFullTurn;
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            const float x = dir[0] * c - dir[1] * s;
            const float y = dir[0] * s + dir[1] * c;
            dir[0] = x;
            dir[1] = y;
        }
        if (v == 0) {
            if (s_pSpawner != NULL) s_pSpawner->HitEffect(slot, dir, 6, 0);
        } else {
            const int kind = hit.m_byGrade == 5 ? 4 : (bPlayer ? 2 : 3);
            if (s_pSpawner != NULL) s_pSpawner->HitEffect(slot, dir, kind, v);
            // A hit for damage stops the walk for this frame unless the actor keeps walking
            // through hits, or it is being pushed.
            if (!(a.m_wFlags & 0x8) && a.m_fMoveTime == 0.0f) bMayMove = false;
        }
        break;
    case 7:
        if (v != 0 && s_pSpawner != NULL) s_pSpawner->HitEffect(slot, dir, 9, v);
        break;
    default:
        break;
    }
    if (g_bEnableParticle == 1) {
        if (hit.m_wEffectFlags & 0x1) {
            float p[3];
            for (int i = 0; i < 3; ++i) p[i] = a.m_vAttach[i] + 0.5f * (GetRandomFloat() - 0.5f);
            if (s_pSpawner != NULL) s_pSpawner->GlowPuff(p, 5);
        }
        HitBursts(a, hit.m_wEffectFlags);
    }
    return bMayMove;
}

// The particles a mounted actor leaves while it walks, by its mount.
void MountTrail(Actor& a) {
    if (s_pSpawner == NULL) return;
    const float* p = a.m_vHitPoint;
    switch (a.m_abyLook[7]) {
    case 20: s_pSpawner->StatusSmoke(p, 3, 1); break;
    case 21: s_pSpawner->StatusSparkle(p, 3, 1); break;
    case 22: s_pSpawner->StatusMist(p, 2, 1); break;
    case 23:
        if (g_iFrameCounter % 30 == 29) s_pSpawner->StatusAuraAimed(p, 2.0f, kAuraColour);
        break;
    case 29: {
        const float q[3] = {p[0], p[1], p[2] + 1.5f};
        s_pSpawner->StatusMist(q, 2, 1);
        s_pSpawner->StatusSmoke(q, 3, 1);
        break;
    }
    case 24: {
        const float q[3] = {p[0], p[1], p[2] + 3.5f};
        s_pSpawner->StatusStars(q, 3, 2);
        break;
    }
    case 40: {
        const float q[3] = {p[0], p[1], p[2] - 1.0f};
        s_pSpawner->StatusDust(q, 1, 10);
        break;
    }
    default: break;
    }
}

// The sparkles of a walking actor without a mount, by its grade and its third badge.
void WalkTrail(Actor& a) {
    if (s_pSpawner == NULL) return;
    const float* p = a.m_vHitPoint;
    if (a.m_byGrade == 10 || a.m_byGrade == 15) {
        const int n = a.m_byGrade == 15 ? 4 : 2;
        for (int i = 0; i < n; ++i) s_pSpawner->StatusGlitterSmall(p, 1, kGlitterColour);
    }
    if (a.m_aBadge[2].m_iNumber != 0)
        for (int i = 0; i < 2; ++i) s_pSpawner->StatusGlitter(p, 10, kGlitterColour);
}

// A finished walk leaves its walking motion: mounted to the mounted stand, else to the stand or,
// for the own character after walking up to a monster, to its stance.
void EndWalkMotion(WORD slot, Actor& a) {
    if (!IsWalkMotion(a.m_byMotion)) return;
    if (a.m_abyLook[7] != 0) SetActorMotion(slot, MOTION_MOUNT_STAND);
    else if (slot == g_wMyActor && g_iWalkTargetKind == 3) SetActorIdleMotion(slot);
    else SetActorMotion(slot, MOTION_STAND);
}

WORD DecalSize(float f) {
    if (!(f > 0.0f)) return 0;
    if (f >= 65535.0f) return 65535;
    return (WORD)f;
}

// Grows a ground circle toward its full size by one frame's step.
void GrowCircle(Actor& a, float fStep) {
    if (a.m_fCircleSize < a.m_fCircleTargetSize) {
        a.m_fCircleSize += fStep;
        if (a.m_fCircleSize > a.m_fCircleTargetSize) a.m_fCircleSize = a.m_fCircleTargetSize;
    }
}

void AddDecal(BYTE byType, BYTE byColour, float fSize, const float* pCentre) {
    Decal& d = g_pDecals[g_nDecals++];
    d.m_byType = byType;
    d.m_byColour = byColour;
    d.m_wSize = DecalSize(fSize);
    for (int i = 0; i < 3; ++i) d.m_vCentre[i] = pCentre[i];
}

// The skill cast with its ground circle: the cast time runs on the move clock; while it runs a
// circle is listed as a decal.
void StepCast(WORD slot, Actor& a) {
    if (!(a.m_fCastElapsed > 0.0f)) return;
    bool bEnd = a.m_fCastElapsed >= a.m_fCastTotal;
    if (!bEnd) {
        const float now = MoveClockNow();
        a.m_fCastNow = now;
        const float dt = (now - a.m_fCastLast) * 0.01f;
        if (a.m_fCastElapsed + dt >= a.m_fCastTotal) {
            bEnd = true;
        } else {
            a.m_fCastLast = now;
            a.m_fCastElapsed += dt;
            if (g_pDecals != NULL && g_nDecals < MAX_FRAME_DECALS && a.m_byCircleKind != 0) {
                if (a.m_byCircleKind == 8) {
                    GrowCircle(a, 1.0f);
                    AddDecal(2, a.m_byCircleColour, a.m_fCircleSize, a.m_vCircleCentre);
                } else if (a.m_wCircleTarget >= 1 && a.m_wCircleTarget < MAX_ACTORS &&
                           g_pActors[a.m_wCircleTarget].m_bUsed) {
                    Actor& target = g_pActors[a.m_wCircleTarget];
                    GrowCircle(a, 0.5f);
                    AddDecal(1, a.m_byCircleColour, a.m_fCircleSize, target.m_vHitPoint);
                    if (slot == g_wMyActor && !target.m_bDead) target.m_bShowGauge = 1;
                }
            }
        }
    }
    if (bEnd) {
        a.m_fCastElapsed = 0.0f;
        a.m_fCastTotal = 0.0f;
        a.m_byCircleKind = 0;
        a.m_wCircleTarget = NO_ACTOR;
    }
}

void UpdateActor(WORD slot, Actor& a, float h) {
    if (a.m_bActive) {
        // May it move this frame?
        bool bMayMove = true;
        if (a.m_fMoveTime > 0.0f) {
            if (IsBusyMotion(a.m_byMotion)) bMayMove = false;
        } else if (!(a.m_fMoveTime2 > 0.0f) || IsBusyMotion(a.m_byMotion) ||
                   (a.m_byMotion == MOTION_HIT && a.m_afFrameIndex[0] <= 3.0f)) {
            bMayMove = false;
        }

        for (int i = 0; i < ACTOR_HIT_POPUPS; ++i) {
            ActorHitPopup& hit = a.m_aHitPopup[i];
            if (hit.m_iDelay <= 0) continue;
            if (hit.m_iDelay > g_iFrameSteps) hit.m_iDelay -= g_iFrameSteps;
            else if (!ShowHit(slot, a, hit)) bMayMove = false;
        }

        const bool bLeaving = a.m_bLeavePending != 0;
        if (bLeaving && a.m_byKind == ACTOR_KIND_MONSTER && !IsActorReferenced(slot)) {
            if (a.m_bDead) {
                a.m_bLeavePending = 0;
                ChangeActorMotion(slot, MOTION_DEATH);
            } else {
                DespawnActor(slot);
            }
        }

        if (!bLeaving && bMayMove) {
            if (a.m_fMoveTime > 0.0f) MoveStep(slot);
            else MoveStepTurn(slot);
            Ground(a, 600.0f, !(g_iDayPhase == 4 || g_iDayPhase == 5));
            if (!(a.m_fMoveTime2 > 0.0f)) {
                EndWalkMotion(slot, a);
            } else if (a.m_abyLook[7] != 0) {
                ChangeActorMotion(slot, MOTION_MOUNT_WALK);
                MountTrail(a);
            } else {
                ChangeActorMotion(slot, MOTION_WALK);
                WalkTrail(a);
            }
        } else if (!(a.m_fMoveTime2 > 0.0f)) {
            EndWalkMotion(slot, a);
            if (a.m_abyLook[7] == 22 && s_pSpawner != NULL) s_pSpawner->StatusMist(a.m_vHitPoint, 1, 1);
        }

        StepCast(slot, a);

        if (a.m_bGroundDirty) Ground(a, 500.0f, true);

        if (a.m_wStatus & (0x10 | 0x8 | 0x4)) SetActorHitMotion(slot, 1);

        const int dir8 = DirectionIndex(WrapAngle(a.m_fFacing + kSixteenthTurn - h), kEighthTurn, 8);
        const int dir4 = DirectionIndex(WrapAngle(a.m_fFacing - h), kQuarterTurn, 4);
        const bool bChanged = dir8 != a.m_iDir8 || dir4 != a.m_iDir4;
        a.m_iDir8 = dir8;
        a.m_iDir4 = dir4;
        if (bChanged && a.m_byKind == ACTOR_KIND_MONSTER) SeekMonsterMotion(slot);
    }

    if (g_nActorDrawList < MAX_ACTORS) {
        DrawListEntry& e = g_ActorDrawList[g_nActorDrawList++];
        e.m_dwSlot = slot;
        e.m_fDepth = a.m_vHitPoint[0] * g_vViewDir.x + a.m_vHitPoint[1] * g_vViewDir.y +
                     a.m_vHitPoint[2] * g_vViewDir.z;
    }
}

// The frame rate's count of frames in a span of seconds, for comparing with the play frames; a
// count that does not fit never matches.
long long FramesIn(float fSeconds) {
    const double d = std::trunc((double)g_fFps * (double)fSeconds);
    if (!(d >= 0.0 && d < 4.0e18)) return -1;
    return (long long)d;
}

void CountPlayFrames() {
    ++g_iPlayFrames;
    if (g_iPlayFrames <= 1) return;
    for (int i = 0; i < 3; ++i) {
        if (g_iPlayFrames == FramesIn(kNoticeSeconds[i])) {
            if (s_pListener != NULL) s_pListener->AddChatLine(CatalogueLine(kNoticeLines[i]), kNoticeChatKind);
            return;
        }
    }
    if (g_iPlayFrames % 5 == 0) {
        const WORD f = g_wFollowActorSlot;
        // Follow only an actor that is still in the table.
        if (f != 0 && g_pActors != NULL && f < MAX_ACTORS && g_pActors[f].m_bUsed) {
            g_vPickPoint.x = g_pActors[f].m_fX + (float)GetRandomBelow(3);
            g_vPickPoint.y = g_pActors[f].m_fY + (float)GetRandomBelow(3);
            g_bGroundCursor = 1;
            if (s_pListener != NULL) s_pListener->RequestMoveTo();
        }
    } else if (g_iPlayFrames > PLAY_FRAMES_CAP) {
        g_iPlayFrames = PLAY_FRAMES_CAP;
    }
}

// The player information window shows only a live player character or monster in the table.
void CheckPlayerInfo() {
    if (s_pListener == NULL) return;
    WORD slot = 0;
    if (!s_pListener->GetPlayerInfoActor(&slot)) return;
    bool bShown = slot >= 1 && slot < MAX_ACTORS && g_pActors != NULL;
    if (bShown) {
        const Actor& a = g_pActors[slot];
        bShown = a.m_bUsed && !a.m_bDead && (a.m_byKind == ACTOR_KIND_PLAYER || a.m_byKind == ACTOR_KIND_MONSTER);
    }
    if (!bShown) s_pListener->ClosePlayerInfo();
}

void ScaleColour(D3DCOLORVALUE* c, float k) {
    c->r *= k;
    c->g *= k;
    c->b *= k;
}

// The world material from the day and night material (the transition's while one runs), scaled
// by the scene brightness.
void BuildWorldMaterial(bool bScale) {
    g_WorldMaterial = g_iPhaseSteps > 0 ? g_CurrentMaterial : g_Material;
    if (!bScale) return;
    ScaleColour(&g_WorldMaterial.Diffuse, g_fSceneBrightness);
    ScaleColour(&g_WorldMaterial.Ambient, g_fSceneBrightness);
}

void StepDimming() {
    if (g_bSceneDimmed) {
        if (g_fSceneBrightness > kDimFloor) g_fSceneBrightness -= kDimStep;
        BuildWorldMaterial(true);
    } else if (g_fSceneBrightness < 1.0f) {
        // Rounding of the steps must not carry the brightness past full.
        g_fSceneBrightness += kDimStep;
        if (g_fSceneBrightness > 1.0f) g_fSceneBrightness = 1.0f;
        BuildWorldMaterial(true);
        if (g_pTerrain != NULL) {
            g_pTerrain->SetMaterial(&g_WorldMaterial);
            g_pTerrain->SetObjectMaterial(&g_WorldMaterial);
        }
    } else {
        BuildWorldMaterial(false);
    }
}

}  // namespace

void UpdateWorld() {
    float h = g_fCameraRoll - kHalfTurn;
    if (h < 0.0f) h += kFullTurn;
    else if (h >= kFullTurn) h -= kFullTurn;
    g_nActorDrawList = 0;
    g_nDecals = 0;

    if (g_pActors != NULL) {
        for (WORD slot = 1; slot < MAX_ACTORS; ++slot) {
            Actor& a = g_pActors[slot];
            if (a.m_bUsed) UpdateActor(slot, a, h);
        }
        if (g_wMyActor >= 1 && g_wMyActor < MAX_ACTORS && g_pActors[g_wMyActor].m_bUsed) {
            const Actor& own = g_pActors[g_wMyActor];
            g_fOwnFacing = own.m_fFacing;
            g_vCameraTarget = D3DXVECTOR3(own.m_vHitPoint[0], own.m_vHitPoint[1], own.m_vHitPoint[2] + 2.0f);
        }
    }

    CalcMiniMapLayout();
    CountPlayFrames();
    if (s_pListener != NULL) s_pListener->KeepLinkAlive();
    CheckPlayerInfo();
    StepDayNightTransition();
    StepDimming();
}
