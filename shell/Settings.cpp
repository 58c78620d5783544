// The client's configuration: start values, the global settings under "Software\Orba\Brightmeadow",
// the per-character settings below it, and the web address and world groups of "IPData.ini".
#include "shell/Settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/D3DWrapper.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "platform/win32/Files.h"
#include "platform/win32/Registry.h"
#include "shell/Catalogue.h"
#include "shell/FrameTimer.h"
#include "shell/MainWindow.h"
#include "shell/Registry.h"
#include "shell/RunFrame.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"

// The working directory, filled by LoadConfig. Every data path, the ini path included, is built
// from it, and it is left empty when GetCurrentDirectoryA fails or needs more than its 260 bytes.
char g_szCurrentDir[260];
char g_szClassName[256];
char g_szCaption[256];
// SetStartValues writes these two start values again, so a change here alone does not change them
// at run time.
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
// Slider positions from 0 to 102 as stored in the registry. g_iMusicVolume and g_iSoundVolumeDb
// are derived from them by SliderToVolume, and only ReadGlobalSettings recomputes them.
int g_iMouseVolumeSetting = 102;
int g_iSoundVolumeSetting = 102;
int g_iMusicVolume = 0;
int g_iSoundVolumeDb = 0;
float g_fCameraRotateSpeed = 15.0f;
// The requested size. ApplyScreenSize clamps it to 800..1024 by 600..768 and then derives the
// float copies, the scales and the display size from it.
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
// Rows 0 to g_nWorldGroups - 1 hold names, and every other row is zeroed on each read.
char g_aszWorldGroupName[MAX_WORLD_GROUPS][64];

char g_aWhisperName[WHISPER_NAMES][WHISPER_NAME_BYTES];
int g_aiSkillLevel[SKILL_LEVELS];

int g_iGamePhase = 0;
int g_iGameState = 0;

namespace {

// The address the web button opens when "IPData.ini" names none.
const char kDefaultWebSite[] = "http://127.0.0.1/";
const float kDefaultCameraRotateSpeed = 15.0f;
// The shortcut table holds two pages of this many slots, page by page, so the index is page * 8 +
// slot - 1.
const int kShortcutSlotsPerPage = 8;
const int kWorldGroupRowsShown = 5;
// The travel of the world group thumb in pixels, used as the divisor of rows per pixel.
const int kWorldGroupThumbRange = 53;

// Callers take the value only when this returns 1.
int ReadSetting(DWORD* value, const char* name) {
    return ReadRegDword(value, HKEY_CURRENT_USER, REG_SETTINGS_PATH, name);
}

// A flag or number of the settings key, or its default when it cannot be read.
DWORD SettingOr(const char* name, DWORD defaultValue) {
    DWORD value = 0;
    return ReadSetting(&value, name) == 1 ? value : defaultValue;
}

void WriteSetting(const char* name, DWORD value) {
    // Writes name the key and the subkey apart, while reads use the joined REG_SETTINGS_PATH.
    WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, name, value, sizeof value);
}

// Slider 0 to 102 into hundredths of a decibel (102 gives 0, 0 gives -4080). The slider is not
// clamped; the arithmetic is widened so that a wild stored value cannot overflow.
int SliderToVolume(int slider) { return static_cast<int>((static_cast<long long>(slider) * 5 - 510) * 8); }

