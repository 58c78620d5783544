// The combat and skill-effect messages of play: skill effects with their targets, heals with
// their bursts, melee and ranged attacks, motion lists, the end of the own target lock, casting
// with its ground circle, emotions, appearance changes, deaths and revivals.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/Random.h"
#include "common/Settings.h"
#include "effects/HitEffects.h"
#include "effects/Missiles.h"
#include "effects/ParticlePresets.h"
#include "effects/SkillEffects.h"
#include "effects/SkillParticles.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Terrain.h"
#include "engine/sound/Sound.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/Requests.h"
#include "net/WireRead.h"
#include "platform/win32/Timer.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/Motion.h"
#include "world/Movement.h"
#include "world/SpriteSets.h"

namespace {

// A skill effect and a ranged attack name at most this many targets.
constexpr DWORD kMaxTargets = 24;
// Each target entry is 8 bytes, four u16 values. The skill effect reads them as server id, value,
// hit count and one more field, and the ranged attack reads the first as the target's server id.
constexpr DWORD kTargetBytes = 8;
// The target count sits in byte 11 of this header, so a skill effect with 3 targets takes 12 + 3 x
// 8 = 36 bytes.
constexpr DWORD kSkillEffectHeader = 12;
// The ranged header holds the attacker id at bytes 0 to 1 and the target count at bytes 2 to 3.
// The missile block handed to LaunchMissile starts at byte 4.
constexpr DWORD kRangedHeader = 16;
constexpr DWORD kMissileBlockOffset = 4;
// The skill record holds its per-level values for levels 0 to 15.
constexpr BYTE kMaxSkillLevel = 15;
// Skill flags the cast reads.
constexpr WORD kSkillAroundCaster = 0x2;
// Only with this flag does the cast keep its target kind as the circle type; otherwise the circle
// type is 0.
constexpr WORD kSkillKeepsTargetKind = 0x100;
// Checked before kSkillAroundCaster, so a skill with both flags puts its circle on the sent ground
// point.
constexpr WORD kSkillGroundPoint = 0x200;
// Cast target kinds.
constexpr BYTE kTargetMonster = 3;
constexpr BYTE kTargetPlayer = 4;
// A cast aimed at the caster links its circle to the caster's own slot.
constexpr BYTE kTargetCaster = 6;
// Burst flag bits of a heal.
constexpr WORD kBurstGlowPuff = 0x1;
// The bits combine: flags 0x5 give the glow puff and the rising mist.
constexpr WORD kBurstFallingSparkles = 0x2;
constexpr WORD kBurstRisingMist = 0x4;
constexpr WORD kBurstSidewaysSparks = 0x8;
// The options window, which offers the revival.
constexpr int kGameOptionWindow = 36;
// The motion a living actor takes when its look gains a mount.
constexpr WORD kRiderStand = MOTION_MOUNT_STAND;
// The attack kind whose hit shows later than the attack's hit moment, and by how much.
constexpr WORD kLateHitKind = 2;
// A kind-2 attack whose attack duration is 20 steps shows its hit after 35 steps.
constexpr float kLateHitSteps = 15.0f;
constexpr int kSoundCast = 3;
constexpr int kSoundRangedAttack = 5;
// Where the floor is probed from, and how high above it a circle and a missile stand.
constexpr float kProbeHeight = 500.0f;
// With a floor 480 below the probe point, the floor lies at z = 20 and a circle stands at 20.5.
constexpr float kCircleLift = 0.5f;
constexpr float kMissileLift = 2.0f;

using wire::Fits;
using wire::U16;

// Every handler below returns 0 outside play without moving *pPos.
bool InPlay() { return g_iGameState == STATE_PLAY; }

// The system time in milliseconds as a float, used to stamp the start of a cast circle.
float Clock() { return (float)timeGetTime(); }

// The slot of the present actor with the server id, 0 when there is none.
WORD FindSlot(WORD serverId) {
    // Slot 0 doubles as "none" here: a result of 0 or one past the table both come back as 0, so
    // callers test against 0, not NO_ACTOR.
    if (g_pActors == nullptr) return 0;
    const WORD slot = FindActorByServerId(serverId);
    return (slot == 0 || slot >= MAX_ACTORS) ? 0 : slot;
}

// The slot != 0 test keeps a g_wMyActor of 0 from matching the "none" result of FindSlot.
bool IsOwn(WORD slot) { return slot != 0 && slot == g_wMyActor; }

// The distance from a point high above (x, y) down to the floor; 0 without a terrain.
float FloorDistance(float x, float y) {
    if (g_pTerrain == nullptr) return 0.0f;
    const float point[3] = {x, y, kProbeHeight};
    // GetHeight gives the drop from the probe point, so callers turn it into a floor height as
    // kProbeHeight minus it.
    return g_pTerrain->GetHeight(point);
}

const BYTE* SkillRecord(BYTE skill) {
    // The record is returned as raw bytes because the cast reads it at fixed byte offsets.
    if (g_pSkillData == nullptr || skill >= SKILL_COUNT) return nullptr;
    return reinterpret_cast<const BYTE*>(&g_pSkillData[skill]);
}

// The first free hit popup of an actor, or null when all are pending.
ActorHitPopup* FreeHitPopup(Actor& a) {
    // An entry whose delay is 0 is free; the attack handler always stores a delay of at least 1 in
    // an entry it takes.
    for (ActorHitPopup& h : a.m_aHitPopup)
        if (h.m_iDelay == 0) return &h;
    return nullptr;
}

EmitterDesc& ClearedDesc(const float* pos) {
    // Every emitter shares the one global descriptor, cleared on each call, so a caller must add
    // it to the manager before asking for the next one.
    memset(&g_EmitterDesc, 0, sizeof g_EmitterDesc);
    EmitterDesc& d = g_EmitterDesc;
    d.m_vPos = D3DXVECTOR3(pos[0], pos[1], pos[2]);
    d.m_bFaceCamera = 1;
    d.m_bRandomAngle = 1;
    d.m_byTexture = 0;
    d.m_iFadeIn = 5;
    d.m_iFadeOut = 5;
    return d;
}

void SetColour(EmitterDesc& d, float r, float g, float b, float alpha) {
    // Start and end colours are the same, so these particles fade by the fade steps but never
    // change hue.
    const float c[4] = {r, g, b, alpha};
    memcpy(d.m_afColorStart, c, sizeof c);
    memcpy(d.m_afColorEnd, c, sizeof c);
}

// The particle bursts of a heal, by its flag bits, around the actor's lead layer.
void SpawnHealBursts(const Actor& a, WORD flags) {
    // With particles off or no manager the bursts are skipped; the caller has already applied the
    // heal to HP.
    if (g_bEnableParticle != 1 || g_pEffectManager == nullptr) return;
    const float* at = a.m_vAttach;
    if (flags & kBurstGlowPuff) {
        float pos[3];
        // Each axis is shifted by up to 0.25 either way, so repeated puffs do not stack on one
        // point.
        for (int i = 0; i < 3; ++i) pos[i] = at[i] + (GetRandomFloat() - 0.5f) * 0.5f;
        SpawnGlowPuff(pos, 5);
    }
    if (flags & kBurstFallingSparkles) {
        // The sparkles start 3 units above the attach point and drift down at -0.2 per step.
        const float pos[3] = {at[0], at[1], at[2] + 3.0f};
        for (int i = 0; i < 2; ++i) {
            EmitterDesc& d = ClearedDesc(pos);
            d.m_bAdditive = 1;
            d.m_wCount = 4;
            d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, -0.2f);
            d.m_fSpeedMin = 0.05f;
            d.m_fSpeedMax = 0.15f;
            d.m_fSpreadMin = 1.5f;
            d.m_fSpreadMax = 2.0f;
            d.m_iLifeMin = 20;
            d.m_iLifeMax = 30;
            d.m_fSpin = 0.026175f;
            SetColour(d, 0.6f, 0.6f, 1.0f, 0.3f);
            // Two emitters at one spot: the first shrinks by 0.02 per step, and the second keeps
            // its size and uses another frame.
            if (i == 0) {
                d.m_byFrame = 5;
                d.m_fSizeMin = 1.0f;
                d.m_fSizeMax = 2.0f;
                d.m_fSizeStep = -0.02f;
            } else {
                d.m_byFrame = 8;
                d.m_fSizeMin = 1.5f;
                d.m_fSizeMax = 2.0f;
            }
            g_pEffectManager->AddEffect(&d);
        }
    }
    if (flags & kBurstRisingMist) {
        for (int i = 0; i < 5; ++i) {
            EmitterDesc& d = ClearedDesc(at);
            d.m_byFrame = 11;
            d.m_wCount = 1;
            d.m_fSpeedMin = 0.1f;
            d.m_fSpeedMax = 0.2f;
            d.m_fSpreadMin = 1.0f;
            d.m_fSpreadMax = 2.0f;
            d.m_iLifeMin = 15;
            d.m_iLifeMax = 25;
            d.m_fSizeMin = 1.5f;
            d.m_fSizeMax = 2.5f;
            d.m_fSizeStep = (float)(6 + GetRandomBelow(6)) * 0.01f;
            SetColour(d, 0.5f, 0.5f, 0.8f, 0.5f);
            g_pEffectManager->AddEffect(&d);
        }
    }
    if (flags & kBurstSidewaysSparks) {
        for (int i = 0; i < 5; ++i) {
            EmitterDesc& d = ClearedDesc(at);
            d.m_bAdditive = 1;
            d.m_byFrame = 8;
            d.m_wCount = 1;
            // A random heading over a full turn gives each spark a sideways velocity of length 0.3
            // in the ground plane.
            const float turn = GetRandomFloat() * 6.28319f;
            d.m_vVelocity = D3DXVECTOR3(0.3f * cosf(turn), 0.3f * sinf(turn), 0.0f);
            d.m_iLifeMin = 20;
            d.m_iLifeMax = 30;
            d.m_fSizeMin = 1.0f;
            d.m_fSizeMax = 2.0f;
            d.m_fSizeStep = -0.01f;
            d.m_fSpin = 0.05235f;
            SetColour(d, 1.0f, 0.6f, 1.0f, 0.3f);
            g_pEffectManager->AddEffect(&d);
        }
    }
}

