/*
 * Turns one skill-use message into visual effects. CreateSkillEffect clamps the level and the
 * target count, resolves the caster and the first target from server ids to actor slots, and maps
 * the kind to a group. It then calls that group's routine with a shared Context. Most routines
 * claim effect slots through NewSlot and put the hit entries on one slot through StoreTargets.
 * They also spawn particles or emitters, play a sound and set the caster's motion. When there is
 * no caster, s_NoCaster is cleared on every call, so routines can read caster fields without a
 * null check.
 */
#include "effects/SkillEffects.h"

#include <cmath>
#include <cstring>

#include "common/Random.h"
#include "effects/AttachedEffects.h"
#include "effects/EffectSlots.h"
#include "effects/SkillParticles.h"
#include "engine/graphics/Colour.h"
#include "engine/graphics/Particles.h"
#include "engine/graphics/Terrain.h"
#include "engine/graphics/UITextures.h"
#include "engine/sound/Sound.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/Motion.h"
#include "world/Movement.h"
#include "world/SpriteSets.h"

namespace {

// Rounded radian constants: one degree, pi, two pi and about a quarter turn, the last used in the
// negative Y rotations of the wave and bolt orientations.
const float kDegree = 0.01745f;
const float kPi = 3.14159f;
const float kTwoPi = 6.28319f;
const float kQuarterTurn = 1.5705f;
// Added as c.ad to the slot delays when a figure is given (see Attached); without a figure c.ad is
// 0.
const WORD kAttachDelay = 30;
// A skill record keeps its per-level values for levels 0 to 15.
const int kMaxSkillLevel = 15;
// Frames an actor stays marked as hit by a skill on its way.
const WORD kTargetTimer = 11;
// PlainHit stores its hits without StoreTargets' timers and gives only the first target this
// shorter mark.
const WORD kPlainHitTimer = 2;
// Motion number that CastMotion passes to ChangeActorMotion.
const BYTE kCastMotion = 6;
// Group F's needle table has an entry for each of the 15 levels.
const int kMaxNeedles = 15;
// Bounds checked before GroupOf; kinds inside them that GroupOf does not list still end as
// Group::None.
const int kFirstKind = 2;
const int kLastKind = 123;
// The set the guard flashes of kinds 101 and 118 show, loaded by the effects of that kind.
const int kGuardFlashSetKind = 33;
// Kind whose sprite set supplies the chain bolts' texture and frames; ChainLightning also loads
// the helper kind's set. Each of the kChainPasses passes lays a full run of hops, so the hops
// overlap three times. Frames are drawn at random from the first kChainFrames.
const int kChainKind = 67;
const int kChainHelperKind = 65;
const int kChainPasses = 3;
const int kChainFrames = 8;
// Flags bits of a skill record.
const WORD kFlagGround = 0x200;
// Without kFlagGround, this bit keeps MagicAtTarget's position on the caster even when targets are
// given.
const WORD kFlagOnCaster = 0x2;
// Offsets of the per-level words the effects read: the area (spread or reach) and the count.
const int kAreaOffset = 146;
// LevelWord adds two bytes per level, so at level 3 the area word is read at 146 + 6 = 152 and the
// count word at 248.
const int kCountOffset = 242;

// The caster of an effect without one: an actor whose fields are all zero.
Actor s_NoCaster;

// Built once per call by CreateSkillEffect. caster is never null, so routines dereference it
// without checks, and t0 is resolved once from entry 0 before any routine runs.
struct Context {
    WORD kind;
    int level;       // held to the record's levels
    WORD ad;         // attach delay
    WORD casterSlot; // 0 none
    Actor* caster;   // s_NoCaster for none
    WORD figure;
    WORD x, y;
    int count;       // target entries that may be read
    const SkillEffectTarget* targets;
    WORD t0;         // the first entry's actor slot, 0 when it names none
};

// (0, 0) means no ground point here; Support and MagicAtTarget instead fall back when either
// coordinate is 0.
bool GroundGiven(const Context& c) { return c.x != 0 || c.y != 0; }
// Both are needed: count is forced to 0 when the pointer is null, but a non-null list may still
// hold 0 entries.
bool HasTargets(const Context& c) { return c.count > 0 && c.targets != nullptr; }

// The actor slot a server id names, 0 for none (never the no-actor mark).
WORD TargetSlot(WORD id) {
    // Anything outside 1 to MAX_ACTORS-1, the lookup's not-found result included, becomes 0, so
    // slot 0 always means no actor.
    const WORD s = FindActorByServerId(id);
    return s >= 1 && s < MAX_ACTORS ? s : 0;
}

// Callers pass only slots that TargetSlot returned nonzero, or the caster's slot.
Actor& ActorOf(WORD slot) { return g_pActors[slot]; }

// Checked before F and M read the caster's and the target's attach points.
bool InUse(WORD slot) { return slot >= 1 && slot < MAX_ACTORS && g_pActors != nullptr && ActorOf(slot).m_bUsed; }

// Reads the word for the clamped level: the offset plus two bytes per level, as in the kAreaOffset
// example.
WORD LevelWord(const Context& c, int offset) { return SkillDataWord(c.kind, offset + 2 * c.level); }

// Does nothing without a caster, so s_NoCaster's facing stays zero.
void Face(Context& c, float tx, float ty) {
    if (c.casterSlot == 0) return;
    c.caster->m_fFacing = Angle2D(tx - c.caster->m_fX, ty - c.caster->m_fY);
}

// Turns the caster toward T0, else toward the ground point; 1 with the angle when it turned.
bool Aim(Context& c, float* pAngle) {
    float a;
    if (c.t0 != 0) {
        const Actor& t = ActorOf(c.t0);
        a = Angle2D(t.m_fX - c.caster->m_fX, t.m_fY - c.caster->m_fY);
    } else if (GroundGiven(c)) {
        a = Angle2D(c.x - c.caster->m_fX, c.y - c.caster->m_fY);
    } else {
        return false;
    }
    // Without a caster the angle is still measured from s_NoCaster's zero position, that is from
    // the origin, and only returned.
    if (c.casterSlot != 0) c.caster->m_fFacing = a;
    if (pAngle != nullptr) *pAngle = a;
    return true;
}

void Attached(const Context& c) {
    // Only with a figure and a real caster; this is the same figure test that sets c.ad.
    if (c.figure < SKILL_EFFECT_NO_FIGURE && c.casterSlot != 0) CreateAttachedEffect(c.casterSlot, c.figure);
}

void CastMotion(const Context& c) {
    if (c.casterSlot != 0) ChangeActorMotion(c.casterSlot, kCastMotion);
}

void AttackMotion(const Context& c) {
    if (c.casterSlot != 0) SetActorAttackMotion(c.casterSlot);
}

void Sound(int number) {
    // Numbers of 0 or less play nothing, so the sound switches' default of 0 is silent.
    if (number > 0) PlaySoundEffect(number, 0);
}

// -1 for kinds outside g_EffectKinds.
int KindSet(int kind) { return kind >= 0 && kind < EFFECT_KINDS ? g_EffectKinds[kind].m_iSpriteSet : -1; }

// A new slot of the effect, or null when the table is full.
EffectSlot* NewSlot(const Context& c, const float* pos, WORD delay, WORD life, float scale, bool resetQuads = true) {
    // The whole slot is zeroed before the fields are set. Without pos the slot stays at the
    // origin, and only StarFall skips the quad reset. Returns null when FindFreeEffectSlot gives
    // no index in range.
    const int i = FindFreeEffectSlot();
    if (i < 0 || i >= EFFECT_SLOTS) return nullptr;
    EffectSlot& e = g_EffectSlots[i];
    memset(&e, 0, sizeof e);
    e.m_bUsed = 1;
    e.m_wKind = c.kind;
    e.m_wLevel = static_cast<WORD>(c.level);
    e.m_wCaster = c.casterSlot;
    e.m_iSpriteSet = KindSet(c.kind);
    e.m_wDelay = delay;
    e.m_wLife = life;
    e.m_fScale = scale;
    if (pos != nullptr) memcpy(e.m_vPos, pos, sizeof e.m_vPos);
    if (resetQuads) ResetEffectSlotQuads(i);
    return &e;
}

// The entries that name an actor, in order, on the slot that applies the hits.
void StoreTargets(const Context& c, EffectSlot* e, bool setTimers = true) {
    // m_bHitsPending is set before the target check, so a slot made without entries is still
    // marked. Unresolved ids are skipped without leaving gaps. For example, entries for ids A,
    // unknown, C store A and C with m_wTargetCount 2.
    if (e == nullptr) return;
    e->m_bHitsPending = 1;
    if (!HasTargets(c)) return;
    WORD n = 0;
    for (int i = 0; i < c.count && n < EFFECT_TARGETS; ++i) {
        const SkillEffectTarget& t = c.targets[i];
        const WORD s = TargetSlot(t.m_wServerId);
        if (s == 0) continue;
        e->m_aTargets[n] = {s, t.m_wValue, t.m_wDelay, t.m_wHitCount};
        ++n;
        // The timer goes on each stored actor as it is stored; PlainHit turns this off with
        // setTimers false.
        if (setTimers) ActorOf(s).m_wEffectTimer = kTargetTimer;
    }
    e->m_wTargetCount = n;
}

// The first entry that names an actor, 0 for none.
WORD FirstStoredTarget(const Context& c) {
    // Unlike c.t0, which looks only at entry 0, this skips unknown ids. So F and M still aim at
    // entry 1 when entry 0 does not resolve.
    if (!HasTargets(c)) return 0;
    for (int i = 0; i < c.count; ++i) {
        const WORD s = TargetSlot(c.targets[i].m_wServerId);
        if (s != 0) return s;
    }
    return 0;
}

// Copies a 3-vector, raising the height by dz.
void Copy3(float* out, const float* in, float dz = 0.0f) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2] + dz;
}

