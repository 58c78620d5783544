// Hit effects: every hit, miss or heal that lands on an actor fills the shared popup description
// and hands it to the billboards, then flashes the actor, may make it flinch, and plays its sound.
#include "effects/HitEffects.h"

#include <cstring>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/SkillEffects.h"
#include "engine/graphics/Billboard.h"
#include "engine/sound/Sound.h"
#include "platform/d3d8/D3DX8.h"
#include "world/Actors.h"
#include "world/Motion.h"

namespace {

// What one hit kind shows. The violet of kind 9 is given in bytes.
struct HitKindLook {
    BYTE bShows;   // a popup at all
    BYTE bPushed;  // pushed away from the attacker, falls and bounces
    BYTE byGlyphMode;
    float afColour[4];
    float fSize;
};

static const HitKindLook s_aHitKind[HIT_KINDS] = {
    {1, 1, 1, {1.0f, 0.0f, 0.0f, 1.0f}, 4.0f},
    {1, 1, 1, {1.0f, 1.0f, 1.0f, 1.0f}, 4.0f},
    {1, 1, 0, {1.0f, 0.0f, 0.0f, 1.0f}, 4.0f},
    {1, 1, 0, {1.0f, 1.0f, 1.0f, 1.0f}, 4.0f},
    {1, 1, 0, {1.0f, 1.0f, 0.0f, 1.0f}, 2.0f},
    {1, 1, 0, {1.0f, 1.0f, 1.0f, 1.0f}, 4.0f},
    {0, 0, 0, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
    {1, 0, 0, {0.0f, 1.0f, 0.0f, 1.0f}, 4.0f},
    {1, 0, 0, {0.0f, 1.0f, 1.0f, 1.0f}, 4.0f},
    {1, 1, 0, {227.0f / 255.0f, 83.0f / 255.0f, 253.0f / 255.0f, 1.0f}, 4.0f},
};

// The size programs: shrink to 1; for the special strike grow to 5, then shrink to 2.
static const BillboardSizeStep s_aShrinkProgram[1] = {{3, 1.0f, -0.15f}};
static const BillboardSizeStep s_aSpecialProgram[2] = {{2, 5.0f, 0.35f}, {3, 2.0f, -0.15f}};

const int kHitFlashFrames = 6;
const WORD kEffectTimerFrames = 8;
// Chance in 100 that a hit of kinds 3 and 5 interrupts an attack to flinch.
const int kForcedFlinchChance = 20;

bool SoundsOn() { return g_bSoundDevice == 1 && g_bEnableSound == 1; }

}  // namespace

void SpawnHitEffect(WORD wSlot, float* pDirection, int iKind, int iValue) {
    if (g_pActors == NULL || wSlot < 1 || wSlot >= MAX_ACTORS) return;
    Actor& a = g_pActors[wSlot];
    const WORD wValue = static_cast<WORD>(iValue);

    // 1. Six draws, the position's then the velocity's, before anything else.
    memset(&g_BillboardDesc, 0, sizeof g_BillboardDesc);
    BillboardDesc& d = g_BillboardDesc;
    for (int k = 0; k < 3; ++k) d.m_vPos[k] = a.m_vHeadAnchor[k] + 0.5f * (GetRandomFloat() - 0.5f);
    d.m_vPos[2] += 1.0f;
    for (int k = 0; k < 3; ++k) d.m_vVelocity[k] = (GetRandomFloat() - 0.5f) * 0.05f;
    d.m_vVelocity[2] += 0.1f;
    d.m_bFaceCamera = 1;
    d.m_iLifeMin = 120;
    d.m_iLifeMax = 120;
    d.m_iFadeIn = 10;
    d.m_iFadeOut = 20;

    // 2. The push: level, of length 1/12, plus a little lift.
    D3DXVECTOR3 push(0.0f, 0.0f, 0.0f);
    if (pDirection != NULL) push = D3DXVECTOR3(pDirection[0], pDirection[1], 0.0f);
    D3DXVec3Normalize(&push, &push);
    push.x *= 1.0f / 12.0f;
    push.y *= 1.0f / 12.0f;
    push.z = 0.05f;
    if (pDirection != NULL) {
        pDirection[0] = push.x;
        pDirection[1] = push.y;
        pDirection[2] = push.z;
    }

    if (iKind < 0 || iKind >= HIT_KINDS) return;
    const HitKindLook& look = s_aHitKind[iKind];

    // 3. The popup.
    if (look.bShows) {
        if (look.bPushed) {
            d.m_vVelocity[0] += push.x;
            d.m_vVelocity[1] += push.y;
            d.m_vVelocity[2] += push.z;
            d.m_vAccel[2] = -0.005f;
            d.m_bBounce = 1;
            d.m_fBounce = -0.15f;
            // The popup lands on the point below the sprite.
            d.m_fFloorZ = a.m_vLowAnchor[2];
        }
        d.m_bSizeProgram = 1;
        d.m_byGlyphMode = look.byGlyphMode;
        d.m_iValue = wValue;
        memcpy(d.m_afColorStart, look.afColour, sizeof d.m_afColorStart);
        memcpy(d.m_afColorEnd, look.afColour, sizeof d.m_afColorEnd);
        d.m_fSizeMin = look.fSize;
        d.m_fSizeMax = look.fSize;
        if (iKind == HIT_SPECIAL)
            memcpy(d.m_aSizeStep, s_aSpecialProgram, sizeof s_aSpecialProgram);
        else
            memcpy(d.m_aSizeStep, s_aShrinkProgram, sizeof s_aShrinkProgram);
        if (g_pBillboard != NULL) g_pBillboard->Add(&d);
    }

    // 4. The actor.
    switch (iKind) {
    case HIT_PLAYER:
    case HIT_OTHER:
    case HIT_SPECIAL:
    case HIT_SKILL:
        a.m_wEffectTimer = kEffectTimerFrames;
        a.m_iHitFlash = kHitFlashFrames;
        if (wValue == 0) break;
        if (iKind == HIT_PLAYER) {
            // An actor that walks through hits does not flinch at a player's.
            if (!(a.m_wFlags & 0x8)) SetActorHitMotion(wSlot, 0);
        } else if (iKind == HIT_SPECIAL) {
            SetActorHitMotion(wSlot, 1);
        } else {
            SetActorHitMotion(wSlot, GetRandomBelow(100) < kForcedFlinchChance ? 1 : 0);
        }
        break;
    case HIT_NO_VALUE:
        a.m_iHitFlash = kHitFlashFrames;
        break;
    case HIT_VIOLET:
        CreateSkillEffect(a.m_wServerId, HIT_VIOLET_SKILL_EFFECT, 0, 0, 0, 0, 0, nullptr);
        break;
    default:
        break;
    }

    // 5. The sound; the choice between the two hit sounds is drawn only when it can be heard.
    switch (iKind) {
    case HIT_MISS_PLAYER:
    case HIT_MISS:
        PlaySoundEffect(HIT_SOUND_MISS, 0);
        break;
    case HIT_SPECIAL:
        if (SoundsOn()) PlaySoundEffect(HIT_SOUND_SPECIAL, 0);
        break;
    case HIT_PLAYER:
    case HIT_OTHER:
    case HIT_SKILL:
    case HIT_NO_VALUE:
        if (SoundsOn()) PlaySoundEffect(GetRandomBelow(2) == 0 ? HIT_SOUND_HIT : HIT_SOUND_HIT_ALT, 0);
        break;
    default:
        break;
    }
}
