// The chat ring of 256 coloured lines and its scrolled view, incoming chat messages with speech
// balloons and the notice banner, the whisper and sent-line recency lists, and the chat log file.
#include "ui/Chat.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/TextRenderer.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"
#include "ui/EditBox.h"

ChatLine g_aChatLine[CHAT_LINES];
int g_iChatWrite;
int g_iChatOldest;
int g_iChatScroll;
int g_iChatLineCount;
int g_iChatVisibleLines = 5;
int g_iChatThumb;
float g_fChatLinesPerPixel;

const DWORD g_adwChatColour[CHAT_COLOUR_KINDS] = {
    0xFFFFFF,  // 0 speech of players near by
    0x00FFFC,  // 1 whisper
    0xB4FFFC,  // 2 whisper
    0x2BA8FF,  // 3
    0xFF99D7,  // 4
    0xFFF600,  // 5 notices and the chat-log reports
    0x12FF00,  // 6
    0x00FFA2,  // 7 the client's own messages
    0x50FFC8,  // 8
    0xB4B4B4,  // 9
    0xB4B4FF,  // 10
};

char g_aSentChatLine[SENT_CHAT_LINES][SENT_CHAT_LINE_BYTES];

char g_szNotice[NOTICE_BYTES];
int g_iNoticeTimer;
int g_iNoticeLength;
float g_fNoticeLeft;
float g_fNoticeTop;
float g_fNoticeRight;
float g_fNoticeBottom;

namespace {

// Balloon lines: 30 bytes each, at most 10. Notice banner: 60 bytes a line, at most 5, centred on y 75.
const int kBalloonLineBytes = 30;
const int kBalloonMaxLines = 10;
const int kSpeechFrames = 180;
const int kEmoteFrames = 100;
const int kNoticeLineBytes = 60;
const int kNoticeMaxLines = 5;
const float kNoticeCentreY = 75.0f;
const int kPathBytes = 260;
const int kReportBytes = 512;

// Wordings used when a catalogue line is missing or asks for other arguments than are passed.
const char kHeaderFormat[] = "%04d-%02d-%02d %02d:%02d:%02d";
const char kSavedFormat[] = "Chat saved to %s";
const char kFailedFormat[] = "Chat log %s not written";

int NextEntry(int index) {
    return (index + 1) % CHAT_LINES;
}

int RingDistance(int from, int to) {
    return ((to - from) % CHAT_LINES + CHAT_LINES) % CHAT_LINES;
}

// The thumb's track in pixels; never below one, so a small visible count cannot divide by zero.
int ChatTrackPixels() {
    int track = (g_iChatVisibleLines - 5) * 13 + 43;
    return track > 0 ? track : 1;
}

// The thumb for the current view; 0 while everything fits (no lines per pixel to divide by).
void UpdateChatThumb() {
    if (g_fChatLinesPerPixel > 0.0f)
        g_iChatThumb = (int)((float)GetChatLinesBelow() / g_fChatLinesPerPixel);
    else
        g_iChatThumb = 0;
}

// Copies whole characters of text into dst (size bytes, zero-filled first) while they fit before
// the terminator; a double-byte character is never split. A lead byte that ends the text is kept
// as a single byte. Returns the bytes copied.
int CopyWholeChars(char* dst, int size, const char* text) {
    memset(dst, 0, (size_t)size);
    if (!text) return 0;
    const unsigned char* p = (const unsigned char*)text;
    int used = 0;
    while (*p) {
        int width = (IsDBCSLeadByte(*p) && p[1]) ? 2 : 1;
        if (used + width > size - 1) break;
        memcpy(dst + used, p, (size_t)width);
        used += width;
        p += width;
    }
    return used;
}

void ReportChatLog(int line, const char* builtIn, const char* path) {
    char report[kReportBytes];
    snprintf(report, sizeof report, CatalogueFormat(line, "s", builtIn), path);
    AddChatLine(report, 5);
}

// Speech of an actor: "<name>:<text>" becomes its balloon when it has fewer than 256 bytes;
// a longer line, or a speaker that is not present, is dropped. Returns 1 when the line is kept.
int SetSpeech(WORD serverId, const char* text, int baseFrames, char* line, int size) {
    WORD slot = FindActorByServerId(serverId);
    if (slot < 1 || slot > 9998) return 0;
    int length = snprintf(line, (size_t)size, "%s:%s", GetActorName(slot), text);
    if (length < 0 || length >= size) return 0;
    int lines = g_pTextRenderer ? g_pTextRenderer->CutLines(kBalloonLineBytes, kBalloonMaxLines, line) : 0;
    int extra = 5 * (length / 2);
    int frames = baseFrames + ((extra >= 1 && extra <= 999) ? extra : 0);
    SetActorBalloon(slot, line, (WORD)length, (WORD)lines, (WORD)frames);
    return 1;
}

void SetNotice(const char* text) {
    g_iNoticeLength = CopyWholeChars(g_szNotice, NOTICE_BYTES, text);
    g_iNoticeTimer = NOTICE_FRAMES;
    int lines = g_pTextRenderer ? g_pTextRenderer->FormatWrapped(kNoticeLineBytes, kNoticeMaxLines, g_szNotice) : 0;
    int halfWidth = lines == 1 ? g_iCharWidth * g_iNoticeLength / 2 : g_iCharWidth * 30;
    float centreX = g_fScreenWidth / 2.0f;
    float halfHeight = (float)(g_iLineHeight * lines / 2);
    g_fNoticeLeft = centreX - (float)halfWidth;
    g_fNoticeRight = centreX + (float)halfWidth;
    g_fNoticeTop = kNoticeCentreY - halfHeight;
    g_fNoticeBottom = kNoticeCentreY + halfHeight;
}

// Moves entry `found` (or, with found -1, drops the last entry) so that entry 0 is free, then
// puts the new entry there. Entries are `bytes` wide.
void PushToFront(char* entries, int count, int bytes, int found, const char* entry) {
    int last = found >= 0 ? found : count - 1;
    memmove(entries + bytes, entries, (size_t)last * (size_t)bytes);
    memcpy(entries, entry, (size_t)bytes);
}

int FindEntry(const char* entries, int count, int bytes, const char* entry) {
    size_t length = strnlen(entry, (size_t)bytes);
    for (int i = 0; i < count; ++i) {
        const char* e = entries + (size_t)i * (size_t)bytes;
        if (strnlen(e, (size_t)bytes) == length && memcmp(e, entry, length) == 0) return i;
    }
    return -1;
}

}  // namespace

