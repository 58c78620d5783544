// Game paths, the INI reader, file moves, the old-style file calls and global memory blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/Files.h"
#include "tests/support/TestEnv.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f << text;
}

class FilesTest : public testenv::WorkDirTest {};

TEST_F(FilesTest, NativePathMatchesEachMissingComponentWithoutCase) {
    WriteText(dataPath("Data/Message.cat"), "m");
    WriteText(dataPath("Data/Sub/Deep.txt"), "d");
    WriteText(dataPath("Data/README"), "upper");
    WriteText(dataPath("Data/readme"), "lower");
    const std::string abs = workDir();
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"data\\MESSAGE.CAT", "Data/Message.cat"},
        {"Data\\Message.cat", "Data/Message.cat"},
        {"DATA\\sub\\DEEP.TXT", "Data/Sub/Deep.txt"},
        {"data\\\\message.cat", "Data/Message.cat"},  // doubled separator
        {".\\data\\message.cat", "./Data/Message.cat"},
        {"data\\", "Data/"},
        // written exactly as they stand, with doubled separators, "." and a trailing separator
        {"Data\\\\Sub\\Deep.txt", "Data/Sub/Deep.txt"},
        {".\\Data\\Message.cat", "./Data/Message.cat"},
        {"Data\\Sub\\", "Data/Sub/"},
        {abs + "/Data//Sub/", abs + "/Data/Sub/"},
        // a missing component and everything below it stay as written
        {"data\\Missing\\New.txt", "Data/Missing/New.txt"},
        {"data\\NEW.TXT", "Data/NEW.TXT"},
        // an exact match wins; among case variants the choice does not depend on folder order
        {"data\\readme", "Data/readme"},
        {"data\\README", "Data/README"},
        {"data\\ReadMe", "Data/README"},
        {abs + "\\DATA\\message.CAT", abs + "/Data/Message.cat"},
        {abs + "/data/sub", abs + "/Data/Sub"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativePath(c.in.c_str()), c.out) << c.in;
    }
    // Opens read what the mapping names, the exact name first; a write to a case variant of a
    // file that is there writes that file rather than making another beside it.
    struct Open {
        std::string path;
        int first;
    } opens[] = {
        {"DATA\\SUB\\deep.txt", 'd'},  {"Data\\Sub\\Deep.txt", 'd'},  {"data\\ReadMe", 'u'},
        {"Data\\readme", 'l'},          {abs + "\\data\\README", 'u'}, {"Data//Message.cat", 'm'},
    };
    for (const Open& o : opens) {
        FILE* f = FileOpen(o.path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << o.path;
        EXPECT_EQ(fgetc(f), o.first) << o.path;
        fclose(f);
    }
    EXPECT_EQ(FileOpen("data\\nothing", "rb"), nullptr);
    EXPECT_EQ(FileOpen("", "rb"), nullptr);
    // A read that may also write, as written and through a case variant, reads and writes the
    // file that is there.
    for (const char* path : {"Data\\Message.cat", "DATA\\message.CAT"}) {
        FILE* rw = FileOpen(path, "r+b");
        ASSERT_NE(rw, nullptr) << path;
        EXPECT_EQ(fgetc(rw), path[1] == 'a' ? 'm' : 'M') << path;
        fseek(rw, 0, SEEK_SET);
        EXPECT_EQ(fputc('M', rw), 'M') << path;
        fclose(rw);
    }
    std::ifstream written(dataPath("Data/Message.cat"));
    EXPECT_EQ(written.get(), 'M');
    EXPECT_FALSE(std::filesystem::exists(dataPath("Data/message.CAT")));
    WriteText(dataPath("Data/Sub/Note.txt"), "old");
    FILE* w = FileOpen("Data\\Sub\\NOTE.TXT", "wb");
    ASSERT_NE(w, nullptr);
    fputs("new", w);
    fclose(w);
    EXPECT_FALSE(std::filesystem::exists(dataPath("Data/Sub/NOTE.TXT")));
    std::ifstream note(dataPath("Data/Sub/Note.txt"));
    std::string text;
    note >> text;
    EXPECT_EQ(text, "new");
    EXPECT_EQ(GetFileAttributesA("data\\SUB"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("data\\message.cat"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA("data\\nothing"), INVALID_FILE_ATTRIBUTES);
}

// The search starts below the longest leading part that is there as written: what comes after
// it is still matched without case, component by component, and "." and ".." are taken as
// written wherever they stand.
TEST_F(FilesTest, NativePathSearchesOnlyBelowWhatIsThere) {
    WriteText(dataPath("Game/Char/Body.txb"), "b");
    WriteText(dataPath("Game/Texture/Sheet.txb"), "s");
    const std::string abs = workDir();
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        // only the leaf is missing as written
        {abs + "\\Game\\Char\\BODY.TXB", abs + "/Game/Char/Body.txb"},
        {abs + "\\Game\\Char\\Missing.txb", abs + "/Game/Char/Missing.txb"},
        // a folder in the middle is a case variant, and what is below it too
        {abs + "\\Game\\CHAR\\body.txb", abs + "/Game/Char/Body.txb"},
        {abs + "\\GAME\\texture\\SHEET.txb", abs + "/Game/Texture/Sheet.txb"},
        // a missing folder: nothing below it is looked for
        {abs + "\\Game\\Effect\\Body.txb", abs + "/Game/Effect/Body.txb"},
        {"Game\\Nothing\\Char\\body.txb", "Game/Nothing/Char/body.txb"},
        // ".." and "." as written, before and after what is missing
        {"Game\\Char\\..\\texture\\sheet.TXB", "Game/Char/../Texture/Sheet.txb"},
        {"Game\\.\\char\\BODY.txb", "Game/./Char/Body.txb"},
        {"Nothing\\..\\Game\\char\\body.txb", "Nothing/../Game/char/body.txb"},
        {"game\\char\\", "Game/Char/"},
        {"\\", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativePath(c.in.c_str()), c.out) << c.in;
    }
    // A read of a missing path opens nothing, also when the folder above it is missing, and a
    // case variant of the leaf still opens.
    EXPECT_EQ(FileOpen((abs + "\\Game\\Char\\Missing.txb").c_str(), "rb"), nullptr);
    EXPECT_EQ(FileOpen("Game\\Nothing\\Missing.txb", "rb"), nullptr);
    EXPECT_EQ(FileOpen("Texture\\Sheet.txb", "rb"), nullptr);
    FILE* f = FileOpen((abs + "\\game\\texture\\sheet.TXB").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fgetc(f), 's');
    fclose(f);
    // What is there under the exact name is what the path names, also when it does not open (a
    // link to nothing): no case variant beside it is opened instead.
    WriteText(dataPath("Game/Char/BROKEN.txb"), "variant");
    std::filesystem::create_symlink(dataPath("Game/Nowhere.txb"), dataPath("Game/Char/broken.txb"));
    EXPECT_EQ(NativePath("Game\\Char\\broken.txb"), "Game/Char/broken.txb");
    EXPECT_EQ(FileOpen("Game\\Char\\broken.txb", "rb"), nullptr);
    EXPECT_EQ(FileOpen((abs + "\\Game\\Char\\broken.txb").c_str(), "rb"), nullptr);
    f = FileOpen("Game\\Char\\Broken.txb", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fgetc(f), 'v');
    fclose(f);
}

// A folder of many entries is read in several pieces; a case variant is found in any of them,
// and the smallest of several variants wins however the pieces fall.
TEST_F(FilesTest, NativePathFindsCaseVariantsInAFolderOfManyEntries) {
    const std::string pad(120, 'x');
    const int count = 400;
    for (int i = 0; i < count; ++i) WriteText(dataPath("Many/File" + std::to_string(i) + pad), "");
    WriteText(dataPath("Many/twin" + pad), "");
    WriteText(dataPath("Many/TWIN" + pad), "");
    WriteText(dataPath("Many/Twin" + pad), "");
    std::string upperPad(pad.size(), 'X');
    for (int i = 0; i < count; ++i) {
        const std::string asked = "many\\FILE" + std::to_string(i) + upperPad;
        EXPECT_EQ(NativePath(asked.c_str()), "Many/File" + std::to_string(i) + pad) << i;
    }
    EXPECT_EQ(NativePath(("Many\\tWiN" + pad).c_str()), "Many/TWIN" + pad);
    EXPECT_EQ(NativePath(("Many\\File" + pad).c_str()), "Many/File" + pad);  // none: as written
}

TEST_F(FilesTest, CurrentDirectoryIsBoundedAndFollowsGamePaths) {
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), cwd.size() + 1);
    char small[8];
    memset(small, 'x', sizeof small);
    if (cwd.size() >= sizeof small) {
        EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), cwd.size() + 1);
        EXPECT_EQ(small[0], 'x');  // nothing copied when it does not fit
    }
    std::string exact(cwd.size(), 'x');
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(exact.size()), exact.data()), cwd.size() + 1);
    char buf[4096];
    ASSERT_EQ(GetCurrentDirectoryA(sizeof buf, buf), cwd.size());
    EXPECT_EQ(std::string(buf), cwd);

    std::filesystem::create_directories(dataPath("Data"));
    EXPECT_TRUE(SetCurrentDirectoryA("DATA"));
    EXPECT_EQ(std::filesystem::current_path().filename().string(), "Data");
    EXPECT_FALSE(SetCurrentDirectoryA("nowhere"));
}

