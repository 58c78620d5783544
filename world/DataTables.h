// The data tables read once at start-up from the Data folder: the skill records of "Skill.dat",
// the NPC dialogue texts and the item, skill, summon, monster-chat and NPC-name texts.
#pragma once
#include "platform/win32/Types.h"

#define SKILL_COUNT 128
#define SKILL_DATA_BYTES 324
#define NPC_TEXT_ENTRIES 16384

// One skill's record as "Skill.dat" stores it: 162 little-endian 16-bit words.
struct SkillData {
    WORD m_awWord[SKILL_DATA_BYTES / 2];
};
static_assert(sizeof(SkillData) == SKILL_DATA_BYTES, "a skill record is 324 bytes");
#define SKILL_TABLE_BYTES (SKILL_COUNT * SKILL_DATA_BYTES)

// The 128 skill records, a work buffer allocated zero-filled at start-up.
extern SkillData* g_pSkillData;
// The inflated "NPCClientData.cat" and the texts in it by index (null and 0 for none).
extern char* g_pNpcClientText;
extern char* g_apNpcText[NPC_TEXT_ENTRIES];
extern DWORD g_adwNpcTextLen[NPC_TEXT_ENTRIES];
extern int g_nNpcTextMax;

// Copies the 128 records of "%s\Data\Skill.dat" into g_pSkillData; 1 or 0 (logged). A file
// shorter than the 128 records is refused and leaves the table as it was.
DWORD LoadSkillDat();
// The NPC dialogue texts; 1 or 0.
int LoadNpcClientData();
// The item, skill, summon, monster-chat and NPC-name texts, in that file order; 1 or 0.
DWORD LoadTextTables();
// Frees the NPC text block.
void FreeNpcClientText();