// The facing comes from the offset to the point, so a point at the actor's own position gives
// Angle2D a zero offset.
void FaceToward(Actor& a, float x, float y) { a.m_fFacing = Angle2D(x - a.m_fX, y - a.m_fY); }

void OpenOptionWindow() {
    // The window is opened only when it is not open already, so a second death does not open it
    // again.
    RequestListener* l = GetRequestListener();
    if (l != nullptr && !l->IsWindowOpen(kGameOptionWindow)) l->OpenWindow(kGameOptionWindow);
}

void Die(WORD slot) {
    Actor& a = g_pActors[slot];
    a.m_bDead = 1;
    // While hits, effects or missiles still aim at it, the death waits for them.
    if (!IsActorReferenced(slot)) ChangeActorMotion(slot, MOTION_DEATH);
    if (IsOwn(slot)) OpenOptionWindow();
    // The HP gauge is hidden for a dead actor whatever its motion becomes.
    a.m_bShowGauge = 0;
}

void Revive(WORD slot) {
    Actor& a = g_pActors[slot];
    a.m_bDead = 0;
    // A monster keeps its death motion against every other motion; one that lives again must
    // leave it, or it would lie dead while it walks and fights.
    if (a.m_byKind == ACTOR_KIND_MONSTER && a.m_byMotion == MOTION_DEATH) a.m_byMotion = MOTION_STAND;
    // The forced stand comes first so that SetActorMotion starts from a motion other than death.
    SetActorMotion(slot, MOTION_STAND);
}

