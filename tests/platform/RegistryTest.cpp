// The registry over its file store: values, keys, persistence, a damaged store and key-name
// escaping.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/Registry.h"
#include "platform/win32/RegistryInternal.h"
#include "tests/support/TestEnv.h"

namespace {

// The key under HKEY_CURRENT_USER that the game's settings use; most tests read back through it.
const char kGameKey[] = "Software\\Orba\\Brightmeadow";

// WorkDirTest gives each test its own working and config directory. The cache is dropped on both
// sides, so the store is loaded from this test's directory and nothing held in memory outlives the
// test.
class RegistryTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        platform_test::DropRegistryCache();  // the store under this test's XDG_CONFIG_HOME
    }
    void TearDown() override {
        platform_test::DropRegistryCache();
        testenv::WorkDirTest::TearDown();
    }

    // One text file per root, here the one for HKEY_CURRENT_USER;
    // StoreIsReplacedWholeWithNoTemporaryFileLeft checks that the layer reports the same path.
    std::string storeFile() const { return configDir() + "/brightmeadow/HKEY_CURRENT_USER.reg"; }

    // createKey in a store that starts without a file, nothing of it loaded.
    HKEY createKeyInEmptyStore(const std::string& below) {
        // The cache goes first; otherwise the store in memory would still hold what the removed
        // folder had.
        platform_test::DropRegistryCache();
        std::filesystem::remove_all(configDir() + "/brightmeadow");
        return createKey(below);
    }

    // What the game's writers do: open "Software", then create the rest below it.
    HKEY createKey(const std::string& below) {
        // EXPECT rather than ASSERT, because the function returns a value: a failure is reported
        // and a null key is returned, which callers assert on. The caller closes the returned key.
        HKEY software = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_WRITE, nullptr, &software,
                                  nullptr),
                  ERROR_SUCCESS);
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(software, below.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Only the parent handle is closed here; the child key's handle stays valid without it.
        RegCloseKey(software);
        return key;
    }

    // The first call asks only for the size. The buffer is one byte larger so that even an empty
    // value gets a non-null pointer, and the second call reads instead of asking for the size
    // again. data takes only the bytes the second call reports.
    static LONG query(HKEY key, const char* name, DWORD* type, std::string* data) {
        DWORD size = 0;
        LONG rc = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
        if (rc != ERROR_SUCCESS) return rc;
        std::vector<BYTE> buf(size + 1);
        rc = RegQueryValueExA(key, name, nullptr, type, buf.data(), &size);
        data->assign(reinterpret_cast<const char*>(buf.data()), size);
        return rc;
    }

    // Failures come back as markers that no stored value equals, so one comparison tells a missing
    // key from a missing value and from real data.
    static std::string queryText(HKEY root, const std::string& path, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
        DWORD type = 0;
        std::string data;
        LONG rc = query(key, name, &type, &data);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS ? data : "<no value>";
    }
};

