// Test environment: temporary folders and running the client as a process.
#include "tests/support/TestEnv.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/RegistryInternal.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testenv {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bmtest-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // mkdtemp rewrites the XXXXXX in place, so it needs this writable, NUL-terminated copy; on
    // failure the path stays empty and the destructor removes nothing.
    char* made = mkdtemp(buf.data());
    m_path = made ? made : "";
}

TempDir::~TempDir() {
    if (!m_path.empty()) {
        std::error_code ec;
        // The error_code overload is used so that a failed removal cannot throw out of a
        // destructor.
        std::filesystem::remove_all(m_path, ec);
    }
}

void WorkDirTest::SetUp() {
    // The old working directory and whether XDG_CONFIG_HOME was set at all (not just its text) are
    // saved first, so TearDown can tell an unset variable from an empty one.
    m_oldCwd = std::filesystem::current_path().string();
    const char* cfg = getenv("XDG_CONFIG_HOME");
    m_hadConfig = cfg != nullptr;
    if (cfg) m_oldConfig = cfg;
    std::filesystem::current_path(m_work.path());
    setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
    // The registry store is loaded once per process; forget it so this test sees its own folder.
    platform_test::DropRegistryCache();
}

void WorkDirTest::TearDown() {
    std::filesystem::current_path(m_oldCwd);
    if (m_hadConfig) {
        setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    // Dropped again so the next test does not see this test's store.
    platform_test::DropRegistryCache();
}

std::string ReadFile(const std::string& path) {
    // Read in one go into a text of the file's size: the display tests read whole captures
    // many times a second, and a stream copies every byte twice more.
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat info;
    // The size from fstat is only a first guess; a file that reports size 0 is still read through
    // the 4096-byte growth below.
    if (fstat(fd, &info) == 0 && info.st_size > 0) bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    for (;;) {
        // A file that grows while it is read (a capture being written) is read to its end.
        if (got == bytes.size()) bytes.resize(bytes.size() + 4096);
        const ssize_t n = read(fd, &bytes[got], bytes.size() - got);
        // A read interrupted by a signal is retried; end of file or any other error ends the loop
        // with the bytes read so far, and a file that cannot be opened gives the empty text.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    bytes.resize(got);
    return bytes;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

size_t OpenDescriptors() {
    size_t count = 0;
    // The count includes the descriptor the directory iterator itself holds open, so only counts
    // taken this same way compare.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

// Reads until end of file; a read error also ends it with what came so far.
static std::string DrainFd(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// Forks and runs the program in the folder with its output and errors in the two files and no
// input; the child's pid, or -1.
static pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                        const std::map<std::string, std::string>& env, const std::string& outPath,
                        const std::string& errPath) {
    pid_t pid = fork();
    // In the child only _exit is used. 126 means the folder could not be entered and 127 that
    // execv failed. The environment is changed only here in the child, so the test's own
    // environment stays as it was. execv does not search PATH, so `program` must be a path.
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int in = open("/dev/null", O_RDONLY);
        // A file that could not be opened leaves the child with the parent's stream.
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        if (in >= 0) dup2(in, 0);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::map<std::string, std::string>& env,
                         int timeoutMs) {
    ProcessResult result;
    TempDir io;
    std::string outPath = io / "out";
    std::string errPath = io / "err";
    const pid_t pid = StartChild(program, args, workDir, env, outPath, errPath);
    if (pid < 0) return result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    // Polls every 10 ms; past the deadline the child is killed with SIGKILL and reaped with a
    // blocking wait, so a timed-out run reports exit code 128 + 9 = 137.
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A child ended by SIGTERM (15) reports 143.
        result.exitCode = 128 + WTERMSIG(status);
    }
    // The files are read only after the child has been reaped, so they hold everything it wrote; a
    // failed fork returns the default result with exit code -1.
    int fd = open(outPath.c_str(), O_RDONLY);
    if (fd >= 0) {
        result.output = DrainFd(fd);
        close(fd);
    }
    fd = open(errPath.c_str(), O_RDONLY);
    if (fd >= 0) {
        result.errors = DrainFd(fd);
        close(fd);
    }
    return result;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workDir, const std::map<std::string, std::string>& env) {
    // m_io is constructed before this body runs, so the folder for the output files exists before
    // the child starts; on a failed fork m_pid stays -1 and started() is false.
    std::string outPath = m_io / "out";
    std::string errPath = m_io / "err";
    const pid_t pid = StartChild(program, args, workDir, env, outPath, errPath);
    if (pid < 0) return;
    m_pid = pid;
}

ChildProcess::~ChildProcess() {
    // Only a child that Wait has not reaped is killed; the blocking waitpid reaps it.
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
}

bool ChildProcess::Signal(int signal) {
    // Once Wait has reaped the child its pid may belong to another process, so nothing is sent.
    if (m_pid <= 0 || m_reaped) return false;
    return kill(m_pid, signal) == 0;
}

ProcessResult ChildProcess::Wait(int timeoutMs) {
    ProcessResult result;
    // Only the first call waits; any later call returns the default result with exit code -1.
    if (m_pid <= 0 || m_reaped) return result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Set after a timeout kill too, since the blocking waitpid above reaped the child.
    m_reaped = true;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exitCode = 128 + WTERMSIG(status);
    }
    result.output = ReadFile(m_io / "out");
    result.errors = ReadFile(m_io / "err");
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool CopySampleData(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(BM_SAMPLE_DATA_DIR, ec)) {
        // ADD_FAILURE is not fatal, so the test goes on and the caller decides on the false
        // result.
        ADD_FAILURE() << "the build wrote no sample folder at " << BM_SAMPLE_DATA_DIR;
        return false;
    }
    // overwrite_existing lets the copy go into a folder that already holds some of the files.
    fs::copy(BM_SAMPLE_DATA_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "copying the sample folder to " << folder << ": " << ec.message();
    return !ec;
}

std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry stands for the current directory; the first executable candidate
        // wins, and an unset PATH falls back to /usr/bin:/bin.
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string SanitizerFindings(const std::string& errors) {
    std::string found;
    std::vector<std::string> lines = Lines(errors);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Runtime errors and address errors are kept whatever their stack.
        if (line.find("runtime error:") != std::string::npos) found += line + "\n";
        if (line.find("ERROR: AddressSanitizer") != std::string::npos) found += line + "\n";
        if (line.find("leak of") == std::string::npos) continue;
        bool ours = false;
        // The stack of a leak is the run of lines after it up to the first empty one; it counts as
        // ours when any frame but #0 names the source folder or the client's path.
        for (size_t j = i + 1; j < lines.size() && !lines[j].empty(); ++j) {
            // The first frame is the sanitizer's allocator. Where its runtime is linked into the
            // program (clang), that frame carries the client's own path whoever allocated.
            const size_t frame = lines[j].find_first_not_of(" \t");
            if (frame != std::string::npos && lines[j].compare(frame, 3, "#0 ") == 0) continue;
            if (lines[j].find(BM_SOURCE_DIR) != std::string::npos || lines[j].find(BM_CLIENT_PATH) != std::string::npos) {
                ours = true;
            }
        }
        if (ours) found += line + "\n";
    }
    return found;
}

}  // namespace testenv