// Adapters with the callback shape ForEachSlotCarrying wants; the id argument is not needed.
void DieCarrier(WORD slot, WORD) { Die(slot); }
void ReviveCarrier(WORD slot, WORD) { Revive(slot); }

}  // namespace

int GameMsgSkillEffect(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, kSkillEffectHeader)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = p[11];
    // The count is a single byte, at most 255, so the size is at most 12 + 2040 bytes and cannot
    // overflow.
    const DWORD bytes = kSkillEffectHeader + kTargetBytes * n;
    if (!Fits(len, *pPos, bytes)) return 0;
    *pPos += bytes;
    // The whole message is consumed first, so a list longer than the local array is skipped
    // without effect rather than refused.
    if (n > kMaxTargets) return 1;
    SkillEffectTarget targets[kMaxTargets] = {};
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + kSkillEffectHeader + kTargetBytes * i;
        targets[i] = {U16(e), U16(e + 2), U16(e + 4), U16(e + 6)};
    }
    // The count fits the BYTE parameter because it is at most 24 here.
    CreateSkillEffect(U16(p + 2), U16(p), p[10], U16(p + 8), U16(p + 4), U16(p + 6), (BYTE)n,
                      targets);
    for (DWORD i = 0; i < n; ++i) {
        const SkillEffectTarget& t = targets[i];
        // Entries with id 0 or value 0 take part in the effect but change no HP.
        if (t.m_wServerId == 0 || t.m_wValue == 0) continue;
        const WORD slot = FindSlot(t.m_wServerId);
        if (slot == 0) continue;
        Actor& a = g_pActors[slot];
        // Up to 65,535 x 65,535: wider than the HP, never wrapped.
        const uint64_t damage = (uint64_t)t.m_wValue * t.m_wHitCount;
        // HP is lowered only while it stays above the damage: a value of 300 hit 3 times turns
        // 1000 HP into 100 and leaves 900 HP at 900.
        if (a.m_wHp > damage) a.m_wHp = (WORD)(a.m_wHp - damage);
        a.m_bShowGauge = 1;
    }
    return 1;
}