// The ground under a point; where there is no ground (or no terrain) the caster's height.
float GroundHeight(const Context& c, float x, float y) {
    // Probes down from height 500 and returns 500 minus the reported distance. For example, a
    // distance of 380 gives ground at 120; a miss falls back to the caster's base height.
    if (g_pTerrain != nullptr) {
        const float p[3] = {x, y, 500.0f};
        const float d = g_pTerrain->GetHeight(p);
        if (d < TERRAIN_NO_HIT) return 500.0f - d;
    }
    return c.caster->m_vBasePos[2];
}

// Splits the caster-to-target offset into equal steps. For example, a target 60 units away in x
// over 30 frames gives 2 per step. The offset is measured from the caster's position, not from the
// slot's start.
void VelocityToward(const Context& c, EffectSlot* e, WORD target, float frames) {
    if (e == nullptr || target == 0) return;
    const Actor& t = ActorOf(target);
    e->m_vVel[0] = (t.m_fX - c.caster->m_fX) / frames;
    e->m_vVel[1] = (t.m_fY - c.caster->m_fY) / frames;
    e->m_vVel[2] = (t.m_fZ - c.caster->m_fZ) / frames;
}

// Group A: the thrown blade.
void FlyingBlade(Context& c) {
    LoadEffectSpriteSet(c.kind);
    Attached(c);
    // The caster's facing stays as the angle when Aim finds nothing to turn to.
    float a = c.caster->m_fFacing;
    Aim(c, &a);
    // Level 5 gives a delay of ad + 20, a life of 30 and a scale of 2.0.
    EffectSlot* e = NewSlot(c, c.caster->m_vAttach, c.ad + 20, 2 * c.level + 20, 0.2f * c.level + 1.0f);
    if (e != nullptr) {
        // Below level 11 the blade travels to T0 in 30 steps. From 11 up it gets only an angle,
        // and its velocity stays zero.
        if (c.level < 11) {
            VelocityToward(c, e, c.t0, 30.0f);
        } else {
            e->m_fAngle = a;
        }
        StoreTargets(c, e);
    }
    Sound(14);
    AttackMotion(c);
}

