// The actor motions: which motion each actor plays, the per-channel frame stepping by the sprite
// sets' durations, the stance and attack choice by weapon type, motion lengths, attack speed and
// the emotion overlay.
#pragma once
#include "platform/win32/Types.h"

// Motion ids (m_byMotion).
#define MOTION_STAND 0
#define MOTION_WALK 1
#define MOTION_SIT 2
#define MOTION_HIT 3
#define MOTION_DEATH 4
#define MOTION_CAST 5
#define MOTION_SKILL 6
#define MOTION_SERVER 7
#define MOTION_MOUNT_STAND 8
#define MOTION_MOUNT_WALK 9
#define MOTION_STANCE 10
#define MOTION_ATTACK 20
// The attack motion whose length sets the attack-speed factor, whatever the weapon.
#define MOTION_ATTACK_SPEED_REFERENCE 23

// Channels of a player character.
#define CHANNEL_BODY 0
#define CHANNEL_HEAD 1
#define CHANNEL_TAIL 2
#define CHANNEL_WEAPON 3
#define CHANNEL_MOUNT 4
#define PLAYER_CHANNELS 5

// Once per play frame: every active actor's motion advances by its kind, and every actor's
// emotion overlay while it has one.
void UpdateActorMotions();
// One frame of stepping of one actor of that kind.
void AdvancePlayerMotion(WORD slot);
void AdvanceNpcMotion(WORD slot);
void AdvanceMonsterMotion(WORD slot);
// One frame of the emotion overlay of an actor whose m_iEmotion is above 0.
void AdvanceActorEmotion(WORD slot);

// Starts a motion from its first frame. A dying monster never leaves its death motion.
void SetActorMotion(WORD slot, BYTE motion);
// As SetActorMotion, but nothing happens when the actor already plays that motion, the death
// handling applies only while m_bDead is set, and the move marker stays.
void ChangeActorMotion(WORD slot, BYTE motion);
// The stance and the attack by weapon type (m_abyLook[5]); monsters always 10 and 20.
void SetActorIdleMotion(WORD slot);
void SetActorAttackMotion(WORD slot);
// A hit reaction; an attack keeps its motion unless force is 1; a dead actor that nothing aims
// at any more starts its death instead.
void SetActorHitMotion(WORD slot, int force);
// Chooses the stance again for an actor standing in one (after an equipment change).
void RefreshIdleMotion(WORD slot);
// Re-derives a monster's 8 channels from m_fMotionTime (after its view direction changed).
void SeekMonsterMotion(WORD slot);

// The length of a motion in steps, and the steps from its start to its hit moment; 0 when the
// actor's set is not loaded.
int GetPlayerMotionFrames(WORD slot, int motion);
int GetMonsterMotionFrames(WORD slot, int motion);
int GetPlayerMotionHitFrames(WORD slot, int motion);
int GetMonsterMotionHitFrames(WORD slot, int motion);
// The hit moment of the current motion at the actor's attack speed; 0 for NPCs.
int GetAttackDuration(WORD slot);
// Recomputes m_fAttackSpeedFactor from m_iAttackSpeed (player characters and monsters).
void UpdateAttackSpeedFactor(WORD slot);

// The move-target marker's timer; 0 hides the marker.
extern int g_iMoveMarkerTime;
// Where the move-target marker stands: the ground point of the last walk click.
extern float g_vClickMarkerPos[3];
