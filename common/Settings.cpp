// The configuration values and the single-value reads and writes of the settings key.
#include "common/Settings.h"

#include <cstring>

#include "common/Registry.h"

// Each value below is a start-up default; the integer screen size and its float copies both start
// at 1024 by 768.
char g_szCurrentDir[260];
char g_szClassName[256];
char g_szCaption[256];
char g_szTexExt[8] = "txb";
char g_szIniName[32] = "IPData.ini";

BOOL g_bFullScreen = 0;
BOOL g_bEnableLightMap = 1;
BOOL g_bEnableWave = 1;
BOOL g_bEnableFog = 1;
BOOL g_bEnableParticle = 1;
BOOL g_bEnableBumpMap = 1;
BOOL g_bEnableLowPerformance = 0;
BOOL g_bEnableMusic = 1;
BOOL g_bEnableSound = 1;
int g_iMouseVolumeSetting = 102;
int g_iSoundVolumeSetting = 102;
int g_iMusicVolume = 0;
int g_iSoundVolumeDb = 0;
float g_fCameraRotateSpeed = 15.0f;
int g_iScreenWidth = 1024;
int g_iScreenHeight = 768;
float g_fScreenWidth = 1024.0f;
float g_fScreenHeight = 768.0f;
float g_fScaleX = 1.0f;
float g_fScaleY = 1.0f;
char g_szUserId[36];
char g_szPassword[36];
int g_iRaidaMapMode = 3;

char g_szWebSite[64];
int g_nWorldGroups = 0;
char g_aszWorldGroupName[MAX_WORLD_GROUPS][64];

char g_aWhisperName[WHISPER_NAMES][WHISPER_NAME_BYTES];
int g_aiSkillLevel[SKILL_LEVELS];

int g_iGamePhase = 0;
int g_iGameState = 0;

// Reads from the full path under HKEY_CURRENT_USER and returns ReadRegDword's 1 or 0 unchanged.
int ReadSetting(DWORD* value, const char* name) {
    return ReadRegDword(value, HKEY_CURRENT_USER, REG_SETTINGS_PATH, name);
}

// Any result other than 1, a missing value included, gives defaultValue; a missing flag read with
// default 1 yields 1.
DWORD SettingOr(const char* name, DWORD defaultValue) {
    DWORD value = 0;
    return ReadSetting(&value, name) == 1 ? value : defaultValue;
}

// Uses the writer form, key plus subkey, so the settings subkey is created when missing; the
// result is dropped.
void WriteSetting(const char* name, DWORD value) {
    WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, name, value, sizeof value);
}

// strnlen stops at limit when the field has no NUL, and the length is cut to size - 1 so out
// always ends in a NUL: an 8-byte field, limit 8, size 5 copies 4 bytes.
void CopyField(char* out, size_t size, const char* field, size_t limit) {
    size_t length = strnlen(field, limit);
    if (length >= size) length = size - 1;
    memcpy(out, field, length);
    out[length] = '\0';
}