// Group B: a strike on the first target.
void StrikeOnTarget(Context& c) {
    LoadEffectSpriteSet(c.kind);
    Attached(c);
    // The slot and facing need T0, but the sound and attack motion below run even without it.
    if (c.t0 != 0) {
        Face(c, ActorOf(c.t0).m_fX, ActorOf(c.t0).m_fY);
        StoreTargets(c, NewSlot(c, ActorOf(c.t0).m_vBasePos, c.ad + 1, 2 * c.level + 20, 0.05f * c.level + 0.95f));
    }
    int sound = 0;
    switch (c.kind) {
    case 5: sound = 15; break;
    case 6: sound = 16; break;
    case 7: sound = 17; break;
    case 14: case 84: sound = 21; break;
    case 21: sound = 26; break;
    default: break;
    }
    Sound(sound);
    AttackMotion(c);
}

// Kinds 31, 37 and 90 of group C have no entry here and play nothing.
int SupportSound(int kind) {
    switch (kind) {
    case 8: return 18;
    case 10: return 19;
    case 11: return 20;
    case 15: return 22;
    case 17: return 23;
    case 19: return 24;
    case 22: return 27;
    case 23: return 28;
    case 33: case 104: case 106: return 30;
    case 40: return 32;
    case 43: case 107: return 34;
    case 45: return 57;
    case 70: case 93: return 77;
    case 71: case 85: return 78;
    case 74: case 88: return 81;
    case 76: return 83;
    case 96: return 63;
    case 98: case 99: case 100: return 67;
    case 102: return 73;
    default: return 0;
    }
}

// Group C: a support spell on the caster, the ground point or the first target.
void Support(Context& c) {
    LoadEffectSpriteSet(c.kind);
    Attached(c);
    float p[3];
    bool made = false;
    // With no entries, a ground point with both coordinates nonzero is used at ground height, else
    // the caster's feet. With entries the spell goes only on T0; if entry 0 does not resolve, no
    // effect is made.
    if (!HasTargets(c)) {
        if (c.x == 0 || c.y == 0) {
            if (c.casterSlot != 0) {
                Copy3(p, c.caster->m_vBasePos);
                made = true;
            }
        } else {
            p[0] = c.x;
            p[1] = c.y;
            p[2] = GroundHeight(c, c.x, c.y);
            made = true;
        }
    } else if (c.t0 != 0) {
        Copy3(p, ActorOf(c.t0).m_vBasePos);
        made = true;
    }
    if (made) {
        CastMotion(c);
        CreateSimpleEffect(p, c.kind, c.ad);
        float q[3];
        // Kinds 15 and 71/85 add particles lifted 12 and 2 above the spell's point.
        if (c.kind == 15) {
            Copy3(q, p, 12.0f);
            SpawnBuffCastParticles(q, 20);
        } else if (c.kind == 71 || c.kind == 85) {
            Copy3(q, p, 2.0f);
            SpawnBuffOrbitTrail(q, 1);
        }
    }
    Sound(SupportSound(c.kind));
    CastMotion(c);
}

// Group D: the sword wave and its echoes.
void SwordWave(Context& c) {
    LoadEffectSpriteSet(c.kind);
    Attached(c);
    float start[3];
    // Waves start one unit below the caster's base.
    Copy3(start, c.caster->m_vBasePos, -1.0f);
    float a = 0.0f;
    const bool angle = Aim(c, &a);
    D3DXMATRIX orient;
    float vel[3] = {0.0f, 0.0f, 0.0f};
    // Without a target to travel to, the waves stand where they start, turned the caster's way.
    D3DXMATRIX ry, rz;
    // The quad is turned a quarter about Y, then about Z to the aim angle.
    D3DXMatrixRotationY(&ry, -kQuarterTurn);
    D3DXMatrixRotationZ(&rz, angle ? a : c.caster->m_fFacing);
    D3DXMatrixMultiply(&orient, &ry, &rz);
    if (angle && c.t0 != 0) {
        // The forward speed covers reach in 15 steps, the same as the waves' life. For example, an
        // area word of 45 gives reach 60 and 4 per step. The height difference to T0 is covered in
        // the same 15 steps.
        const float reach = static_cast<float>(LevelWord(c, kAreaOffset)) + 15.0f;
        D3DXVECTOR3 v(reach / 15.0f, 0.0f, (ActorOf(c.t0).m_fZ - c.caster->m_fZ) / 15.0f);
        D3DXVECTOR3 out;
        D3DXVec3TransformNormal(&out, &v, &rz);
        vel[0] = out.x;
        vel[1] = out.y;
        vel[2] = out.z;
    }
    // The count word gives the number of waves, held between 1 and EFFECT_SLOTS. Each wave starts
    // 6 later than the one before: ad + 30, ad + 36, and so on.
    int waves = LevelWord(c, kCountOffset);
    if (waves < 1) waves = 1;
    if (waves > EFFECT_SLOTS) waves = EFFECT_SLOTS;
    for (int i = 0; i < waves; ++i) {
        EffectSlot* e = NewSlot(c, start, static_cast<WORD>(c.ad + 30 + 6 * i), 15, static_cast<float>(c.level));
        if (e == nullptr) break;
        memcpy(e->m_vVel, vel, sizeof vel);
        e->m_matOrient = orient;
        // Only the first wave carries the hits, so the targets are struck once.
        if (i == 0) StoreTargets(c, e);
    }
    Sound(25);
    AttackMotion(c);
}