// 36 bytes, with NULs inside and at the end. The length is given so the string keeps every byte,
// and the tests check that all of them come back, not only those up to the first NUL.
const std::string kUser("abc\0\0def\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 36);

TEST_F(RegistryTest, ValuesSurviveAReloadExactly) {
    HKEY key = createKey("Orba\\Brightmeadow");
    ASSERT_NE(key, nullptr);
    const DWORD fifteen = 15;
    ASSERT_EQ(RegSetValueExA(key, "CamerRotateSpeed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&fifteen), 4),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "User", 0, REG_SZ, reinterpret_cast<const BYTE*>(kUser.data()), 36),
              ERROR_SUCCESS);
    // Null data with size 0 stores an empty REG_SZ.
    ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    RegCloseKey(key);

    // Pass 0 reads the store in memory; the drop at the end of the loop makes pass 1 load it from
    // the file. Both passes ask for key and value names in other letters, so lookups ignore case
    // either way.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reload");
        HKEY read = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\ORBA\\brightmeadow", 0, KEY_READ, &read),
                  ERROR_SUCCESS);
        DWORD type = 0;
        std::string data;
        ASSERT_EQ(query(read, "camerrotatespeed", &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        ASSERT_EQ(data.size(), 4u);
        DWORD number;
        memcpy(&number, data.data(), 4);
        EXPECT_EQ(number, 15u);
        ASSERT_EQ(query(read, "User", &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(data, kUser);
        ASSERT_EQ(query(read, "Empty", &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(data.size(), 0u);
        RegCloseKey(read);
        platform_test::DropRegistryCache();
    }

    // The file keeps names in the letters they were written with, and writes a DWORD as eight
    // lowercase hex digits: 15 becomes 0000000f.
    const std::string text = testenv::ReadFile(storeFile());
    EXPECT_NE(text.find("[Software\\Orba\\Brightmeadow]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"CamerRotateSpeed\"=dword:0000000f"), std::string::npos) << text;
}

TEST_F(RegistryTest, QuerySizesAndMissingThings) {
    HKEY key = createKey("Orba\\Brightmeadow");
    RegSetValueExA(key, "User", 0, REG_SZ, reinterpret_cast<const BYTE*>(kUser.data()), 36);

    BYTE small[4] = {9, 9, 9, 9};
    DWORD size = sizeof small;
    DWORD type = 0;
    // A four-byte buffer for a 36-byte value fails with ERROR_MORE_DATA, yet size is set to the 36
    // needed and type is still filled in.
    EXPECT_EQ(RegQueryValueExA(key, "User", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    BYTE exact[36];
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueExA(key, "User", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 36u);
    EXPECT_EQ(memcmp(exact, kUser.data(), 36), 0);
    // A data buffer without a size pointer is refused.
    EXPECT_EQ(RegQueryValueExA(key, "User", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);

    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "FullScreen", nullptr, nullptr, small, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // Preset to a non-null value, to show that a failed open sets the output to null.
    HKEY missing = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orba\\Nobody", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    // An empty component anywhere, from a doubled, leading or trailing backslash, is refused by
    // open and create alike.
    for (const char* bad : {"Software\\\\Orba", "\\Software", "Software\\", "Software\\Orba\\\\"}) {
        HKEY out = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, bad, 0, KEY_READ, &out), ERROR_INVALID_PARAMETER) << bad;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, bad, 0, nullptr, 0, KEY_WRITE, nullptr, &out, nullptr),
                  ERROR_INVALID_PARAMETER)
            << bad;
    }
    // A single 300-byte component is refused as well.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, std::string(300, 'k').c_str(), 0, KEY_READ, &missing),
              ERROR_INVALID_PARAMETER);

    // A key opened for reading cannot be written through.
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(readOnly, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
    int notAKey = 0;
    // A pointer the registry never handed out is refused as a handle.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&notAKey)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, CreateReportsNewOrExistingAndDeleteRefusesKeysWithSubkeys) {
    HKEY software = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_WRITE, nullptr, &software,
                              &disposition),
              ERROR_SUCCESS);
    // Even "Software" is new, because each test starts with an empty store.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    HKEY character = nullptr;
    // One call makes all four levels below Software.
    ASSERT_EQ(RegCreateKeyExA(software, "Orba\\Brightmeadow\\Srv\\Char", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &character, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    const DWORD level = 3;
    RegSetValueExA(character, "SkillLevel1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4);
    HKEY again = nullptr;
    // The same path in other letters opens the key that already exists.
    ASSERT_EQ(RegCreateKeyExA(software, "orba\\brightmeadow\\SRV\\char", 0, nullptr, 0, KEY_WRITE, nullptr, &again,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(again);

    HKEY game = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_WRITE, &game), ERROR_SUCCESS);
    // Srv still holds Char, so it cannot be deleted. A missing key reports not found, an empty
    // name is refused, and the path of a delete ignores case.
    EXPECT_EQ(RegDeleteKeyA(game, "Srv"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(game, "Srv\\Nobody"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(game, ""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyA(game, "srv\\CHAR"), ERROR_SUCCESS);

    // The handle to the deleted key no longer finds anything.
    DWORD size = 4;
    BYTE buf[4];
    // The handle still closes, but it no longer reads the deleted key's value.
    EXPECT_NE(RegQueryValueExA(character, "SkillLevel1", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
    RegCloseKey(character);

    platform_test::DropRegistryCache();
    HKEY out = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orba\\Brightmeadow\\Srv\\Char", 0, KEY_READ, &out),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orba\\Brightmeadow\\Srv", 0, KEY_READ, &out),
              ERROR_SUCCESS);  // an empty key is kept in the store too
    RegCloseKey(out);
    // game was opened before the cache was dropped and still works, so handles outlive a dropped
    // cache.
    EXPECT_EQ(RegDeleteKeyA(game, "Srv"), ERROR_SUCCESS);  // now without subkeys
    RegCloseKey(game);
    RegCloseKey(software);
}

TEST_F(RegistryTest, StoreIsReplacedWholeWithNoTemporaryFileLeft) {
    HKEY key = createKey("Orba\\Brightmeadow");
    // Twenty changes, each of which writes the store again.
    for (DWORD i = 0; i < 20; ++i) {
        std::string name = "Value" + std::to_string(i);
        RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
    }
    RegCloseKey(key);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(configDir() + "/brightmeadow")) {
        names.push_back(entry.path().filename().string());
    }
    // After all those writes the folder holds the store file and nothing else.
    EXPECT_EQ(names, std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
    EXPECT_EQ(platform_test::RegistryStorePath(HKEY_CURRENT_USER), storeFile());
}

TEST_F(RegistryTest, DamagedStoreIsReadAsFarAsItMakesSense) {
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    // The lines mix good entries with a two-digit dword, hex that is bad or dangling, a value
    // without a type, a name without its closing quote, a bad escape, a header with an empty
    // component, one without its closing bracket, a bare bracket and garbage.
    std::string damaged =
        "; a store somebody edited by hand\n"
        "[Software\\Orba\\Brightmeadow]\r\n"
        "\"Good\"=dword:0000002a\n"
        "\"ShortDword\"=dword:2a\n"
        "\"BadHex\"=hex(1):6z,00\n"
        "\"Dangling\"=hex(1):61,\n"
        "\"NoType\"=61,62\n"
        "\"Unterminated=dword:00000001\n"
        "\"BadEscape%G1\"=dword:00000001\n"
        "\"Text\"=hex(1):61,62,00\n"
        "[Software\\\\Broken]\n"
        "\"Lost\"=dword:00000001\n"
        "[Software\\Half\n"
        "\"AlsoLost\"=dword:00000001\n"
        "[\n"
        "garbage line\n";
    // Given with its length, because the first of the eight bytes is a NUL.
    damaged += std::string("\0\xff\xfe[]\"=\n", 8);
    damaged += "[Software\\Orba\\Second]\n\"Fine\"=hex(3):01,02\n";
    // The last line is 100000 bytes long, with no closing quote and no newline.
    damaged += "\"" + std::string(100000, 'x');  // a long torn last line
    std::ofstream(storeFile(), std::ios::binary) << damaged;

    // dword:0000002a reads back as four little-endian bytes.
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "Good"), std::string("\x2a\0\0\0", 4));
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "Text"), std::string("ab\0", 3));
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software\\Orba\\Second", "Fine"), std::string("\x01\x02"));
    // Each malformed line is dropped on its own, and the good lines of the same key around it are
    // kept.
    for (const char* gone : {"ShortDword", "BadHex", "Dangling", "NoType", "Unterminated"}) {
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, gone), "<no value>") << gone;
    }
    HKEY out = nullptr;
    // A header without its closing bracket makes no key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Half", 0, KEY_READ, &out), ERROR_FILE_NOT_FOUND);

    // The next change writes a clean store that reads back the same.
    HKEY key = createKey("Orba\\Brightmeadow");
    const DWORD one = 1;
    RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    RegCloseKey(key);
    platform_test::DropRegistryCache();
    // The values loaded from the damaged file survive the rewrite and the reload, next to the new
    // one.
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "Good"), std::string("\x2a\0\0\0", 4));
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "FullScreen"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software\\Orba\\Second", "Fine"), std::string("\x01\x02"));
}

// What a load keeps, its rewrite keeps: a name that could not be read back once written is
// refused from the start, and keys nest no deeper than the store can write and free.
TEST_F(RegistryTest, RewritingALoadedStoreLosesNothingOfIt) {
    using namespace std::string_literals;
    std::string deepest;
    // 64 components, "k\k\...\k", the deepest key the store keeps; tooDeep adds one more.
    for (int i = 0; i < 64; ++i) deepest += i ? "\\k" : "k";
    const std::string tooDeep = deepest + "\\k";
    std::string farTooDeep = "k";  // once deep enough to overflow the stack on the next rewrite
    for (int i = 1; i < 200000; ++i) farTooDeep += "\\k";
    struct Case {
        const char* what;
        std::string extra;         // after a good value under the game's key
        std::string keptKey;       // read back after the rewrites, when not empty
        std::string refusedKey;    // never there, when not empty
    };
    const Case cases[] = {
        {"raw NUL in a key name", "[Software\\Nul\0Key]\n\"V\"=dword:00000001\n"s, "", ""},
        {"raw NUL in a value name", "[Software\\Plain]\n\"Nul\0Name\"=dword:00000001\n"s,
         "Software\\Plain", ""},
        {"64 levels", "[" + deepest + "]\n\"V\"=dword:00000007\n", deepest, ""},
        {"65 levels", "[" + tooDeep + "]\n\"V\"=dword:00000007\n", "", "k"},
        {"200000 levels", "[" + farTooDeep + "]\n\"V\"=dword:00000007\n", "", "k"},
    };
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    for (const Case& c : cases) {
        platform_test::DropRegistryCache();
        std::ofstream(storeFile(), std::ios::binary | std::ios::trunc)
            << "[Software\\Orba\\Brightmeadow]\n\"Good\"=dword:0000002a\n" + c.extra;
        // rewritten[0] is written from the hand-made store; rewritten[1] is written after loading
        // rewritten[0].
        std::string rewritten[2];
        for (int pass = 0; pass < 2; ++pass) {
            HKEY key = createKey("Orba\\Brightmeadow");
            // A changed value each pass, so that the second rewrites the store loaded from the
            // first's file (storing a value the store holds writes nothing).
            for (const DWORD value : {2u, 1u}) {
                ASSERT_EQ(RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                          ERROR_SUCCESS)
                    << c.what;
            }
            RegCloseKey(key);
            std::ifstream in(storeFile(), std::ios::binary);
            rewritten[pass].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            platform_test::DropRegistryCache();
            EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "Good"), std::string("\x2a\0\0\0", 4)) << c.what;
        }
        // The two texts are equal, so loading a written store and writing it again changes
        // nothing.
        EXPECT_EQ(rewritten[1], rewritten[0]) << c.what;
        // A line holding a raw NUL is dropped whole, so no part of it reaches the file.
        EXPECT_EQ(rewritten[0].find("Nul"), std::string::npos) << c.what;
        if (!c.keptKey.empty()) {
            HKEY kept = nullptr;
            EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, c.keptKey.c_str(), 0, KEY_READ, &kept), ERROR_SUCCESS)
                << c.what;
            if (kept) RegCloseKey(kept);
        }
        // At 65 and at 200000 levels not even the first component "k" exists: a refused header
        // makes none of its keys.
        if (!c.refusedKey.empty()) {
            EXPECT_EQ(queryText(HKEY_CURRENT_USER, c.refusedKey, "V"), "<no key>") << c.what;
        }
    }

    // Nor can the calls make a key deeper than the store keeps.
    HKEY deep = nullptr;
    // 64 levels can be made from the root with one call.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, deepest.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deep,
                              nullptr),
              ERROR_SUCCESS);
    HKEY deeper = nullptr;
    // One level more is refused, and the output is left null.
    EXPECT_EQ(RegCreateKeyExA(deep, "one", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deeper, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(deeper, nullptr);
    RegCloseKey(deep);
}

TEST_F(RegistryTest, AnyByteInANameSurvivesTheStore) {
    // The key name holds bytes the store's header syntax uses, and 0x7f; the value name adds a
    // backslash, a newline, a CR, 0x01 and 0xff.
    const std::string keyName = "\xb0\xa1 ]=[\"%;\x7f";
    const std::string valueName = "\"=%[]\\\n\r\x01\xff ;";
    HKEY key = createKey("Orba\\" + keyName);
    ASSERT_NE(key, nullptr);
    // Two data bytes, a NUL and a newline.
    RegSetValueExA(key, valueName.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>("\0\n"), 2);
    RegCloseKey(key);
    platform_test::DropRegistryCache();
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software\\Orba\\" + keyName, valueName.c_str()),
              std::string("\0\n", 2));
}