int GameMsgEffectBurst(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    // The 12-byte payload: effect at 0, burst flags at 2, healed actor at 4, source id at 6,
    // amount at 10.
    if (!Fits(len, *pPos, 12)) return 0;
    const BYTE* p = data + *pPos;
    *pPos += 12;
    const WORD slot = FindSlot(U16(p + 4));
    if (slot == 0) return 1;
    Actor& a = g_pActors[slot];
    const WORD amount = U16(p + 10);
    // The healed actor's gauge is shown only when the own character is the source.
    if (U16(p + 6) == g_wMyServerId) a.m_bShowGauge = 1;
    // The sum is taken in 32 bits so it cannot wrap; HP 90 healed by 30 with a maximum of 100 ends
    // at 100.
    const DWORD hp = (DWORD)a.m_wHp + amount;
    a.m_wHp = (WORD)(hp < a.m_wMaxHp ? hp : a.m_wMaxHp);
    float direction[3] = {0.0f, 0.0f, 0.0f};
    // A zero direction is passed to the hit effect.
    SpawnHitEffect(slot, direction, U16(p), amount);
    SpawnHealBursts(a, U16(p + 2));
    return 1;
}

int GameMsgActorAttack(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 12)) return 0;
    const BYTE* p = data + *pPos;
    *pPos += 12;
    // The 12-byte payload: attacker at 0, target at 2, kind at 4, grade at 6, effect flags at 8,
    // damage at 10.
    const WORD attackerSlot = FindSlot(U16(p));
    const WORD targetSlot = FindSlot(U16(p + 2));
    if (attackerSlot == 0 || targetSlot == 0) return 1;
    Actor& attacker = g_pActors[attackerSlot];
    Actor& target = g_pActors[targetSlot];
    const WORD kind = U16(p + 4);
    // Kinds 0 and 1 stop the attacker's walk on the target's position and start its attack motion;
    // any other kind only turns it.
    if (kind == 0 || kind == 1) {
        attacker.m_fMoveTime2 = 0.0f;
        attacker.m_fTargetX = target.m_fX;
        attacker.m_fTargetY = target.m_fY;
        SetActorAttackMotion(attackerSlot);
    }
    FaceToward(attacker, target.m_fX, target.m_fY);
    if (IsOwn(attackerSlot)) target.m_bShowGauge = 1;
    float delay = (float)GetAttackDuration(attackerSlot);
    if (kind == kLateHitKind) delay += kLateHitSteps;
    // When all popups of the target are pending, the hit is neither shown nor taken from its HP.
    if (ActorHitPopup* h = FreeHitPopup(target)) {
        // A delay of 0 would leave the entry free and the hit unseen: it shows on the next step.
        const int steps = (int)delay;
        h->m_iDelay = steps > 0 ? steps : 1;
        h->m_wAttacker = attackerSlot;
        h->m_byAttackKind = (BYTE)kind;
        h->m_byGrade = p[6];
        h->m_iDamage = (short)U16(p + 10);
        h->m_wEffectFlags = U16(p + 8);
        const WORD damage = U16(p + 10);
        if (target.m_wHp > damage) target.m_wHp = (WORD)(target.m_wHp - damage);
    }
    // The attack's flare is the attacker's: it shows whether or not the hit found room.
    if (kind == 1) SpawnRotatingFlare(attackerSlot, 20);
    return 1;
}

