// The per-character settings of the selected character.
#include "ui/CharacterSettings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/Registry.h"
#include "common/Settings.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "platform/win32/Registry.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"

namespace {

const int kShortcutSlotsPerPage = SHORTCUT_SLOTS_PER_PAGE;
const DWORD kLowestSkillLevel = 1;

// The value names of a character's settings, made once: the character screen reads (and the game
// saves) more than a hundred of them at a time, and formatting each name again cost more than
// reading its value.
struct ValueNames {
    char whisper[WHISPER_NAMES][64];
    char shortcut[2][kShortcutSlotsPerPage][4][64];  // page, slot from 0, field
    char skill[SKILL_LEVELS][64];
};

const ValueNames& Names() {
    static const ValueNames names = [] {
        static const char* const kFields[4] = {"Class", "Number", "ItemNum", "Level"};
        ValueNames made{};
        for (int n = 1; n <= WHISPER_NAMES; ++n)
            snprintf(made.whisper[n - 1], sizeof made.whisper[n - 1], "SecretIDList%d", n);
        for (int page = 0; page < 2; ++page) {
            for (int slot = 1; slot <= kShortcutSlotsPerPage; ++slot) {
                for (int f = 0; f < 4; ++f) {
                    char* name = made.shortcut[page][slot - 1][f];
                    snprintf(name, sizeof made.shortcut[page][slot - 1][f], "ShortCut%d%d%s", page, slot, kFields[f]);
                }
            }
        }
        for (int n = 1; n <= SKILL_LEVELS; ++n) snprintf(made.skill[n - 1], sizeof made.skill[n - 1], "SkillLevel%d", n);
        return made;
    }();
    return names;
}

}  // namespace

void BuildCharacterKeyPath(char* out, size_t size, bool readerForm) {
    if (!out || size == 0) return;
    out[0] = '\0';
    // Without a valid selection there is no character key; callers then keep their defaults.
    if (g_iSelectedServer < 0 || g_iSelectedServer >= MAX_GAME_SERVERS) return;
    if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) return;
    char server[sizeof g_aGameServers[0].m_szName];
    char character[sizeof g_aCharSlots[0].m_szName + 1];
    CopyField(server, sizeof server, g_aGameServers[g_iSelectedServer].m_szName, sizeof server - 1);
    CopyField(character, sizeof character, g_aCharSlots[g_iSelectedCharSlot].m_szName,
              sizeof g_aCharSlots[0].m_szName);
    // Names come from the server: escaped, each stays one key of its own, whatever it holds.
    std::string serverKey = EscapeRegKeyName(server);
    std::string characterKey = EscapeRegKeyName(character);
    int written = snprintf(out, size, "%s\\%s\\%s", readerForm ? REG_SETTINGS_PATH : REG_SETTINGS_SUBKEY,
                           serverKey.c_str(), characterKey.c_str());
    // A cut path would name another key: none rather than that.
    if (written < 0 || static_cast<size_t>(written) >= size) out[0] = '\0';
}

void LoadCharacterSettings() {
    char path[512];
    BuildCharacterKeyPath(path, sizeof path, true);
    const ValueNames& names = Names();
    for (int n = 1; n <= WHISPER_NAMES; ++n) {
        char text[256];
        text[0] = '\0';
        if (path[0] && ReadRegString(text, HKEY_CURRENT_USER, path, names.whisper[n - 1]) == 1) {
            // The field holds 15 bytes: a longer name keeps 14 characters and its NUL.
            memset(g_aWhisperName[n - 1], 0, WHISPER_NAME_BYTES);
            CopyField(g_aWhisperName[n - 1], WHISPER_NAME_BYTES, text, sizeof text);
        } else {
            memset(g_aWhisperName[n - 1], 0, WHISPER_NAME_BYTES);
        }
    }
    for (int slot = 1; slot <= kShortcutSlotsPerPage; ++slot) {
        for (int page = 0; page < 2; ++page) {
            ShortcutSlot& entry = g_aShortcut[page * kShortcutSlotsPerPage + slot - 1];
            entry.m_iClass = 0;
            entry.m_iNumber = 0;
            entry.m_iItemNum = 0;
            entry.m_iLevel = 0;
            entry.m_iCount = 0;
        }
        for (int page = 0; page < 2; ++page) {
            ShortcutSlot& entry = g_aShortcut[page * kShortcutSlotsPerPage + slot - 1];
            int* values[4] = {&entry.m_iClass, &entry.m_iNumber, &entry.m_iItemNum, &entry.m_iLevel};
            for (int f = 0; f < 4; ++f) {
                DWORD value = 0;
                if (path[0] && ReadRegDword(&value, HKEY_CURRENT_USER, path, names.shortcut[page][slot - 1][f]) == 1) {
                    *values[f] = static_cast<int>(value);
                } else {
                    *values[f] = 0;
                }
            }
            // The stored values are the player's file: what cannot name an inventory slot or a
            // skill row leaves the slot empty, and a kind's unused fields are kept at 0.
            if (!IsShortcutEntryValid(entry) || entry.m_iClass == SHORTCUT_EMPTY) {
                entry = ShortcutSlot{};
            } else if (entry.m_iClass == SHORTCUT_ITEM) {
                entry.m_iLevel = 0;
            } else {
                entry.m_iItemNum = 0;
            }
        }
    }
    for (int n = 1; n <= SKILL_LEVELS; ++n) {
        DWORD value = 0;
        if (path[0] && ReadRegDword(&value, HKEY_CURRENT_USER, path, names.skill[n - 1]) == 1 &&
            value >= kLowestSkillLevel &&
            value <= SKILL_LEVEL_LIMIT) {
            g_aiSkillLevel[n - 1] = static_cast<int>(value);
        } else {
            g_aiSkillLevel[n - 1] = 1;
        }
    }
}

void SaveCharacterSettings() {
    char subKey[512];
    BuildCharacterKeyPath(subKey, sizeof subKey, false);
    if (!subKey[0]) return;
    const ValueNames& names = Names();
    for (int n = 1; n <= WHISPER_NAMES; ++n) {
        WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, names.whisper[n - 1], g_aWhisperName[n - 1],
                       WHISPER_NAME_BYTES);
    }
    for (int slot = 1; slot <= kShortcutSlotsPerPage; ++slot) {
        for (int page = 0; page < 2; ++page) {
            const ShortcutSlot& entry = g_aShortcut[page * kShortcutSlotsPerPage + slot - 1];
            const int values[4] = {entry.m_iClass, entry.m_iNumber, entry.m_iItemNum, entry.m_iLevel};
            for (int f = 0; f < 4; ++f) {
                WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, names.shortcut[page][slot - 1][f],
                              static_cast<DWORD>(values[f]), sizeof(DWORD));
            }
        }
    }
    for (int n = 1; n <= SKILL_LEVELS; ++n) {
        WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, names.skill[n - 1],
                      static_cast<DWORD>(g_aiSkillLevel[n - 1]), sizeof(DWORD));
    }
}

void DeleteCharacterSettings() {
    char subKey[512];
    BuildCharacterKeyPath(subKey, sizeof subKey, false);
    if (!subKey[0]) return;
    DeleteRegKey(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey);
}
