// The own character's state that its messages bring: the skill list and the server's time
// stamp.
#pragma once
#include "platform/win32/Types.h"

// The server's time stamp.
extern DWORD g_dwServerTimeStamp;
// The own character's skills (skill id, target flags).
#define SKILL_LIST_ENTRIES 50
struct SkillListEntry {
    BYTE m_bySkill;
    WORD m_wTargetFlags;
};
extern SkillListEntry g_aSkillList[SKILL_LIST_ENTRIES];