int GameMsgActorMotionList(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    DWORD count = 0;
    // *pPos is checked against len before len - *pPos is formed; the count check then makes sure
    // all 4-byte entries fit.
    const DWORD bytes = *pPos <= len ? ReadActorListCount(data + *pPos, len - *pPos, 4, &count) : 0;
    if (bytes == 0) return 0;
    for (DWORD i = 0; i < count; ++i) {
        // Entry i sits after the u32 count at 4 + 4 x i and holds a server id and a motion.
        const BYTE* e = data + *pPos + 4 + 4 * i;
        const WORD slot = FindSlot(U16(e));
        if (slot == 0) continue;
        // Only the own actor's own entry puts the walk sign out, never an unknown id.
        if (IsOwn(slot)) g_iMoveMarkerTime = 0;
        const WORD motion = U16(e + 2);
        if (motion == MOTION_DEATH)
            ChangeActorMotion(slot, MOTION_DEATH);
        else
            SetActorMotion(slot, (BYTE)motion);
    }
    *pPos += bytes;
    return 1;
}

int GameMsgClearTarget(const BYTE*, DWORD, DWORD*) {
    if (!InPlay()) return 0;
    // -1 marks no walk target and kind 0 no target kind.
    g_iWalkTargetSlot = -1;
    g_iWalkTargetKind = 0;
    return 1;
}

