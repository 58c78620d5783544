// The actor motion machine: motion setters, the per-channel frame stepping of player characters,
// NPCs and monsters, the end rules of one-shots, attacks and death, motion lengths, the attack
// speed factor and the emotion overlay.
#include "world/Motion.h"

#include <cmath>

#include "common/AppWindow.h"
#include "engine/sound/Sound.h"
#include "world/Actors.h"
#include "world/SpriteSets.h"

int g_iMoveMarkerTime = 0;
float g_vClickMarkerPos[3];

// The sound the own character's death plays.
#define DEATH_SOUND 4

// One channel's frames: a loaded set and the entry of frame 0 of the channel's motion and
// direction (-1 when the motion, direction or model lies outside the set's family: no frame).
struct ChannelSet {
    const int* pIndex;
    const SpriteFrame* pFrames;
    int iEntries;
    int iBase;
};

// The frame number f of a channel; null for a frame number outside 0 to 19, an entry without a
// frame, or a set that is not loaded.
static const SpriteFrame* ChannelFrame(const ChannelSet& c, int f) {
    if (c.iBase < 0 || f < 0 || f >= SPRITE_MOTION_FRAMES) return NULL;
    return GetSpriteSetFrame(c.pIndex, c.pFrames, c.iEntries, c.iBase + f);
}

// The whole part of a channel's frame index; -1 when it lies outside 0 to 19 (never cast a float
// that may be anything to int).
static int WholeFrame(float fIndex) {
    if (!(fIndex >= 0.0f && fIndex < (float)SPRITE_MOTION_FRAMES)) return -1;
    return (int)fIndex;
}

// Whether the whole part of a frame time has reached a duration.
static int TimeReached(float fTime, WORD wDuration) { return truncf(fTime) >= (float)wDuration; }

static void RestartChannel(Actor& a, int ch) {
    a.m_afFrameIndex[ch] = 0.0f;
    a.m_afFrameTime[ch] = 0.0f;
    a.m_aiPrevFrame[ch] = 9999;  // the quad builder starts the channel's sequence afresh
}

// The motion time and the first n channels back to their first frame.
static void RestartChannels(Actor& a, int n) {
    a.m_fMotionTime = 0.0f;
    for (int ch = 0; ch < n; ++ch) RestartChannel(a, ch);
}

// The common rule: one frame of a channel; 1 when its sequence has ended.
static int StepChannel(Actor& a, int ch, float s, const ChannelSet& c) {
    a.m_afFrameTime[ch] += s;
    const SpriteFrame* pFrame = ChannelFrame(c, WholeFrame(a.m_afFrameIndex[ch]));
    if (pFrame == NULL) return 1;
    if (!TimeReached(a.m_afFrameTime[ch], pFrame->m_wDuration)) return 0;
    a.m_afFrameIndex[ch] += 1.0f;
    a.m_afFrameTime[ch] = 0.0f;  // the excess is dropped
    const SpriteFrame* pNext = ChannelFrame(c, WholeFrame(a.m_afFrameIndex[ch]));
    return pNext == NULL || pNext->m_wDuration == 0;
}

// The common rule, and a sequence that ends starts again on its own.
static void StepOrRestart(Actor& a, int ch, float s, const ChannelSet& c) {
    if (StepChannel(a, ch, s, c)) RestartChannel(a, ch);
}

// The holding rule of death: the channel stays on its last frame; 1 when its sequence has ended.
static int HoldChannel(Actor& a, int ch, float s, const ChannelSet& c) {
    a.m_afFrameTime[ch] += s;
    const int f = WholeFrame(a.m_afFrameIndex[ch]);
    const SpriteFrame* pFrame = ChannelFrame(c, f);
    if (pFrame == NULL) return 1;
    if (!TimeReached(a.m_afFrameTime[ch], pFrame->m_wDuration)) return 0;
    a.m_afFrameTime[ch] = 0.0f;
    const SpriteFrame* pNext = ChannelFrame(c, f + 1);
    if (pNext == NULL || pNext->m_wDuration == 0) return 1;
    a.m_afFrameIndex[ch] += 1.0f;
    return 0;
}

