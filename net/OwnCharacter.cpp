#include "net/OwnCharacter.h"

DWORD g_dwServerTimeStamp;
SkillListEntry g_aSkillList[SKILL_LIST_ENTRIES];
