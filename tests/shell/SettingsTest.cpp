// The configuration: start values and defaults, the clamps and derived values of the global
// settings, the user settings and per-character settings in the registry (and their keys),
// and "IPData.ini".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Catalogue.h"
#include "common/Registry.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryInternal.h"
#include "shell/Config.h"
#include "shell/FrameTimer.h"
#include "shell/MainWindow.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"
#include "ui/CharacterSettings.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/Shortcut.h"

namespace {

// Each test runs in the work directory WorkDirTest prepares, with the registry cache dropped and
// two catalogues written. LoadConfig needs them: FailsWithoutCatalogues shows it returns 0 without
// the Data folder, and the caption and class name come from the second entry of Message.cat.
// TearDown frees the catalogues and drops the cache again, so the next test reads the registry
// store afresh.
class SettingsTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        // Dropping the cache before anything is written means values cached by an earlier test
        // cannot be read back in this one.
        platform_test::DropRegistryCache();
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message.cat"), {"first", "Caption Text", "third"}));
        ASSERT_TRUE(datawriters::WriteCatalogue(dataPath("Data/Message2.cat"), {"error"}));
    }
    void TearDown() override {
        // Freeing here releases what the test's last LoadConfig loaded; the looped tests do the
        // same before each repeated LoadConfig.
        FreeCatalogues();
        platform_test::DropRegistryCache();
        testenv::WorkDirTest::TearDown();
    }

    // The 4 is the byte size of the DWORD. A failing ASSERT in this void helper returns only from
    // the helper, not from the test.
    static void Store(const char* name, DWORD value) {
        ASSERT_EQ(1, WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, name, value, 4));
    }
    // Returns `missing` whenever ReadRegDword does not report 1, so comparing with the default
    // sentinel tells an absent value apart from any value a test stores.
    static DWORD Stored(const char* name, DWORD missing = 0xDEADBEEFu) {
        DWORD value = 0;
        return ReadRegDword(&value, HKEY_CURRENT_USER, REG_SETTINGS_PATH, name) == 1 ? value : missing;
    }
    void WriteIni(const std::string& text) { ASSERT_TRUE(datawriters::WriteFile(dataPath("IPData.ini"), text)); }

    // Zeroing each field first and then copying at most its size means a name that fills the field
    // is left with no terminating zero. The 16-character name in
    // CharacterKeysStayInsideTheirOwnKey relies on exactly that case.
    static void SelectCharacter(int server, const char* serverName, int slot, const char* characterName) {
        g_iSelectedServer = server;
        g_iSelectedCharSlot = slot;
        memset(g_aGameServers[server].m_szName, 0, sizeof g_aGameServers[server].m_szName);
        memset(g_aCharSlots[slot].m_szName, 0, sizeof g_aCharSlots[slot].m_szName);
        memcpy(g_aGameServers[server].m_szName, serverName,
               std::min(strlen(serverName), sizeof g_aGameServers[server].m_szName));
        memcpy(g_aCharSlots[slot].m_szName, characterName,
               std::min(strlen(characterName), sizeof g_aCharSlots[slot].m_szName));
    }
    // Fills the per-character values with junk that a load must replace.
    static void Scramble() {
        // The whisper names are filled to the last byte with no zero. A load that skipped a name
        // would therefore fail the '\0' checks in ExpectCharacterDefaults, and the -7 values are
        // ones no load default produces.
        for (auto& name : g_aWhisperName) memset(name, 'J', sizeof name);
        for (ShortcutSlot& slot : g_aShortcut) slot = {-7, -7, -7, -7, -7};
        for (int& level : g_aiSkillLevel) level = -7;
    }
    // The defaults are all-zero names and shortcut slots, but a level of 1 for every skill. ASSERT
    // stops at the first wrong element rather than reporting every array entry.
    static void ExpectCharacterDefaults() {
        for (auto& name : g_aWhisperName) {
            for (char c : name) ASSERT_EQ('\0', c);
        }
        for (const ShortcutSlot& slot : g_aShortcut) {
            ASSERT_EQ(0, slot.m_iClass);
            ASSERT_EQ(0, slot.m_iNumber);
            ASSERT_EQ(0, slot.m_iItemNum);
            ASSERT_EQ(0, slot.m_iLevel);
            ASSERT_EQ(0, slot.m_iCount);
        }
        for (int level : g_aiSkillLevel) ASSERT_EQ(1, level);
    }
};