// Group E: the chorus over each target.
void Chorus(Context& c) {
    LoadEffectSpriteSet(c.kind);
    // Relies on NeedsTargets having rejected calls without entries. An attached effect is made for
    // each resolved target, so three targets give three.
    for (int i = 0; i < c.count; ++i) {
        const WORD s = TargetSlot(c.targets[i].m_wServerId);
        if (s == 0) continue;
        Attached(c);
        float q[3];
        CreateSimpleEffect(ActorOf(s).m_vBasePos, c.kind, c.ad);
        Copy3(q, ActorOf(s).m_vBasePos, 8.0f);
        SpawnAnthemCastParticles(q, 20);
    }
    Sound(33);
    CastMotion(c);
}

// Group F: the ice needles from the caster to the first target.
void IceNeedles(Context& c) {
    LoadEffectSpriteSet(c.kind);
    Attached(c);
    Aim(c, nullptr);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // A slot at the origin with life 1 that only carries the hits; the needles themselves are a
    // separate spawn.
    StoreTargets(c, NewSlot(c, zero, c.ad + 40, 1, static_cast<float>(c.level)));
    const WORD t = FirstStoredTarget(c);
    if (InUse(c.casterSlot) && InUse(t)) {
        // The level is already clamped to 15, so this gives one needle per level.
        const int needles = c.level < kMaxNeedles ? c.level : kMaxNeedles;
        SpawnIceNeedleEffect(c.caster->m_vAttach, ActorOf(t).m_vAttach, needles);
    }
    Sound(40);
    CastMotion(c);
}

// Group G: drops around the ground point.
void Rain(Context& c) {
    LoadEffectSpriteSet(c.kind);
    if (GroundGiven(c)) Face(c, c.x, c.y);
    Attached(c);
    // The count word sets the drops. For example, a count of 2 gives 2 * 3 + 5 = 11 drops, 3
    // frames apart. The first is spread over the full area, the rest over half. They sit at the
    // caster's height, not the ground's.
    const float r = static_cast<float>(LevelWord(c, kAreaOffset));
    int n = LevelWord(c, kCountOffset) * 3 + 5;
    if (n > EFFECT_SLOTS) n = EFFECT_SLOTS;
    for (int i = 0; i < n; ++i) {
        const float spread = i == 0 ? r : r / 2.0f;
        const float u = GetRandomFloat() * 2.0f - 1.0f;
        const float w = GetRandomFloat() * 2.0f - 1.0f;
        const float p[3] = {c.x + u * spread, c.y + w * spread, c.caster->m_fZ};
        EffectSlot* e = NewSlot(c, p, static_cast<WORD>(c.ad + 6 + 3 * i), 1, 0.1f * c.level + 0.9f);
        if (e == nullptr) break;
        // Only the first drop carries hits, and only when entries were given.
        if (i == 0 && HasTargets(c)) StoreTargets(c, e);
    }
    int sound = 0;
    switch (c.kind) {
    case 54: case 91: sound = 41; break;
    case 62: sound = 49; break;
    case 72: sound = 59; break;
    default: break;
    }
    Sound(sound);
    CastMotion(c);
}

int MagicSound(int kind) {
    switch (kind) {
    case 55: return 42;
    case 57: return 44;
    case 63: return 50;
    case 64: return 51;
    case 65: return 52;
    case 66: return 53;
    case 68: case 92: return 55;
    case 69: case 94: return 56;
    case 77: return 64;
    case 78: return 65;
    case 79: return 66;
    case 80: return 67;
    case 81: return 68;
    case 82: return 69;
    case 103: return 46;
    default: return 0;
    }
}

// Group H: a spell at the target, the ground point or the caster.
void MagicAtTarget(Context& c) {
    LoadEffectSpriteSet(c.kind);
    // The position starts at the caster. A ground flag uses the ground point, or the caster's
    // truncated x and y when either coordinate is 0. Otherwise T0, or else the ground point, is
    // used when entries are given.
    const WORD flags = SkillDataWord(c.kind, SKILL_FLAGS_OFFSET);
    float p[3];
    Copy3(p, c.caster->m_vBasePos);
    if (flags & kFlagGround) {
        float x = c.x, y = c.y;
        if (c.x == 0 || c.y == 0) {
            x = std::trunc(c.caster->m_fX);
            y = std::trunc(c.caster->m_fY);
        } else {
            Face(c, x, y);
        }
        p[0] = x;
        p[1] = y;
    } else if (!(flags & kFlagOnCaster) && HasTargets(c)) {
        if (c.t0 != 0) {
            Face(c, ActorOf(c.t0).m_fX, ActorOf(c.t0).m_fY);
            Copy3(p, ActorOf(c.t0).m_vBasePos);
        } else if (GroundGiven(c)) {
            Face(c, c.x, c.y);
            p[0] = c.x;
            p[1] = c.y;
        }
    }
    // Kind 65 also loads the chain kind's set and adds a cast flash at the point.
    if (c.kind == 65) {
        LoadEffectSpriteSet(kChainKind);
        SpawnMagicCastFlash(p, 25);
    }
    Attached(c);
    // Checked first so the descending lights of kind 57 are spawned only when a slot is likely to
    // be had.
    if (FindFreeEffectSlot() >= 0) {
        if (c.kind == 57) SpawnMagicDescendingLights(p, 10);
        EffectSlot* e = NewSlot(c, p, c.ad + 20, 2 * c.level + 20, 0.05f * c.level + 0.95f);
        StoreTargets(c, e);
        // For kinds 83 and 103, each stored target gets a ground ring from level 11 and a magic
        // circle at levels 6 to 10. From level 6 the slot's kind is set to 0 after the hits are
        // stored.
        if (e != nullptr && (c.kind == 83 || c.kind == 103)) {
            for (int i = 0; i < e->m_wTargetCount; ++i) {
                const float* at = ActorOf(e->m_aTargets[i].m_wActor).m_vBasePos;
                if (c.level >= 11) {
                    SpawnMagicGroundRing(at);
                } else if (c.level >= 6) {
                    SpawnMagicCircle(at);
                }
            }
            if (c.level >= 6) e->m_wKind = 0;
        }
    }
    Sound(MagicSound(c.kind));
    CastMotion(c);
}