// Capitals become %XX so that names differing only in case, which the registry folds together,
// stay apart; small letters and digits stay as they are. Backslash, slash, a leading dot, %,
// control bytes and 0x7f are escaped as well, and the empty name becomes "%". A capital is escaped
// even as the second byte of a double-byte pair, which keeps that pair apart from the one ending
// in the small letter.
TEST(EscapeRegKeyNameTest, EscapesWhatCouldLeaveOrAliasAKey) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"knight", "knight"},
        {"Bob", "%42ob"},
        {"a\\b", "a%5Cb"},
        {"a/b", "a%2Fb"},
        {"..", "%2E."},
        {".hidden.", "%2Ehidden."},
        {"", "%"},
        {"%", "%25"},
        {"50%off", "50%25off"},
        {"tab\there", "tab%09here"},
        {"\x7f", "%7F"},
        {"\xb0\x41\xb0\x61", "\xb0%41\xb0\x61"},  // a double-byte second byte that is a capital
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeRegKeyName(c.in.c_str()), c.out) << c.in;
}

// Without escaping, these names would clash: bob, Bob and BOB by case, and a\b by splitting into
// two levels. Escaped they differ: "" is "%", "%" is "%25", "%25" is "%2525", and "a%5Cb" is
// "a%255Cb".
TEST_F(RegistryTest, EscapedNamesAreDistinctKeysOfOneLevel) {
    const std::vector<std::string> names = {"bob", "Bob", "BOB", "", "%", "%25", "a\\b", "a%5Cb", "a",
                                            "..", "%2E.", "\xb0\x41", "\xb0\x61"};
    HKEY server = createKey("Orba\\Brightmeadow\\Srv");
    for (const std::string& name : names) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(server, EscapeRegKeyName(name.c_str()).c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS)
            << name;
        RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.data()),
                       static_cast<DWORD>(name.size()));
        RegCloseKey(key);
    }
    platform_test::DropRegistryCache();
    for (const std::string& name : names) {
        std::string path = std::string(kGameKey) + "\\Srv\\" + EscapeRegKeyName(name.c_str());
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, path, "Name"), name) << "another name took this key";
    }
    // "a\b" escaped made no key "a" with a subkey "b": "a" holds its own name only.
    HKEY out = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kGameKey) + "\\Srv\\a\\b").c_str(), 0, KEY_READ, &out),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(server);
}

}  // namespace

