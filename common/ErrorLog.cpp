// "Error.Log": created afresh at start with a time-stamped first line, then one time-stamped line
// per event, each written, flushed and closed at once.
#include "common/ErrorLog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/Catalogue.h"
#include "platform/win32/Files.h"

char g_szErrorLogPath[512];

namespace {

// Catalogue lines 44 and 45 give the wording; these are used when a line is missing or asks
// for other arguments than the log passes.
const char kFirstLineFormat[] = "%02d:%02d:%02d";
const char kLineFormat[] = "%02d:%02d:%02d %s";
const int kFormatBytes = 256;

// The reentrant call: the other one shares its result between the threads that log, and looks
// at the time zone file again for every line.
struct tm LocalNow() {
    time_t now = time(nullptr);
    struct tm local;
    memset(&local, 0, sizeof local);
    if (!localtime_r(&now, &local)) memset(&local, 0, sizeof local);
    return local;
}

// The log opened for one line: without the stream's buffer, which would be allocated only to
// copy the line once more.
FILE* OpenLog(const char* mode) {
    FILE* file = FileOpen(g_szErrorLogPath, mode);
    if (file) setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

// The original stored each line feed as CR LF through its text-mode file; written out here so
// the file is the same everywhere. Line and line feed go out in one write.
void WriteLogLine(FILE* file, const char* line) {
    char text[kFormatBytes + 2];
    size_t length = strnlen(line, kFormatBytes - 1);
    memcpy(text, line, length);
    memcpy(text + length, "\r\n", 2);
    fwrite(text, 1, length + 2, file);
}

}  // namespace

void CreateErrorLog(const char* path) {
    memset(g_szErrorLogPath, 0, sizeof g_szErrorLogPath);
    snprintf(g_szErrorLogPath, sizeof g_szErrorLogPath, "%s", path ? path : "");
    FILE* file = OpenLog("wb");
    if (!file) return;
    struct tm local = LocalNow();
    char line[kFormatBytes];
    snprintf(line, sizeof line, CatalogueFormat(44, "iii", kFirstLineFormat), local.tm_hour, local.tm_min,
             local.tm_sec);
    WriteLogLine(file, line);
    fclose(file);
}

void WriteErrorLog(const char* text) {
    if (!g_szErrorLogPath[0]) return;
    FILE* file = OpenLog("ab");
    if (!file) return;
    struct tm local = LocalNow();
    char line[kFormatBytes];
    // The text is only ever an argument; it may be anything, a catalogue line or outside text.
    snprintf(line, sizeof line, CatalogueFormat(45, "iiis", kLineFormat), local.tm_hour, local.tm_min,
             local.tm_sec, text ? text : "");
    WriteLogLine(file, line);
    fclose(file);
}

void WriteErrorLogLine(int catalogueLine) { WriteErrorLog(CatalogueLine(catalogueLine)); }