// Groups I, J and O: a bolt that flies to the first target.
void Bolt(Context& c, bool load, float dz, WORD life, float frames, int sound, bool wind) {
    if (load) LoadEffectSpriteSet(c.kind);
    Attached(c);
    float a = 0.0f;
    Aim(c, &a);
    // Without T0 no bolt is made, but the sound and cast motion still run.
    if (c.t0 != 0) {
        float p[3];
        Copy3(p, c.caster->m_vBasePos, dz);
        EffectSlot* e = NewSlot(c, p, c.ad + 30, life, static_cast<float>(c.level));
        VelocityToward(c, e, c.t0, frames);
        if (e != nullptr && wind) {
            // The cross-section scale grows with level: level 5 gives 1.1 in x and y, and z stays
            // 1.
            const float s = 0.08f * c.level + 0.7f;
            D3DXMATRIX ry, rz, sc, t;
            D3DXMatrixRotationY(&ry, -kQuarterTurn);
            D3DXMatrixRotationZ(&rz, a);
            D3DXMatrixScaling(&sc, s, s, 1.0f);
            D3DXMatrixMultiply(&t, &ry, &rz);
            D3DXMatrixMultiply(&e->m_matOrient, &t, &sc);
        }
        StoreTargets(c, e);
    }
    Sound(sound);
    CastMotion(c);
}

// Group K: six flames that leave the caster in a ring.
void FireRing(Context& c) {
    LoadEffectSpriteSet(c.kind);
    Attached(c);
    // Six flames leave the caster at 60-degree steps, each moving 0.3 per step for a life of 20.
    // Only the first carries hits.
    for (int k = 0; k < 6; ++k) {
        EffectSlot* e = NewSlot(c, c.caster->m_vBasePos, c.ad + 30, 20, static_cast<float>(c.level));
        if (e == nullptr) break;
        PolarToXY(0.3f, k * 60 * kDegree, &e->m_vVel[0], &e->m_vVel[1]);
        e->m_vVel[2] = 0.0f;
        if (k == 0) StoreTargets(c, e);
    }
    CastMotion(c);
}

// Group L: the star fall over the ground point.
void StarFall(Context& c) {
    if (GroundGiven(c)) Face(c, c.x, c.y);
    Attached(c);
    // The slot is left at the origin with its quads untouched; it only carries the hits, and the
    // burst is spawned apart from it.
    EffectSlot* e = NewSlot(c, nullptr, c.ad + 60, 1, static_cast<float>(c.level), false);
    StoreTargets(c, e);
    if (e != nullptr && GroundGiven(c)) {
        // The burst sits at the ground point, 2 above the caster's base height.
        const float p[3] = {static_cast<float>(c.x), static_cast<float>(c.y), c.caster->m_vBasePos[2] + 2.0f};
        SpawnStarBurst(p, c.level);
    }
    CastMotion(c);
}

// Group M: the spiral from the caster to the first target.
void Spiral(Context& c) {
    // Loads no sprite set and plays its trails through SpawnSpiralTrails from 4 above each base.
    Attached(c);
    Aim(c, nullptr);
    StoreTargets(c, NewSlot(c, nullptr, c.ad + 40, 1, static_cast<float>(c.level)));
    const WORD t = FirstStoredTarget(c);
    if (InUse(c.casterSlot) && InUse(t)) {
        float from[3], to[3];
        Copy3(from, c.caster->m_vBasePos, 4.0f);
        Copy3(to, ActorOf(t).m_vBasePos, 4.0f);
        SpawnSpiralTrails(from, to, c.level);
    }
    Sound(45);
    CastMotion(c);
}

// The texture coordinates of a random frame among the first of layer 0 of the chain's set; 0
// when the set has no such frame.
bool ChainFrameCoords(int iSet, float* uv) { return EffectSetFrameCoords(iSet, GetRandomBelow(kChainFrames), uv); }

// One bolt of a chain hop from a to b.
void ChainBolt(EmitterDesc& d, IDirect3DTexture8* tex, const float* uv, const float* a, const float* b, bool first) {
    // The descriptor is zeroed first, so unset fields are 0. The four corners sit on the Z axis at
    // +5 and -5 in turn, giving a quad 10 wide across the streak.
    memset(&d, 0, sizeof d);
    d.m_bApplyMatrix = 1;
    d.m_bAdditive = 1;
    d.m_bCorners = 1;
    d.m_bTexCoords = 1;
    d.m_bSteer = 1;
    d.m_bStopWhenAligned = 1;
    d.m_bDieAtTarget = 1;
    d.m_bStreak = 1;
    d.m_pTexture = tex;
    for (int k = 0; k < 4; ++k) {
        const float s = (k % 2 == 0) ? 5.0f : -5.0f;
        d.m_avCorner[k] = D3DXVECTOR3(0.0f, 0.0f, s);
    }
    memcpy(d.m_afTexCoord, uv, sizeof d.m_afTexCoord);
    d.m_wCount = 1;
    d.m_iLifeMin = d.m_iLifeMax = 120;
    d.m_byTrailLength = 20;
    d.m_iFadeOut = 2;
    d.m_fTrailAlphaStep = -0.05f;
    const float colour[4] = {0.6f, 0.6f, 1.0f, 1.0f};
    memcpy(d.m_afColorStart, colour, sizeof colour);
    memcpy(d.m_afColorEnd, colour, sizeof colour);
    d.m_vPos = D3DXVECTOR3(a[0], a[1], a[2]);
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    D3DXMATRIX rz;
    // The start velocity is 15 turned by a random angle below pi about Z, with x forced negative.
    D3DXMatrixRotationZ(&rz, GetRandomFloat() * kPi);
    const D3DXVECTOR3 base(15.0f, 0.0f, 0.0f);
    D3DXVECTOR3 vel;
    D3DXVec3TransformNormal(&vel, &base, &rz);
    vel.x = -std::fabs(vel.x);
    d.m_vVelocity = vel;
    // Yaw and pitch turn the bolt from a toward b. The roll is random over a half turn for the
    // first hop and a full turn for later ones. The steer target is the hop's length.
    const float yaw = Angle2D(dx, dy), pitch = Angle2D(len, -dz);
    const float roll = GetRandomFloat() * (first ? kPi : kTwoPi);
    D3DXMATRIX mx, my, mz, t;
    D3DXMatrixRotationX(&mx, roll);
    D3DXMatrixRotationY(&my, pitch);
    D3DXMatrixRotationZ(&mz, yaw);
    D3DXMatrixMultiply(&t, &mx, &my);
    D3DXMatrixMultiply(&d.m_matTransform, &t, &mz);
    d.m_vSteerAngle = D3DXVECTOR3(roll, pitch, yaw);
    d.m_fSteerTargetX = len;
    // Shorter hops may turn more per step. For example, a length of 8 allows 1.30875 radians, and
    // 20 or more allows 0.5235.
    d.m_fMaxTurn = len < 5.0f ? 1.5705f : len < 10.0f ? 1.30875f : len < 20.0f ? 0.8725f : 0.5235f;
    d.m_iSteerDelay = 4 + GetRandomBelow(4);
}