namespace {

// A store line's name with every byte but letters and digits escaped, as a hand-made store may.
std::string EscapedEverywhere(const std::string& name) {
    // Escapes every byte but ASCII letters and digits, with uppercase hex: "a_b" becomes "a%5Fb".
    // The loader therefore has to decode even bytes it would write plain.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out.push_back(static_cast<char>(c));
        } else {
            out += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return out;
}

// Only ASCII letters swap case; bytes of 0x80 and over, like all other bytes, stay as they are.
std::string SwapCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// Names compare with A-Z and a-z alike and every other byte as it is, wherever it stands in a
// name (the fold goes eight bytes at a time, then the rest): '@' and '`', '[' and '{', and the
// bytes of 0x80 and over whose low bits spell a letter are names of their own.
TEST_F(RegistryTest, NamesMatchWhateverTheCaseOfTheirLettersAndOnlyThat) {
    static constexpr size_t kLength = 19;  // two words and three bytes
    std::string text = "[Software\\Orba\\Brightmeadow]\n";
    std::vector<std::string> names;
    std::map<std::string, DWORD> stored;  // the value each name is stored with
    // Nineteen q's with the one byte b placed at position at.
    const auto nameOf = [](size_t at, int b) {
        std::string name(kLength, 'q');
        name[at] = static_cast<char>(b);
        return name;
    };
    for (size_t at = 0; at < kLength; ++at) {
        // Bytes 1 to 255 at each of the 19 places, since a NUL cannot stand inside a C-string
        // name. That makes 253 names per place and 4807 in all, each stored with its index as its
        // value.
        for (int b = 1; b < 256; ++b) {
            if (b == 'q' || b == 'Q') continue;  // the name of all q's once, below
            const std::string name = nameOf(at, b);
            stored[name] = static_cast<DWORD>(names.size());
            char line[32];
            // The index as eight hex digits: 300 becomes 0000012c.
            snprintf(line, sizeof line, "=dword:%08zx\n", names.size());
            text += "\"" + EscapedEverywhere(name) + "\"" + line;
            names.push_back(name);
        }
    }
    // The all-q name comes once, last, with a value that no index reaches.
    text += "\"" + std::string(kLength, 'q') + "\"=dword:ffffff00\n";
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    std::ofstream(storeFile(), std::ios::binary) << text;

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    size_t wrong = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t at = names[i].find_first_not_of('q');
        const unsigned char b = static_cast<unsigned char>(names[i][at]);
        // A capital's name was stored again by its small letter, later.
        const DWORD expected = b >= 'A' && b <= 'Z' ? stored[nameOf(at, b + 32)] : stored[names[i]];
        DWORD value = 0xFFFFFFFF;
        DWORD size = sizeof value;
        // Every letter's case is swapped, the q's included, so each lookup must fold case; other
        // bytes are asked for as they are.
        const std::string asked = SwapCase(names[i]);
        if (RegQueryValueExA(key, asked.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            value != expected) {
            // Only the first five misses are reported, so a broken fold cannot flood the output;
            // the total is checked below.
            if (++wrong <= 5) ADD_FAILURE() << "byte " << int(b) << " at " << at << " read " << value;
        }
    }
    EXPECT_EQ(wrong, 0u);

    // A value set by a name of other case replaces the one loaded, and the key is the same.
    const DWORD seven = 7;
    // Each name is 19 bytes and names a loaded value in other letters; the third one puts 0xC1
    // first.
    for (const char* name : {"QQQQQQQQQQQQQQQQQQ\x40", "qQqQqQqQqQqQqQqQqQ\x5b", "\xc1QQQQQQQQQQQQQQQQQQ"}) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), 4), ERROR_SUCCESS);
    }
    RegCloseKey(key);
    // Read back in the other case, through a key path in other letters: 7 each time, so each set
    // replaced the loaded value instead of adding one beside it.
    for (const char* name : {"qqqqqqqqqqqqqqqqqq@", "QQQQQQQQQQQQQQQQQQ[", "\xc1qqqqqqqqqqqqqqqqqq"}) {
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, "SOFTWARE\\orba\\BrightMeadow", name), std::string("\x07\0\0\0", 4))
            << name;
    }
    // The four little-endian bytes of the index a name was loaded with.
    const auto storedText = [&](size_t at, int b) {
        const DWORD index = stored[nameOf(at, b)];
        return std::string(reinterpret_cast<const char*>(&index), 4);
    };
    // '`' and '@' differ only in bit 0x20, like a letter pair, yet keep separate values; so do '{'
    // and '[', and 0xE1 and 0xC1.
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "qqqqqqqqqqqqqqqqqq`"), storedText(18, '`'))
        << "'`' took the value of '@'";
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "qqqqqqqqqqqqqqqqqq{"), storedText(18, '{'))
        << "'{' took the value of '['";
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "\xe1qqqqqqqqqqqqqqqqqq"), storedText(0, 0xe1))
        << "0xE1 took the value of 0xC1";
    // Nineteen capital Q's fold to the all-q name, whose ffffff00 reads as these little-endian
    // bytes.
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "QQQQQQQQQQQQQQQQQQQ"), std::string("\0\xff\xff\xff", 4));
    // Worked count: 4807 names plus the all-q one, less 25 capitals at each of 19 places (Q is not
    // among them) that merged into their small letters, plus 4 lines: 4 + 4808 − 475 = 4337.
    const std::string rewritten = testenv::ReadFile(storeFile());
    // The comment, three headers, and a line a name: the capitals' names were the small letters'.
    EXPECT_EQ(testenv::Lines(rewritten).size(), 4 + names.size() + 1 - 25 * kLength) << "names stored twice";
}

// The store's text, byte for byte: what the game writes and a later version must read.
TEST_F(RegistryTest, TheStoreIsWrittenInItsOneForm) {
    // A failed set reports the value name.
    const auto set = [](HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
        EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS) << name;
    };
    HKEY software = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_WRITE, nullptr, &software, nullptr),
              ERROR_SUCCESS);
    HKEY game = createKey("Orba\\Brightmeadow");
    const DWORD fifteen = 15;
    const DWORD big = 0xDEADBEEF;
    set(game, "CamerRotateSpeed", REG_DWORD, &fifteen, 4);
    set(game, "Big", REG_DWORD, &big, 4);
    set(game, "Short", REG_DWORD, "\x01\x02\x03", 3);
    set(game, "User", REG_SZ, "ab", 3);
    set(game, "Empty", REG_NONE, nullptr, 0);
    set(game, "Odd", 0xabc, "\xff", 1);
    set(game, "Max", 0xffffffffu, "\x00\x10", 2);
    set(game, "Na=me[%]\"\\ \x7f\xb0", REG_BINARY, "\x7f", 1);
    // "A]b\Ch%41r" is two levels, "A]b" and "Ch%41r". Its % is a plain byte, so the file writes it
    // as %25, giving Ch%2541r.
    HKEY odd = nullptr;
    ASSERT_EQ(RegCreateKeyExA(game, "A]b\\Ch%41r", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &odd, nullptr),
              ERROR_SUCCESS);
    set(odd, "SkillLevel1", REG_DWORD, &fifteen, 4);
    HKEY empty = nullptr;
    ASSERT_EQ(RegCreateKeyExA(software, "Empty", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &empty, nullptr),
              ERROR_SUCCESS);
    set(HKEY_CURRENT_USER, "RootValue", REG_DWORD, &big, 4);
    for (HKEY key : {odd, empty, game, software}) RegCloseKey(key);

    // The comment line comes first, then the root as "[]" with its value, then every key by path,
    // empty ones kept as headers, with its values by name. A four-byte REG_DWORD is written as
    // dword:. Any other type or size is written as hex(type): with the type in lowercase hex,
    // unpadded: the three-byte DWORD is hex(4), REG_SZ hex(1), REG_NONE hex(0). Capitals and
    // spaces in names stay plain.
    const std::string expected =
        "; registry store of HKEY_CURRENT_USER, rewritten after every change\n"
        "[]\n"
        "\"RootValue\"=dword:deadbeef\n"
        "[Software]\n"
        "[Software\\Empty]\n"
        "[Software\\Orba]\n"
        "[Software\\Orba\\Brightmeadow]\n"
        "\"Big\"=dword:deadbeef\n"
        "\"CamerRotateSpeed\"=dword:0000000f\n"
        "\"Empty\"=hex(0):\n"
        "\"Max\"=hex(ffffffff):00,10\n"
        "\"Na%3Dme%5B%25%5D%22%5C %7F%B0\"=hex(3):7f\n"
        "\"Odd\"=hex(abc):ff\n"
        "\"Short\"=hex(4):01,02,03\n"
        "\"User\"=hex(1):61,62,00\n"
        "[Software\\Orba\\Brightmeadow\\A%5Db]\n"
        "[Software\\Orba\\Brightmeadow\\A%5Db\\Ch%2541r]\n"
        "\"SkillLevel1\"=dword:0000000f\n";
    EXPECT_EQ(testenv::ReadFile(storeFile()), expected);
    std::string text;
    // Gives the text the store in memory would write. After the drop the store is loaded from the
    // file first, and the text is unchanged.
    platform_test::RegistryStoreText(HKEY_CURRENT_USER, &text);
    EXPECT_EQ(text, expected);
    // Loaded and written again, it is the same text.
    platform_test::DropRegistryCache();
    platform_test::RegistryStoreText(HKEY_CURRENT_USER, &text);
    EXPECT_EQ(text, expected);
    HKEY again = createKey("Orba\\Brightmeadow");
    const DWORD other = 0;
    // Two real changes, there and back, make two writes and leave the file as it was.
    const uint64_t writes = platform_test::RegistryStoreWrites();
    set(again, "Big", REG_DWORD, &other, 4);
    set(again, "Big", REG_DWORD, &big, 4);
    RegCloseKey(again);
    EXPECT_EQ(platform_test::RegistryStoreWrites(), writes + 2);
    EXPECT_EQ(testenv::ReadFile(storeFile()), expected);
}