TEST_F(FilesTest, PrivateProfileReading) {
    WriteText(dataPath("IPData.ini"),
              "; the world groups\r\n"
              "[WebSite]\r\n"
              "Address = http://example.invalid/home  \r\n"
              "[WorldGroup]\n"
              "GroupAmount=3\n"
              "  GroupName1 =  First World\t\n"
              "GroupName2=\n"
              "NoEqualsHere\n"
              "Negative=-12\n"
              "Trailing=12abc\n"
              "[ worldgroup2 ]\n"
              "key=value=with equals\n"
              "[Other]\n"
              "Address=other\n"
              "[WorldGroup]\n"
              "GroupName3=second block\n");
    const std::string ini = workDir() + "\\ipdata.INI";  // a game path, matched without case
    struct Case {
        const char* section;
        const char* key;
        const char* defaultText;
        DWORD size;
        const char* want;
    } cases[] = {
        {"website", "ADDRESS", "dflt", 64, "http://example.invalid/home"},
        {"WorldGroup", "groupname1", "dflt", 64, "First World"},
        {"WorldGroup", "GroupName2", "dflt", 64, ""},  // present and empty is not missing
        {"WorldGroup", "GroupName3", "dflt", 64, "second block"},  // a section given twice
        {"WorldGroup", "GroupName4", "dflt", 64, "dflt"},
        {"WorldGroup", "NoEqualsHere", "dflt", 64, "dflt"},
        {"WorldGroup2", "KEY", "", 64, "value=with equals"},
        {"Other", "Address", "", 64, "other"},
        {"Missing", "Address", "dflt", 64, "dflt"},
        {"; the world groups", "x", "dflt", 64, "dflt"},
        {"WebSite", "Address", "", 5, "http"},  // bounded copy
        {"Missing", "x", "abcdef", 4, "abc"},
        {"WebSite", "Address", "", 1, ""},
        {"Missing", "x", nullptr, 64, ""},
    };
    for (const Case& c : cases) {
        char out[80];
        memset(out, '#', sizeof out);
        DWORD n = GetPrivateProfileStringA(c.section, c.key, c.defaultText, out, c.size, ini.c_str());
        EXPECT_STREQ(out, c.want) << c.section << "/" << c.key;
        EXPECT_EQ(n, strlen(c.want)) << c.section << "/" << c.key;
        EXPECT_EQ(out[c.size], '#') << "wrote past the bound";
    }
    char out[16] = "untouched";
    EXPECT_EQ(GetPrivateProfileStringA("WebSite", "Address", "d", out, 0, ini.c_str()), 0u);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(GetPrivateProfileStringA("WebSite", "Address", "dflt", out, sizeof out, "nofile.ini"), 4u);
    EXPECT_STREQ(out, "dflt");

    EXPECT_EQ(GetPrivateProfileIntA("worldgroup", "groupamount", 0, ini.c_str()), 3u);
    EXPECT_EQ(GetPrivateProfileIntA("WorldGroup", "Missing", 7, ini.c_str()), 7u);
    EXPECT_EQ(GetPrivateProfileIntA("WorldGroup", "GroupName2", 7, ini.c_str()), 7u);
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("WorldGroup", "Negative", 0, ini.c_str())), -12);
    EXPECT_EQ(GetPrivateProfileIntA("WorldGroup", "Trailing", 0, ini.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("WorldGroup", "GroupName1", 5, ini.c_str()), 0u);
}