// The chain's bolts: each pass runs from the first target down the list, each hop fired when
// the bolt before it dies.
void ChainEmitters(const Context& c) {
    const int iSet = KindSet(kChainKind);
    // Nothing is drawn unless the effect manager, the chain set's index and frames, and target
    // entries all exist. An invalid texture index leaves tex null rather than stopping.
    if (g_pEffectManager == nullptr || iSet < 0 || iSet >= EFFECT_SETS || g_apEffectSetIndex[iSet] == nullptr ||
        g_apEffectSetFrames[iSet] == nullptr || !HasTargets(c))
        return;
    const int iTex = g_aiEffectSetTex[iSet];
    IDirect3DTexture8* tex =
        g_pUITextures != nullptr && iTex > 0 && iTex < UI_TEXTURE_SLOTS ? g_pUITextures->m_apTexture[iTex] : nullptr;
    const int n = c.count;
    for (int pass = 0; pass < kChainPasses; ++pass) {
        int next = 0;  // the emitter of the hop after this one, 0 none
        // Hops are walked from the last pair down to the first so each hop already knows the
        // emitter of the hop after it. For example, with 3 targets, i = 2 registers hop 1 to 2 and
        // keeps its id in next; i = 1 then adds hop 0 to 1, whose second bolt fires next when it
        // dies.
        for (int i = n - 1; i >= 1; --i) {
            const WORD sa = TargetSlot(c.targets[i - 1].m_wServerId);
            const WORD sb = TargetSlot(c.targets[i].m_wServerId);
            // An unresolved entry clears next, so the hop before a gap does not fire the hops
            // after it.
            if (sa == 0 || sb == 0) {
                next = 0;
                continue;
            }
            float uv1[8], uv2[8];
            // A missing frame ends all remaining hops and passes at once.
            if (!ChainFrameCoords(iSet, uv1) || !ChainFrameCoords(iSet, uv2)) return;
            const float* a = ActorOf(sa).m_vAttach;
            const float* b = ActorOf(sb).m_vAttach;
            EmitterDesc first;
            ChainBolt(first, tex, uv1, a, b, i == 1);
            // The second bolt flies the same way, its quad turned a quarter about the streak.
            EmitterDesc second = first;
            for (int k = 0; k < 4; ++k) second.m_avCorner[k] = D3DXVECTOR3(0.0f, first.m_avCorner[k].z, 0.0f);
            memcpy(second.m_afTexCoord, uv2, sizeof second.m_afTexCoord);
            second.m_iDeathEmitter = next > 0 ? next : 0;
            // The first bolt is registered, and the second keys it at age 0, so both fly together.
            const int own = g_pEffectManager->AddEmitter(&first, static_cast<WORD>(600 * i));
            if (own > 0) {
                second.m_iKeyCount = 1;
                second.m_aiKeyAge[0] = 0;
                second.m_aiKeyEmitter[0] = own;
            }
            // Only the first hop is added as a running effect, delayed by c.ad; the later hops
            // wait as registered emitters until the bolt before them dies.
            if (i == 1) {
                second.m_iDelay = c.ad;
                g_pEffectManager->AddEffect(&second);
            } else {
                next = g_pEffectManager->AddEmitter(&second, static_cast<WORD>(600 * i));
                if (next < 1) next = 0;
            }
        }
    }
}

// Group N: the chain lightning hopping down the targets.
void ChainLightning(Context& c) {
    LoadEffectSpriteSet(kChainKind);
    LoadEffectSpriteSet(kChainHelperKind);
    const WORD flags = SkillDataWord(c.kind, SKILL_FLAGS_OFFSET);
    float p[3];
    Copy3(p, c.caster->m_vBasePos);
    if (flags & kFlagGround) {
        Face(c, c.x, c.y);
        p[0] = c.x;
        p[1] = c.y;
        p[2] = c.caster->m_vBasePos[2] + 2.0f;
    } else {
        // Aims at entry 1, the first hop's landing point, lifted 2, else the ground point.
        const WORD second = c.count >= 2 ? TargetSlot(c.targets[1].m_wServerId) : 0;
        if (second != 0) {
            Face(c, ActorOf(second).m_fX, ActorOf(second).m_fY);
            Copy3(p, ActorOf(second).m_vBasePos, 2.0f);
        } else if (GroundGiven(c)) {
            Face(c, c.x, c.y);
            p[0] = c.x;
            p[1] = c.y;
            p[2] = c.caster->m_vBasePos[2] + 2.0f;
        }
    }
    Attached(c);
    // Level 5 gives a life of 2 * 15 = 30 and a scale of 2.0; the slot's stored level is then set
    // to 0.
    EffectSlot* e = NewSlot(c, p, c.ad + 20, 2 * (c.level + 10), 0.2f * c.level + 1.0f);
    if (e != nullptr) e->m_wLevel = 0;
    StoreTargets(c, e);
    ChainEmitters(c);
    Sound(54);
    CastMotion(c);
}