// A store edited by hand holds its keys and values in any order, a key's values under more than
// one header and a name twice in other cases: the last line of a name is its value, and the
// rewrite puts everything in the store's order.
TEST_F(RegistryTest, AStoreInAnyOrderIsReadAsTheLinesSayAndWrittenInOrder) {
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    std::ofstream(storeFile(), std::ios::binary) << "[Software\\Orba\\Brightmeadow]\n"
                                                    "\"Zed\"=dword:00000001\n"
                                                    "\"alpha\"=dword:00000002\n"
                                                    "\"ALPHA\"=dword:00000003\n"
                                                    "\"Mid\"=dword:00000004\n"
                                                    "[Software\\Aaa]\n"
                                                    "\"V\"=hex(1):61\n"
                                                    "[software\\orba\\BRIGHTMEADOW]\n"
                                                    "\"Beta\"=dword:00000005\n"
                                                    "\"zed\"=dword:00000006\n"
                                                    "\"Mid\"=dword:00000008\n"
                                                    "[Software\\Orba\\Brightmeadow\\Srv]\n"
                                                    "[Software\\Orba\\Aaa]\n"
                                                    "\"W\"=dword:00000007\n"
                                                    "[Software\\Orba\\Brightmeadow]\n"
                                                    "\"Alpha\"=dword:00000009\n"
                                                    "\"Aardvark\"=dword:0000000a\n";
    // "alpha" has three lines in different letters under two headers of the same key, and the last
    // one, 9, wins; zed reads 6 and not 1, and Mid 8 and not 4.
    const struct {
        const char* path;
        const char* name;
        int value;
    } reads[] = {{kGameKey, "zed", 6},        {kGameKey, "ALPHA", 9},         {kGameKey, "mid", 8},
                 {kGameKey, "Beta", 5},       {kGameKey, "aardvark", 10},     {"Software\\Orba\\Aaa", "W", 7}};
    for (const auto& read : reads) {
        const std::string expected = std::string(1, static_cast<char>(read.value)) + std::string(3, '\0');
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, read.path, read.name), expected) << read.path << " " << read.name;
    }
    // The key and the value are found in other letters too.
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, "SOFTWARE\\aaa", "v"), "a");
    HKEY game = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_ALL_ACCESS, &game), ERROR_SUCCESS);
    const DWORD one = 1;
    // One change makes the rewrite.
    ASSERT_EQ(RegSetValueExA(game, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    RegCloseKey(game);
    // Headers of one key in other letters are merged into one key. Each value's name is written as
    // its last line spelled it ("zed", "Alpha"), and keys and values come in the store's order.
    EXPECT_EQ(testenv::ReadFile(storeFile()),
              "; registry store of HKEY_CURRENT_USER, rewritten after every change\n"
              "[Software]\n"
              "[Software\\Aaa]\n"
              "\"V\"=hex(1):61\n"
              "[Software\\Orba]\n"
              "[Software\\Orba\\Aaa]\n"
              "\"W\"=dword:00000007\n"
              "[Software\\Orba\\Brightmeadow]\n"
              "\"Aardvark\"=dword:0000000a\n"
              "\"Alpha\"=dword:00000009\n"
              "\"Beta\"=dword:00000005\n"
              "\"FullScreen\"=dword:00000001\n"
              "\"Mid\"=dword:00000008\n"
              "\"zed\"=dword:00000006\n"
              "[Software\\Orba\\Brightmeadow\\Srv]\n");
}

// An open handle, and a key opened again by the same text, find what the path names now: nothing
// once the key is deleted, the key made again in its place, the key as a reloaded store holds it.
TEST_F(RegistryTest, HandlesAndReopenedPathsFollowDeletesAndReloads) {
    const std::string charPath = std::string(kGameKey) + "\\Srv\\Char";
    // createKey makes the whole path again if it was deleted.
    const auto store = [&](DWORD level) {
        HKEY key = createKey("Orba\\Brightmeadow\\Srv\\Char");
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(RegSetValueExA(key, "SkillLevel1", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    };
    // The value in decimal, or "error" and the return code.
    const auto level = [](HKEY key) -> std::string {
        DWORD value = 0;
        DWORD size = sizeof value;
        const LONG rc = RegQueryValueExA(key, "SkillLevel1", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return rc == ERROR_SUCCESS ? std::to_string(value) : "error " + std::to_string(rc);
    };
    store(3);
    HKEY fromRoot = nullptr;
    HKEY again = nullptr;
    HKEY game = nullptr;
    HKEY fromGame = nullptr;
    HKEY other = nullptr;
    // HKEY_LOCAL_MACHINE has a store of its own, with nothing in it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, charPath.c_str(), 0, KEY_READ, &fromRoot), ERROR_SUCCESS);
    // The same text from another (loaded) root names nothing there.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, charPath.c_str(), 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, charPath.c_str(), 0, KEY_READ, &again), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_ALL_ACCESS, &game), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(game, "SRV\\char", 0, KEY_READ, &fromGame), ERROR_SUCCESS);
    // Three handles to one key: two opened from the root by the same text, one from the game's key
    // with the path in other letters.
    const HKEY handles[] = {fromRoot, again, fromGame};
    for (HKEY key : handles) EXPECT_EQ(level(key), "3");

    ASSERT_EQ(RegDeleteKeyA(game, "Srv\\Char"), ERROR_SUCCESS);
    // After the delete every handle reads ERROR_KEY_DELETED, not an invalid handle.
    for (HKEY key : handles) EXPECT_EQ(level(key), "error " + std::to_string(ERROR_KEY_DELETED));
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, charPath.c_str(), 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);

    store(7);
    // Once the key is made again at that path, the old handles find the new key and read 7.
    for (HKEY key : handles) EXPECT_EQ(level(key), "7");
    HKEY made = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, charPath.c_str(), 0, KEY_READ, &made), ERROR_SUCCESS);
    EXPECT_EQ(level(made), "7");
    RegCloseKey(made);

    // The file changed under a dropped store: the next call reads it afresh.
    std::ofstream(storeFile(), std::ios::binary | std::ios::trunc)
        << "[Software\\Orba\\Brightmeadow\\Srv\\Char]\n\"SkillLevel1\"=dword:00000009\n";
    platform_test::DropRegistryCache();
    // The old handles read the reloaded file's 9.
    for (HKEY key : handles) EXPECT_EQ(level(key), "9");
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, charPath.c_str(), 0, KEY_READ, &made), ERROR_SUCCESS);
    EXPECT_EQ(level(made), "9");
    RegCloseKey(made);
    // The new file has Srv but no Char, so after the drop the handles report the key deleted
    // again.
    std::ofstream(storeFile(), std::ios::binary | std::ios::trunc) << "[Software\\Orba\\Brightmeadow\\Srv]\n";
    platform_test::DropRegistryCache();
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, charPath.c_str(), 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
    for (HKEY key : handles) EXPECT_EQ(level(key), "error " + std::to_string(ERROR_KEY_DELETED));
    // A refused text is refused however like the last one it is.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kGameKey) + "\\").c_str(), 0, KEY_READ, &gone),
              ERROR_INVALID_PARAMETER);
    for (HKEY key : handles) RegCloseKey(key);
    RegCloseKey(game);
}

