// The chat: the ring of 256 coloured chat lines with its scrolled view, incoming chat messages
// (lines, speech balloons, the notice banner), the whisper and sent-line recency lists, the log file.
#pragma once
#include <ctime>

#include "common/Settings.h"
#include "platform/win32/Types.h"
#include "world/Actors.h"

#define CHAT_LINES 256
#define CHAT_LINE_BYTES 256
// A line is cut once it holds this many bytes; a double-byte character begun on the last byte
// still goes whole, so an entry holds at most CHAT_SPLIT_BYTES + 1 bytes.
#define CHAT_SPLIT_BYTES 82
#define CHAT_COLOUR_KINDS 11
#define SENT_CHAT_LINES 10
#define SENT_CHAT_LINE_BYTES 256
#define NOTICE_BYTES 256
// Frames a notice banner stays up.
#define NOTICE_FRAMES 600
// Chat-log file names tried per day ("..._1.txt" to "..._9999.txt").
#define CHAT_LOG_MAX_NUMBER 9999

// One ring entry; the colour is a COLORREF (0x00BBGGRR).
struct ChatLine {
    char m_szText[CHAT_LINE_BYTES];
    DWORD m_dwColour;
};

extern ChatLine g_aChatLine[CHAT_LINES];
extern int g_iChatWrite;   // the next entry to write
extern int g_iChatOldest;  // the oldest entry kept
extern int g_iChatScroll;  // one past the entry at the bottom of the view; g_iChatWrite follows the newest
extern int g_iChatLineCount;
extern int g_iChatVisibleLines;  // 5
extern int g_iChatThumb;         // view position in thumb pixels counted up from the track's bottom
extern float g_fChatLinesPerPixel;

// The colour of each kind 0 to 10 (COLORREF).
extern const DWORD g_adwChatColour[CHAT_COLOUR_KINDS];

// Whisper partners live with the per-character settings (g_aWhisperName, shell/Settings.h):
// WHISPER_NAMES entries of WHISPER_NAME_BYTES, the most recent first.
extern char g_aSentChatLine[SENT_CHAT_LINES][SENT_CHAT_LINE_BYTES];  // the most recent first

// The notice banner.
extern char g_szNotice[NOTICE_BYTES];
extern int g_iNoticeTimer;
extern int g_iNoticeLength;
extern float g_fNoticeLeft;
extern float g_fNoticeTop;
extern float g_fNoticeRight;
extern float g_fNoticeBottom;

// Appends a text to the ring in a colour kind 0 to 10 (another kind takes kind 0's colour),
// cut into entries of 82 bytes; an empty text adds nothing. Callers hold g_csFrame.
void AddChatLine(const char* text, int kind);
// Empties the ring: every entry, the write, oldest and scroll indices, the count and the thumb.
void ClearChatRing();

// Ring distances from the oldest entry to the view, and from the view to the newest.
int GetChatLinesAbove();
int GetChatLinesBelow();
void ScrollChatUp();
void ScrollChatDown();
// Puts the view where g_iChatThumb says (the thumb drag and the line appends use it).
void ScrollChatToThumb();

// One incoming chat message: its kind (low byte counts), the speaker's server id, the sender's
// name (may be null) and the text.
void OnChatMessage(int kind, WORD serverId, const char* name, const char* text);

// Recency lists: an entry already held moves to the front, else everything moves back one.
void PushWhisperName(const char* name);
void PushSentChatLine(const char* line);

// Writes the ring to "<working directory>\ChatLog\ChatYYYYMMDD_n.txt" and reports the result as a
// chat line; 1 when a file was written, 0 otherwise. SaveChatLogAt takes the local time to use.
int SaveChatLog();
int SaveChatLogAt(const struct tm& now);
// The chat-log file name for a date and number into out; 1, or 0 when it does not fit.
int BuildChatLogPath(char* out, size_t size, int year, int month, int day, int number);

// The chat mode (0 selector open, 1 normal, 2 whisper, 3 party, 4 guild) and the recall cursors.
extern int g_iChatMode;
extern int g_iSentLineCursor;
extern int g_iWhisperCursor;
// Pixels per line of interface text (12).
extern int g_iLineHeight;

// Request 100, the chat line on Return: "/savechat" (any letter case) saves the chat log instead;
// otherwise the first n bytes (1 to CHAT_REQUEST_MAX_BYTES) are sent, a whisper's partner is
// remembered and the line joins the sent lines. A muted character (own status bit 0x20) gets
// catalogue line 309 in the chat instead, and nothing is sent.
#define CHAT_REQUEST_MAX_BYTES 76
void RequestChat(const char* text, int n);