// Group P: the guard flash on the caster.
void GuardFlash(Context& c) {
    // Needs a caster. It has no delay and a scale of 0, and it draws from kind 33's set; that set
    // is loaded elsewhere, not here.
    if (c.casterSlot == 0) return;
    EffectSlot* e = NewSlot(c, c.caster->m_vBasePos, 0, 15, 0.0f);
    if (e != nullptr) e->m_iSpriteSet = KindSet(kGuardFlashSetKind);
}

// Group Q: a plain hit.
void PlainHit(Context& c) {
    // Loads no set and plays no sound or motion. Hits are stored without the usual timers, and
    // only T0 gets the short mark.
    float p[3];
    Copy3(p, c.caster->m_vBasePos);
    const bool targets = HasTargets(c);
    if (targets) {
        if (c.t0 != 0) {
            Face(c, ActorOf(c.t0).m_fX, ActorOf(c.t0).m_fY);
            Copy3(p, ActorOf(c.t0).m_vBasePos);
        } else if (GroundGiven(c)) {
            Face(c, c.x, c.y);
            p[0] = c.x;
            p[1] = c.y;
        }
    }
    EffectSlot* e = NewSlot(c, p, 0, 2 * c.level + 20, 0.05f * c.level + 0.95f);
    if (targets) {
        StoreTargets(c, e, false);
        if (c.t0 != 0) ActorOf(c.t0).m_wEffectTimer = kPlainHitTimer;
    }
}

void SetColour(float* out, float r, float g, float b, float a) {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

// Groups R and S: sparkles that orbit a point while they rise.
void Sparkles(const float* pos, bool click) {
    if (g_pEffectManager == nullptr) return;
    const int n = click ? 10 : 50;
    for (int i = 0; i < n; ++i) {
        EmitterDesc d;
        memset(&d, 0, sizeof d);
        d.m_bFaceCamera = 1;
        d.m_bAdditive = 1;
        d.m_byDepthMode = 1;
        d.m_bOrbit = 1;
        d.m_bRandomAngle = click ? 1 : 0;
        d.m_byFrame = click ? 0 : 1;
        d.m_wCount = 1;
        d.m_vPos = D3DXVECTOR3(pos[0], pos[1], pos[2]);
        d.m_iDelay = GetRandomBelow(click ? 5 : 10);
        d.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, click ? 0.00015f : 0.00025f);
        d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, click ? 0.02f + 0.005f * GetRandomFloat() : 0.05f + 0.025f * GetRandomFloat());
        d.m_vOrbitOffset = D3DXVECTOR3((click ? 0.3f : 1.5f) + GetRandomFloat(), 0.0f, 0.0f);
        d.m_vOrbitAngle = D3DXVECTOR3(0.0f, 0.0f, kTwoPi * GetRandomFloat());
        d.m_vOrbitSpin = D3DXVECTOR3(0.0f, 0.0f, (2.5f + 1.5f * GetRandomFloat()) * kDegree);
        d.m_fSpeedMin = 0.1f;
        d.m_fSpeedMax = 0.25f;
        if (click) {
            d.m_fSpreadMin = 0.2f;
            d.m_fSpreadMax = 2.0f;
        }
        d.m_iLifeMin = click ? 20 : 80;
        d.m_iLifeMax = click ? 60 : 100;
        d.m_fSizeMin = click ? 0.1f : 0.25f;
        d.m_fSizeMax = click ? 1.0f : 0.5f;
        d.m_fSizeStep = -0.002f;
        d.m_iFadeIn = d.m_iFadeOut = 5;
        SetColour(d.m_afColorStart, 0.8f, 1.0f, 0.8f, 0.5f);
        SetColour(d.m_afColorEnd, 0.8f, 1.0f, 0.8f, 0.5f);
        g_pEffectManager->AddEffect(&d);
    }
}

// Group T: the login, logout and level-up effects.
void Arrival(Context& c) {
    LoadEffectSpriteSet(c.kind);
    float p[3];
    // Without a ground point the effect needs a caster and sits at its feet; with one, it sits on
    // the ground under the point. Only kind 122 plays a sound.
    if (!GroundGiven(c)) {
        if (c.casterSlot == 0) return;
        Copy3(p, c.caster->m_vBasePos);
    } else {
        p[0] = c.x;
        p[1] = c.y;
        p[2] = GroundHeight(c, c.x, c.y);
    }
    CreateSimpleEffect(p, c.kind, 0);
    if (c.kind == 122) Sound(1);
}

