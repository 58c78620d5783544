// Opening a web address with the desktop's opener: which requests are refused, the argument list
// the opener gets, the test switch, and a real start of a stand-in opener that shows the address
// arrives as one argument with no command interpreter reading it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Shell.h"
#include "tests/support/TestEnv.h"
#include "tools/datawriters/DataWriters.h"

namespace {

// g_argv holds the argument list from the latest hooked start, and g_calls counts starts, so a
// test can show that a refused request started nothing.
std::vector<std::string> g_argv;
int g_calls = 0;
// This hook records the null-terminated argv instead of starting a process. Clearing first keeps
// only the latest call. A nonzero return counts as a started opener (the open then returns 42),
// while Fail's zero is reported as SE_ERR_FNF.
int Record(const char* const* argv) {
    ++g_calls;
    g_argv.clear();
    for (int i = 0; argv[i] != nullptr; ++i) g_argv.push_back(argv[i]);
    return 1;
}
int Fail(const char* const*) { return 0; }

// Calls ShellExecuteA with no window and show command 1. The cast lets the result be compared with
// the SE_ERR_* codes and the success value.
INT_PTR Open(const char* operation, const char* file, const char* parameters = nullptr,
             const char* directory = nullptr) {
    return (INT_PTR)ShellExecuteA(nullptr, operation, file, parameters, directory, 1);
}

class ShellTest : public testenv::WorkDirTest {
protected:
    // Each test starts with the recording hook installed, the counters cleared and the switch
    // variable unset, so leftover state cannot change which start path runs.
    void SetUp() override {
        testenv::WorkDirTest::SetUp();
        g_argv.clear();
        g_calls = 0;
        unsetenv("BRIGHTMEADOW_SHELL_OPEN");
        platform_test::SetShellOpenHook(Record);
    }
    // Clears the hook and the switch before the work directory is removed, so later tests in the
    // process get real starts unless they install a hook.
    void TearDown() override {
        platform_test::SetShellOpenHook(nullptr);
        unsetenv("BRIGHTMEADOW_SHELL_OPEN");
        testenv::WorkDirTest::TearDown();
    }
};

TEST_F(ShellTest, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* name;
        const char* operation;
        const char* file;
        const char* parameters;
        INT_PTR result;
    };
    // In these cases, only http and https addresses with something after the scheme pass, in
    // either letter case. A non-open operation gives SE_ERR_NOASSOC. Parameters, other schemes,
    // relative names, options, blanks and control bytes give SE_ERR_ACCESSDENIED.
    const Case cases[] = {
        {"plain", "open", "http://127.0.0.1/", nullptr, 42},
        {"no operation", nullptr, "https://a.test/x?y=1", nullptr, 42},
        {"scheme in capitals", "open", "HTTP://A.TEST", nullptr, 42},
        {"another operation", "print", "http://a.test/", nullptr, SE_ERR_NOASSOC},
        {"parameters", "open", "http://a.test/", "--new-window", SE_ERR_ACCESSDENIED},
        {"a file", "open", "file:///etc/passwd", nullptr, SE_ERR_ACCESSDENIED},
        {"a relative name", "open", "notes.txt", nullptr, SE_ERR_ACCESSDENIED},
        {"an option", "open", "--help", nullptr, SE_ERR_ACCESSDENIED},
        {"a blank", "open", "http://a.test/ x", nullptr, SE_ERR_ACCESSDENIED},
        {"a tab", "open", "http://a.test/\tx", nullptr, SE_ERR_ACCESSDENIED},
        {"a line end", "open", "http://a.test/\nx", nullptr, SE_ERR_ACCESSDENIED},
        {"a delete byte", "open", "http://a.test/\x7f", nullptr, SE_ERR_ACCESSDENIED},
        {"only the scheme", "open", "https://", nullptr, SE_ERR_ACCESSDENIED},
        {"empty", "open", "", nullptr, SE_ERR_ACCESSDENIED},
        {"none", "open", nullptr, nullptr, SE_ERR_ACCESSDENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the count reflects this call alone.
        g_calls = 0;
        EXPECT_EQ(Open(c.operation, c.file, c.parameters), c.result);
        // Results above 32 mean success under the ShellExecute convention. A success must start
        // exactly one opener, and a refusal must start none.
        EXPECT_EQ(g_calls, c.result > 32 ? 1 : 0);
        if (c.result > 32) {
            // The opener receives only its name and the address unchanged, with no option
            // separator or extra words.
            EXPECT_EQ(g_argv, (std::vector<std::string>{"xdg-open", c.file}));
        }
    }
    // A working directory is refused even with an accepted address. The long address is 14 + 4096
    // = 4110 bytes and is refused for its length.
    EXPECT_EQ(Open("open", "http://a.test/", nullptr, "/tmp"), SE_ERR_ACCESSDENIED);
    std::string tooLong = "http://a.test/" + std::string(4096, 'a');
    EXPECT_EQ(Open("open", tooLong.c_str()), SE_ERR_ACCESSDENIED);
}

TEST_F(ShellTest, AFailedStartIsReportedAndTheSwitchStartsNothing) {
    platform_test::SetShellOpenHook(Fail);
    // A hook that returns zero means the start failed, so the caller gets SE_ERR_FNF rather than a
    // success value.
    EXPECT_EQ(Open("open", "http://a.test/"), SE_ERR_FNF);
    // With the switch and no hook nothing is started, and the start is reported.
    platform_test::SetShellOpenHook(nullptr);
    // The overwrite flag 1 replaces any existing value. With the switch set to "none" and no hook,
    // the call reports success without starting anything.
    setenv("BRIGHTMEADOW_SHELL_OPEN", "none", 1);
    EXPECT_EQ(Open("open", "http://a.test/"), 42);
}

TEST_F(ShellTest, TheOpenerGetsTheAddressAsOneArgumentUnread) {
    // A stand-in opener first on the search path that writes its argument count and arguments.
    const std::string bin = workDir() + "/bin";
    const std::string out = workDir() + "/args.txt";
    // The script writes its argument count and its first argument, one per line, to a .part file
    // and then renames it. Because of the rename, the poll below never sees a half-written file.
    ASSERT_TRUE(datawriters::WriteFile(bin + "/xdg-open",
                                       "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out + ".part\"\nmv \"" +
                                           out + ".part\" \"" + out + "\"\n"));
    // The mode 0755 makes the script executable, so the search path lookup can pick it.
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const char* oldPath = getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // Putting bin first makes this script win over any system opener. The old PATH is restored
    // straight after the call.
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    // Without a hook, the real process start runs.
    platform_test::SetShellOpenHook(nullptr);

    // The address holds command substitution, backticks and a pipe. Any shell that parsed it would
    // run touch and create the file "ran". ${IFS} is used because blanks are refused.
    const std::string address = "http://a.test/$(touch${IFS}" + workDir() + "/ran);`touch${IFS}" + workDir() + "/ran`|x";
    INT_PTR result = Open("open", address.c_str());
    setenv("PATH", savedPath.c_str(), 1);
    // The assertion comes after PATH is restored, so a failure cannot leave the search path
    // changed.
    ASSERT_GT(result, 32);

    // The stand-in runs on its own; wait for its file (bounded, so a broken start cannot hang).
    for (int i = 0; i < 1000 && !testenv::FileExists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(testenv::FileExists(out));
    // "1" shows that exactly one argument arrived, and the second line shows the address byte for
    // byte.
    EXPECT_EQ(testenv::ReadFile(out), "1\n" + address + "\n");
    // The missing file shows that no command interpreter read the address.
    EXPECT_FALSE(testenv::FileExists(workDir() + "/ran"));
}

}  // namespace
