// The sample sprite sets and sheets of the world: the weapon sets and their four weapon skins,
// the NPC set, one monster kind with its summoned form, the emotion set, and the interface sheets
// the world entry loads ("Texture\ExtEffect", "Skill", "Item", "Item2", "npcpic01").
#pragma once
#include <vector>

#include "tools/sampledata/SampleSprites.h"

namespace sampledata {

// The monster kind whose skin and ".cd9" set the sample folder holds ("Monster001A"), and the NPC
// model the sample NPC is drawn for; every one of the 128 models of "Npc.cd5" shows the same
// figure, so any model the server names is seen.
constexpr int kSampleMonsterKind = 0;
constexpr const char* kSampleMonsterName = "Monster001A";
constexpr int kSampleNpcModel = 0;
// The summoned form of the sample monster kind ("Data/Summon001A.cd6", drawn from the monster's
// skin): six frames of kSummonFrameSteps steps on layer 0.
constexpr const char* kSampleSummonName = "Summon001A";
constexpr int kSummonFrames = 6;
constexpr uint16_t kSummonFrameSteps = 8;

// The weapon types whose skins the folder holds (weapon type w draws with weapon texture w - 1):
// sword 2, fist 3, book 5, staff 6.
constexpr int kSampleWeaponTypes[] = {2, 3, 5, 6};

// The pictures of the shared effect sheet "Texture\ExtEffect" (512 x 512), where the scene cuts
// them: the actor shadow, the ground cursor, the two turning decals, the status box and the box
// behind speech balloons and notices.
constexpr Rect kExtShadow = {2, 67, 30, 30};
constexpr Rect kExtGroundCursor = {34, 66, 32, 32};
constexpr Rect kExtDecalRing = {1, 1, 64, 64};
constexpr Rect kExtDecalCircle = {1, 99, 128, 128};
constexpr Rect kExtStatusBox = {68, 2, 78, 92};
constexpr Rect kExtNoticeBox = {131, 180, 123, 75};
constexpr int kExtEffectSize = 512;

// Every world file, below the client folder, with its writer.
std::vector<SampleSpriteFile> SampleWorldSpriteFiles();

}  // namespace sampledata