// Group U: the golden shower over the caster.
void GoldenShower(const Context& c) {
    // One emitter of 30 particles, 3 above the caster's base, drifting upward.
    if (c.casterSlot == 0 || g_pEffectManager == nullptr) return;
    EmitterDesc d;
    memset(&d, 0, sizeof d);
    d.m_bFaceCamera = 1;
    d.m_bAdditive = 1;
    d.m_bRandomAngle = 1;
    d.m_wCount = 30;
    d.m_vPos = D3DXVECTOR3(c.caster->m_vBasePos[0], c.caster->m_vBasePos[1], c.caster->m_vBasePos[2] + 3.0f);
    d.m_vAccel = D3DXVECTOR3(0.0f, 0.0f, 0.005f);
    d.m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.005f);
    d.m_fSpeedMin = 0.1f;
    d.m_fSpeedMax = 0.25f;
    d.m_fSpreadMin = 1.0f;
    d.m_fSpreadMax = 2.5f;
    d.m_iLifeMin = 50;
    d.m_iLifeMax = 100;
    d.m_fSizeMin = 0.15f;
    d.m_fSizeMax = 0.4f;
    d.m_fSizeStep = -0.05f;
    d.m_fSpin = kDegree;
    d.m_iFadeIn = d.m_iFadeOut = 5;
    SetColour(d.m_afColorStart, 1.0f, 1.0f, 0.3f, 0.8f);
    SetColour(d.m_afColorEnd, 1.0f, 1.0f, 0.3f, 0.8f);
    g_pEffectManager->AddEffect(&d);
}

enum class Group { None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U };

// Each listed kind maps to one routine; kinds not listed get None and are dropped by
// CreateSkillEffect.
Group GroupOf(int kind) {
    switch (kind) {
    case 2: case 89: return Group::A;
    case 5: case 6: case 7: case 14: case 21: case 84: return Group::B;
    case 8: case 10: case 11: case 15: case 17: case 19: case 22: case 23: case 31: case 33: case 37: case 40:
    case 43: case 45: case 70: case 71: case 74: case 76: case 85: case 88: case 90: case 93: case 96: case 98:
    case 99: case 100: case 102: case 104: case 106: case 107:
        return Group::C;
    case 20: return Group::D;
    case 42: case 109: return Group::E;
    case 53: case 87: return Group::F;
    case 54: case 62: case 72: case 91: return Group::G;
    case 55: case 57: case 63: case 64: case 65: case 66: case 68: case 69: case 77: case 78: case 79: case 80:
    case 81: case 82: case 83: case 92: case 94: case 103:
        return Group::H;
    case 56: return Group::I;
    case 58: return Group::J;
    case 59: case 86: return Group::K;
    case 60: return Group::L;
    case 61: return Group::M;
    case 67: return Group::N;
    case 73: case 75: return Group::O;
    case 101: case 118: return Group::P;
    case 115: return Group::Q;
    case 116: return Group::R;
    case 117: return Group::S;
    case 119: case 120: case 122: return Group::T;
    case 123: return Group::U;
    default: return Group::None;
    }
}

bool NeedsTargets(Group g) {
    switch (g) {
    case Group::A: case Group::B: case Group::D: case Group::E: case Group::F: case Group::I: case Group::J:
    case Group::M: case Group::N: case Group::O:
        return true;
    default:
        return false;
    }
}

}  // namespace

void CreateSkillEffect(WORD wCaster, WORD wKind, BYTE byLevel, WORD wFigure, WORD wX, WORD wY, BYTE byCount,
                       const SkillEffectTarget* pTargets) {
    if (g_pActors == nullptr) return;
    Context c;
    c.kind = wKind;
    // The level is held to the record's range: for example, 20 becomes 15. The count is 0 without
    // a list and at most EFFECT_TARGETS.
    c.level = byLevel > kMaxSkillLevel ? kMaxSkillLevel : byLevel;
    c.figure = wFigure;
    c.ad = wFigure < SKILL_EFFECT_NO_FIGURE ? kAttachDelay : 0;
    c.x = wX;
    c.y = wY;
    c.targets = pTargets;
    c.count = pTargets == nullptr ? 0 : (byCount > EFFECT_TARGETS ? EFFECT_TARGETS : byCount);
    // Cleared on every call so each caster-less effect reads all-zero fields.
    memset(&s_NoCaster, 0, sizeof s_NoCaster);
    // The caster is resolved before the kind checks; an unknown caster id ends the call with
    // nothing drawn.
    if (wCaster == SKILL_EFFECT_NO_CASTER) {
        c.casterSlot = 0;
        c.caster = &s_NoCaster;
    } else {
        c.casterSlot = TargetSlot(wCaster);
        if (c.casterSlot == 0) return;
        c.caster = &ActorOf(c.casterSlot);
    }
    if (wKind < kFirstKind || wKind > kLastKind) return;
    const Group g = GroupOf(wKind);
    if (g == Group::None) return;
    if (NeedsTargets(g) && !HasTargets(c)) return;
    // Only entry 0 counts: if its id does not resolve, t0 is 0 even when later entries resolve.
    c.t0 = HasTargets(c) ? TargetSlot(pTargets[0].m_wServerId) : 0;

    switch (g) {
    case Group::A: FlyingBlade(c); break;
    case Group::B: StrikeOnTarget(c); break;
    case Group::C: Support(c); break;
    case Group::D: SwordWave(c); break;
    case Group::E: Chorus(c); break;
    case Group::F: IceNeedles(c); break;
    case Group::G: Rain(c); break;
    case Group::H: MagicAtTarget(c); break;
    case Group::I: Bolt(c, true, 0.0f, 60, 60.0f, 43, false); break;
    case Group::J: Bolt(c, false, 2.0f, 30, 30.0f, 45, false); break;
    case Group::K: FireRing(c); break;
    case Group::L: StarFall(c); break;
    case Group::M: Spiral(c); break;
    case Group::N: ChainLightning(c); break;
    case Group::O: Bolt(c, true, -1.0f, 60, 45.0f, c.kind == 73 ? 60 : 62, true); break;
    case Group::P: GuardFlash(c); break;
    case Group::Q: PlainHit(c); break;
    // R needs a caster and sparkles at its feet. S uses g_vClickMarkerPos whatever the caster.
    case Group::R:
        if (c.casterSlot != 0) Sparkles(c.caster->m_vBasePos, false);
        break;
    case Group::S: Sparkles(g_vClickMarkerPos, true); break;
    case Group::T: Arrival(c); break;
    case Group::U: GoldenShower(c); break;
    case Group::None: break;
    }
}