void AddChatLine(const char* text, int kind) {
    if (!text || !*text) return;
    DWORD colour = (kind >= 0 && kind < CHAT_COLOUR_KINDS) ? g_adwChatColour[kind] : g_adwChatColour[0];
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        ChatLine& line = g_aChatLine[g_iChatWrite];
        int used = 0;
        while (*p && used < CHAT_SPLIT_BYTES) {
            // A lead byte right before the terminator has no trail byte to take along.
            int width = (IsDBCSLeadByte(*p) && p[1]) ? 2 : 1;
            memcpy(line.m_szText + used, p, (size_t)width);
            used += width;
            p += width;
        }
        line.m_szText[used] = '\0';
        line.m_dwColour = colour;

        bool followed = g_iChatScroll == g_iChatWrite;
        g_iChatWrite = NextEntry(g_iChatWrite);
        if (followed) g_iChatScroll = g_iChatWrite;
        if (g_iChatWrite == g_iChatOldest) {
            g_iChatOldest = NextEntry(g_iChatOldest);
            // The view never shows entries older than the oldest.
            if (!followed && GetChatLinesAbove() < g_iChatVisibleLines) g_iChatScroll = NextEntry(g_iChatScroll);
        }
    }

    g_iChatLineCount = RingDistance(g_iChatOldest, g_iChatWrite);
    if (g_iChatLineCount > g_iChatVisibleLines) {
        g_fChatLinesPerPixel = (float)(g_iChatLineCount - g_iChatVisibleLines) / (float)ChatTrackPixels();
        UpdateChatThumb();
        ScrollChatToThumb();
    } else {
        g_fChatLinesPerPixel = 0.0f;
    }
}

void ClearChatRing() {
    memset(g_aChatLine, 0, sizeof g_aChatLine);
    g_iChatWrite = 0;
    g_iChatOldest = 0;
    g_iChatScroll = 0;
    g_iChatLineCount = 0;
    g_iChatThumb = 0;
    g_fChatLinesPerPixel = 0.0f;
}

int GetChatLinesAbove() {
    return RingDistance(g_iChatOldest, g_iChatScroll);
}

int GetChatLinesBelow() {
    return RingDistance(g_iChatScroll, g_iChatWrite);
}

void ScrollChatUp() {
    if (GetChatLinesAbove() <= g_iChatVisibleLines) return;
    g_iChatScroll = (g_iChatScroll + CHAT_LINES - 1) % CHAT_LINES;
    UpdateChatThumb();
}

void ScrollChatDown() {
    if (g_iChatScroll != g_iChatWrite) g_iChatScroll = NextEntry(g_iChatScroll);
    UpdateChatThumb();
}

void ScrollChatToThumb() {
    int k = (int)((float)g_iChatThumb * g_fChatLinesPerPixel);
    // A thumb dragged past either end of its track still leaves the view inside the ring.
    int most = RingDistance(g_iChatOldest, g_iChatWrite) - g_iChatVisibleLines;
    if (k > most) k = most;
    if (k < 0) k = 0;
    g_iChatScroll = g_iChatWrite - k;
    if (g_iChatScroll < 0) g_iChatScroll += CHAT_LINES;
}

