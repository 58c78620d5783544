// The client's start-up configuration: start values, the global settings under
// "Software\Orba\Brightmeadow", and the web address and world groups of "IPData.ini".
#include "shell/Config.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Registry.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "platform/win32/Files.h"
#include "shell/FrameTimer.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "ui/Input.h"
#include "ui/PreGame.h"

namespace {

// The address the web button opens when "IPData.ini" names none.
const char kDefaultWebSite[] = "http://127.0.0.1/";
const float kDefaultCameraRotateSpeed = 15.0f;
const int kWorldGroupRowsShown = 5;
const int kWorldGroupThumbRange = 53;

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
    long value = strtol(text, &end, 10);
    return end == text ? 0 : value;
}

}  // namespace

void ReadIpData() {
    char path[512];
    snprintf(path, sizeof path, "%s\\%s", g_szCurrentDir, g_szIniName);

    char address[sizeof g_szWebSite];
    memset(address, 0, sizeof address);
    GetPrivateProfileStringA("WebSite", "Address", "", address, sizeof address, path);
    snprintf(g_szWebSite, sizeof g_szWebSite, "%s", address[0] ? address : kDefaultWebSite);

    char number[64];
    memset(number, 0, sizeof number);
    GetPrivateProfileStringA("WorldGroup", "GroupAmount", "0", number, sizeof number, path);
    // The name table has 20 rows: a negative or unreadable count gives none, a larger one 20.
    long groups = ParseDecimal(number);
    if (groups < 0) groups = 0;
    if (groups > MAX_WORLD_GROUPS) groups = MAX_WORLD_GROUPS;
    g_nWorldGroups = static_cast<int>(groups);

    for (int row = 0; row < MAX_WORLD_GROUPS; ++row) {
        memset(g_aszWorldGroupName[row], 0, sizeof g_aszWorldGroupName[row]);
    }
    for (int n = 1; n <= g_nWorldGroups; ++n) {
        char key[32];
        snprintf(key, sizeof key, "GroupName%d", n);
        GetPrivateProfileStringA("WorldGroup", key, "", g_aszWorldGroupName[n - 1],
                                 sizeof g_aszWorldGroupName[n - 1], path);
    }

    g_iWorldGroupScroll = 0;
    g_iWorldGroupThumbPos = 0;
    g_bWorldGroupThumbDrag = 0;
    g_iWorldGroupThumbRange = kWorldGroupThumbRange;
    g_iWorldGroupMaxScroll = g_nWorldGroups - kWorldGroupRowsShown;
    g_fWorldGroupRowsPerPixel =
        g_nWorldGroups > kWorldGroupRowsShown
            ? static_cast<float>(g_nWorldGroups - kWorldGroupRowsShown) / static_cast<float>(kWorldGroupThumbRange)
            : 0.0f;
}

namespace {

void SetStartValues() {
    snprintf(g_szClassName, sizeof g_szClassName, "%s", CatalogueLine(2));
    snprintf(g_szCaption, sizeof g_szCaption, "%s", CatalogueLine(2));
    snprintf(g_szTexExt, sizeof g_szTexExt, "%s", "txb");
    snprintf(g_szIniName, sizeof g_szIniName, "%s", "IPData.ini");
    g_iGamePhase = PHASE_LOGOS;
    g_iGameState = STATE_FIRST_LOGO_LOAD;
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

void ReadGlobalSettings() {
    g_bFullScreen = static_cast<BOOL>(SettingOr("FullScreen", 0));
    g_bEnableLightMap = static_cast<BOOL>(SettingOr("EnableLightMap", 1));
    g_bEnableWave = static_cast<BOOL>(SettingOr("EnableWave", 1));
    g_bEnableFog = static_cast<BOOL>(SettingOr("EnableFog", 1));
    g_bEnableParticle = static_cast<BOOL>(SettingOr("EnableParticle", 1));
    g_bEnableBumpMap = static_cast<BOOL>(SettingOr("EnableBumpMap", 1));
    g_bEnableLowPerformance = static_cast<BOOL>(SettingOr("EnableLowPerformance", 0));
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
    g_iScreenWidth = static_cast<int>(SettingOr("ScreenWidth", 1024));
    g_iScreenHeight = static_cast<int>(SettingOr("ScreenHeight", 768));
}

}  // namespace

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
    memset(g_szUserId, 0, sizeof g_szUserId);
    char user[256];
    user[0] = '\0';
    if (ReadRegString(user, HKEY_CURRENT_USER, REG_SETTINGS_PATH, "User") == 1) {
        // The field holds 36 bytes; a longer id keeps 35 characters so that it stays a text.
        CopyField(g_szUserId, sizeof g_szUserId, user, sizeof user);
    }
    DWORD value = 0;
    g_iSelectedCharSlot = static_cast<int>(SettingOr("CharacterNumber", 0));
    if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) g_iSelectedCharSlot = 0;
    g_iSelectedServer = static_cast<int>(SettingOr("ServerNumber", 0));
    if (g_iSelectedServer < 0 || g_iSelectedServer >= MAX_GAME_SERVERS) g_iSelectedServer = 0;
    g_iRaidaMapMode = static_cast<int>(SettingOr("RaidaMapMode", 3));
    if (ReadSetting(&value, "ScreenWidth") == 1) g_iScreenWidth = static_cast<int>(value);
    if (ReadSetting(&value, "ScreenHeight") == 1) g_iScreenHeight = static_cast<int>(value);
    ApplyScreenSize();
}

void SaveUserSettings() {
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
        whole = static_cast<DWORD>(static_cast<long long>(speed));
    }
    WriteSetting("CamerRotateSpeed", whole);
}