// Every runtime global is first set to a value other than its start value, so the checks below
// prove that LoadConfig resets it rather than finding it already right.
TEST_F(SettingsTest, DefaultsAndStartValuesWithAnEmptyRegistryAndNoIniFile) {
    g_iGamePhase = g_iGameState = 7;
    g_fTargetFps = 1.0f;
    g_hSocket = 5;
    g_iCurrentBgm = 3;
    g_bSoundDevice = g_bMusicDevice = 0;
    g_iPixelMode = 9;
    g_dwRedMask = g_dwGreenMask = g_dwBlueMask = 1;
    g_iRedShift = g_iGreenShift = g_iBlueShift = 9;
    g_iD3DError = 4;
    g_bFrameTimerOn = 1;
    g_bFrameTickDone = 1;
    g_bAppActive = 1;
    g_uFrameTimerId = 3;
    g_fFps = 30.0f;
    g_iMouseX = g_iMouseY = g_iMousePrevX = g_iMousePrevY = g_iLButtonHeldFrames = 5;
    g_bRightDragCamera = 1;
    g_iWorldGroupScroll = g_iWorldGroupThumbPos = g_bWorldGroupThumbDrag = 3;
    g_bEnableFog = 0;
    g_fCameraRotateSpeed = 2.0f;

    ASSERT_EQ(1, LoadConfig());
    // LoadConfig returns 1 on success. The current directory is recorded as the process's working
    // directory, and both the window class name and the caption are the second catalogue entry.
    EXPECT_EQ(std::filesystem::current_path().string(), g_szCurrentDir);
    EXPECT_STREQ("Caption Text", g_szClassName);
    EXPECT_STREQ("Caption Text", g_szCaption);
    EXPECT_STREQ("txb", g_szTexExt);
    EXPECT_STREQ("IPData.ini", g_szIniName);
    EXPECT_EQ(0, g_iGamePhase);
    EXPECT_EQ(0, g_iGameState);
    EXPECT_EQ(60.0f, g_fTargetFps);
    EXPECT_EQ(0xFFFFu, g_hSocket);
    EXPECT_EQ(-1, g_iCurrentBgm);
    EXPECT_EQ(1, g_bSoundDevice);
    EXPECT_EQ(1, g_bMusicDevice);
    // Pixel mode 1 comes with these masks; each shift is the position of its mask's lowest set
    // bit, so 0xF800 starts at bit 11, 0x07E0 at bit 5 and 0x001F at bit 0.
    EXPECT_EQ(1, g_iPixelMode);
    EXPECT_EQ(0xF800u, g_dwRedMask);
    EXPECT_EQ(0x07E0u, g_dwGreenMask);
    EXPECT_EQ(0x001Fu, g_dwBlueMask);
    EXPECT_EQ(11, g_iRedShift);
    EXPECT_EQ(5, g_iGreenShift);
    EXPECT_EQ(0, g_iBlueShift);
    EXPECT_EQ(0, g_iD3DError);
    EXPECT_EQ(0, g_bFrameTimerOn);
    EXPECT_EQ(0, static_cast<LONG>(g_bFrameTickDone));
    EXPECT_EQ(0, static_cast<int>(g_bAppActive));
    EXPECT_EQ(0u, g_uFrameTimerId);
    EXPECT_EQ(0.0f, g_fFps);
    EXPECT_EQ(0, g_iMouseX + g_iMouseY + g_iMousePrevX + g_iMousePrevY + g_iLButtonHeldFrames);
    EXPECT_EQ(0, g_bRightDragCamera);

    // With nothing stored, every effect is on except low performance, full screen is off, and both
    // sliders sit at 102. A slider of 102 maps to 0 hundredths of a decibel, as the volume test
    // derives.
    EXPECT_EQ(0, g_bFullScreen);
    EXPECT_EQ(1, g_bEnableLightMap);
    EXPECT_EQ(1, g_bEnableWave);
    EXPECT_EQ(1, g_bEnableFog);
    EXPECT_EQ(1, g_bEnableParticle);
    EXPECT_EQ(1, g_bEnableBumpMap);
    EXPECT_EQ(0, g_bEnableLowPerformance);
    EXPECT_EQ(1, g_bEnableMusic);
    EXPECT_EQ(1, g_bEnableSound);
    EXPECT_EQ(102, g_iMouseVolumeSetting);
    EXPECT_EQ(102, g_iSoundVolumeSetting);
    EXPECT_EQ(0, g_iMusicVolume);
    EXPECT_EQ(0, g_iSoundVolumeDb);
    EXPECT_EQ(15.0f, g_fCameraRotateSpeed);
    // The scale is the width over 1024 and the height over 768, so the default size gives 1.0 on
    // both axes, and the display size follows the screen size.
    EXPECT_EQ(1024, g_iScreenWidth);
    EXPECT_EQ(768, g_iScreenHeight);
    EXPECT_EQ(1024.0f, g_fScreenWidth);
    EXPECT_EQ(768.0f, g_fScreenHeight);
    EXPECT_EQ(1.0f, g_fScaleX);
    EXPECT_EQ(1.0f, g_fScaleY);
    EXPECT_EQ(1024, g_iDisplayWidth);
    EXPECT_EQ(768, g_iDisplayHeight);

    // Without IPData.ini the web address keeps this default and there are no world groups. The
    // maximum scroll is the group count minus 5, here 0 - 5 = -5, and a negative maximum gives 0
    // rows per pixel.
    EXPECT_STREQ("http://127.0.0.1/", g_szWebSite);
    EXPECT_EQ(0, g_nWorldGroups);
    EXPECT_EQ(0, g_iWorldGroupScroll);
    EXPECT_EQ(0, g_iWorldGroupThumbPos);
    EXPECT_EQ(0, g_bWorldGroupThumbDrag);
    EXPECT_EQ(53, g_iWorldGroupThumbRange);
    EXPECT_EQ(-5, g_iWorldGroupMaxScroll);
    EXPECT_EQ(0.0f, g_fWorldGroupRowsPerPixel);
}

