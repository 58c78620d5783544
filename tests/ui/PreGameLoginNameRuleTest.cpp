// The rule for a new character's name: at least three bytes, no "gm" in any case, none of the
// characters % / \ ( ) , and the full stop.
#include <gtest/gtest.h>

#include <string>

#include "ui/PreGame.h"

namespace {

TEST(PreGameLoginNameRuleTest, NamesAreCheckedByTheirBytes) {
    struct Case {
        const char* name;
        const char* text;
        int valid;
    };
    const Case cases[] = {
        {"three letters", "Ann", 1},
        {"two letters", "Al", 0},
        {"empty", "", 0},
        {"g then m", "Ogma", 0},
        {"G then M", "BIGMAN", 0},
        {"g then M at the end", "HogM", 0},
        {"gm at the start", "gmx", 0},
        {"m then g", "Amgo", 1},
        {"g and m apart", "g m", 1},
        {"a percent sign", "Ann%s", 0},
        {"a slash", "An/n", 0},
        {"a backslash", "An\\n", 0},
        {"brackets", "(Ann)", 0},
        {"a comma", "An,n", 0},
        {"a full stop", "Ann.", 0},
        {"digits and a dash", "Ann-42", 1},
        {"thirteen bytes", "Abcdefghijklm", 1},
        {"double-byte characters", "\xb0\xa1\xb0\xa2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidCharacterName(c.text), c.valid);
    }
    EXPECT_EQ(IsValidCharacterName(nullptr), 0);
    // Only the first 31 bytes are looked at, as the name buffer holds them.
    EXPECT_EQ(IsValidCharacterName((std::string(29, 'a') + "gm").c_str()), 0);
    EXPECT_EQ(IsValidCharacterName((std::string(30, 'a') + "gm").c_str()), 1);
}

}  // namespace
