// The sprite sets that draw actors, summoned creatures and sprite effects: the frame record, the
// index rule of each family, the loaded sets with their skins, the built-in name tables and the
// loaders that fill them on first use.
#pragma once
#include "platform/win32/Types.h"

// One frame of one layer of a sprite set, as it lies in the file and in memory (140 bytes).
// Positions are skin pixels with y downward; t is the time inside the frame in 1/60-second steps.
struct SpriteFrame {
    float m_fX, m_fY;             // pivot at t = 0 (on a body frame also the head and tail point)
    float m_fVX, m_fVY;           // pivot velocity per step
    float m_fAX, m_fAY;           // attachment point (headgear and badges; a rider's seat)
    float m_afUnused[2];
    float m_fLeft, m_fTop, m_fRight, m_fBottom;  // texture rectangle
    float m_afCorner[8];          // corners 0 to 3 (x, y): top-right, top-left, bottom-right, bottom-left
    float m_afCornerVel[8];       // their velocities per step (flag 0x4)
    float m_fScale, m_fScaleRate;  // flag 0x8
    float m_fAlpha, m_fAlphaRate;  // 0 to 255, flag 0x20
    float m_fAngle, m_fAngleRate;  // degrees, flag 0x10
    WORD m_wFlags;
    WORD m_wDuration;             // steps; 0 ends the sequence and draws nothing
};
static_assert(sizeof(SpriteFrame) == 140, "a sprite frame record is 140 bytes");

#define SPRITE_FLAG_LEAD 0x02
#define SPRITE_FLAG_CORNER_MOTION 0x04
#define SPRITE_FLAG_SCALE 0x08
#define SPRITE_FLAG_ROTATE 0x10
#define SPRITE_FLAG_ALPHA 0x20
#define SPRITE_FLAG_HIT 0x40
#define SPRITE_FLAG_ADDITIVE 0x80

// The file: a 32-byte name, the index block (u32 frame count N, then E i32 entries, each a
// record number 0 to N - 1 or negative for none), then N records.
#define SPRITE_SET_NAME_BYTES 32
#define SPRITE_SET_INDEX_BYTES(e) (4 + 4 * (e))

// Entries per index block, by family.
#define SPRITE_ENTRIES_CHARACTER 4800  // .cd1 body, .cd2 head, .cd8 tail, .cd3 weapon, .cda rider
#define SPRITE_ENTRIES_MONSTER 19200   // .cd9
#define SPRITE_ENTRIES_NPC 10240       // .cd5
#define SPRITE_ENTRIES_HELMET 3200     // .cd4
#define SPRITE_ENTRIES_EMOTION 1920    // .cd7
#define SPRITE_ENTRIES_EFFECT 160      // .cd6, effects and summoned creatures

// Frames per motion, layer or track in every family.
#define SPRITE_MOTION_FRAMES 20

// Entry numbers of the index rules; each is -1 when an argument lies outside its family's range.
// Body, head, tail, weapon and rider: motion 0 to 29, direction 0 to 7.
int CharacterSpriteEntry(int iMotion, int iDir, int iFrame);
// Monster: motion 0 to 29, layer 0 to 7, direction 0 to 3.
int MonsterSpriteEntry(int iMotion, int iLayer, int iDir, int iFrame);
// NPC: model 0 to 127, direction 0 to 3.
int NpcSpriteEntry(int iModel, int iDir, int iFrame);
// Helmet and badge number 1 to 200 in a motion and direction (0 to 7 in the motions drawn in 8
// directions, 0 to 3 in the others); the death motion takes the second frame of the direction.
int HelmetSpriteEntry(int iNumber, int iMotion, int iDir);
// Emotion 1 to 24, track 0 to 3.
int EmotionSpriteEntry(int iEmotion, int iTrack, int iFrame);
// Effect and summoned creature: layer 0 to 7.
int EffectSpriteEntry(int iLayer, int iFrame);
// The motions of a player character drawn in 8 directions (the others use 4).
int IsEightDirectionMotion(int iMotion);

// The record of entry iEntry of a loaded set whose index block has iEntries entries; null when
// the set is not loaded, the entry lies outside the block or the entry is none. The loader has
// checked every entry against the record count, so a record returned is inside the frame array.
const SpriteFrame* GetSpriteSetFrame(const int* pIndex, const SpriteFrame* pFrames, int iEntries, int iEntry);
SpriteFrame* GetSpriteSetFrame(int* pIndex, SpriteFrame* pFrames, int iEntries, int iEntry);

// Slots per family.
#define BODY_SETS 38
#define HEAD_SETS 30
#define WEAPON_SETS 38
#define WEAPON_TEXTURES 9
#define RIDER_SETS 64
#define MONSTER_KINDS 500
#define NPC_MODELS 128
#define EFFECT_SETS 110
#define EFFECT_KINDS 128

// The loaded sets: per slot the index block (int[0] = N, int[1 + i] = entry i) and the frame
// array, both GlobalAlloc blocks; a slot whose two pointers are set is loaded. Skins are slots of
// the interface textures (-1 none) with their size in pixels.
extern int* g_apBodyIndex[BODY_SETS];
extern SpriteFrame* g_apBodyFrames[BODY_SETS];
extern int g_aiBodyTex[BODY_SETS];
extern float g_afBodyTexW[BODY_SETS];
extern float g_afBodyTexH[BODY_SETS];
extern int g_aiBodyColorTex[BODY_SETS];