// Removing the whole Data folder removes both catalogues, so loading fails and the message text
// pointer stays null.
TEST_F(SettingsTest, FailsWithoutCatalogues) {
    std::filesystem::remove_all(dataPath("Data"));
    EXPECT_EQ(0, LoadConfig());
    EXPECT_EQ(nullptr, g_pMessageText);
}

// The cases show the width held to 800..1024 and the height to 600..768. For example, 640x480
// becomes 800x600 with a scale of 800/1024 = 0.78125, and 1280x1024 becomes 1024x768. Because the
// values are read as unsigned, a stored 0xFFFFFFFF clamps to the maximum, not the minimum.
TEST_F(SettingsTest, ScreenSizeIsTakenAsUnsignedAndClamped) {
    struct Case {
        DWORD width, height;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        {640, 480, 800, 600},
        {1280, 1024, 1024, 768},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 1024, 768},  // a stored -1 is a huge number
        {0, 0, 800, 600},
        {800, 600, 800, 600},
        {900, 700, 900, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Store("ScreenWidth", c.width);
        Store("ScreenHeight", c.height);
        FreeCatalogues();
        ASSERT_EQ(1, LoadConfig());
        EXPECT_EQ(c.expectWidth, g_iScreenWidth);
        EXPECT_EQ(c.expectHeight, g_iScreenHeight);
        EXPECT_EQ(static_cast<float>(c.expectWidth), g_fScreenWidth);
        EXPECT_EQ(static_cast<float>(c.expectHeight), g_fScreenHeight);
        // The expected scale is computed in double and then cast, so the check matches a float
        // rounding of the same quotient.
        EXPECT_EQ(static_cast<float>(c.expectWidth / 1024.0), g_fScaleX);
        EXPECT_EQ(static_cast<float>(c.expectHeight / 768.0), g_fScaleY);
        EXPECT_EQ(c.expectWidth, g_iDisplayWidth);
        EXPECT_EQ(c.expectHeight, g_iDisplayHeight);
    }
}