static int IsAttackMotion(int motion) {
    return motion == 20 || motion == 22 || motion == 23 || motion == 25 || motion == 26;
}

static int IsStanceMotion(int motion) {
    return motion == 10 || motion == 12 || motion == 13 || motion == 15 || motion == 16;
}

// The step of one frame: the frame's steps, in an attack plus the attack-speed factor.
static float MotionStep(const Actor& a) {
    return IsAttackMotion(a.m_byMotion) ? g_fFrameSteps + a.m_fAttackSpeedFactor : g_fFrameSteps;
}

// The direction row a player character's channel uses in a motion: 8 directions in the motions
// drawn so, 4 in the others; -1 when the actor's direction lies outside its range.
static int PlayerDirection(const Actor& a, int motion) {
    if (IsEightDirectionMotion(motion)) return a.m_iDir8 >= 0 && a.m_iDir8 < 8 ? a.m_iDir8 : -1;
    return a.m_iDir4 >= 0 && a.m_iDir4 < 4 ? a.m_iDir4 : -1;
}

static ChannelSet CharacterChannel(const int* pIndex, const SpriteFrame* pFrames, int motion, int dir) {
    ChannelSet c = {pIndex, pFrames, SPRITE_ENTRIES_CHARACTER, CharacterSpriteEntry(motion, dir, 0)};
    return c;
}

static ChannelSet MonsterChannel(int kind, int motion, int ch, int dir) {
    ChannelSet c = {g_apMonsterIndex[kind], g_apMonsterFrames[kind], SPRITE_ENTRIES_MONSTER,
                    MonsterSpriteEntry(motion, ch, dir, 0)};
    return c;
}

static int MonsterSetLoaded(const Actor& a) {
    return a.m_wModel < MONSTER_KINDS && g_apMonsterIndex[a.m_wModel] != NULL && g_apMonsterFrames[a.m_wModel] != NULL;
}

static void ResetGroundCircle(Actor& a) {
    a.m_fCastTotal = 0.0f;
    a.m_fCastElapsed = 0.0f;
    a.m_byCircleKind = 0;
    a.m_wCircleTarget = NO_ACTOR;
}

static void StartMotion(Actor& a, BYTE motion) {
    a.m_byMotion = motion;
    RestartChannels(a, ACTOR_CHANNELS);
}

// When a one-shot ends: a dead actor dies once nothing aims at it any more, else takes its
// stance; a living one goes back to casting while a cast runs, else to its stance.
static void EndOneShot(WORD slot) {
    Actor& a = g_pActors[slot];
    if (a.m_bDead) {
        if (!IsActorReferenced(slot)) {
            SetActorMotion(slot, MOTION_DEATH);
            a.m_bShowGauge = 0;
        } else {
            SetActorIdleMotion(slot);
        }
    } else if (a.m_fCastElapsed > 0.0f) {
        SetActorMotion(slot, MOTION_CAST);
    } else {
        SetActorIdleMotion(slot);
    }
}

// When an attack ends: death for a dead actor nothing aims at, else the stance.
static void EndAttack(WORD slot) {
    Actor& a = g_pActors[slot];
    if (a.m_bDead && !IsActorReferenced(slot)) {
        SetActorMotion(slot, MOTION_DEATH);
        a.m_bShowGauge = 0;
    } else {
        SetActorIdleMotion(slot);
    }
}

void UpdateActorMotions() {
    if (g_pActors == NULL) return;
    for (WORD slot = 1; slot < MAX_ACTORS; ++slot) {
        Actor& a = g_pActors[slot];
        if (!a.m_bUsed) continue;
        if (a.m_bActive) {
            switch (a.m_byKind) {
                case ACTOR_KIND_PLAYER: AdvancePlayerMotion(slot); break;
                case ACTOR_KIND_NPC: AdvanceNpcMotion(slot); break;
                case ACTOR_KIND_MONSTER: AdvanceMonsterMotion(slot); break;
                default: break;
            }
        }
        if (a.m_iEmotion > 0) AdvanceActorEmotion(slot);
    }
}

void AdvancePlayerMotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    Actor& a = *p;
    const int cls = a.m_abyLook[2];
    const int head = a.m_abyLook[0];
    if (cls >= BODY_SETS || g_apBodyIndex[cls] == NULL || g_apBodyFrames[cls] == NULL) return;
    if (head >= HEAD_SETS || g_apHeadIndex[head] == NULL || g_apHeadFrames[head] == NULL) return;

    const int motion = a.m_byMotion;
    const int bSit = motion == MOTION_SIT;
    const int bLoop = motion == MOTION_STAND || motion == MOTION_WALK;
    const int bOneShot = motion == MOTION_HIT || motion == MOTION_SKILL || motion == MOTION_SERVER;
    const int bDeath = motion == MOTION_DEATH;
    const int bArmedLoop = motion == MOTION_CAST || IsStanceMotion(motion);
    const int bMounted = motion == MOTION_MOUNT_STAND || motion == MOTION_MOUNT_WALK;
    const int bAttack = IsAttackMotion(motion);
    if (!(bSit || bLoop || bOneShot || bDeath || bArmedLoop || bMounted || bAttack)) return;  // not animated

    const float s = MotionStep(a);
    a.m_fMotionTime += s;

    // Mounted, the rider's body, head and tail sit: they play the sitting frames.
    const int frameMotion = bMounted ? MOTION_SIT : motion;
    const int dir = PlayerDirection(a, frameMotion);
    const ChannelSet body = CharacterChannel(g_apBodyIndex[cls], g_apBodyFrames[cls], frameMotion, dir);
    const ChannelSet headSet = CharacterChannel(g_apHeadIndex[head], g_apHeadFrames[head], frameMotion, dir);
    const int bTail = g_apTailIndex[head] != NULL && g_apTailFrames[head] != NULL;
    const ChannelSet tail = CharacterChannel(g_apTailIndex[head], g_apTailFrames[head], frameMotion, dir);

    if (bDeath) {
        HoldChannel(a, CHANNEL_BODY, s, body);
        HoldChannel(a, CHANNEL_HEAD, s, headSet);
        if (bTail) HoldChannel(a, CHANNEL_TAIL, s, tail);
        return;
    }

    if (StepChannel(a, CHANNEL_BODY, s, body)) {
        if (bSit) {
            RestartChannel(a, CHANNEL_BODY);
            a.m_fMotionTime = 0.0f;
        } else {
            RestartChannels(a, PLAYER_CHANNELS);
            if (bOneShot) EndOneShot(slot);
            if (bAttack) EndAttack(slot);
            return;
        }
    }
    StepOrRestart(a, CHANNEL_HEAD, s, headSet);
    if (bTail) StepOrRestart(a, CHANNEL_TAIL, s, tail);

    if (bOneShot || bArmedLoop || bAttack) {
        if (g_apWeaponIndex[cls] == NULL || g_apWeaponFrames[cls] == NULL) return;
        StepOrRestart(a, CHANNEL_WEAPON, s, CharacterChannel(g_apWeaponIndex[cls], g_apWeaponFrames[cls], motion, dir));
    }
    if (bMounted) {
        const int rider = a.m_abyLook[7];
        if (rider >= RIDER_SETS || g_apRiderIndex[rider] == NULL || g_apRiderFrames[rider] == NULL) return;
        StepOrRestart(a, CHANNEL_MOUNT, s,
                      CharacterChannel(g_apRiderIndex[rider], g_apRiderFrames[rider], motion, PlayerDirection(a, motion)));
    }
}

void AdvanceNpcMotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL || g_pNpcIndex == NULL || g_pNpcFrames == NULL) return;
    Actor& a = *p;
    const float s = g_fFrameSteps;
    a.m_fMotionTime += s;
    const ChannelSet c = {g_pNpcIndex, g_pNpcFrames, SPRITE_ENTRIES_NPC, NpcSpriteEntry(a.m_wModel, a.m_iDir4, 0)};
    if (StepChannel(a, 0, s, c)) RestartChannels(a, ACTOR_CHANNELS);
}

void AdvanceMonsterMotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL || !MonsterSetLoaded(*p)) return;
    Actor& a = *p;
    const int motion = a.m_byMotion;
    const int bLoop = motion == MOTION_STAND || motion == MOTION_WALK || motion == MOTION_CAST;
    const int bOneShot = motion == MOTION_HIT || motion == MOTION_SKILL || motion == MOTION_SERVER || motion == MOTION_STANCE;
    const int bAttack = motion == MOTION_ATTACK;
    const int bDeath = motion == MOTION_DEATH;
    if (!(bLoop || bOneShot || bAttack || bDeath)) return;  // not animated

    const float s = MotionStep(a);
    a.m_fMotionTime += s;
    // A lead layer the sprite pass has not set to a layer counts as the first.
    const int lead = a.m_iLeadLayer >= 0 && a.m_iLeadLayer < ACTOR_CHANNELS ? a.m_iLeadLayer : 0;
    for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
        const ChannelSet c = MonsterChannel(a.m_wModel, motion, ch, a.m_iDir4);
        if (bDeath) {
            if (HoldChannel(a, ch, s, c) && ch == lead) {
                DespawnActor(slot);
                return;
            }
            continue;
        }
        if (!StepChannel(a, ch, s, c)) continue;
        if (ch != lead) {
            RestartChannel(a, ch);
            continue;
        }
        RestartChannels(a, ACTOR_CHANNELS);
        if (bOneShot) EndOneShot(slot);
        if (bAttack) EndAttack(slot);
        return;
    }
}

void AdvanceActorEmotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL || p->m_iEmotion <= 0) return;
    Actor& a = *p;
    // An emotion number outside the set, or no emotion set at all, finds no frame: the emotion ends.
    ChannelSet track[ACTOR_EMOTION_TRACKS];
    for (int t = 0; t < ACTOR_EMOTION_TRACKS; ++t) {
        track[t] = {g_pEmotionIndex, g_pEmotionFrames, SPRITE_ENTRIES_EMOTION, EmotionSpriteEntry(a.m_iEmotion, t, 0)};
    }

    // Track 0 leads: the emotion lasts as long as its sequence.
    int bEnd = 0;
    a.m_aiEmotionTime[0] += g_iFrameSteps;
    const SpriteFrame* pFrame = ChannelFrame(track[0], a.m_aiEmotionFrame[0]);
    if (pFrame == NULL) {
        bEnd = 1;
    } else if (a.m_aiEmotionTime[0] >= (int)pFrame->m_wDuration) {
        a.m_aiEmotionFrame[0] += 1;
        a.m_aiEmotionTime[0] = 0;
        if (a.m_aiEmotionFrame[0] >= SPRITE_MOTION_FRAMES) {
            bEnd = 1;
        } else {
            const SpriteFrame* pNext = ChannelFrame(track[0], a.m_aiEmotionFrame[0]);
            if (pNext != NULL && pNext->m_wDuration == 0) bEnd = 1;
        }
    }
    if (bEnd) {
        a.m_iEmotion = 0;
        a.m_aiEmotionFrame[0] = 0;
        a.m_aiEmotionTime[0] = 0;
        return;
    }

    // The other tracks loop until the emotion ends.
    for (int t = 1; t < ACTOR_EMOTION_TRACKS; ++t) {
        a.m_aiEmotionTime[t] += g_iFrameSteps;
        pFrame = ChannelFrame(track[t], a.m_aiEmotionFrame[t]);
        if (pFrame == NULL) {
            a.m_aiEmotionFrame[t] = 0;
            a.m_aiEmotionTime[t] = 0;
        } else if (a.m_aiEmotionTime[t] >= (int)pFrame->m_wDuration) {
            a.m_aiEmotionFrame[t] += 1;
            a.m_aiEmotionTime[t] = 0;
            const SpriteFrame* pNext = ChannelFrame(track[t], a.m_aiEmotionFrame[t]);
            if (pNext == NULL || pNext->m_wDuration == 0) a.m_aiEmotionFrame[t] = 0;
        }
    }
}