// Every look-up reads the file as it is then, and a file is read no further than its first 4 MiB:
// a key past them is not there, and a line the bound cuts keeps what lies before it.
TEST_F(FilesTest, APrivateProfileIsReadAfreshAndOnlyItsFirst4MiB) {
    const std::string ini = dataPath("IPData.ini");
    const auto read = [&](const char* key) {
        char out[64];
        GetPrivateProfileStringA("S", key, "none", out, sizeof out, ini.c_str());
        return std::string(out);
    };
    for (const char* value : {"1", "twenty-two", "3"}) {
        WriteText(ini, std::string("[S]\nA=") + value + "\n");
        EXPECT_EQ(read("A"), value);
    }
    WriteText(ini, "");
    EXPECT_EQ(read("A"), "none");

    const size_t kBound = 4u << 20;
    std::string text = "[S]\n;";
    text.append(kBound - 10 - text.size() - 1, 'x');
    text += "\n";
    ASSERT_EQ(text.size(), kBound - 10);
    text += "K1=x\nK3=abcdef\nK2=y\n";
    WriteText(ini, text);
    EXPECT_EQ(read("K1"), "x");
    EXPECT_EQ(read("K3"), "ab");
    EXPECT_EQ(read("K2"), "none");
}

TEST_F(FilesTest, MoveFileReplacesOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool sourceThere;
        bool targetThere;
        DWORD flags;
        bool moved;
    } cases[] = {
        {"new target", true, false, 0, true},
        {"existing target kept", true, true, 0, false},
        {"existing target replaced", true, true, MOVEFILE_REPLACE_EXISTING, true},
        {"no source", false, true, MOVEFILE_REPLACE_EXISTING, false},
        {"no source, no target", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(workDir())) {
            std::filesystem::remove_all(entry.path());
        }
        std::filesystem::create_directories(dataPath("Patch"));
        if (c.sourceThere) WriteText(dataPath("Patch/Patch.new"), "new");
        if (c.targetThere) WriteText(dataPath("Patch.exe"), "old");
        BOOL ok = MoveFileExA((workDir() + "\\patch\\PATCH.NEW").c_str(), (workDir() + "\\Patch.exe").c_str(),
                              c.flags);
        EXPECT_EQ(ok != 0, c.moved);
        if (c.moved) {
            EXPECT_EQ(testenv::ReadFile(dataPath("Patch.exe")), "new");
            EXPECT_FALSE(testenv::FileExists(dataPath("Patch/Patch.new")));
        } else {
            EXPECT_EQ(testenv::FileExists(dataPath("Patch/Patch.new")), c.sourceThere);
            if (c.targetThere) {
                EXPECT_EQ(testenv::ReadFile(dataPath("Patch.exe")), "old");
            }
        }
    }
}