extern int* g_apHeadIndex[HEAD_SETS];
extern SpriteFrame* g_apHeadFrames[HEAD_SETS];
extern int g_aiHeadTex[HEAD_SETS];
extern float g_afHeadTexW[HEAD_SETS];
extern float g_afHeadTexH[HEAD_SETS];

extern int* g_apTailIndex[HEAD_SETS];
extern SpriteFrame* g_apTailFrames[HEAD_SETS];
extern int g_aiTailTex[HEAD_SETS];
extern float g_afTailTexW[HEAD_SETS];
extern float g_afTailTexH[HEAD_SETS];

extern int* g_apWeaponIndex[WEAPON_SETS];
extern SpriteFrame* g_apWeaponFrames[WEAPON_SETS];
extern int g_aiWeaponTex[WEAPON_TEXTURES];
extern float g_afWeaponTexW[WEAPON_TEXTURES];
extern float g_afWeaponTexH[WEAPON_TEXTURES];

extern int* g_apRiderIndex[RIDER_SETS];
extern SpriteFrame* g_apRiderFrames[RIDER_SETS];
extern int g_aiRiderTex[RIDER_SETS];
extern float g_afRiderTexW[RIDER_SETS];
extern float g_afRiderTexH[RIDER_SETS];

extern int* g_apMonsterIndex[MONSTER_KINDS];
extern SpriteFrame* g_apMonsterFrames[MONSTER_KINDS];
extern int g_aiMonsterTex[MONSTER_KINDS];
extern float g_afMonsterTexW[MONSTER_KINDS];
extern float g_afMonsterTexH[MONSTER_KINDS];

// Summoned creatures draw with their monster kind's skin.
extern int* g_apSummonIndex[MONSTER_KINDS];
extern SpriteFrame* g_apSummonFrames[MONSTER_KINDS];

extern int* g_apEffectSetIndex[EFFECT_SETS];
extern SpriteFrame* g_apEffectSetFrames[EFFECT_SETS];
extern int g_aiEffectSetTex[EFFECT_SETS];
extern float g_afEffectSetTexW[EFFECT_SETS];
extern float g_afEffectSetTexH[EFFECT_SETS];

extern int* g_pHelmetIndex;
extern SpriteFrame* g_pHelmetFrames;
extern int g_iHelmetTex;
extern float g_fHelmetTexW, g_fHelmetTexH;

extern int* g_pNpcIndex;
extern SpriteFrame* g_pNpcFrames;
extern int g_iNpcTex;
extern float g_fNpcTexW, g_fNpcTexH;

extern int* g_pEmotionIndex;
extern SpriteFrame* g_pEmotionFrames;
extern int g_iEmotionTex;
extern float g_fEmotionTexW, g_fEmotionTexH;

// The sheets the sprite loaders keep: "Texture\Effect" (the effect atlas of the scene), and the
// interface sheets of world entry.
extern int g_iEffectAtlasTex;
extern int g_iExtEffectTex;
extern int g_iSkillTex;
extern int g_iItemTex;
extern int g_iItem2Tex;
extern int g_iNpcPicTex;

// Built-in name tables (32-byte names; an empty name is a slot without a set).
#define SPRITE_NAME_BYTES 32
extern const char g_aszBodySetName[BODY_SETS][SPRITE_NAME_BYTES];
extern const char g_aszBodyColorName[BODY_SETS][SPRITE_NAME_BYTES];
extern const char g_aszHeadName[HEAD_SETS][SPRITE_NAME_BYTES];
extern const char g_aszTailName[HEAD_SETS][SPRITE_NAME_BYTES];
extern const char g_aszWeaponSetName[WEAPON_SETS][SPRITE_NAME_BYTES];
extern const char g_aszWeaponSkinName[WEAPON_TEXTURES][SPRITE_NAME_BYTES];
extern const char g_aszRiderName[RIDER_SETS][SPRITE_NAME_BYTES];

struct MonsterKind {
    char m_szName[32];         // display name, not read
    char m_szSkinName[32];     // skin in the Char folder; empty: no skin
    char m_szSetName[32];      // ".cd9" set; empty: no set
    char m_szSummonName[32];   // ".cd6" set of the summoned form; empty: never summoned
    int m_iCompress;           // non-zero: the monster loader converts the skin to DXT
};
extern const MonsterKind g_MonsterKinds[MONSTER_KINDS];

struct EffectKind {
    int m_iSpriteSet;          // effect set 0 to 109, -1 none
    char m_szName[64];         // the ".cd6" set and the skin in the Effect folder
};
extern const EffectKind g_EffectKinds[EFFECT_KINDS];

// The loaders: each does only what is still missing and may be called again and again.
void LoadBodySpriteSet(int iClass);
void LoadHeadSpriteSets(int iHead);
void LoadWeaponSpriteSet(int iClass);
void LoadRiderSpriteSet(int iRider);
void LoadMonsterSpriteSet(int iKind);
void LoadSummonSpriteSet(int iKind);
void LoadEffectSpriteSet(int iKind);
void LoadHelmetSprites();
void LoadEffectTexture();
void LoadGameSprites();

// Start-up: every set pointer null and every skin and sheet slot -1 (blocks still held from an
// earlier start are freed first).
void ResetSpriteSetCaches();
// Exit: frees every index and frame block of every family.
void FreeSpriteSetBlocks();
// Map change: the 500 monster sets are freed and their skin slots forgotten (the textures go
// with their group).
void FreeMonsterSpriteSets();
