// The files the fuzz harnesses keep from one input to the next: each input must find exactly the
// bytes it named, and none of the files it did not name, as if every file were made afresh.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzFile.h"
#include "tests/support/TestEnv.h"

namespace {

// The file's bytes, or "(none)" when it is not there.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(none)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The file's modification time put far back, so that any write since shows.
void Age(const std::string& path) {
    const timespec times[2] = {{1000, 0}, {1000, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

bool Aged(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && st.st_mtim.tv_sec == 1000;
}

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

// The harness's folder is made once a process, under TMPDIR: here under the test's folder.
class KeptFilesTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        setenv("TMPDIR", workDir().c_str(), 1);
    }
};

TEST_F(KeptFilesTest, EachInputFindsExactlyTheBytesItNamed) {
    fuzzfile::KeptFiles files;
    files.Know("Data/Known.bin");  // known before use: not there until named
    const std::string known = fuzzfile::Folder() + "/Data/Known.bin";
    EXPECT_EQ(Contents(known), "(none)");

    // One input after another: the names each has with their bytes, and what each file holds
    // afterwards ("(none)": not there).
    struct Input {
        const char* set;      // the bytes of Data/Set.bin, null: not named
        const char* picture;  // the bytes of Char/Skin.txb, null: not named
    } inputs[] = {
        {"first set", "picture"},
        {"other set", "picture"},      // same size, other bytes
        {"short", "picture"},          // shorter: nothing of the longer one is left
        {"a longer set than all", nullptr},
        {"", "picture"},               // an empty file is a file
        {nullptr, "PICTURE"},
        {"again", "PICTURE"},
        {nullptr, nullptr},
        {"back", "picture"},
    };
    const std::string set = fuzzfile::Folder() + "/Data/Set.bin";
    const std::string picture = fuzzfile::Folder() + "/Char/Skin.txb";
    for (const Input& input : inputs) {
        files.Begin();
        if (input.set) EXPECT_EQ(files.Put("Data/Set.bin", Bytes(input.set), strlen(input.set)), set);
        if (input.picture) files.Put("Char/Skin.txb", Bytes(input.picture), strlen(input.picture));
        files.Settle();
        EXPECT_EQ(Contents(set), input.set ? input.set : "(none)") << (input.set ? input.set : "-");
        EXPECT_EQ(Contents(picture), input.picture ? input.picture : "(none)")
            << (input.set ? input.set : "-");
        EXPECT_EQ(Contents(known), "(none)");
    }

    // The same bytes again leave the file as it is; other bytes are written into the same file.
    const ino_t inode = InodeOf(picture);
    Age(picture);
    files.Begin();
    files.Put("Char/Skin.txb", Bytes(std::string("picture")), 7);
    files.Settle();
    EXPECT_TRUE(Aged(picture));
    files.Begin();
    files.Put("Char/Skin.txb", Bytes(std::string("pictura")), 7);
    files.Settle();
    EXPECT_FALSE(Aged(picture));
    EXPECT_EQ(InodeOf(picture), inode);
    EXPECT_EQ(Contents(picture), "pictura");

    // Bytes past the first room are kept whole.
    std::string large(300 * 1024, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
    files.Begin();
    files.Put("Data/Set.bin", Bytes(large), large.size());
    files.Settle();
    EXPECT_TRUE(Contents(set) == large);
    large[large.size() - 1] ^= 1;
    files.Begin();
    files.Put("Data/Set.bin", Bytes(large), large.size());
    files.Settle();
    EXPECT_TRUE(Contents(set) == large);
    EXPECT_EQ(Contents(picture), "(none)");
}

}  // namespace