TEST_F(FilesTest, DirectoriesAndDeletion) {
    EXPECT_TRUE(CreateDirectoryA("Logs", nullptr));
    EXPECT_FALSE(CreateDirectoryA("logs", nullptr));  // already there under another case
    WriteText(dataPath("Logs/Error.Log"), "x");
    EXPECT_FALSE(DeleteFileA("LOGS"));  // a folder is not a file
    EXPECT_TRUE(DeleteFileA("logs\\error.log"));
    EXPECT_FALSE(testenv::FileExists(dataPath("Logs/Error.Log")));
    EXPECT_FALSE(DeleteFileA("logs\\error.log"));
}

TEST_F(FilesTest, OldStyleFileCalls) {
    WriteText(dataPath("Patch.ver"), std::string("\x01\x02\x03\x00tail", 8));
    HFILE f = _lopen("PATCH.VER", OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    unsigned char buf[16] = {};
    EXPECT_EQ(_lread(f, buf, 4), 4u);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[2], 3);
    EXPECT_EQ(_lread(f, buf, sizeof buf), 4u);  // short read at the end
    EXPECT_EQ(_lread(f, buf, sizeof buf), 0u);
    EXPECT_EQ(_llseek(f, 0, 2), 8);
    EXPECT_EQ(_llseek(f, 1, 0), 1);
    EXPECT_EQ(_lread(f, buf, 1), 1u);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(_lwrite(f, "z", 1), static_cast<UINT>(HFILE_ERROR));  // opened for reading
    EXPECT_EQ(_lclose(f), 0);

    f = _lopen("patch.ver", OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "AB", 2), 2u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(testenv::ReadFile(dataPath("Patch.ver")).substr(0, 3), std::string("AB\x03"));
    EXPECT_EQ(_lopen("missing.ver", OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, GlobalMemoryBlocks) {
    // Fixed: the handle is the pointer.
    HGLOBAL fixed = GlobalAlloc(GPTR, 64);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_EQ(GlobalSize(fixed), 64u);
    const unsigned char* bytes = static_cast<const unsigned char*>(fixed);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0) << i;
    GlobalUnlock(fixed);
    HGLOBAL grown = GlobalReAlloc(fixed, 4096, GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(GlobalSize(grown), 4096u);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[4095], 0);
    EXPECT_EQ(GlobalFree(grown), nullptr);
    EXPECT_EQ(GlobalFree(grown), grown);  // a second free is refused, not followed

    // Movable: a handle with a lock count, locked to a pointer.
    HGLOBAL movable = GlobalAlloc(GHND, 16);
    ASSERT_NE(movable, nullptr);
    auto* p = static_cast<unsigned char*>(GlobalLock(movable));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), movable);
    EXPECT_EQ(p[15], 0);
    memcpy(p, "0123456789abcdef", 16);
    EXPECT_EQ(GlobalLock(movable), p);
    EXPECT_TRUE(GlobalUnlock(movable));   // still locked once
    EXPECT_FALSE(GlobalUnlock(movable));  // now unlocked
    EXPECT_EQ(GlobalReAlloc(movable, 1 << 20, GMEM_ZEROINIT), movable);  // same handle
    EXPECT_EQ(GlobalSize(movable), static_cast<SIZE_T>(1 << 20));
    p = static_cast<unsigned char*>(GlobalLock(movable));
    EXPECT_EQ(memcmp(p, "0123456789abcdef", 16), 0);
    EXPECT_EQ(p[(1 << 20) - 1], 0);
    // Locked, it may not move to grow.
    EXPECT_EQ(GlobalReAlloc(movable, 2 << 20, 0), nullptr);
    GlobalUnlock(movable);
    EXPECT_EQ(GlobalFree(movable), nullptr);
    EXPECT_EQ(GlobalSize(movable), 0u);
}

}  // namespace