int GameMsgActorCastStart(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 16)) return 0;
    const BYTE* p = data + *pPos;
    // Layout: caster 0, target id 2, skill 4, level 5, target kind 6, ground x 8, ground y 10,
    // progress 12, total 14.
    const BYTE skill = p[4];
    // An out-of-range skill returns 0 before *pPos moves, so the message is refused, not skipped.
    if (skill >= SKILL_COUNT) return 0;
    *pPos += 16;
    const WORD slot = FindSlot(U16(p));
    if (slot == 0) return 1;
    Actor& a = g_pActors[slot];
    // The level is clamped to the record's range, so a level of 20 reads the level-15 size at
    // offset + 30.
    const BYTE level = p[5] < kMaxSkillLevel ? p[5] : kMaxSkillLevel;
    const BYTE targetKind = p[6];
    const BYTE* record = SkillRecord(skill);
    const WORD flags = record ? U16(record + SKILL_FLAGS_OFFSET) : 0;
    const BYTE colour = record ? record[SKILL_CIRCLE_COLOUR_OFFSET] : 0;
    const float levelSize = record ? (float)U16(record + SKILL_CIRCLE_SIZE_OFFSET + 2 * level) : 0.0f;

    // The circle is reset first, so a cast that matches no case below leaves no circle.
    a.m_vCircleCentre[0] = a.m_vCircleCentre[1] = a.m_vCircleCentre[2] = 0.0f;
    a.m_fCircleTargetSize = 0.0f;
    a.m_byCircleColour = 0;
    WORD linked = NO_ACTOR;
    if (flags & kSkillGroundPoint) {
        const float x = (float)U16(p + 8), y = (float)U16(p + 10);
        a.m_vCircleCentre[0] = x;
        a.m_vCircleCentre[1] = y;
        // The floor is probed at the ground point and not under the caster, so the circle sits on
        // the ground where it is drawn.
        a.m_vCircleCentre[2] = kProbeHeight + kCircleLift - FloorDistance(x, y);
        a.m_fCircleSize = 0.0f;
        a.m_fCircleTargetSize = levelSize;
        a.m_byCircleColour = colour;
        FaceToward(a, x, y);
    } else if (flags & kSkillAroundCaster) {
        a.m_vCircleCentre[0] = a.m_fX;
        a.m_vCircleCentre[1] = a.m_fY;
        a.m_vCircleCentre[2] = a.m_fZ + kCircleLift;
        a.m_fCircleSize = 0.0f;
        a.m_fCircleTargetSize = levelSize;
        a.m_byCircleColour = colour;
    } else if (targetKind == kTargetCaster) {
        a.m_byCircleColour = colour;
        linked = slot;
        a.m_fCircleSize = 0.0f;
        a.m_fCircleTargetSize = 5.0f;
    } else if (targetKind == kTargetMonster || targetKind == kTargetPlayer) {
        const WORD found = FindSlot(U16(p + 2));
        a.m_byCircleColour = colour;
        a.m_fCircleSize = 0.0f;
        a.m_fCircleTargetSize = 5.0f;
        if (found != 0) {
            linked = found;
            FaceToward(a, g_pActors[found].m_fX, g_pActors[found].m_fY);
        }
    }
    const float progress = (float)U16(p + 12);
    const float total = (float)U16(p + 14);
    // When progress is not below total, for example 0 of 0, the circle fields stay set, but no
    // timing, sound or cast motion starts.
    if (progress < total) {
        const float now = Clock();
        a.m_fCircleStart = a.m_fCircleLast = now;
        a.m_fCircleElapsed = progress;
        a.m_fCircleTotal = total;
        a.m_byCircleType = (flags & kSkillKeepsTargetKind) ? targetKind : 0;
        a.m_wCircleLinked = linked;
        PlaySoundEffect(kSoundCast, 0);
        ChangeActorMotion(slot, MOTION_CAST);
        // Only a cast of the own actor stamps g_dwServerTimeStamp with the cast's start time.
        if (IsOwn(slot)) g_dwServerTimeStamp = (DWORD)now;
    }
    return 1;
}

int GameMsgActorCircleEnd(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 4)) return 0;
    // The 4-byte payload names the actor at bytes 0 to 1.
    const WORD slot = FindSlot(U16(data + *pPos));
    *pPos += 4;
    if (slot == 0) return 1;
    Actor& a = g_pActors[slot];
    a.m_fCircleElapsed = a.m_fCircleTotal = 0.0f;
    a.m_byCircleType = 0;
    a.m_wCircleLinked = NO_ACTOR;
    // Only a cast motion goes back to standing, so a death or walk that replaced it is left alone.
    if (a.m_byMotion == MOTION_CAST) ChangeActorMotion(slot, MOTION_STAND);
    return 1;
}

int GameMsgActorEmotion(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 4)) return 0;
    const BYTE* p = data + *pPos;
    // Any emotion is taken: one the emotion sprites have no row for finds no frame, so the
    // overlay shows nothing and ends at once.
    *pPos += 4;
    const WORD slot = FindSlot(U16(p));
    if (slot == 0) return 1;
    Actor& a = g_pActors[slot];
    a.m_iEmotion = p[2];
    // Every emotion track restarts at frame 0 with its timer cleared.
    for (int t = 0; t < ACTOR_EMOTION_TRACKS; ++t) a.m_aiEmotionFrame[t] = a.m_aiEmotionTimer[t] = 0;
    return 1;
}