DWORD ClampScreenSize(DWORD value, DWORD low, DWORD high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// A decimal number as the ini file holds it; text that is not a number gives 0.
long ParseDecimal(const char* text) {
    char* end = nullptr;
    // strtol skips leading blanks and stops at the first non-digit, so "12abc" gives 12. Text out
    // of range gives LONG_MAX or LONG_MIN, which ReadIpData clamps.
    long value = strtol(text, &end, 10);
    return end == text ? 0 : value;
}

// Needs g_szCurrentDir to be set first, because the ini path is the working directory joined with
// g_szIniName.
void ReadIpData() {
    char path[512];
    snprintf(path, sizeof path, "%s\\%s", g_szCurrentDir, g_szIniName);

    char address[sizeof g_szWebSite];
    memset(address, 0, sizeof address);
    GetPrivateProfileStringA("WebSite", "Address", "", address, sizeof address, path);
    // A missing or empty Address takes kDefaultWebSite, and a longer address is cut at 63
    // characters by the buffer.
    snprintf(g_szWebSite, sizeof g_szWebSite, "%s", address[0] ? address : kDefaultWebSite);

    char number[64];
    memset(number, 0, sizeof number);
    GetPrivateProfileStringA("WorldGroup", "GroupAmount", "0", number, sizeof number, path);
    // The name table has 20 rows: a negative or unreadable count gives none, a larger one 20.
    long groups = ParseDecimal(number);
    if (groups < 0) groups = 0;
    if (groups > MAX_WORLD_GROUPS) groups = MAX_WORLD_GROUPS;
    g_nWorldGroups = static_cast<int>(groups);

    // Every row is cleared first, so that a shorter list from a new read keeps no names from the
    // previous one.
    for (int row = 0; row < MAX_WORLD_GROUPS; ++row) {
        memset(g_aszWorldGroupName[row], 0, sizeof g_aszWorldGroupName[row]);
    }
    // The keys count from 1: GroupName1 fills row 0 and GroupName3 fills row 2.
    for (int n = 1; n <= g_nWorldGroups; ++n) {
        char key[32];
        snprintf(key, sizeof key, "GroupName%d", n);
        GetPrivateProfileStringA("WorldGroup", key, "", g_aszWorldGroupName[n - 1],
                                 sizeof g_aszWorldGroupName[n - 1], path);
    }

    // The scroll state is reset so that a list read anew starts at its top with no drag in
    // progress.
    g_iWorldGroupScroll = 0;
    g_iWorldGroupThumbPos = 0;
    g_bWorldGroupThumbDrag = 0;
    g_iWorldGroupThumbRange = kWorldGroupThumbRange;
    // With five rows shown, eight groups give a maximum scroll of 3 and 3/53 rows per pixel of
    // thumb travel. Five or fewer groups give 0 rows per pixel, so the thumb moves nothing.
    g_iWorldGroupMaxScroll = g_nWorldGroups - kWorldGroupRowsShown;
    g_fWorldGroupRowsPerPixel =
        g_nWorldGroups > kWorldGroupRowsShown
            ? static_cast<float>(g_nWorldGroups - kWorldGroupRowsShown) / static_cast<float>(kWorldGroupThumbRange)
            : 0.0f;
}

void SetStartValues() {
    snprintf(g_szClassName, sizeof g_szClassName, "%s", CatalogueLine(2));
    snprintf(g_szCaption, sizeof g_szCaption, "%s", CatalogueLine(2));
    snprintf(g_szTexExt, sizeof g_szTexExt, "%s", "txb");
    snprintf(g_szIniName, sizeof g_szIniName, "%s", "IPData.ini");
    g_iGamePhase = 0;
    g_iGameState = 0;
    g_fTargetFps = 60.0f;
    g_hSocket = NO_SOCKET;
    g_iCurrentBgm = -1;
    g_bSoundDevice = 1;
    g_bMusicDevice = 1;
    g_iPixelMode = 1;
    g_dwRedMask = 0xF800;
    g_dwGreenMask = 0x07E0;
    g_dwBlueMask = 0x001F;
    g_iRedShift = 11;
    g_iGreenShift = 5;
    g_iBlueShift = 0;
    g_iD3DError = 0;
    g_bFullScreen = 0;
    g_bFrameTimerOn = 0;
    g_bFrameTickDone = 0;
    g_bAppActive = 0;
    g_uFrameTimerId = 0;
    g_fFps = 0.0f;
    g_iMouseX = 0;
    g_iMouseY = 0;
    g_iMousePrevX = 0;
    g_iMousePrevY = 0;
    g_iLButtonHeldFrames = 0;
    g_bRightDragCamera = 0;
}

// Each setting falls back to its default on its own, so a partly written key gives a mix of stored
// and default values.
void ReadGlobalSettings() {
    g_bFullScreen = static_cast<BOOL>(SettingOr("FullScreen", 0));
    g_bEnableLightMap = static_cast<BOOL>(SettingOr("EnableLightMap", 1));
    g_bEnableWave = static_cast<BOOL>(SettingOr("EnableWave", 1));
    g_bEnableFog = static_cast<BOOL>(SettingOr("EnableFog", 1));
    g_bEnableParticle = static_cast<BOOL>(SettingOr("EnableParticle", 1));
    g_bEnableBumpMap = static_cast<BOOL>(SettingOr("EnableBumpMap", 1));
    g_bEnableLowPerformance = static_cast<BOOL>(SettingOr("EnableLowPerformance", 0));
    // Only a stored 1 sets the override. It clears these four effects after they were read, so
    // their own stored values do not bring them back.
    if (g_bEnableLowPerformance == 1) {
        // Fog stays as stored.
        g_bEnableLightMap = 0;
        g_bEnableWave = 0;
        g_bEnableParticle = 0;
        g_bEnableBumpMap = 0;
    }
    g_bEnableMusic = static_cast<BOOL>(SettingOr("EnableMusic", 1));
    g_bEnableSound = static_cast<BOOL>(SettingOr("EnableSound", 1));
    g_iMouseVolumeSetting = static_cast<int>(SettingOr("MouseVolume", 102));
    // For example, a stored 51 gives (255 - 510) * 8 = -2040.
    g_iMusicVolume = SliderToVolume(g_iMouseVolumeSetting);
    g_iSoundVolumeSetting = static_cast<int>(SettingOr("SoundVolume", 102));
    g_iSoundVolumeDb = SliderToVolume(g_iSoundVolumeSetting);
    DWORD speed = 0;
    // The rotate speed divides elsewhere: a stored 0 takes the default too.
    if (ReadSetting(&speed, "CamerRotateSpeed") == 1 && speed != 0) {
        g_fCameraRotateSpeed = static_cast<float>(speed);
    } else {
        g_fCameraRotateSpeed = kDefaultCameraRotateSpeed;
    }
    // The size is read raw and not clamped here; ApplyScreenSize runs next in LoadConfig.
    g_iScreenWidth = static_cast<int>(SettingOr("ScreenWidth", 1024));
    g_iScreenHeight = static_cast<int>(SettingOr("ScreenHeight", 768));
}

// Copies at most limit bytes of a fixed field that need not hold a NUL.
void CopyField(char* out, size_t size, const char* field, size_t limit) {
    // strnlen stops at limit, so a field with no NUL is never read past its end.
    size_t length = strnlen(field, limit);
    if (length >= size) length = size - 1;
    memcpy(out, field, length);
    out[length] = '\0';
}

}  // namespace

