// The command-line check: which lines start the client, and the login id and password an
// automatic login takes from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/WinMain.h"

namespace {

struct CommandLineCase {
    const char* name;
    std::string line;
    int accepted;
    std::string id;
    std::string password;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST(CommandLine, AcceptsOnlyPatchoverOrAnIdAndAPassword) {
    const std::string id32 = Repeat('i', 32);
    const std::string pw32 = Repeat('p', 32);
    const CommandLineCase cases[] = {
        {"patchover", "/patchover", 1, "", ""},
        {"patchover in capitals", "/PATCHOVER", 0, "", ""},
        {"patchover and a blank", "/patchover ", 0, "", ""},
        {"another slash word", "/other", 0, "", ""},
        {"empty", "", 0, "", ""},
        {"a single word", "id", 0, "", ""},
        {"a word and a blank", "id ", 0, "", ""},
        {"only blanks", "   ", 0, "", ""},
        {"id and password", "id pass", 1, "id", "pass"},
        {"password of two words", "id pass word", 1, "id", "pass word"},
        {"two blanks keep one in the password", "id  pass", 1, "id", " pass"},
        {"leading blanks skipped", "   id pass", 1, "id", "pass"},
        {"32-character id", id32 + " pass", 1, id32, "pass"},
        {"33-character id", id32 + "i pass", 0, "", ""},
        {"32-character password", "id " + pw32, 1, "id", pw32},
        {"33-character password", "id " + pw32 + "p", 0, "", ""},
        {"line feed ends the password", "id pass\nmore", 1, "id", "pass"},
        {"line feed right after the blank", "id \npass", 0, "", ""},
        // A valid line padded to just inside the 1,024-byte working buffer is still read; one
        // that does not fit is refused rather than cut.
        {"long line inside the buffer", Repeat(' ', 1016) + "id pass", 1, "id", "pass"},
        {"line over the buffer", Repeat(' ', 1017) + "id pass", 0, "", ""},
        {"line far over the buffer", "id " + Repeat('p', 5000), 0, "", ""},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Left-over values of an earlier check must never survive a refusal.
        memset(g_szCmdLineId, 'x', sizeof g_szCmdLineId - 1);
        memset(g_szCmdLinePassword, 'x', sizeof g_szCmdLinePassword - 1);
        EXPECT_EQ(CheckCommandLine(c.line.c_str()), c.accepted);
        EXPECT_EQ(std::string(g_szCmdLineId), c.id);
        EXPECT_EQ(std::string(g_szCmdLinePassword), c.password);
    }
}

TEST(CommandLine, NoLineAtAllIsRefused) {
    EXPECT_EQ(CheckCommandLine(nullptr), 0);
    EXPECT_EQ(g_szCmdLineId[0], '\0');
    EXPECT_EQ(g_szCmdLinePassword[0], '\0');
}

}  // namespace
