// The own character's messages: its attributes and free points, combat values, skill list
// (also the second part of the world entry), experience and money, and any actor's guild.
#include <cstring>

#include "common/Settings.h"
#include "net/GameMessages.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/WireRead.h"
#include "world/Actors.h"
#include "world/DataTables.h"
#include "world/MapState.h"
#include "world/Motion.h"

namespace {

const DWORD kOwnAttributesBytes = 8;
const DWORD kOwnPointsBytes = 4;
const DWORD kOwnCombatStatsBytes = 16;
const DWORD kOwnValueBytes = 4;
const DWORD kActorGuildBytes = 32;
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

// Experience (or the amount needed) at or above this, and money above the other, are not believed.
const DWORD kExpLimit = 50000000;
const DWORD kMoneyLimit = 99999999;

static_assert(SKILL_LEVELS == SKILL_LIST_ENTRIES, "one chosen level per skill row");
static_assert(SKILL_NUMBER_LIMIT == SKILL_COUNT, "a skill number is a row of the skill tables");

using wire::Fits;
using wire::U16;
using wire::U32;

}  // namespace

int GameMsgOwnAttributes(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kOwnAttributesBytes)) return 0;
    const BYTE* p = data + *pPos;
    for (int i = 0; i < OWN_STATS; ++i) {
        g_aiStatBase[i] = p[i];
        g_aiStat[i] = p[OWN_STATS + i];
    }
    // The raise hints follow with the next points or skill list.
    *pPos += kOwnAttributesBytes;
    return 1;
}

int GameMsgOwnPoints(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kOwnPointsBytes)) return 0;
    const BYTE* p = data + *pPos;
    g_iStatPoints = U16(p);
    g_iSkillPoints = U16(p + 2);
    UpdateLevelUpHints();
    *pPos += kOwnPointsBytes;
    return 1;
}

int GameMsgOwnCombatStats(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kOwnCombatStatsBytes)) return 0;
    const BYTE* p = data + *pPos;
    // The attack speed belongs to the own actor; before there is one it is dropped.
    if (Actor* own = OwnActor()) {
        own->m_iAttackSpeed = U16(p);
        UpdateAttackSpeedFactor(g_wMyActor);
    }
    g_aiCombatValue[0] = U16(p + 2);
    g_aiCombatValue[1] = U16(p + 4);
    for (int i = 0; i < OWN_COMBAT_PERCENTS; ++i) g_aiCombatPercent[i] = p[6 + i];
    g_aiCombatValue[2] = U16(p + 12);
    g_aiCombatValue[3] = U16(p + 14);
    *pPos += kOwnCombatStatsBytes;
    return 1;
}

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
        // Skill number 128 would be read one row past the name, description and data tables.
        if (e[0] >= SKILL_NUMBER_LIMIT || e[2] < 1 || e[2] > SKILL_LEVEL_LIMIT) continue;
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
    // value from the saved settings) takes the level, so the skill's costs, read at the chosen
    // level less one, are never read before its first level.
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

namespace {

// 249 and 250: the experience, or the amount the next level needs, into the own actor, and the
// main panel's percentage from the two. A value not believed, or no own actor yet, is dropped
// with the message consumed.
int OwnExpValue(const BYTE* data, DWORD len, DWORD* pPos, bool next) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kOwnValueBytes)) return 0;
    const DWORD value = U32(data + *pPos);
    *pPos += kOwnValueBytes;
    Actor* own = OwnActor();
    if (value >= kExpLimit || own == nullptr) return 1;
    (next ? own->m_dwExpNext : own->m_dwExp) = value;
    if (own->m_dwExp != 0 && own->m_dwExpNext != 0)
        g_fExpPercent = 100.0f * (float)own->m_dwExp / (float)own->m_dwExpNext;
    else
        g_fExpPercent = 0.0f;
    return 1;
}

}  // namespace

int GameMsgOwnExp(const BYTE* data, DWORD len, DWORD* pPos) { return OwnExpValue(data, len, pPos, false); }

int GameMsgOwnExpNext(const BYTE* data, DWORD len, DWORD* pPos) { return OwnExpValue(data, len, pPos, true); }

int GameMsgOwnMoney(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kOwnValueBytes)) return 0;
    const DWORD money = U32(data + *pPos);
    if (money <= kMoneyLimit) g_iMoney = (int)money;
    *pPos += kOwnValueBytes;
    return 1;
}

int GameMsgActorGuild(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    if (!Fits(len, *pPos, kActorGuildBytes)) return 0;
    const BYTE* p = data + *pPos;
    *pPos += kActorGuildBytes;
    Actor* a = ActorInSlot(FindActorByServerId(U16(p)));
    if (a == nullptr) return 1;
    a->m_dwGuildId = U32(p + 4);
    // The name may fill all 24 bytes without a terminator: it is read no further than its field,
    // and what follows its end is cleared so no earlier name shows through.
    const char* name = (const char*)(p + 8);
    const size_t n = strnlen(name, ACTOR_GUILD_NAME_BYTES);
    memset(a->m_szGuildName, 0, ACTOR_GUILD_NAME_BYTES);
    memcpy(a->m_szGuildName, name, n);
    return 1;
}