// An 800 by 600 size gives scales of 0.78125 and 0.78125, and a stored 1280 by 1024 becomes 1024
// by 768 with scales of 1.
void ApplyScreenSize() {
    // Taken as unsigned: a stored -1 is a huge width and becomes 1024.
    DWORD width = ClampScreenSize(static_cast<DWORD>(g_iScreenWidth), 800, 1024);
    DWORD height = ClampScreenSize(static_cast<DWORD>(g_iScreenHeight), 600, 768);
    g_iScreenWidth = static_cast<int>(width);
    g_iScreenHeight = static_cast<int>(height);
    g_fScreenWidth = static_cast<float>(width);
    g_fScreenHeight = static_cast<float>(height);
    g_fScaleX = static_cast<float>(width / 1024.0);
    g_fScaleY = static_cast<float>(height / 768.0);
    g_iDisplayWidth = g_iScreenWidth;
    g_iDisplayHeight = g_iScreenHeight;
}

int LoadConfig() {
    memset(g_szCurrentDir, 0, sizeof g_szCurrentDir);
    // Every data path is formed from the working directory: one that does not fit would send
    // them all somewhere else.
    DWORD length = GetCurrentDirectoryA(sizeof g_szCurrentDir, g_szCurrentDir);
    // When the buffer is too small, GetCurrentDirectoryA returns the size it needs, which is at
    // least the buffer size, so that case is caught here too.
    if (length == 0 || length >= sizeof g_szCurrentDir) {
        g_szCurrentDir[0] = '\0';
        return 0;
    }
    if (!LoadCatalogues()) return 0;
    SetStartValues();
    ReadGlobalSettings();
    ApplyScreenSize();
    ReadIpData();
    // A missing or malformed protocol text does not stop the start: every connect then fails.
    ReadProtocolSettings();
    return 1;
}

