// "IPData.ini", read as the start-up reads it: the web address and the world groups, then the
// protocol texts (the scramble keys, the greetings and the server tag).
#include <cstdint>
#include <cstdio>

#include "FuzzFile.h"
#include "common/Settings.h"
#include "net/Net.h"
#include "shell/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzfile::Write("IPData.ini", data, size);
    snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", fuzzfile::Folder().c_str());
    snprintf(g_szIniName, sizeof g_szIniName, "%s", "IPData.ini");
    ReadIpData();
    ReadProtocolSettings();
    return 0;
}
