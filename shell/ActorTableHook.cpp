/*
 * Builds text tables of the used actor slots, the own inventory, equipment and shortcut slots and
 * the own values, and hands each to WriteIfChanged, which writes it to the file named by its
 * environment variable. The file is written to "<path>.tmp" and then renamed over the target. Each
 * writer keeps its own static copy of the last text written, so an unchanged table costs no file
 * work.
 */
#include "shell/ActorTableHook.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/ItemMessages.h"
#include "net/OwnCharacter.h"
#include "ui/Shortcut.h"
#include "world/Actors.h"

namespace {

// Rewrites the file at `path` with `table` when it differs from what was written last.
void WriteIfChanged(const char* path, const std::string& table, std::string& last) {
    // s_Last only takes the new text after a full write, close and rename, so a failed attempt is
    // retried on the next call.
    if (table == last) return;
    const std::string temp = std::string(path) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return;
    const bool written = std::fwrite(table.data(), 1, table.size(), f) == table.size();
    // fclose runs even after a short fwrite, so the handle is released before giving up.
    if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path) != 0) return;
    last = table;
}

void AppendSlots(std::string& table, const char* name, const InvSlot* slots, int count) {
    char line[96];
    for (int i = 0; i < count; ++i) {
        const InvSlot& s = slots[i];
        // Slots with a count of 0 are empty and print no line.
        if (s.m_wCount == 0) continue;
        std::snprintf(line, sizeof line, "%s %d %u %u %u %u\n", name, i, (unsigned)s.m_wItemId, (unsigned)s.m_wIcon,
                      (unsigned)s.m_byKind, (unsigned)s.m_wCount);
        table += line;
    }
}

}  // namespace

void WriteActorTableForTests() {
    // The variable is read once, on the first call; later changes to the environment are not seen.
    static const char* const s_szPath = std::getenv("BRIGHTMEADOW_ACTOR_TABLE");
    if (s_szPath == nullptr || s_szPath[0] == '\0' || g_pActors == nullptr) return;
    static std::string s_Last;
    std::string table;
    char line[96];
    // Slot 0 is never listed; the loop starts at 1.
    for (int slot = 1; slot < MAX_ACTORS; ++slot) {
        const Actor& a = g_pActors[slot];
        if (!a.m_bUsed) continue;
        std::snprintf(line, sizeof line, "%d %u %u %u %u %u %u\n", slot, (unsigned)a.m_wServerId, (unsigned)a.m_byKind,
                      (unsigned)a.m_bActive, (unsigned)a.m_bDead, (unsigned)a.m_byMotion, (unsigned)a.m_wHp);
        table += line;
    }
    WriteIfChanged(s_szPath, table, s_Last);
}

void WriteItemTableForTests() {
    static const char* const s_szPath = std::getenv("BRIGHTMEADOW_ITEM_TABLE");
    if (s_szPath == nullptr || s_szPath[0] == '\0') return;
    static std::string s_Last;
    std::string table;
    AppendSlots(table, "inv", g_aInventory, INVENTORY_SLOTS);
    AppendSlots(table, "eq", g_aEquipSlots, EQUIP_SLOTS);
    char line[128];
    for (int i = 0; i < SHORTCUT_SLOTS; ++i) {
        const ShortcutSlot& s = g_aShortcut[i];
        if (s.m_iClass == 0) continue;
        std::snprintf(line, sizeof line, "shortcut %d %d %d %d %d %d\n", i, s.m_iClass, s.m_iNumber, s.m_iItemNum,
                      s.m_iLevel, s.m_iCount);
        table += line;
    }
    // With no own actor, hp and max hp print as 0 while money and points still print.
    const Actor* own = OwnActor();
    std::snprintf(line, sizeof line, "own %u %u %d %d %d\n", own ? (unsigned)own->m_wHp : 0u,
                  own ? (unsigned)own->m_wMaxHp : 0u, g_iMoney, g_iStatPoints, g_iSkillPoints);
    table += line;
    WriteIfChanged(s_szPath, table, s_Last);
}
