// The game's five registry functions: what the readers leave in their output when the key or the
// value is missing or too long, the writers creating their keys, and deleting a character key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/Registry.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryInternal.h"
#include "tests/support/TestEnv.h"

namespace {

const char kPath[] = "Software\\Orba\\Brightmeadow";

class ShellRegistryTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        // Dropping the registry cache on both sides of each test means every test reads the store
        // afresh, not through a view left by an earlier test.
        platform_test::DropRegistryCache();
    }
    void TearDown() override {
        platform_test::DropRegistryCache();
        testenv::WorkDirTest::TearDown();
    }

    // A raw value of any type and size, written past the game's functions.
    void PutRaw(const char* name, DWORD type, const std::string& bytes) {
        HKEY key = nullptr;
        // RegCreateKeyExA creates the key when it is missing, so PutRaw works in a fresh store. A
        // failed ASSERT here returns only from PutRaw, and the calling test goes on.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 KEY_WRITE, nullptr, &key, nullptr));
        // The size comes from the string itself, so embedded NULs and a missing terminator are
        // stored exactly as given.
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                                static_cast<DWORD>(bytes.size())));
        RegCloseKey(key);
    }
};

TEST_F(ShellRegistryTest, ReadDwordResultAndOutput) {
    DWORD value = 77;
    // No value has been written yet, so the key cannot be opened. The result is 0 and the 77
    // stays.
    EXPECT_EQ(0, ReadRegDword(&value, HKEY_CURRENT_USER, kPath, "Missing"));
    EXPECT_EQ(77u, value) << "a key that cannot be opened leaves the output";

    // Registry DWORDs are little-endian, so the bytes 78 56 34 12 read back as 0x12345678.
    PutRaw("Four", REG_DWORD, std::string("\x78\x56\x34\x12", 4));
    PutRaw("Two", REG_BINARY, std::string("\x34\x12", 2));
    PutRaw("Empty", REG_DWORD, std::string());
    PutRaw("Eight", REG_BINARY, std::string(8, '\x01'));
    // Short values fill the low bytes in order: 'a' (0x61) lands in the lowest byte and 'b' (0x62)
    // in the next, giving 0x006261.
    PutRaw("Text", REG_SZ, std::string("ab\0", 3));
    struct Case {
        const char* name;
        int result;
        DWORD value;
    };
    const Case cases[] = {
        {"Four", 1, 0x12345678u},
        {"Two", 1, 0x1234u},       // the type is not checked
        {"Empty", 1, 0u},
        {"Text", 1, 0x006261u},
        {"Eight", 0, 0u},          // longer than 4 bytes: cleared
        {"Missing", 0, 0u},        // value missing in an existing key: cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting to 77 before each case tells a cleared output (0) apart from one that was left
        // alone.
        value = 77;
        EXPECT_EQ(c.result, ReadRegDword(&value, HKEY_CURRENT_USER, kPath, c.name));
        EXPECT_EQ(c.value, value);
    }
}