void LoadUserSettings() {
    // The id is cleared first, so a missing User value leaves it empty, and SaveUserSettings then
    // writes nothing.
    memset(g_szUserId, 0, sizeof g_szUserId);
    char user[256];
    user[0] = '\0';
    if (ReadRegString(user, HKEY_CURRENT_USER, REG_SETTINGS_PATH, "User") == 1) {
        // The field holds 36 bytes; a longer id keeps 35 characters so that it stays a text.
        CopyField(g_szUserId, sizeof g_szUserId, user, sizeof user);
    }
    DWORD value = 0;
    g_iSelectedCharSlot = static_cast<int>(SettingOr("CharacterNumber", 0));
    // A slot or server number out of range falls back to 0, so that BuildCharacterKeyPath finds a
    // valid selection.
    if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) g_iSelectedCharSlot = 0;
    g_iSelectedServer = static_cast<int>(SettingOr("ServerNumber", 0));
    if (g_iSelectedServer < 0 || g_iSelectedServer >= MAX_GAME_SERVERS) g_iSelectedServer = 0;
    g_iRaidaMapMode = static_cast<int>(SettingOr("RaidaMapMode", 3));
    // The stored size overrides the current one only when it can be read. Otherwise the earlier
    // size stays, and ApplyScreenSize clamps it either way.
    if (ReadSetting(&value, "ScreenWidth") == 1) g_iScreenWidth = static_cast<int>(value);
    if (ReadSetting(&value, "ScreenHeight") == 1) g_iScreenHeight = static_cast<int>(value);
    ApplyScreenSize();
}

void SaveUserSettings() {
    // With no user id nothing at all is written, the display and sound settings included.
    if (!g_szUserId[0]) return;
    WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, "User", g_szUserId,
                   sizeof g_szUserId);
    WriteSetting("CharacterNumber", static_cast<DWORD>(g_iSelectedCharSlot));
    WriteSetting("ServerNumber", static_cast<DWORD>(g_iSelectedServer));
    WriteSetting("RaidaMapMode", static_cast<DWORD>(g_iRaidaMapMode));
    WriteSetting("EnableLightMap", static_cast<DWORD>(g_bEnableLightMap));
    WriteSetting("EnableWave", static_cast<DWORD>(g_bEnableWave));
    WriteSetting("EnableFog", static_cast<DWORD>(g_bEnableFog));
    WriteSetting("EnableParticle", static_cast<DWORD>(g_bEnableParticle));
    WriteSetting("EnableBumpMap", static_cast<DWORD>(g_bEnableBumpMap));
    WriteSetting("EnableMusic", static_cast<DWORD>(g_bEnableMusic));
    WriteSetting("EnableSound", static_cast<DWORD>(g_bEnableSound));
    WriteSetting("EnableLowPerformance", static_cast<DWORD>(g_bEnableLowPerformance));
    WriteSetting("MouseVolume", static_cast<DWORD>(g_iMouseVolumeSetting));
    WriteSetting("SoundVolume", static_cast<DWORD>(g_iSoundVolumeSetting));
    // Stored as a whole number, truncated toward zero; a speed no DWORD can hold stores 0.
    float speed = g_fCameraRotateSpeed;
    DWORD whole = 0;
    if (std::isfinite(speed) && speed > -2147483648.0f && speed < 2147483648.0f) {
        // The cast goes through long long first; for example, 15.7 is stored as 15.
        whole = static_cast<DWORD>(static_cast<long long>(speed));
    }
    WriteSetting("CamerRotateSpeed", whole);
}