// The slider is kept as stored, and the volume is (slider - 102) * 40. For example, 51 gives -51 *
// 40 = -2040 and 200 gives 3920. 0xFFFFFFFF acts as -1, giving -103 * 40 = -4120, and nothing
// clamps the volume above 0.
TEST_F(SettingsTest, VolumeSlidersBecomeHundredthsOfADecibelUnclamped) {
    struct Case {
        DWORD slider;
        int volume;
    };
    const Case cases[] = {{51, -2040}, {0, -4080}, {102, 0}, {200, 3920}, {0xFFFFFFFFu, -4120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        Store("MouseVolume", c.slider);
        Store("SoundVolume", c.slider);
        FreeCatalogues();
        ASSERT_EQ(1, LoadConfig());
        EXPECT_EQ(static_cast<int>(c.slider), g_iMouseVolumeSetting);
        EXPECT_EQ(static_cast<int>(c.slider), g_iSoundVolumeSetting);
        EXPECT_EQ(c.volume, g_iMusicVolume);
        EXPECT_EQ(c.volume, g_iSoundVolumeDb);
    }
}

// Only a stored value of exactly 1 forces light map, wave, particles and bump mapping to 0; fog
// always keeps its stored value. A stored 2 is kept as 2 in the low-performance flag but switches
// nothing off.
TEST_F(SettingsTest, LowPerformanceSwitchesFourOptionsOffButNotFog) {
    struct Case {
        DWORD low;
        DWORD others;  // stored for light map, wave, fog, particles and bump mapping
        int expectSwitchable;
        int expectFog;
    };
    const Case cases[] = {
        {1, 1, 0, 1},
        {1, 0, 0, 0},
        {0, 1, 1, 1},
        {2, 1, 1, 1},  // only exactly 1 switches them off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("low " + std::to_string(c.low) + ", others " + std::to_string(c.others));
        Store("EnableLowPerformance", c.low);
        for (const char* name : {"EnableLightMap", "EnableWave", "EnableFog", "EnableParticle", "EnableBumpMap"}) {
            Store(name, c.others);
        }
        FreeCatalogues();
        ASSERT_EQ(1, LoadConfig());
        EXPECT_EQ(static_cast<int>(c.low), g_bEnableLowPerformance);
        EXPECT_EQ(c.expectSwitchable, g_bEnableLightMap);
        EXPECT_EQ(c.expectSwitchable, g_bEnableWave);
        EXPECT_EQ(c.expectSwitchable, g_bEnableParticle);
        EXPECT_EQ(c.expectSwitchable, g_bEnableBumpMap);
        EXPECT_EQ(c.expectFog, g_bEnableFog);
    }
}

TEST_F(SettingsTest, CameraRotateSpeedIsNeverZero) {
    struct Case {
        bool stored;
        DWORD value;
        float speed;
    };
    // A missing or zero speed becomes 15. 0xFFFFFFFF is read as unsigned and becomes
    // 4294967296.0f, the nearest float to 4294967295. The value name is used exactly as it stands,
    // since the writer uses the same name.
    const Case cases[] = {{false, 0, 15.0f}, {true, 0, 15.0f}, {true, 30, 30.0f}, {true, 0xFFFFFFFFu, 4294967296.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.stored) Store("CamerRotateSpeed", c.value);
        FreeCatalogues();
        ASSERT_EQ(1, LoadConfig());
        EXPECT_EQ(c.speed, g_fCameraRotateSpeed);
    }
}

// The cases show a slot of 0..2 and a server of 0..19 kept as stored, while values one past those
// ranges, or negative ones, fall back to 0. A missing map mode becomes 3, and stored modes 0, 1
// and 2 are kept.
TEST_F(SettingsTest, UserSettingsAreReadCheckedAndDefaulted) {
    ASSERT_EQ(1, LoadConfig());
    struct Case {
        const char* name;
        const char* user;  // null: not stored
        long long charNumber, serverNumber, mapMode;  // -99: not stored
        std::string expectUser;
        int expectChar, expectServer, expectMapMode;
    };
    const std::string id40(40, 'u');
    const Case cases[] = {
        {"nothing stored", nullptr, -99, -99, -99, "", 0, 0, 3},
        {"stored values", "player1", 2, 19, 0, "player1", 2, 19, 0},
        {"slot and server out of range", "p", 3, 20, 1, "p", 0, 0, 1},
        {"negative slot and server", "p", -1, -1, 2, "p", 0, 0, 2},
        // The 36-byte field keeps 35 characters and stays a text.
        {"long user id", id40.c_str(), 1, 1, 3, std::string(35, 'u'), 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the cache on both sides of deleting the store file makes each case start from
        // an empty current-user registry.
        platform_test::DropRegistryCache();
        std::filesystem::remove(platform_test::RegistryStorePath(HKEY_CURRENT_USER));
        platform_test::DropRegistryCache();
        if (c.user) {
            ASSERT_EQ(1, WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, "User", c.user,
                                        static_cast<DWORD>(strlen(c.user) + 1)));
        }
        if (c.charNumber != -99) Store("CharacterNumber", static_cast<DWORD>(c.charNumber));
        if (c.serverNumber != -99) Store("ServerNumber", static_cast<DWORD>(c.serverNumber));
        if (c.mapMode != -99) Store("RaidaMapMode", static_cast<DWORD>(c.mapMode));
        // The user field is filled with no zero, so the memchr check proves the load always
        // terminates it. The 77s show the other three globals are overwritten even when they only
        // fall back to defaults.
        memset(g_szUserId, 'J', sizeof g_szUserId);
        g_iSelectedCharSlot = g_iSelectedServer = g_iRaidaMapMode = 77;
        LoadUserSettings();
        ASSERT_NE(nullptr, memchr(g_szUserId, '\0', sizeof g_szUserId));
        EXPECT_EQ(c.expectUser, std::string(g_szUserId));
        EXPECT_EQ(c.expectChar, g_iSelectedCharSlot);
        EXPECT_EQ(c.expectServer, g_iSelectedServer);
        EXPECT_EQ(c.expectMapMode, g_iRaidaMapMode);
    }
}

// With no size stored, LoadUserSettings keeps the current width and height but still clamps them
// and derives the other values: 5000 becomes 768, and 900 stays with a scale of 900/1024. Once a
// size is stored, it replaces the current one and is clamped, so 640 becomes 800.
TEST_F(SettingsTest, UserSettingsReadTheScreenSizeOnlyWhenStored) {
    ASSERT_EQ(1, LoadConfig());
    g_iScreenWidth = 900;
    g_iScreenHeight = 5000;
    g_fScaleX = g_fScaleY = 0.0f;
    LoadUserSettings();
    EXPECT_EQ(900, g_iScreenWidth);
    EXPECT_EQ(768, g_iScreenHeight);
    EXPECT_EQ(static_cast<float>(900 / 1024.0), g_fScaleX);
    EXPECT_EQ(1.0f, g_fScaleY);
    EXPECT_EQ(900, g_iDisplayWidth);

    Store("ScreenWidth", 640);
    Store("ScreenHeight", 700);
    LoadUserSettings();
    EXPECT_EQ(800, g_iScreenWidth);
    EXPECT_EQ(700, g_iScreenHeight);
    EXPECT_EQ(700.0f, g_fScreenHeight);
}

TEST_F(SettingsTest, SavingUserSettingsNeedsAUserAndNeverWritesTheScreenValues) {
    ASSERT_EQ(1, LoadConfig());
    memset(g_szUserId, 0, sizeof g_szUserId);
    // With an empty user id nothing is saved; the registry store file is not even created.
    SaveUserSettings();
    EXPECT_FALSE(testenv::FileExists(platform_test::RegistryStorePath(HKEY_CURRENT_USER)));

    snprintf(g_szUserId, sizeof g_szUserId, "%s", "someone");
    g_iSelectedCharSlot = 2;
    g_iSelectedServer = 4;
    g_iRaidaMapMode = 1;
    g_bEnableLightMap = 0;
    g_bEnableWave = 1;
    g_bEnableFog = 0;
    g_bEnableParticle = 1;
    g_bEnableBumpMap = 0;
    g_bEnableMusic = 0;
    g_bEnableSound = 1;
    g_bEnableLowPerformance = 1;
    g_iMouseVolumeSetting = 51;
    g_iSoundVolumeSetting = 17;
    g_fCameraRotateSpeed = 22.7f;
    g_bFullScreen = 1;
    g_iScreenWidth = 900;
    SaveUserSettings();

    platform_test::DropRegistryCache();
    // Dropping the cache makes these reads come from the written store. The camera speed of 22.7
    // is stored truncated to 22. The three screen values stay absent, so each reads back as the
    // sentinel.
    EXPECT_EQ(2u, Stored("CharacterNumber"));
    EXPECT_EQ(4u, Stored("ServerNumber"));
    EXPECT_EQ(1u, Stored("RaidaMapMode"));
    EXPECT_EQ(0u, Stored("EnableLightMap"));
    EXPECT_EQ(1u, Stored("EnableWave"));
    EXPECT_EQ(0u, Stored("EnableFog"));
    EXPECT_EQ(1u, Stored("EnableParticle"));
    EXPECT_EQ(0u, Stored("EnableBumpMap"));
    EXPECT_EQ(0u, Stored("EnableMusic"));
    EXPECT_EQ(1u, Stored("EnableSound"));
    EXPECT_EQ(1u, Stored("EnableLowPerformance"));
    EXPECT_EQ(51u, Stored("MouseVolume"));
    EXPECT_EQ(17u, Stored("SoundVolume"));
    EXPECT_EQ(22u, Stored("CamerRotateSpeed"));
    for (const char* name : {"FullScreen", "ScreenWidth", "ScreenHeight"}) {
        EXPECT_EQ(0xDEADBEEFu, Stored(name)) << name;
    }
    // User is the whole 36-byte field.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, REG_SETTINGS_PATH, 0, KEY_READ, &key));
    char data[64];
    DWORD size = sizeof data;
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "User", nullptr, &type, reinterpret_cast<BYTE*>(data), &size));
    RegCloseKey(key);
    // The size is the full 36-byte field including its zero padding, not strlen("someone") + 1 =
    // 8.
    EXPECT_EQ(36u, size);
    EXPECT_STREQ("someone", data);

    memset(g_szUserId, 0, sizeof g_szUserId);
    LoadUserSettings();
    EXPECT_STREQ("someone", g_szUserId);
}

