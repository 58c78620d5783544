// The data tables read once at start-up: the skill records, and for now the empty NPC and text
// tables, whose files are read here as their screens arrive.
#include "world/DataTables.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/Files.h"
#include "shell/ErrorLog.h"
#include "shell/Settings.h"

SkillData* g_pSkillData;
char* g_pNpcClientText;
char* g_apNpcText[NPC_TEXT_ENTRIES];
DWORD g_adwNpcTextLen[NPC_TEXT_ENTRIES];
int g_nNpcTextMax;

DWORD LoadSkillDat() {
    char szPath[512];
    snprintf(szPath, sizeof szPath, "%s\\Data\\Skill.dat", g_szCurrentDir);
    FILE* file = FileOpen(szPath, "rb");
    if (file == NULL) {
        WriteErrorLog("Skill.dat Not Found !");
        return 0;
    }
    long lSize = -1;
    if (fseek(file, 0, SEEK_END) == 0) lSize = ftell(file);
    if (lSize < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        WriteErrorLog("Skill.dat GetFileSize Size Error !");
        return 0;
    }
    if (lSize == 0) {
        fclose(file);
        WriteErrorLog("Skill.dat No Data !");
        return 1;
    }
    // The table is copied whole: a shorter file would be read past its end, so it is refused
    // and the table stays as it was.
    if (lSize < (long)SKILL_TABLE_BYTES || g_pSkillData == NULL) {
        fclose(file);
        WriteErrorLog("Skill.dat Size Error !");
        return 0;
    }
    static BYTE s_abRecords[SKILL_TABLE_BYTES];
    size_t read = fread(s_abRecords, 1, sizeof s_abRecords, file);
    fclose(file);
    if (read != sizeof s_abRecords) {
        WriteErrorLog("Skill.dat Size Error !");
        return 0;
    }
    memcpy(g_pSkillData, s_abRecords, sizeof s_abRecords);
    return 1;
}

int LoadNpcClientData() {
    memset(g_apNpcText, 0, sizeof g_apNpcText);
    memset(g_adwNpcTextLen, 0, sizeof g_adwNpcTextLen);
    g_nNpcTextMax = 0;
    // The dialogue texts are read with the NPC windows; until then every text is empty.
    return 0;
}

DWORD LoadTextTables() {
    // The item, skill, summon, monster-chat and NPC-name texts are read with the windows that
    // show them; until then every row reads as an empty text.
    return 0;
}

void FreeNpcClientText() {
    if (g_pNpcClientText != NULL) {
        GlobalFree((HGLOBAL)g_pNpcClientText);
        g_pNpcClientText = NULL;
    }
    memset(g_apNpcText, 0, sizeof g_apNpcText);
    memset(g_adwNpcTextLen, 0, sizeof g_adwNpcTextLen);
}
