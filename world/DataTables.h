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

// Byte offsets of the fields the client reads in a skill record.
#define SKILL_CIRCLE_COLOUR_OFFSET 0x04  // u8: colour index of the cast's ground circle
#define SKILL_FLAGS_OFFSET 0x06          // u16: SKILL_FLAG_GROUND_CIRCLE and the effects' bits
#define SKILL_LEVEL_VALUES_A_OFFSET 0x54 // u16 per skill level from here on, for each of the five
#define SKILL_LEVEL_VALUES_B_OFFSET 0x74
#define SKILL_LEVEL_VALUES_C_OFFSET 0x92
#define SKILL_CIRCLE_SIZE_OFFSET 0xB2    // u16 per level: the ground circle's target size
#define SKILL_LEVEL_VALUES_E_OFFSET 0xF2
#define SKILL_FLAG_GROUND_CIRCLE 0x100

// The text tables: row counts, row sizes and the longest text a short field keeps.
#define ITEM_ROWS 10000
#define ITEM_CODE_BYTES 13
#define ITEM_CODE_LIMIT 11
#define ITEM_NAME_BYTES 25
#define ITEM_NAME_LIMIT 23
#define ITEM_DESC_BYTES 2048
#define SKILL_NAME_BYTES 25
#define SKILL_NAME_LIMIT 23
#define SKILL_DESC_BYTES 2048
#define SUMMON_ROWS 500
#define SUMMON_DESC_BYTES 2048
#define MONSTER_CHAT_ROWS 2500
#define MONSTER_CHAT_BYTES 256
#define NPC_NAME_ROWS 500
#define NPC_NAME_BYTES 17
#define NPC_NAME_LIMIT 14
// "NPCServerData.ctn" rows name an NPC only when their second field is this.
#define NPC_NAME_MARK 9999

// A text file is read and inflated into at most this many bytes.
#define TEXT_TABLE_BUF_BYTES 2097152
// The inflated "NPCClientData.cat", kept for the whole run.
#define NPC_TEXT_BLOCK_BYTES 4194304

extern char g_aszItemCode[ITEM_ROWS][ITEM_CODE_BYTES];
extern char g_aszItemName[ITEM_ROWS][ITEM_NAME_BYTES];
// Also written by the game messages that carry item texts.
extern char g_aszItemDesc[ITEM_ROWS][ITEM_DESC_BYTES];
// What the item tables hold for an item number: its code, name and description fields (each read
// no further than its size: ITEM_CODE_BYTES, ITEM_NAME_BYTES, ITEM_DESC_BYTES) and its name
// colour, class text colour number / 2500. Items keep their numbers as the server sends them; a
// number past the tables reads as a row whose texts are empty, in the first class colour.
struct ItemTableRow {
    const char* m_pCode;
    const char* m_pName;
    const char* m_pDesc;
    COLORREF m_crName;
};
ItemTableRow LookUpItem(int itemId);
extern char g_aszSkillName[SKILL_COUNT][SKILL_NAME_BYTES];
extern char g_aszSkillDesc[SKILL_COUNT][SKILL_DESC_BYTES];
extern char g_aszSummonDesc[SUMMON_ROWS][SUMMON_DESC_BYTES];
extern char g_aszMonsterChat[MONSTER_CHAT_ROWS][MONSTER_CHAT_BYTES];
extern char g_aszNpcName[NPC_NAME_ROWS][NPC_NAME_BYTES];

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
// The NPC dialogue texts of "Data\NPCClientData.cat"; 1 or 0.
int LoadNpcClientData();
// The item, skill, summon, monster-chat and NPC-name texts, in that file order; 1 or 0. The first
// file that cannot be read stops the loading.
DWORD LoadTextTables();
// Frees the NPC text block.
void FreeNpcClientText();

// A field of a skill's record by its byte offset (little-endian); 0 for a skill or an offset
// outside the record, or before the table exists.
BYTE SkillDataByte(int iSkill, int iOffset);
WORD SkillDataWord(int iSkill, int iOffset);