// A save makes the store's folder again when it went.
TEST_F(RegistryTest, ASaveMakesTheStoresFolderWhenItIsGone) {
    HKEY key = createKey("Orba\\Brightmeadow");
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    // The folder is removed behind the store. The same value set again must still write, because
    // the file is gone.
    std::filesystem::remove_all(configDir() + "/brightmeadow");
    ASSERT_EQ(RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_NE(testenv::ReadFile(storeFile()).find("\"FullScreen\"=dword:00000001"), std::string::npos);
}

// Handles by the hundred, open at once, closed in any order and opened again: each reads its own
// key, and a closed one is no handle any more, whatever was opened after it.
TEST_F(RegistryTest, ManyHandlesOpenAndCloseInAnyOrder) {
    // 16 keys under Srv, each holding its own number in "N".
    const int kKeys = 16;
    HKEY server = createKey("Orba\\Brightmeadow\\Srv");
    ASSERT_NE(server, nullptr);
    const auto keyName = [](int n) { return "Char" + std::to_string(n); };
    for (DWORD n = 0; n < kKeys; ++n) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(server, keyName(static_cast<int>(n)).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "N", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&n), 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    const auto number = [](HKEY key) -> long {
        DWORD value = 0;
        DWORD size = sizeof value;
        const LONG rc = RegQueryValueExA(key, "N", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return rc == ERROR_SUCCESS ? static_cast<long>(value) : -rc;
    };
    struct Open {
        HKEY handle;
        int key;
    };
    std::vector<Open> open;
    std::vector<HKEY> closed;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Opened from the root, from the server's handle, and made again, in turns.
        for (int i = 0; i < 100; ++i) {
            // 7 and 16 share no factor, so each round's 100 opens cover all 16 keys in a spread
            // order; round 1, i 3 gives (21 + 13) % 16 = 2.
            const int n = (i * 7 + round * 13) % kKeys;
            HKEY handle = nullptr;
            // i % 3 picks the way in: by path from the root, by name from the server's handle, or
            // RegCreateKeyExA opening the existing key.
            if (i % 3 == 0) {
                ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kGameKey) + "\\Srv\\" + keyName(n)).c_str(), 0,
                                        KEY_READ, &handle),
                          ERROR_SUCCESS);
            } else if (i % 3 == 1) {
                ASSERT_EQ(RegOpenKeyExA(server, keyName(n).c_str(), 0, KEY_READ, &handle), ERROR_SUCCESS);
            } else {
                ASSERT_EQ(RegCreateKeyExA(server, keyName(n).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                                          nullptr),
                          ERROR_SUCCESS);
            }
            open.push_back({handle, n});
        }
        for (const Open& o : open) ASSERT_EQ(number(o.handle), o.key);
        // Every other one closed, from the back.
        std::vector<Open> kept;
        // Walking from the back closes the odd indexes and keeps the even ones in reverse order.
        // Over the rounds open goes 100 → 50, 150 → 75 and 175 → 88.
        for (size_t i = open.size(); i-- > 0;) {
            if (i % 2) {
                EXPECT_EQ(RegCloseKey(open[i].handle), ERROR_SUCCESS);
                closed.push_back(open[i].handle);
            } else {
                kept.push_back(open[i]);
            }
        }
        open = kept;
        for (const Open& o : open) EXPECT_EQ(number(o.handle), o.key);
    }
    // A handle closed and not opened again since is refused; one handed out again is open.
    for (HKEY handle : closed) {
        bool reopened = false;
        for (const Open& o : open) reopened = reopened || o.handle == handle;
        if (reopened) continue;
        EXPECT_EQ(number(handle), -ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(handle), ERROR_INVALID_HANDLE);
        HKEY below = nullptr;
        EXPECT_EQ(RegOpenKeyExA(handle, "", 0, KEY_READ, &below), ERROR_INVALID_HANDLE);
    }
    for (const Open& o : open) EXPECT_EQ(RegCloseKey(o.handle), ERROR_SUCCESS);
    for (const Open& o : open) EXPECT_EQ(RegCloseKey(o.handle), ERROR_INVALID_HANDLE) << "closed twice";
    RegCloseKey(server);
}

// A value stored again as the store holds it writes no file while the file holds what was last
// read or written there. A file changed from outside in any way, even to the same size, or gone,
// is written again whole, as a change would write it.
TEST_F(RegistryTest, AnUnchangedValueIsWrittenOnlyWhenTheFileNoLongerHoldsTheStore) {
    // Writes a sibling file and renames it over the store, so the path then names a new file
    // holding the given bytes.
    const auto replaceFile = [this](const std::string& text) {
        const std::string other = storeFile() + ".other";
        std::ofstream(other, std::ios::binary) << text;
        std::filesystem::rename(other, storeFile());
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> outside;
        bool rewrites;
    };
    // rewrites is true exactly where the file is gone or its bytes no longer equal the store's
    // text. The same bytes, in place or in a new file, need no write.
    const Case cases[] = {
        {"nothing changed", [](const std::string&) {}, false},
        {"the same bytes written over it",
         [this](const std::string& file) { std::ofstream(storeFile(), std::ios::binary | std::ios::trunc) << file; },
         false},
        {"a byte changed in place",
         [this](const std::string& file) {
             std::fstream f(storeFile(), std::ios::binary | std::ios::in | std::ios::out);
             // The last "0001" in the file falls in FullScreen's dword, because the User line
             // holds none.
             f.seekp(static_cast<std::streamoff>(file.rfind("0001")));
             f << "0002";  // FullScreen is 2 in the file now, 1 in the store
         },
         true},
        {"another file of the same size renamed over it",
         [&](const std::string& file) {
             std::string other = file;
             // One digit replaced and the size kept: "00000001" becomes "00009001".
             other[other.rfind("0001")] = '9';
             replaceFile(other);
         },
         true},
        {"the same bytes in another file renamed over it", [&](const std::string& file) { replaceFile(file); },
         false},
        {"cut short", [this](const std::string&) { std::filesystem::resize_file(storeFile(), 10); }, true},
        {"emptied", [this](const std::string&) { std::filesystem::resize_file(storeFile(), 0); }, true},
        {"grown", [this](const std::string&) { std::ofstream(storeFile(), std::ios::binary | std::ios::app) << "\n"; },
         true},
        {"removed", [this](const std::string&) { std::filesystem::remove(storeFile()); }, true},
        {"its folder removed", [this](const std::string&) { std::filesystem::remove_all(configDir() + "/brightmeadow"); },
         true},
    };
    const DWORD one = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a store with no file.
        HKEY key = createKeyInEmptyStore("Orba\\Brightmeadow");
        ASSERT_NE(key, nullptr);
        // "abc" with its NUL, four bytes.
        ASSERT_EQ(RegSetValueExA(key, "User", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                  ERROR_SUCCESS);
        const std::string file = testenv::ReadFile(storeFile());
        ASSERT_NE(file.find("\"FullScreen\"=dword:00000001\n"), std::string::npos) << file;
        c.outside(file);
        // Writes are counted from after the outside change.
        const uint64_t writes = platform_test::RegistryStoreWrites();
        ASSERT_EQ(RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(platform_test::RegistryStoreWrites() - writes, c.rewrites ? 1u : 0u);
        // Written again or not, the file holds the store.
        EXPECT_EQ(testenv::ReadFile(storeFile()), file);
        platform_test::DropRegistryCache();
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "FullScreen"), std::string("\x01\0\0\0", 4));
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "User"), std::string("abc\0", 4));
    }
}