TEST_F(ShellRegistryTest, ReadStringIsAlwaysTerminatedWithinTheBuffer) {
    char out[300];
    // The 'Z' filler makes any byte the reader did not touch visible.
    memset(out, 'Z', sizeof out);
    EXPECT_EQ(0, ReadRegString(out, HKEY_CURRENT_USER, kPath, "Missing"));
    EXPECT_EQ('Z', out[0]) << "a key that cannot be opened leaves the output";

    PutRaw("Name", REG_SZ, std::string("player\0", 7));
    PutRaw("NoNul", REG_SZ, "abc");
    PutRaw("Empty", REG_SZ, std::string());
    // 256 bytes is the most that is accepted. Without a NUL, the last byte gives way to the
    // terminator, so 255 'f's remain. At 257 bytes, the read fails and leaves an empty string.
    PutRaw("Full", REG_SZ, std::string(256, 'f'));
    PutRaw("TooLong", REG_SZ, std::string(257, 'g'));
    struct Case {
        const char* name;
        int result;
        std::string text;
    };
    const Case cases[] = {
        {"Name", 1, "player"},
        {"NoNul", 1, "abc"},
        {"Empty", 1, ""},
        {"Full", 1, std::string(255, 'f')},  // 256 bytes without a NUL keep 255
        {"TooLong", 0, ""},
        {"Missing", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memset(out, 'Z', sizeof out);
        EXPECT_EQ(c.result, ReadRegString(out, HKEY_CURRENT_USER, kPath, c.name));
        // Whatever the result, a terminator must fall within the first 256 bytes.
        ASSERT_NE(nullptr, memchr(out, '\0', 256)) << "unterminated within 256 bytes";
        EXPECT_EQ(c.text, std::string(out));
        // out holds 300 bytes, so out[256] is a sentinel showing that the reader writes at most
        // 256 bytes.
        EXPECT_EQ('Z', out[256]) << "wrote past 256 bytes";
    }
}

TEST_F(ShellRegistryTest, WritersCreateTheirKeysInAFreshStore) {
    // The writers take a parent key and a subkey path below it. In a fresh store, Orba,
    // Brightmeadow, S and C must all be created on the way.
    EXPECT_EQ(1, WriteRegDword(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow\\S\\C", "Level", 42, 4));
    // All 8 bytes are stored, the embedded NUL included. A read stops at the first NUL and yields
    // "abc", while the raw query below still reports size 8.
    EXPECT_EQ(1, WriteRegString(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow", "User", "abc\0def", 8));
    // A size beyond the value's own four bytes stores only those.
    EXPECT_EQ(1, WriteRegDword(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow", "Wide", 9, 8));

    // Written to disk: a fresh look at the store sees them.
    platform_test::DropRegistryCache();
    DWORD value = 0;
    EXPECT_EQ(1, ReadRegDword(&value, HKEY_CURRENT_USER, "Software\\Orba\\Brightmeadow\\S\\C", "Level"));
    EXPECT_EQ(42u, value);
    EXPECT_EQ(1, ReadRegDword(&value, HKEY_CURRENT_USER, kPath, "Wide"));
    EXPECT_EQ(9u, value);
    char text[256];
    EXPECT_EQ(1, ReadRegString(text, HKEY_CURRENT_USER, kPath, "User"));
    EXPECT_STREQ("abc", text);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kPath, 0, KEY_READ, &key));
    DWORD type = 0;
    DWORD size = 0;
    // A query with a null data pointer returns only the stored type and byte count, which checks
    // what the writers actually put in the store.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "User", nullptr, &type, nullptr, &size));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(8u, size);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Wide", nullptr, &type, nullptr, &size));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    EXPECT_EQ(4u, size);
    RegCloseKey(key);
}

TEST_F(ShellRegistryTest, DeleteRemovesOnlyAKeyWithoutSubkeys) {
    ASSERT_EQ(1, WriteRegDword(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow\\S\\C1", "A", 1, 4));
    ASSERT_EQ(1, WriteRegDword(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow\\S\\C2", "A", 2, 4));
    // S still holds C1 and C2, so deleting it fails and returns 0.
    EXPECT_EQ(0, DeleteRegKey(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow\\S"));
    EXPECT_EQ(1, DeleteRegKey(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow\\S\\C1"));
    // C1 is already gone, so deleting it a second time returns 0.
    EXPECT_EQ(0, DeleteRegKey(HKEY_CURRENT_USER, "Software", "Orba\\Brightmeadow\\S\\C1"));
    DWORD value = 5;
    // The deleted key cannot be opened, so the output keeps its 5.
    EXPECT_EQ(0, ReadRegDword(&value, HKEY_CURRENT_USER, "Software\\Orba\\Brightmeadow\\S\\C1", "A"));
    EXPECT_EQ(5u, value);
    EXPECT_EQ(1, ReadRegDword(&value, HKEY_CURRENT_USER, "Software\\Orba\\Brightmeadow\\S\\C2", "A"));
    EXPECT_EQ(2u, value);
    // When the parent key does not exist, the delete fails and returns 0.
    EXPECT_EQ(0, DeleteRegKey(HKEY_CURRENT_USER, "NoSuchKey", "Anything"));
}

}  // namespace