// Every third whisper name (n % 3 == 2) is left empty. Even slots hold items of class 8 and odd
// slots hold skills of class 10. Every slot's fifth value is 55, which the reload shows is not
// kept.
TEST_F(SettingsTest, CharacterSettingsRoundTrip) {
    SelectCharacter(1, "Server One", 2, "Hero");
    for (int n = 0; n < WHISPER_NAMES; ++n) {
        memset(g_aWhisperName[n], 0, WHISPER_NAME_BYTES);
        if (n % 3 != 2) snprintf(g_aWhisperName[n], WHISPER_NAME_BYTES, "friend%d", n);
    }
    // Items in the even slots, skills in the odd ones (the loader keeps only what can name a slot
    // or a row; its checks have their own tests with the shortcut bar).
    for (int i = 0; i < SHORTCUT_SLOTS; ++i) {
        g_aShortcut[i] = i % 2 == 0 ? ShortcutSlot{8, i, 1000 + i, 0, 55} : ShortcutSlot{10, 30 + i, 0, i % 16, 55};
    }
    for (int n = 0; n < SKILL_LEVELS; ++n) g_aiSkillLevel[n] = n % 15 + 1;
    // The settings go to a key built from the selected server and character names, both escaped,
    // under the settings root.
    SaveCharacterSettings();

    Scramble();
    platform_test::DropRegistryCache();
    LoadCharacterSettings();
    for (int n = 0; n < WHISPER_NAMES; ++n) {
        std::string expected = n % 3 != 2 ? "friend" + std::to_string(n) : "";
        EXPECT_EQ(expected, std::string(g_aWhisperName[n], strnlen(g_aWhisperName[n], WHISPER_NAME_BYTES)));
    }
    for (int i = 0; i < SHORTCUT_SLOTS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i % 2 == 0 ? 8 : 10, g_aShortcut[i].m_iClass);
        EXPECT_EQ(i % 2 == 0 ? i : 30 + i, g_aShortcut[i].m_iNumber);
        EXPECT_EQ(i % 2 == 0 ? 1000 + i : 0, g_aShortcut[i].m_iItemNum);
        EXPECT_EQ(i % 2 == 0 ? 0 : i % 16, g_aShortcut[i].m_iLevel);
        EXPECT_EQ(0, g_aShortcut[i].m_iCount) << "the fifth value is not stored";
    }
    for (int n = 0; n < SKILL_LEVELS; ++n) EXPECT_EQ(n % 15 + 1, g_aiSkillLevel[n]);

    // Stored under the value names the key is known by.
    const std::string path =
        "Software\\Orba\\Brightmeadow\\" + EscapeRegKeyName("Server One") + "\\" + EscapeRegKeyName("Hero");
    DWORD value = 0;
    // The value ShortCut13ItemNum holds 1010, the item number 1000 + i given to slot i = 10.
    // SkillLevel50 holds skill index 49, whose level is 49 % 15 + 1 = 5, and SecretIDList1 holds
    // whisper name 0, so those two lists are numbered from 1.
    EXPECT_EQ(1, ReadRegDword(&value, HKEY_CURRENT_USER, path.c_str(), "ShortCut13ItemNum"));
    EXPECT_EQ(1000u + 8 + 2, value);
    EXPECT_EQ(1, ReadRegDword(&value, HKEY_CURRENT_USER, path.c_str(), "SkillLevel50"));
    EXPECT_EQ(static_cast<DWORD>(49 % 15 + 1), value);
    char text[256];
    EXPECT_EQ(1, ReadRegString(text, HKEY_CURRENT_USER, path.c_str(), "SecretIDList1"));
    EXPECT_STREQ("friend0", text);
}