// When readerForm is true the path is the full one for the Read calls; when false it is the path
// under REG_SETTINGS_KEY for the Write and Delete calls. Both end in the server name and the
// character name as two levels.
void BuildCharacterKeyPath(char* out, size_t size, bool readerForm) {
    if (!out || size == 0) return;
    out[0] = '\0';
    // Without a valid selection there is no character key; callers then keep their defaults.
    if (g_iSelectedServer < 0 || g_iSelectedServer >= MAX_GAME_SERVERS) return;
    if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) return;
    char server[sizeof g_aGameServers[0].m_szName];
    // One byte more than the name field, so a name that fills the field with no NUL is kept whole.
    // The server copy keeps at most its field size less one.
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
    // Without a character key the path is empty, and every entry below takes its default. As a
    // result the whisper names are emptied, the shortcuts zeroed and the skill levels set to 1, so
    // no values of the previous character remain.
    BuildCharacterKeyPath(path, sizeof path, true);
    char name[64];
    for (int n = 1; n <= WHISPER_NAMES; ++n) {
        snprintf(name, sizeof name, "SecretIDList%d", n);
        char text[256];
        text[0] = '\0';
        if (path[0] && ReadRegString(text, HKEY_CURRENT_USER, path, name) == 1) {
            // The field holds 15 bytes: a longer name keeps 14 characters and its NUL.
            memset(g_aWhisperName[n - 1], 0, WHISPER_NAME_BYTES);
            CopyField(g_aWhisperName[n - 1], WHISPER_NAME_BYTES, text, sizeof text);
        } else {
            memset(g_aWhisperName[n - 1], 0, WHISPER_NAME_BYTES);
        }
    }
    static const char* const kFields[4] = {"Class", "Number", "ItemNum", "Level"};
    for (int slot = 1; slot <= kShortcutSlotsPerPage; ++slot) {
        for (int page = 0; page < 2; ++page) {
            // For example, slot 3 of page 1 is index 10, read from names such as ShortCut13Level.
            ShortcutSlot& entry = g_aShortcut[page * kShortcutSlotsPerPage + slot - 1];
            entry.m_iClass = 0;
            entry.m_iNumber = 0;
            entry.m_iItemNum = 0;
            entry.m_iLevel = 0;
            // m_iCount is zeroed here, but it is never read from the registry.
            entry.m_iCount = 0;
        }
        for (int page = 0; page < 2; ++page) {
            ShortcutSlot& entry = g_aShortcut[page * kShortcutSlotsPerPage + slot - 1];
            int* values[4] = {&entry.m_iClass, &entry.m_iNumber, &entry.m_iItemNum, &entry.m_iLevel};
            for (int f = 0; f < 4; ++f) {
                snprintf(name, sizeof name, "ShortCut%d%d%s", page, slot, kFields[f]);
                DWORD value = 0;
                if (path[0] && ReadRegDword(&value, HKEY_CURRENT_USER, path, name) == 1) {
                    *values[f] = static_cast<int>(value);
                } else {
                    *values[f] = 0;
                }
            }
        }
    }
    // A skill level missing from the key defaults to 1, not 0.
    for (int n = 1; n <= SKILL_LEVELS; ++n) {
        snprintf(name, sizeof name, "SkillLevel%d", n);
        DWORD value = 0;
        if (path[0] && ReadRegDword(&value, HKEY_CURRENT_USER, path, name) == 1) {
            g_aiSkillLevel[n - 1] = static_cast<int>(value);
        } else {
            g_aiSkillLevel[n - 1] = 1;
        }
    }
}

void SaveCharacterSettings() {
    char subKey[512];
    BuildCharacterKeyPath(subKey, sizeof subKey, false);
    // Nothing is written without a valid character key.
    if (!subKey[0]) return;
    char name[64];
    for (int n = 1; n <= WHISPER_NAMES; ++n) {
        snprintf(name, sizeof name, "SecretIDList%d", n);
        // Each whisper name is written as its whole fixed field of WHISPER_NAME_BYTES, with the
        // zero padding after the name.
        WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, name, g_aWhisperName[n - 1],
                       WHISPER_NAME_BYTES);
    }
    static const char* const kFields[4] = {"Class", "Number", "ItemNum", "Level"};
    for (int slot = 1; slot <= kShortcutSlotsPerPage; ++slot) {
        for (int page = 0; page < 2; ++page) {
            const ShortcutSlot& entry = g_aShortcut[page * kShortcutSlotsPerPage + slot - 1];
            const int values[4] = {entry.m_iClass, entry.m_iNumber, entry.m_iItemNum, entry.m_iLevel};
            for (int f = 0; f < 4; ++f) {
                snprintf(name, sizeof name, "ShortCut%d%d%s", page, slot, kFields[f]);
                // A negative value is written as its DWORD bit pattern, and LoadCharacterSettings
                // casts it back to the same int.
                WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, name, static_cast<DWORD>(values[f]),
                              sizeof(DWORD));
            }
        }
    }
    for (int n = 1; n <= SKILL_LEVELS; ++n) {
        snprintf(name, sizeof name, "SkillLevel%d", n);
        WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, name, static_cast<DWORD>(g_aiSkillLevel[n - 1]),
                      sizeof(DWORD));
    }
}

void DeleteCharacterSettings() {
    char subKey[512];
    // Removes the whole key of the selected server and character; with no valid selection nothing
    // is deleted.
    BuildCharacterKeyPath(subKey, sizeof subKey, false);
    if (!subKey[0]) return;
    DeleteRegKey(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey);
}