// Only the same type and the same bytes are the same value; the name may come in any case and
// keeps the one it was first written with.
TEST_F(RegistryTest, AValueIsTheSameOnlyWithItsTypeAndEveryByte) {
    struct Case {
        const char* what;
        const char* name;
        DWORD type;
        std::string data;
        bool rewrites;
    };
    const std::string one("\x01\0\0\0", 4);
    const Case cases[] = {
        {"the same", "FullScreen", REG_DWORD, one, false},
        {"the name in other letters", "FULLSCREEN", REG_DWORD, one, false},
        {"another type", "FullScreen", REG_BINARY, one, true},
        {"a byte less", "FullScreen", REG_DWORD, one.substr(0, 3), true},
        {"a byte more", "FullScreen", REG_DWORD, one + std::string(1, '\0'), true},
        {"the last byte", "FullScreen", REG_DWORD, std::string("\x01\0\0\x01", 4), true},
        {"no bytes", "FullScreen", REG_DWORD, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY key = createKeyInEmptyStore("Orba\\Brightmeadow");
        ASSERT_NE(key, nullptr);
        ASSERT_EQ(RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(one.data()), 4),
                  ERROR_SUCCESS);
        // An empty REG_SZ, stored again below as "EMPTY".
        ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
        const uint64_t writes = platform_test::RegistryStoreWrites();
        ASSERT_EQ(RegSetValueExA(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                 static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
        // An empty value stored again as it is.
        ASSERT_EQ(RegSetValueExA(key, "EMPTY", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
        RegCloseKey(key);
        // At most one write: storing "EMPTY" again adds none, and the case's own set adds one only
        // where the type or a byte differs.
        EXPECT_EQ(platform_test::RegistryStoreWrites() - writes, c.rewrites ? 1u : 0u);
        const std::string file = testenv::ReadFile(storeFile());
        // The name stays "FullScreen" even in the case that stores it as "FULLSCREEN".
        EXPECT_NE(file.find("\"FullScreen\"="), std::string::npos) << file;
        // The empty value keeps the name "Empty" and is written as hex(1): with no bytes.
        EXPECT_NE(file.find("\"Empty\"=hex(1):\n"), std::string::npos) << file;
        platform_test::DropRegistryCache();
        HKEY read = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_READ, &read), ERROR_SUCCESS);
        DWORD type = 0;
        std::string data;
        EXPECT_EQ(query(read, "fullscreen", &type, &data), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
        RegCloseKey(read);
    }
}

// A file edited by hand is left as it is by a value it holds stored again, and still loads as the
// store; the next change writes the store in its one form.
TEST_F(RegistryTest, AFileEditedByHandStaysUntilAValueChanges) {
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    // A lowercase header ending in CRLF, and a line that is no line of the store.
    const std::string edited =
        "; edited by hand\n"
        "[software\\orba\\brightmeadow]\r\n"
        "\"FullScreen\"=dword:00000001\n"
        "not a line of the store\n";
    std::ofstream(storeFile(), std::ios::binary) << edited;
    const auto store = [](DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kGameKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExA(key, "FullScreen", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    };
    store(1);
    // Storing 1, which the file already holds, leaves the file byte for byte.
    EXPECT_EQ(testenv::ReadFile(storeFile()), edited);
    platform_test::DropRegistryCache();
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "FullScreen"), std::string("\x01\0\0\0", 4));
    // A real change writes the one form. The keys keep the letters of the hand-made header, the
    // parent keys it made included.
    store(2);
    EXPECT_EQ(testenv::ReadFile(storeFile()),
              "; registry store of HKEY_CURRENT_USER, rewritten after every change\n"
              "[software]\n"
              "[software\\orba]\n"
              "[software\\orba\\brightmeadow]\n"
              "\"FullScreen\"=dword:00000002\n");
}

// A header names its key whatever headers came before it: one sharing the start of its path,
// one refused, one of the root, one naming a key of the same name in other letters or escapes.
TEST_F(RegistryTest, EveryHeaderNamesItsOwnKeyWhateverCameBefore) {
    std::string deep;
    // 64 levels, the deepest key the store keeps.
    for (int i = 0; i < 64; ++i) deep += i ? "\\k" : "k";
    struct Read {
        std::string path;
        const char* name;
        std::string value;  // "<no key>" or "<no value>" for none
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<Read> reads;
    };
    // "%ZZ" is no escape, so that header is refused and its value goes to no key, not to the key
    // before it. "%5C" decodes to a backslash and "[A\New\]" ends in an empty component, so both
    // are refused and A\New never exists. "[]" is the root. "%41\%42" decodes to A\B and meets
    // "a\B\c" by case.
    const Case cases[] = {
        {"a sibling of the key before",
         "[A\\B\\C]\n\"V\"=hex(1):61\n[A\\X\\C]\n\"V\"=hex(1):62\n",
         {{"A\\B\\C", "V", "a"}, {"A\\X\\C", "V", "b"}, {"A\\B", "V", "<no value>"}}},
        {"after a refused header",
         "[A\\B]\n\"V\"=hex(1):61\n[A\\B\\%ZZ]\n\"V\"=hex(1):62\n[A\\B\\C]\n\"V\"=hex(1):63\n",
         {{"A\\B", "V", "a"}, {"A\\B\\C", "V", "c"}}},
        {"a header refused after its first components makes none of them",
         "[A]\n[A\\New\\%5C]\n\"V\"=hex(1):61\n[A\\New\\]\n\"V\"=hex(1):61\n",
         {{"A", "V", "<no value>"}, {"A\\New", "V", "<no key>"}}},
        {"after the root",
         "[A\\B]\n\"V\"=hex(1):61\n[]\n\"V\"=hex(1):72\n[A\\B\\C]\n\"V\"=hex(1):63\n",
         {{"", "V", "r"}, {"A\\B", "V", "a"}, {"A\\B\\C", "V", "c"}}},
        {"the same key in other letters and escapes",
         "[A\\b]\n\"V\"=hex(1):61\n[A\\B]\n\"W\"=hex(1):62\n[%41\\%42\\C]\n\"V\"=hex(1):63\n[a\\B\\c]\n\"W\"=hex(1):64\n",
         {{"a\\B", "V", "a"}, {"A\\b", "W", "b"}, {"A\\B\\C", "V", "c"}, {"A\\B\\C", "W", "d"}}},
        {"a header a component shorter or longer than the one before",
         "[A\\B\\C]\n\"V\"=hex(1):63\n[A\\B]\n\"V\"=hex(1):62\n[A\\BC]\n\"V\"=hex(1):64\n[A\\B\\CD]\n\"V\"=hex(1):65\n",
         {{"A\\B\\C", "V", "c"}, {"A\\B", "V", "b"}, {"A\\BC", "V", "d"}, {"A\\B\\CD", "V", "e"}}},
        {"one level too deep below the deepest key",
         "[" + deep + "]\n\"V\"=hex(1):61\n[" + deep + "\\k]\n\"V\"=hex(1):62\n[" + deep + "]\n\"W\"=hex(1):63\n",
         {{deep, "V", "a"}, {deep, "W", "c"}, {deep + "\\k", "V", "<no key>"}}},
    };
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_test::DropRegistryCache();
        std::ofstream(storeFile(), std::ios::binary | std::ios::trunc) << c.text;
        // A failed read reports the path it asked for.
        for (const Read& read : c.reads) EXPECT_EQ(queryText(HKEY_CURRENT_USER, read.path, read.name), read.value) << read.path;
    }
}

// Every byte a name can hold, at every place in the words a name is tested in, is written as it
// is or escaped by the one rule: plain from the space to '~' but for % " \ [ ] =, %XX otherwise.
TEST_F(RegistryTest, EveryByteOfANameIsWrittenByTheOneRuleWhereverItIs) {
    // The rule in the test's own terms: "a=b" becomes "a%3Db" and a newline becomes "%0A".
    const auto escaped = [](const std::string& name) {
        std::string out;
        for (unsigned char c : name) {
            if (c >= 0x20 && c <= 0x7E && !strchr("%\"\\[]=", c)) {
                out.push_back(static_cast<char>(c));
            } else {
                char hex[4];
                snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    };
    std::vector<std::string> names;
    std::string file = "[Software]\n";
    for (int c = 1; c < 256; ++c) {
        // The places put the byte at and around eight-byte boundaries. At place 1 the byte also
        // leads the name, so it comes twice in a row. The suffix "_" and the decimal code keep
        // names distinct and identify the byte in failures.
        for (size_t at : {0, 1, 6, 7, 8, 13, 16}) {
            std::string name = std::string(at, 'x') + static_cast<char>(c) + "_" + std::to_string(c);
            if (at == 1) name = static_cast<char>(c) + name;  // two of it in a row
            names.push_back(name);
            file += "\"";
            // Every byte, letters included, is written as lowercase %xx, which the loader must
            // accept.
            for (unsigned char b : name) {
                char hex[4];
                snprintf(hex, sizeof hex, "%%%02x", b);
                file += hex;
            }
            file += "\"=dword:00000001\n";
        }
    }
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    std::ofstream(storeFile(), std::ios::binary) << file;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const DWORD two = 2;
    // One change forces the rewrite in the store's form.
    ASSERT_EQ(RegSetValueExA(key, "Changed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string written = testenv::ReadFile(storeFile());
    // One line per name, plus the comment, the "[Software]" header and the "Changed" line: 255 × 7
    // + 3 = 1788.
    EXPECT_EQ(testenv::Lines(written).size(), names.size() + 3);
    for (const std::string& name : names) {
        EXPECT_NE(written.find("\n\"" + escaped(name) + "\"=dword:00000001\n"), std::string::npos)
            << "byte " << static_cast<int>(static_cast<unsigned char>(name[name.find('_') - 1]));
    }
}

// A change that cannot be stored is not kept: a value changed keeps the one it had, a value or a
// key made is not there, a key deleted is there again, and the same value stored again is not
// taken for stored while the file cannot be written.
TEST_F(RegistryTest, AChangeThatCannotBeStoredIsNotKept) {
    HKEY key = createKey("Orba\\Brightmeadow");
    ASSERT_NE(key, nullptr);
    const DWORD one = 1;
    const DWORD two = 2;
    ASSERT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    HKEY below = nullptr;
    ASSERT_EQ(RegCreateKeyExA(key, "Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr), ERROR_SUCCESS);
    RegCloseKey(below);
    const std::string file = testenv::ReadFile(storeFile());
    // The store's folder is a file now: no store can be written below it.
    const std::string folder = configDir() + "/brightmeadow";
    std::filesystem::remove_all(folder);
    // A plain file now stands where the folder was.
    std::ofstream(folder) << "in the way";

    // The set fails with ERROR_WRITE_FAULT, and the store keeps 1.
    EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_WRITE_FAULT);
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "V"), std::string("\x01\0\0\0", 4));
    // Storing back the 1 already in memory fails too: the file does not hold the store, so it
    // would have to be written.
    EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_WRITE_FAULT);
    EXPECT_EQ(RegSetValueExA(key, "New", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_WRITE_FAULT);
    HKEY made = nullptr;
    EXPECT_EQ(RegCreateKeyExA(key, "Made\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_WRITE_FAULT);
    EXPECT_EQ(RegDeleteKeyA(key, "Kept"), ERROR_WRITE_FAULT);
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "V"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, kGameKey, "New"), "<no value>");
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, std::string(kGameKey) + "\\Made", "V"), "<no key>");
    // "<no value>" and not "<no key>": the delete was undone and Kept is still there.
    EXPECT_EQ(queryText(HKEY_CURRENT_USER, std::string(kGameKey) + "\\Kept", "V"), "<no value>");

    // Once the folder can be made again, the same value stored again writes the store as it was.
    std::filesystem::remove(folder);
    // The write after the folder is free again gives exactly the file read before the failed
    // changes.
    EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(testenv::ReadFile(storeFile()), file);
}

// A value line is read only in its one form: "dword:" and eight digits, or "hex(type):" and two
// digits a byte with a comma between bytes, digits in either case; anything else drops the line.
TEST_F(RegistryTest, AValueLineIsReadOnlyInItsForm) {
    using namespace std::string_literals;
    const struct {
        const char* line;  // after "\"V\"="
        std::string data;  // "<no value>" for a line dropped
    } cases[] = {
        {"hex(3):", ""},
        {"hex(3):7f", "\x7f"},
        {"hex(3):7F,00", "\x7f\0"s},
        {"hex(3):01,aB,Cd,eF,10", "\x01\xab\xcd\xef\x10"},
        {"hex(3):01,02,03,04,05,06,07,08,09,0a", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a"},
        {"hex(3):7", "<no value>"},
        {"hex(3):7f,", "<no value>"},
        {"hex(3):,7f", "<no value>"},
        {"hex(3):7f00", "<no value>"},
        {"hex(3):7f;00", "<no value>"},
        {"hex(3):7f,,00", "<no value>"},
        {"hex(3):7f,0", "<no value>"},
        {"hex(3):g0,00", "<no value>"},
        {"hex(3):00,0g", "<no value>"},
        {"hex(3):00,00,00,0 ", "<no value>"},
        {"hex(3): 0,00", "<no value>"},
        {"hex(3):7f,00 ", "<no value>"},
        {"dword:0000002a", "\x2a\0\0\0"s},
        {"dword:ABCDEF01", "\x01\xef\xcd\xab"},
        {"dword:0000002", "<no value>"},
        {"dword:0000002a0", "<no value>"},
        {"dword:0000002g", "<no value>"},
        {"dword:g000002a", "<no value>"},
        {"dword:-000002a", "<no value>"},
    };
    std::filesystem::create_directories(configDir() + "/brightmeadow");
    for (const auto& c : cases) {
        platform_test::DropRegistryCache();
        std::ofstream(storeFile(), std::ios::binary | std::ios::trunc)
            << "[Software]\n\"V\"=" << c.line << "\n\"After\"=dword:00000001\n";
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software", "V"), c.data) << c.line;
        EXPECT_EQ(queryText(HKEY_CURRENT_USER, "Software", "After"), "\x01\0\0\0"s) << c.line;
    }
}
