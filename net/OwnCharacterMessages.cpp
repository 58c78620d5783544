// The own character's messages: its skill list, which is also the second part of the world
// entry.
#include <cstring>

#include "common/Settings.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "world/MapState.h"

namespace {

const DWORD kSkillListHeaderBytes = 4;
const DWORD kSkillEntryBytes = 8;
// The skill window shows this many rows at a time.
const int kSkillRowsShown = 6;
// Window 10, the skill window; shortcut class 10, the skill shortcuts.
const int kSkillWindow = 10;
const int kSkillShortcuts = 10;
// The world-entry part flags: the part has been asked for, or received.
const int kPartAsked = 2;
const int kPartReceived = 3;

static_assert(SKILL_LEVELS == SKILL_LIST_ENTRIES, "one chosen level per skill row");

WORD U16(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
DWORD U32(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }

// The whole payload lies inside the block; the size is reckoned in 64 bits so that no count wraps.
bool Fits(DWORD len, DWORD pos, unsigned long long bytes) {
    return pos <= len && (unsigned long long)(len - pos) >= bytes;
}

}  // namespace

int GameMsgSkillList(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kSkillListHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const DWORD n = U32(p);
    const unsigned long long bytes = kSkillListHeaderBytes + (unsigned long long)n * kSkillEntryBytes;
    if (!Fits(len, *pPos, bytes)) return 0;
    if (n > SKILL_LIST_ENTRIES) return 0;

    // A row whose skill number or level is not believed stays empty, in its place in the list.
    memset(g_aSkillList, 0, sizeof g_aSkillList);
    for (DWORD i = 0; i < n; ++i) {
        const BYTE* e = p + kSkillListHeaderBytes + i * kSkillEntryBytes;
        if (e[0] > SKILL_NUMBER_LIMIT || e[2] < 1 || e[2] > SKILL_LEVEL_LIMIT) continue;
        SkillEntry& row = g_aSkillList[i];
        row.m_bySkill = e[0];
        row.m_byBaseLevel = e[1];
        row.m_byLevel = e[2];
        row.m_byMaxLevel = e[3];
        row.m_wFlags = U16(e + 4);
        row.m_wUnused = U16(e + 6);
    }
    g_nSkillList = (int)n;

    // The level chosen for use follows the row's level; a skill whose level the player chooses
    // keeps its choice while it is still within the level. A choice of 0 or less (none, or a bad
    // value from the saved settings) takes the level.
    for (int i = 0; i < SKILL_LIST_ENTRIES; ++i) {
        const SkillEntry& row = g_aSkillList[i];
        if (row.m_bySkill == 0 || row.m_byLevel == 0) continue;
        int& chosen = g_aiSkillLevel[i];
        if (!(row.m_wFlags & SKILL_FLAG_CHOSEN_LEVEL) || chosen <= 0 || chosen > row.m_byLevel) chosen = row.m_byLevel;
    }

    OwnListListener* listener = GetOwnListListener();
    if (listener) listener->ResetListScroll(kSkillWindow, (int)n, kSkillRowsShown);
    UpdateLevelUpHints();
    if (listener) listener->RefreshShortcutBar(kSkillShortcuts);

    if (g_iGameState == STATE_WORLD_ENTRY) {
        g_aiWorldEntryPart[1] = kPartReceived;
        g_aiWorldEntryPart[2] = kPartAsked;
        g_fLoadProgress = 70.0f;
        g_fLoadProgressTarget = 80.0f;
        g_iWorldEntryFrames = 40;
    }
    *pPos += (DWORD)bytes;
    return 1;
}
