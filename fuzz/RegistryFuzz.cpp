// The settings store as the client reads it: the input is the current user's store file, loaded
// afresh; the start-up settings, the user's settings, the window layout and the selected
// character's settings are read from it through the game's registry functions, and values of every
// type are asked for by size and then fetched. Then one setting is written, which rewrites the
// whole file unless the store held that value already (then the file stays as it is): the value
// must read back as written, from the loaded store and from the rewritten file, that file loaded
// must be the file its rewrite would give, and storing the value once more must write nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "common/Registry.h"
#include "common/Settings.h"
#include "net/Net.h"
#include "platform/win32/RegistryInternal.h"
#include "shell/Config.h"
#include "ui/CharacterSettings.h"
#include "ui/WindowManager.h"

namespace {

// The settings the start-up reads besides the user's own.
const char* const kGlobalSettings[] = {
    "FullScreen",    "EnableLightMap",       "EnableWave",  "EnableFog",    "EnableParticle",
    "EnableBumpMap", "EnableLowPerformance", "EnableMusic", "EnableSound",  "MouseVolume",
    "SoundVolume",   "CamerRotateSpeed",     "ScreenWidth", "ScreenHeight",
};

// The names asked for under the settings key and the root, and under the character's key.
const std::vector<std::string>& SettingNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made(std::begin(kGlobalSettings), std::end(kGlobalSettings));
        made.insert(made.end(), {"User", "CharacterNumber", "ServerNumber", "RaidaMapMode", ""});
        return made;
    }();
    return names;
}

const std::vector<std::string>& CharacterNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        char name[64];
        for (int n = 1; n <= 3; ++n) {
            snprintf(name, sizeof name, "SecretIDList%d", n);
            made.push_back(name);
            snprintf(name, sizeof name, "SkillLevel%d", n);
            made.push_back(name);
            snprintf(name, sizeof name, "ShortCut0%dClass", n);
            made.push_back(name);
        }
        return made;
    }();
    return names;
}

// The store's folder under the fuzzer's own, set once a process; the file of the current user.
const std::string& StoreFile() {
    static const std::string file = [] {
        const std::string config = fuzzfile::Folder() + "/config";
        if (setenv("XDG_CONFIG_HOME", config.c_str(), 1) != 0) abort();
        std::string path = platform_test::RegistryStorePath(HKEY_CURRENT_USER);
        if (path.compare(0, config.size(), config) != 0) abort();
        mkdir(config.c_str(), 0700);
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
        // The names the selected character's key is made of: plain, with capitals (escaped in the
        // key), and with a byte that the file escapes as well.
        for (int i = 0; i < MAX_GAME_SERVERS; ++i)
            snprintf(g_aGameServers[i].m_szName, sizeof g_aGameServers[i].m_szName, i % 2 ? "Meadow%d" : "west%d", i);
        snprintf(g_aCharSlots[0].m_szName, sizeof g_aCharSlots[0].m_szName, "hero");
        snprintf(g_aCharSlots[1].m_szName, sizeof g_aCharSlots[1].m_szName, "Rose");
        snprintf(g_aCharSlots[2].m_szName, sizeof g_aCharSlots[2].m_szName, "a=b[c]");
        return path;
    }();
    return file;
}

// The file's bytes, read straight into *text: a block buffer on the stack (and a stream's
// buffer) for every read was a tenth of the harness's own time. The text keeps its room from one
// input to the next.
void ReadFile(const std::string& path, std::string* out) {
    std::string& text = *out;
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) != 0) abort();
    text.resize(static_cast<size_t>(st.st_size) + 1);  // a byte more: the end found by the first read
    size_t got = 0;
    for (;;) {
        if (got == text.size()) text.resize(text.size() * 2);
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        if (n < 0) abort();
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    text.resize(got);
}

// A value's size, then its bytes in a buffer of exactly that size and in one a byte short.
void QueryValue(HKEY key, const char* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return;
    std::vector<BYTE> data(size ? size : 1);
    DWORD got = size;
    if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &got) != ERROR_SUCCESS || got != size)
        __builtin_trap();
    if (size == 0) return;
    DWORD shortSize = size - 1;
    if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &shortSize) != ERROR_MORE_DATA || shortSize != size)
        __builtin_trap();
}

void QueryKey(const char* path, const std::vector<std::string>& names) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (const std::string& name : names) QueryValue(key, name.c_str());
    RegCloseKey(key);
}

// Whether the settings key holds the setting as a write of value would store it.
bool StoresDword(const char* name, DWORD value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, REG_SETTINGS_PATH, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, stored = 0, size = sizeof stored;
    const bool same = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) ==
                          ERROR_SUCCESS &&
                      type == REG_DWORD && size == sizeof stored && stored == value;
    RegCloseKey(key);
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& store = StoreFile();
    const int fd = open(store.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) abort();
    if (size && write(fd, data, size) != static_cast<ssize_t>(size)) abort();
    if (close(fd) != 0) abort();
    platform_test::DropRegistryCache();

    // What the start-up and the log-in screen read; the screen size starts as the game's own.
    g_iScreenWidth = 1024;
    g_iScreenHeight = 768;
    for (const char* name : kGlobalSettings) (void)SettingOr(name, 1);
    LoadUserSettings();
    LoadWindowLayout();
    // The character chosen by the stored numbers, as the character screen loads it.
    LoadCharacterSettings();
    char path[512];
    BuildCharacterKeyPath(path, sizeof path, true);

    // Every type, by size and by value, under both keys and the root.
    QueryKey(REG_SETTINGS_PATH, SettingNames());
    QueryKey("", SettingNames());
    if (path[0]) QueryKey(path, CharacterNames());

    // One setting written: the whole file is rewritten, unless the store holds that value
    // already. The value comes from the input so that a stored one is sometimes kept and
    // sometimes replaced.
    DWORD written = 3;
    for (size_t i = 0; i < size; ++i) written = written * 31 + data[i];
    const bool stored = StoresDword("RaidaMapMode", written);
    const uint64_t writesBefore = platform_test::RegistryStoreWrites();
    if (!WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, "RaidaMapMode", written,
                       sizeof written))
        __builtin_trap();
    const bool rewrote = platform_test::RegistryStoreWrites() != writesBefore;
    if (rewrote == stored) __builtin_trap();
    DWORD read = 0;
    if (!ReadSetting(&read, "RaidaMapMode") || read != written) __builtin_trap();
    static std::string rewritten;
    ReadFile(store, &rewritten);
    if (!rewrote && (rewritten.size() != size || (size && memcmp(rewritten.data(), data, size) != 0)))
        __builtin_trap();

    // The rewritten file, loaded afresh, holds the value and is the file its rewrite would give;
    // storing the value again writes nothing.
    platform_test::DropRegistryCache();
    read = 0;
    if (!ReadSetting(&read, "RaidaMapMode") || read != written) __builtin_trap();
    if (rewrote) {
        static std::string again;
        platform_test::RegistryStoreText(HKEY_CURRENT_USER, &again);
        if (again != rewritten) __builtin_trap();
    }
    const uint64_t writesAgain = platform_test::RegistryStoreWrites();
    if (!WriteRegDword(HKEY_CURRENT_USER, REG_SETTINGS_KEY, REG_SETTINGS_SUBKEY, "RaidaMapMode", written,
                       sizeof written) ||
        platform_test::RegistryStoreWrites() != writesAgain)
        __builtin_trap();

    platform_test::DropRegistryCache();
    return 0;
}