// A character with no stored key loads the defaults over the scrambled values.
TEST_F(SettingsTest, CharacterWithoutAKeyGetsDefaults) {
    SelectCharacter(0, "Server", 0, "Nobody");
    Scramble();
    LoadCharacterSettings();
    ExpectCharacterDefaults();
}

TEST_F(SettingsTest, LongWhisperNameKeepsFourteenCharacters) {
    SelectCharacter(0, "Server", 1, "Talker");
    char subKey[512];
    // false gives the path in the form used as a subkey under REG_SETTINGS_KEY when writing.
    BuildCharacterKeyPath(subKey, sizeof subKey, false);
    const std::string longName = "abcdefghijklmnopqrstuvwxyz";
    ASSERT_EQ(1, WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, "SecretIDList3", longName.c_str(),
                                static_cast<DWORD>(longName.size() + 1)));
    // A 26-letter name comes back as its first 14 letters. "exactly15chars!" is written as 15
    // bytes with no zero and also comes back as 14 characters. SecretIDList3 and SecretIDList4
    // fill rows 2 and 3, and row 0, never written, stays empty.
    ASSERT_EQ(1, WriteRegString(HKEY_CURRENT_USER, REG_SETTINGS_KEY, subKey, "SecretIDList4", "exactly15chars!", 15));
    Scramble();
    LoadCharacterSettings();
    EXPECT_STREQ("abcdefghijklmn", g_aWhisperName[2]);
    EXPECT_STREQ("exactly15chars", g_aWhisperName[3]);
    EXPECT_EQ('\0', g_aWhisperName[0][0]);
}

