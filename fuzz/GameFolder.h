// The map readers open paths below the client's folder ("Map\..."), which is the current folder
// of a running client. The harness's own folder (fuzzfile::Folder()) stands in for it: a load
// runs with that folder current and the harness goes back where it was afterwards.
//
// libFuzzer writes a failing input under its artifact prefix, "./" unless told otherwise, and a
// crash inside a load would put it in the fuzzer's folder rather than where the run was started.
// ArtifactsWhereStarted (from LLVMFuzzerInitialize) makes a relative prefix absolute first.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzFile.h"

namespace gamefolder {

// For the scope of one load the fuzzer's folder is the current one.
class InGameFolder {
public:
    InGameFolder() : m_back(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_back < 0 || chdir(fuzzfile::Folder().c_str()) != 0) abort();
    }
    ~InGameFolder() {
        if (fchdir(m_back) != 0) abort();
        close(m_back);
    }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;

private:
    int m_back;
};

// Rewrites the command line so that -artifact_prefix (given or not) and -exact_artifact_path are
// absolute paths of the folder the run was started in. The new command line lives as long as
// the process, as libFuzzer keeps using it.
inline void ArtifactsWhereStarted(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) abort();
    const std::string here = std::string(cwd) + "/";
    bool hasPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            const size_t n = strlen(flag);
            if (arg.compare(0, n, flag) != 0) continue;
            if (flag[1] == 'a') hasPrefix = true;
            // An empty prefix is the current folder too.
            if (arg.size() > n ? arg[n] != '/' : flag[1] == 'a') arg = flag + here + arg.substr(n);
        }
        args.push_back(arg);
    }
    if (!hasPrefix) args.push_back("-artifact_prefix=" + here);
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
}

}  // namespace gamefolder
