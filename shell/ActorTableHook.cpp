#include "shell/ActorTableHook.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/Actors.h"

void WriteActorTableForTests() {
    static const char* const s_szPath = std::getenv("BRIGHTMEADOW_ACTOR_TABLE");
    if (s_szPath == nullptr || s_szPath[0] == '\0' || g_pActors == nullptr) return;
    static std::string s_Last;
    std::string table;
    char line[96];
    for (int slot = 1; slot < MAX_ACTORS; ++slot) {
        const Actor& a = g_pActors[slot];
        if (!a.m_bUsed) continue;
        std::snprintf(line, sizeof line, "%d %u %u %u %u %u %u\n", slot, (unsigned)a.m_wServerId, (unsigned)a.m_byKind,
                      (unsigned)a.m_bActive, (unsigned)a.m_bDead, (unsigned)a.m_byMotion, (unsigned)a.m_wHp);
        table += line;
    }
    if (table == s_Last) return;
    const std::string temp = std::string(s_szPath) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return;
    const bool written = std::fwrite(table.data(), 1, table.size(), f) == table.size();
    if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), s_szPath) != 0) return;
    s_Last = table;
}