// Names come from the server; whatever they hold, each character has a key of its own, one
// level below its server's, inside the settings key.
TEST_F(SettingsTest, CharacterKeysStayInsideTheirOwnKey) {
    const std::string sixteen(16, 'x');
    // The names include separators, dots, an empty name, upper and lower case, a percent sign next
    // to its escaped form, control characters, and a name that fills the 16-byte field.
    const std::vector<std::string> names = {"a\\b", "a/b", "..", ".", "", "a", "A", "%", "%25", "..\\..\\Software",
                                            "\x01\x7f", sixteen};
    for (size_t i = 0; i < names.size(); ++i) {
        SelectCharacter(3, "..\\Srv/1", 1, names[i].c_str());
        // The title right after a 16-byte name must not become part of it.
        snprintf(g_aCharSlots[1].m_szTitle, sizeof g_aCharSlots[1].m_szTitle, "%s", "TITLE");
        char path[512];
        // true gives the full path beginning at Software. The checks require exactly one backslash
        // between the server part and the character part, and neither part may be empty, start
        // with a dot or contain a slash.
        BuildCharacterKeyPath(path, sizeof path, true);
        std::string key = path;
        const std::string prefix = "Software\\Orba\\Brightmeadow\\";
        ASSERT_EQ(0u, key.compare(0, prefix.size(), prefix)) << key;
        std::string rest = key.substr(prefix.size());
        size_t split = rest.find('\\');
        ASSERT_NE(std::string::npos, split) << key;
        std::string server = rest.substr(0, split);
        std::string character = rest.substr(split + 1);
        EXPECT_EQ(std::string::npos, character.find('\\')) << key;
        EXPECT_EQ(std::string::npos, character.find('/')) << key;
        EXPECT_EQ(std::string::npos, character.find("TITLE")) << key;
        EXPECT_FALSE(character.empty() || character[0] == '.') << key;
        EXPECT_FALSE(server.empty() || server[0] == '.' || server.find('/') != std::string::npos) << key;
        char writer[512];
        BuildCharacterKeyPath(writer, sizeof writer, false);
        EXPECT_EQ("Orba\\Brightmeadow\\" + rest, std::string(writer));

        // Each name saves a different level, 1 + i. If two names shared a key, the reload below
        // would find the later name's level under the earlier one.
        for (int n = 0; n < SKILL_LEVELS; ++n) g_aiSkillLevel[n] = 1 + static_cast<int>(i);
        SaveCharacterSettings();
    }
    platform_test::DropRegistryCache();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        SelectCharacter(3, "..\\Srv/1", 1, names[i].c_str());
        Scramble();
        LoadCharacterSettings();
        EXPECT_EQ(1 + static_cast<int>(i), g_aiSkillLevel[0]);
        EXPECT_EQ(1 + static_cast<int>(i), g_aiSkillLevel[49]);
    }
    // Nothing reached the keys above.
    DWORD value = 0;
    // Neither the settings key itself nor Software received a skill value from any of the names.
    EXPECT_EQ(0, ReadRegDword(&value, HKEY_CURRENT_USER, REG_SETTINGS_PATH, "SkillLevel1"));
    EXPECT_EQ(0, ReadRegDword(&value, HKEY_CURRENT_USER, "Software", "SkillLevel1"));
}

// Selections below 0, one past each table and far beyond it all produce an empty path. Loading
// then gives defaults, and the save of 4 and the delete reach no key. The final load still finds
// Hero's 9.
TEST_F(SettingsTest, SelectionOutsideTheTablesUsesNoKey) {
    SelectCharacter(0, "Server", 0, "Hero");
    for (int& level : g_aiSkillLevel) level = 9;
    SaveCharacterSettings();
    struct Case {
        int server, slot;
    };
    const Case cases[] = {{-1, 0}, {MAX_GAME_SERVERS, 0}, {0, -1}, {0, CHAR_SLOTS}, {1 << 30, 1 << 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.server) + "/" + std::to_string(c.slot));
        g_iSelectedServer = c.server;
        g_iSelectedCharSlot = c.slot;
        char path[512];
        BuildCharacterKeyPath(path, sizeof path, true);
        EXPECT_STREQ("", path);
        Scramble();
        LoadCharacterSettings();
        ExpectCharacterDefaults();
        for (int& level : g_aiSkillLevel) level = 4;
        SaveCharacterSettings();
        DeleteCharacterSettings();
    }
    SelectCharacter(0, "Server", 0, "Hero");
    LoadCharacterSettings();
    EXPECT_EQ(9, g_aiSkillLevel[0]);
}