int GameMsgActorEquipment(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 12)) return 0;
    const BYTE* p = data + *pPos;
    // The look bytes follow the u16 actor id, and the sprite sets are loaded from the same indices
    // the appear messages use.
    const BYTE* look = p + 2;
    *pPos += 12;
    const WORD slot = FindSlot(U16(p));
    if (slot == 0) return 1;
    Actor& a = g_pActors[slot];
    memcpy(a.m_abyLook, look, sizeof a.m_abyLook);
    SetActorLookBadges(&a);
    LoadBodySpriteSet(look[2]);
    LoadHeadSpriteSets(look[0]);
    LoadWeaponSpriteSet(look[2]);
    LoadRiderSpriteSet(look[7]);
    RefreshIdleMotion(slot);
    // A nonzero look[7] means a mount: a living actor takes the mounted stand and a dead one keeps
    // its motion. Without a mount, the mounted stand and walk turn back into plain stand and walk.
    if (look[7] != 0) {
        if (!a.m_bDead) ChangeActorMotion(slot, kRiderStand);
    } else if (a.m_byMotion == MOTION_MOUNT_STAND) {
        ChangeActorMotion(slot, MOTION_STAND);
    } else if (a.m_byMotion == MOTION_MOUNT_WALK) {
        ChangeActorMotion(slot, MOTION_WALK);
    }
    return 1;
}

int GameMsgActorDeath(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, 4)) return 0;
    const BYTE* p = data + *pPos;
    *pPos += 4;
    const WORD id = U16(p);
    // An id past the table is consumed without effect, before any search.
    if (id >= MAX_ACTORS || g_pActors == nullptr) return 1;
    // Only the value 1 kills; any other value revives.
    const bool dies = U16(p + 2) == 1;
    const WORD slot = FindSlot(id);
    if (slot != 0) {
        (dies ? Die : Revive)(slot);
        return 1;
    }
    // An actor already leaving can still die.
    ForEachSlotCarrying(id, dies ? DieCarrier : ReviveCarrier);
    return 1;
}

int GameMsgRangedAttack(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!InPlay()) return 0;
    if (!Fits(len, *pPos, kRangedHeader)) return 0;
    const BYTE* p = data + *pPos;
    const WORD n = U16(p + 2);
    // Unlike the skill effect, a count of 0 or over 24 is refused without consuming the message.
    if (n == 0 || n > kMaxTargets) return 0;
    const DWORD bytes = kRangedHeader + kTargetBytes * n;
    if (!Fits(len, *pPos, bytes)) return 0;
    *pPos += bytes;
    const WORD attackerSlot = FindSlot(U16(p));
    if (attackerSlot == 0) return 1;
    Actor& attacker = g_pActors[attackerSlot];
    const BYTE* targets = p + kRangedHeader;
    // Only the first listed target gets the missile's end point; the whole list goes to
    // LaunchMissile.
    const WORD targetSlot = FindSlot(U16(targets));
    SetActorAttackMotion(attackerSlot);
    // The missile waits for the hit frame of the attack motion just set; a negative frame count
    // becomes 0.
    const int delay = attacker.m_byKind == ACTOR_KIND_PLAYER
                          ? GetPlayerMotionHitFrames(attackerSlot, attacker.m_byMotion)
                          : GetMonsterMotionHitFrames(attackerSlot, attacker.m_byMotion);
    PlaySoundEffect(kSoundRangedAttack, 0);
    // With no target present the attacker still plays its attack motion and sound, but no missile
    // is launched.
    if (targetSlot == 0) return 1;
    Actor& target = g_pActors[targetSlot];
    // Both ends stand 2 units above the floor under them, worked out as in the circle height.
    const float startZ = kProbeHeight + kMissileLift - FloorDistance(attacker.m_fX, attacker.m_fY);
    const float endZ = kProbeHeight + kMissileLift - FloorDistance(target.m_fX, target.m_fY);
    LaunchMissile(attacker.m_fX, attacker.m_fY, startZ, target.m_fX, target.m_fY, endZ,
                  (WORD)(delay > 0 ? delay : 0), p + kMissileBlockOffset, n, targets);
    if (IsOwn(attackerSlot) && !target.m_bDead) target.m_bShowGauge = 1;
    FaceToward(attacker, target.m_fX, target.m_fY);
    return 1;
}