void SetActorMotion(WORD slot, BYTE motion) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    Actor& a = *p;
    if (a.m_byKind == ACTOR_KIND_MONSTER) {
        if (motion == MOTION_DEATH) {
            ResetGroundCircle(a);
        } else if (a.m_byMotion == MOTION_DEATH) {
            return;  // a dying monster never leaves its death motion
        }
        StartMotion(a, motion);
        return;
    }
    if (slot == g_wMyActor && motion == MOTION_STAND) {
        g_iMoveMarkerTime = 0;  // the move-target marker goes when the own character stands
        StartMotion(a, motion);
    } else if (motion == MOTION_DEATH) {
        ResetGroundCircle(a);
        StartMotion(a, motion);
        if (slot == g_wMyActor) PlaySoundEffect(DEATH_SOUND, 0);
    } else {
        StartMotion(a, motion);
    }
}

void ChangeActorMotion(WORD slot, BYTE motion) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    Actor& a = *p;
    if (a.m_byMotion == motion) return;
    const int bDeath = motion == MOTION_DEATH && a.m_bDead;
    if (a.m_byKind == ACTOR_KIND_MONSTER) {
        if (!bDeath && a.m_byMotion == MOTION_DEATH) return;
        if (bDeath) ResetGroundCircle(a);
        StartMotion(a, motion);
        return;
    }
    if (bDeath) ResetGroundCircle(a);
    StartMotion(a, motion);
    if (bDeath && slot == g_wMyActor) PlaySoundEffect(DEATH_SOUND, 0);
}

void SetActorIdleMotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    BYTE motion = MOTION_STANCE;
    if (p->m_byKind != ACTOR_KIND_MONSTER) {
        switch (p->m_abyLook[5]) {
            case 2: motion = 12; break;
            case 3: motion = 13; break;
            case 5: motion = 15; break;
            case 6: motion = 16; break;
            default: break;
        }
    }
    SetActorMotion(slot, motion);
}

void SetActorAttackMotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    BYTE motion = MOTION_ATTACK;
    if (p->m_byKind != ACTOR_KIND_MONSTER) {
        switch (p->m_abyLook[5]) {
            case 2: motion = 22; break;
            case 3: motion = 23; break;
            case 5: motion = 25; break;
            case 6: motion = 26; break;
            default: break;
        }
    }
    SetActorMotion(slot, motion);
}

void SetActorHitMotion(WORD slot, int force) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    Actor& a = *p;
    // A dead actor plays the reactions of hits still on their way before it dies.
    if (a.m_bDead && !IsActorReferenced(slot)) {
        ChangeActorMotion(slot, MOTION_DEATH);
        a.m_bShowGauge = 0;
        return;
    }
    if (force != 1) {
        if (a.m_byKind == ACTOR_KIND_MONSTER ? a.m_byMotion == MOTION_ATTACK : IsAttackMotion(a.m_byMotion)) return;
    }
    SetActorMotion(slot, MOTION_HIT);
}

void RefreshIdleMotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    if (IsStanceMotion(p->m_byMotion)) SetActorIdleMotion(slot);
}

void SeekMonsterMotion(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL || !MonsterSetLoaded(*p)) return;
    Actor& a = *p;
    for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
        const ChannelSet c = MonsterChannel(a.m_wModel, a.m_byMotion, ch, a.m_iDir4);
        float t = a.m_fMotionTime;
        a.m_afFrameIndex[ch] = 0.0f;
        a.m_afFrameTime[ch] = 0.0f;
        for (int f = 0; f < SPRITE_MOTION_FRAMES; ++f) {
            const SpriteFrame* pFrame = ChannelFrame(c, f);
            if (pFrame == NULL) continue;
            const float duration = (float)pFrame->m_wDuration;
            a.m_afFrameIndex[ch] = (float)f;
            if (t - duration >= 1.0f) {
                a.m_afFrameTime[ch] = duration - 1.0f;
                t -= duration;
            } else {
                a.m_afFrameTime[ch] = t;
                break;
            }
        }
    }
}