// Deleting Gone's key leaves Gone with defaults on reload, while Stays, a character on the same
// server, keeps its level of 6.
TEST_F(SettingsTest, DeletingACharacterRemovesOnlyItsKey) {
    SelectCharacter(0, "Server", 0, "Gone");
    for (int& level : g_aiSkillLevel) level = 5;
    SaveCharacterSettings();
    SelectCharacter(0, "Server", 1, "Stays");
    for (int& level : g_aiSkillLevel) level = 6;
    SaveCharacterSettings();

    SelectCharacter(0, "Server", 0, "Gone");
    DeleteCharacterSettings();
    Scramble();
    LoadCharacterSettings();
    ExpectCharacterDefaults();
    SelectCharacter(0, "Server", 1, "Stays");
    LoadCharacterSettings();
    EXPECT_EQ(6, g_aiSkillLevel[0]);
}

TEST_F(SettingsTest, IniFileGivesTheWebAddressAndTheWorldGroups) {
    struct Case {
        const char* name;
        std::string ini;  // empty: no file
        int groups;
        std::vector<std::string> rows;
        std::string web;
        int maxScroll;
        float rowsPerPixel;
    };
    const std::string long100(100, 'w');
    // GroupAmount sets the count, capped at 20 rows (25 gives 20), and a negative or non-numeric
    // amount gives 0. GroupName1..N fill rows 0..N-1, missing names leave empty rows and names
    // past the count are ignored. Names and the address are cut to 63 characters, and an empty
    // Address keeps the default. The maximum scroll is count - 5 (7 gives 2), and rows per pixel
    // is a positive maximum over 53 (2/53), otherwise 0.
    const Case cases[] = {
        {"seven groups", "[WebSite]\nAddress=http://example.test/\n[WorldGroup]\nGroupAmount=7\nGroupName1=One\n"
                         "GroupName2=Two\nGroupName4=Four\nGroupName7=Seven\nGroupName8=Eight\n",
         7, {"One", "Two", "", "Four", "", "", "Seven"}, "http://example.test/", 2, 2.0f / 53.0f},
        {"more groups than rows", "[WorldGroup]\nGroupAmount=25\nGroupName20=Last\nGroupName21=Beyond\n", 20,
         {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Last"}, "http://127.0.0.1/", 15,
         15.0f / 53.0f},
        {"negative count", "[WorldGroup]\nGroupAmount=-3\nGroupName1=One\n", 0, {}, "http://127.0.0.1/", -5, 0.0f},
        {"not a number", "[WorldGroup]\nGroupAmount=many\nGroupName1=One\n", 0, {}, "http://127.0.0.1/", -5, 0.0f},
        {"three groups", "[WorldGroup]\nGroupAmount=3\nGroupName1=A\nGroupName2=B\nGroupName3=C\n", 3, {"A", "B", "C"},
         "http://127.0.0.1/", -2, 0.0f},
        {"empty address and long names", "[WebSite]\nAddress=\n[WorldGroup]\nGroupAmount=1\nGroupName1=" + long100 + "\n",
         1, {std::string(63, 'w')}, "http://127.0.0.1/", -4, 0.0f},
        {"long address", "[WebSite]\nAddress=" + long100 + "\n", 0, {}, std::string(63, 'w'), -5, 0.0f},
        {"no file", "", 0, {}, "http://127.0.0.1/", -5, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dataPath("IPData.ini"));
        if (!c.ini.empty()) WriteIni(c.ini);
        // Each row is filled with no zero, so every row, including unused ones, must be rewritten
        // with a terminator for the memchr check to pass.
        for (auto& row : g_aszWorldGroupName) memset(row, 'J', sizeof row);
        FreeCatalogues();
        ASSERT_EQ(1, LoadConfig());
        EXPECT_EQ(c.groups, g_nWorldGroups);
        EXPECT_EQ(c.web, std::string(g_szWebSite));
        for (int row = 0; row < MAX_WORLD_GROUPS; ++row) {
            ASSERT_NE(nullptr, memchr(g_aszWorldGroupName[row], '\0', 64)) << row;
            std::string expected = row < static_cast<int>(c.rows.size()) ? c.rows[row] : "";
            EXPECT_EQ(expected, std::string(g_aszWorldGroupName[row])) << row;
        }
        EXPECT_EQ(c.maxScroll, g_iWorldGroupMaxScroll);
        EXPECT_EQ(c.rowsPerPixel, g_fWorldGroupRowsPerPixel);
        EXPECT_EQ(53, g_iWorldGroupThumbRange);
    }
}

}  // namespace
