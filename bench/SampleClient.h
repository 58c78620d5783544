// The client started for a benchmark as the program starts itself (configuration, window,
// graphics, engine and game data) on the record back end, in a sample folder written for the run
// below a fresh temporary folder, with its settings store and runtime folder there too; and its
// teardown, which removes that folder.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/AppWindow.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "engine/graphics/D3DWrapper.h"
#include "net/Net.h"
#include "platform/win32/Win32.h"
#include "shell/Config.h"
#include "shell/FrameTimer.h"
#include "shell/GameInit.h"
#include "shell/MainWindow.h"
#include "shell/RunFrame.h"
#include "shell/WinMain.h"
#include "tools/sampledata/SampleFolder.h"

namespace benchclient {

inline std::string& Root() {
    static std::string root;
    return root;
}

inline bool Fail(const char* program, const char* what) {
    fprintf(stderr, "%s: %s\n", program, what);
    return false;
}

// False, with a line on standard error, when any step fails. The frame timer is stopped again:
// a benchmark drives the frames itself. gl: on the OpenGL back end in the display of the
// environment (an X server) instead of the record back end without one.
inline bool StartSampleClient(const char* program, bool gl = false) {
    char templ[] = "/tmp/bm-bench-XXXXXX";
    if (mkdtemp(templ) == nullptr) return Fail(program, "no temporary folder");
    Root() = templ;
    const std::string client = Root() + "/client";
    std::error_code ec;
    std::filesystem::create_directories(Root() + "/config", ec);
    std::filesystem::create_directories(Root() + "/runtime", ec);
    if (gl) {
        unsetenv("SDL_VIDEODRIVER");
        setenv("BRIGHTMEADOW_DEVICE", "gl", 1);
    } else {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("BRIGHTMEADOW_DEVICE", "record", 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("BRIGHTMEADOW_NO_MESSAGEBOX", "1", 1);
    setenv("XDG_CONFIG_HOME", (Root() + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Root() + "/runtime").c_str(), 1);
    if (!sampledata::WriteSampleData(client)) return Fail(program, "the sample folder could not be written");
    if (chdir(client.c_str()) != 0) return Fail(program, "cannot enter the sample folder");

    if (!LoadConfig()) return Fail(program, "LoadConfig failed");
    char path[MAX_PATH + 32];
    snprintf(path, sizeof path, "%s\\Error.Log", g_szCurrentDir);
    CreateErrorLog(path);
    if (!InitWindow(nullptr)) return Fail(program, "InitWindow failed");
    WinSockStartup();
    if (!InitGraphics()) return Fail(program, "InitGraphics failed");
    if (!InitGame()) return Fail(program, "InitGame failed");
    g_bFrameTimerOn = 0;
    StopFrameTimer();
    g_bAppActive = 1;
    return true;
}

inline void StopSampleClient() {
    g_bFrameTimerOn = 0;
    StopFrameTimer();
    StopNetThread();
    ShutdownGame();
    if (!Root().empty()) {
        // Out of the folder before it goes.
        if (chdir("/") != 0) perror("chdir");
        std::error_code ec;
        std::filesystem::remove_all(Root(), ec);
        Root().clear();
    }
}

}  // namespace benchclient