void OnChatMessage(int kind, WORD serverId, const char* name, const char* text) {
    if (!text) text = "";
    char line[CHAT_LINE_BYTES];
    switch (kind & 0xFF) {
    case 0:
        if (SetSpeech(serverId, text, kSpeechFrames, line, sizeof line)) AddChatLine(line, 0);
        break;
    case 1:
    case 2:
        if (name) PushWhisperName(name);
        AddChatLine(text, kind & 0xFF);
        break;
    case 3:
    case 4:
    case 6:
    case 8:
    case 9:
        AddChatLine(text, kind & 0xFF);
        break;
    case 5:
        SetNotice(text);
        AddChatLine(text, 5);
        break;
    case 7:
    case 10:
        SetSpeech(serverId, text, kEmoteFrames, line, sizeof line);
        break;
    default:
        break;
    }
}

void PushWhisperName(const char* name) {
    // A name longer than an entry keeps the whole characters that fit its 14 bytes.
    char entry[WHISPER_NAME_BYTES];
    if (CopyWholeChars(entry, WHISPER_NAME_BYTES, name) == 0) return;
    int found = FindEntry(&g_aWhisperName[0][0], WHISPER_NAMES, WHISPER_NAME_BYTES, entry);
    PushToFront(&g_aWhisperName[0][0], WHISPER_NAMES, WHISPER_NAME_BYTES, found, entry);
}

void PushSentChatLine(const char* line) {
    char entry[SENT_CHAT_LINE_BYTES];
    if (CopyWholeChars(entry, SENT_CHAT_LINE_BYTES, line) == 0) return;
    int found = FindEntry(&g_aSentChatLine[0][0], SENT_CHAT_LINES, SENT_CHAT_LINE_BYTES, entry);
    PushToFront(&g_aSentChatLine[0][0], SENT_CHAT_LINES, SENT_CHAT_LINE_BYTES, found, entry);
}

int BuildChatLogPath(char* out, size_t size, int year, int month, int day, int number) {
    if (!out || size == 0) return 0;
    const char* dir = g_szCurrentDir[0] ? g_szCurrentDir : ".";
    int length = snprintf(out, size, "%s\\ChatLog\\Chat%4d%02d%02d_%d.txt", dir, year, month, day, number);
    if (length < 0 || (size_t)length >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int SaveChatLog() {
    time_t now = time(nullptr);
    struct tm local;
    memset(&local, 0, sizeof local);
    const struct tm* shared = localtime(&now);
    if (shared) local = *shared;
    return SaveChatLogAt(local);
}

int SaveChatLogAt(const struct tm& now) {
    const char* dir = g_szCurrentDir[0] ? g_szCurrentDir : ".";
    char folder[kPathBytes];
    int folderLength = snprintf(folder, sizeof folder, "%s\\ChatLog", dir);
    if (folderLength < 0 || folderLength >= (int)sizeof folder) {
        ReportChatLog(31, kFailedFormat, "ChatLog");
        return 0;
    }
    CreateDirectoryA(folder, nullptr);
    if (g_iChatWrite == g_iChatOldest) return 0;

    int year = now.tm_year + 1900;
    int month = now.tm_mon + 1;
    int day = now.tm_mday;
    // The first free number of the day. A name already taken is never written over, even when
    // the file there cannot be read.
    char path[kPathBytes];
    int found = 0;
    for (int n = 1; n <= CHAT_LOG_MAX_NUMBER; ++n) {
        if (!BuildChatLogPath(path, sizeof path, year, month, day, n)) break;
        if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
            found = 1;
            break;
        }
    }
    if (!found) {
        ReportChatLog(31, kFailedFormat, path[0] ? path : folder);
        return 0;
    }

    FILE* file = FileOpen(path, "wb");
    if (!file) {
        ReportChatLog(31, kFailedFormat, path);
        return 0;
    }
    // Line breaks are written as CR LF, as a text-mode file of the original stored them, so the
    // log is the same everywhere; every ring line ends with one.
    char header[kReportBytes];
    snprintf(header, sizeof header, CatalogueFormat(29, "iiiiii", kHeaderFormat), year, month, day, now.tm_hour,
             now.tm_min, now.tm_sec);
    fwrite(header, 1, strlen(header), file);
    fwrite("\r\n\r\n", 1, 4, file);
    for (int i = g_iChatOldest; i != g_iChatWrite; i = NextEntry(i)) {
        const char* text = g_aChatLine[i].m_szText;
        fwrite(text, 1, strnlen(text, CHAT_LINE_BYTES), file);
        fwrite("\r\n", 1, 2, file);
    }
    int failed = ferror(file);
    if (fclose(file) != 0) failed = 1;
    if (failed) {
        ReportChatLog(31, kFailedFormat, path);
        return 0;
    }
    ReportChatLog(30, kSavedFormat, path);
    return 1;
}

int g_iChatMode = 1;
int g_iSentLineCursor = -1;
int g_iWhisperCursor = -1;
int g_iLineHeight = 12;
