// Test environment: a temporary working directory and registry store per test, and running the
// client as a process.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace testenv {

// A fresh temporary folder; removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Fixture: the working directory is a fresh temporary folder and XDG_CONFIG_HOME another one,
// so that data paths and the registry store start empty; both are restored afterwards.
class WorkDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string dataPath(const std::string& name) const { return m_work.path() + "/" + name; }
    const std::string& workDir() const { return m_work.path(); }
    const std::string& configDir() const { return m_config.path(); }

private:
    TempDir m_work;
    TempDir m_config;
    std::string m_oldCwd;
    std::string m_oldConfig;
    bool m_hadConfig = false;
};

// Fills a folder with a copy of the sample folder the build wrote (what the sample-data
// builder writes); false when it could not be copied.
bool CopySampleData(const std::string& folder);

std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The file descriptors the process has open (for tests that a reader closes what it opens).
size_t OpenDescriptors();
// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& text);
// The program's path found along PATH, or the empty text.
std::string FindProgram(const char* name);
// What of a client's standard error is a sanitizer finding of ours: runtime errors, address
// errors, and leaks whose stack passes through the client's own code (the allocator's frame
// aside). A leak that never does is left out: the display driver's allocations are reported
// after the driver was unloaded, at addresses no module (or the wrong one) claims, so the
// suppression list cannot name them.
std::string SanitizerFindings(const std::string& errors);

struct ProcessResult {
    int exitCode = -1;    // exit status, or 128 + signal
    std::string output;   // standard output
    std::string errors;   // standard error
    bool timedOut = false;
};

// Runs a program in a folder with extra environment variables and optional arguments, waiting at
// most timeoutMs (then it is killed).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workDir, const std::map<std::string, std::string>& env,
                         int timeoutMs);

// A program started in a folder with extra environment variables, which the test may signal
// before it waits for the end. Killed and reaped when the object goes if it still runs.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                 const std::map<std::string, std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return m_pid; }
    bool started() const { return m_pid > 0; }
    // Sends a signal (SIGTERM, SIGINT ...); false when the process is not running.
    bool Signal(int signal);
    // Waits at most timeoutMs for the end (then kills it) and collects its exit and output.
    ProcessResult Wait(int timeoutMs);

private:
    TempDir m_io;
    int m_pid = -1;
    bool m_reaped = false;
};

}  // namespace testenv
