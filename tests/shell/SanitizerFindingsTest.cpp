// Which parts of a sanitized client's standard error the end-to-end tests count as its own
// findings, with the reports of both sanitizer runtimes: one in a shared library (gcc) and one
// linked into the program (clang), whose allocator frames carry the client's path.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestEnv.h"

namespace {

const std::string kClient = BM_CLIENT_PATH;
const std::string kSource = BM_SOURCE_DIR;

std::string Leak(const std::string& kind, const std::string& frames) {
    return "=================================================================\n"
           "==1==ERROR: LeakSanitizer: detected memory leaks\n\n" +
           kind + " leak of 56 byte(s) in 1 object(s) allocated from:\n" + frames + "\n";
}

TEST(SanitizerFindingsTest, LeaksCountOnlyWhenTheirStackPassesThroughOurCode) {
    const std::string clangAllocator = "    #0 0x55aed5157408 in __interceptor_calloc (" + kClient + "+0x682408)\n";
    const std::string clangNew = "    #0 0x55aed5157500 in operator new(unsigned long) (" + kClient + "+0x6824f0)\n";
    const std::string gccAllocator =
        "    #0 0x7f00 in __interceptor_calloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:77\n";
    const std::string driver = "    #1 0x7f1ffe58edd3  (<unknown module>)\n";
    const std::string ours = "    #1 0x55aed5160000 in CImage::Init(float) " + kSource + "/engine/graphics/Image.cpp:42:9\n";
    const std::string oursDeeper = "    #3 0x55aed5160100 in WinMain " + kSource + "/shell/WinMain.cpp:12:5\n";
    struct Case {
        const char* what;
        std::string errors;
        bool ours;
    } cases[] = {
        {"a driver's leak under clang's runtime", Leak("Indirect", clangAllocator + driver), false},
        {"a driver's leak through clang's operator new", Leak("Direct", clangNew + driver), false},
        {"a driver's leak under gcc's runtime", Leak("Direct", gccAllocator + driver), false},
        {"our leak under clang's runtime", Leak("Direct", clangAllocator + ours), true},
        {"our leak under gcc's runtime", Leak("Direct", gccAllocator + ours), true},
        {"our frame deeper in the stack", Leak("Indirect", clangNew + driver + oursDeeper), true},
    };
    for (const Case& c : cases) {
        const std::string found = testenv::SanitizerFindings(c.errors);
        EXPECT_EQ(found.find("leak of") != std::string::npos, c.ours) << c.what << ":\n" << found;
    }
    // A stack ends at its empty line: a later report's frames do not make an earlier leak ours.
    const std::string two = Leak("Direct", clangAllocator + driver) + Leak("Direct", gccAllocator + ours);
    EXPECT_EQ(testenv::SanitizerFindings(two), "Direct leak of 56 byte(s) in 1 object(s) allocated from:\n");
}

TEST(SanitizerFindingsTest, RuntimeAndAddressErrorsAlwaysCount) {
    const std::string errors = "noise\n" + kSource +
                               "/ui/Chat.cpp:10:5: runtime error: signed integer overflow\n"
                               "==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602\n";
    EXPECT_EQ(testenv::SanitizerFindings(errors),
              kSource + "/ui/Chat.cpp:10:5: runtime error: signed integer overflow\n"
                        "==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602\n");
    EXPECT_EQ(testenv::SanitizerFindings("a line\nanother\n"), "");
}

}  // namespace