// Steps of a channel's sequence: (duration + 1) per frame while frames exist with a duration; the
// frame that ends it adds 1. Counting to the hit moment, a frame with the hit flag adds half its
// duration and ends the count.
static int CountMotionSteps(const ChannelSet& c, int bToHit) {
    int steps = 0;
    for (int f = 0; f < SPRITE_MOTION_FRAMES; ++f) {
        const SpriteFrame* pFrame = ChannelFrame(c, f);
        if (pFrame == NULL || pFrame->m_wDuration == 0) return steps + 1;
        if (bToHit && (pFrame->m_wFlags & SPRITE_FLAG_HIT)) return steps + pFrame->m_wDuration / 2;
        steps += pFrame->m_wDuration + 1;
    }
    return steps;
}

// The body channel of a player character in direction 0; class 0 counts as class 1.
static int PlayerMotionSteps(WORD slot, int motion, int bToHit) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return 0;
    int cls = p->m_abyLook[2];
    if (cls == 0) cls = 1;
    if (cls >= BODY_SETS || g_apBodyIndex[cls] == NULL || g_apBodyFrames[cls] == NULL) return 0;
    return CountMotionSteps(CharacterChannel(g_apBodyIndex[cls], g_apBodyFrames[cls], motion, 0), bToHit);
}

// The first monster layer whose first frame in direction 0 carries the lead flag, else layer 0.
static int MonsterMotionSteps(WORD slot, int motion, int bToHit) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL || !MonsterSetLoaded(*p)) return 0;
    int chosen = 0;
    for (int ch = 0; ch < ACTOR_CHANNELS; ++ch) {
        const SpriteFrame* pFirst = ChannelFrame(MonsterChannel(p->m_wModel, motion, ch, 0), 0);
        if (pFirst != NULL && (pFirst->m_wFlags & SPRITE_FLAG_LEAD)) {
            chosen = ch;
            break;
        }
    }
    return CountMotionSteps(MonsterChannel(p->m_wModel, motion, chosen, 0), bToHit);
}

int GetPlayerMotionFrames(WORD slot, int motion) { return PlayerMotionSteps(slot, motion, 0); }
int GetMonsterMotionFrames(WORD slot, int motion) { return MonsterMotionSteps(slot, motion, 0); }
int GetPlayerMotionHitFrames(WORD slot, int motion) { return PlayerMotionSteps(slot, motion, 1); }
int GetMonsterMotionHitFrames(WORD slot, int motion) { return MonsterMotionSteps(slot, motion, 1); }

int GetAttackDuration(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return 0;
    int frames;
    if (p->m_byKind == ACTOR_KIND_PLAYER) {
        frames = GetPlayerMotionHitFrames(slot, p->m_byMotion);
    } else if (p->m_byKind == ACTOR_KIND_MONSTER) {
        frames = GetMonsterMotionHitFrames(slot, p->m_byMotion);
    } else {
        return 0;
    }
    const float q = (float)((double)frames / ((double)p->m_fAttackSpeedFactor + 1.0));
    // A factor the speed rule never gives (at or below -1) must not make a huge or endless delay.
    if (!(q >= 0.0f && q < 2147483520.0f)) return 0;
    return (int)q;
}

void UpdateAttackSpeedFactor(WORD slot) {
    Actor* p = ActorInSlot(slot);
    if (p == NULL) return;
    Actor& a = *p;
    int frames;
    if (a.m_byKind == ACTOR_KIND_PLAYER) {
        frames = GetPlayerMotionFrames(slot, MOTION_ATTACK_SPEED_REFERENCE);
    } else if (a.m_byKind == ACTOR_KIND_MONSTER) {
        frames = GetMonsterMotionFrames(slot, MOTION_ATTACK_SPEED_REFERENCE);
    } else {
        return;
    }
    // No attack speed: no faster attacks (and no division by zero).
    if (a.m_iAttackSpeed <= 0) {
        a.m_fAttackSpeedFactor = 0.0f;
        return;
    }
    const float fLength = (float)((double)frames / 60.0);
    const float fInterval = (float)(1000.0 / ((double)a.m_iAttackSpeed * 10.0));
    a.m_fAttackSpeedFactor = fLength > fInterval ? fLength / fInterval : 0.0f;
}
