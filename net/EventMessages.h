// The NPC dialog, the online shop's point balance and the quest state their messages bring: the
// current dialog's NPC, text and answers, the built-in quest table and the quest list made from it.
#pragma once
#include <cstddef>

#include "platform/win32/Types.h"

// The server id of the NPC the player talks to (requests 105 to 108 name it); 0xFFFF none.
extern int g_iTalkActorId;
// The talk id of the main menu's event button: the server answers with its own dialog.
#define TALK_ID_MENU 9998

// The dialog windows: the NPC text, the text with answers, the two-answer question.
#define EVENT_TEXT_WINDOW 19
#define EVENT_CHOICE_WINDOW 20
#define EVENT_QUESTION_WINDOW 37
#define QUEST_LIST_WINDOW 46

// No NPC text (the dialog state when play starts).
#define EVENT_TEXT_NONE 0xFFFF
#define EVENT_CHOICES 5
// NPC number of the current dialog (0 when play starts): whether the dialog shows its picture.
extern WORD g_wEventNpc;
// NPC text number the dialog shows; EVENT_TEXT_NONE none.
extern WORD g_wEventText;
// NPC text numbers of up to five answers; 0 no answer in that place.
extern WORD g_awEventChoice[EVENT_CHOICES];
// The dialog state of a fresh play: no NPC, no text, no answers (after the world entry and
// after every map change).
void ResetEventDialog();
// Whether NPC text n may be shown: not 0, not above g_nNpcTextMax, inside the text table and
// loaded. On 1, *text and *length (when not null) give its bytes (not terminated).
int GetNpcText(int n, const char** text, DWORD* length);

// The highest point balance the online shop believes; a larger one is not taken.
#define ONLINE_SHOP_VALUE_LIMIT 99999999

// Quests 0 to 31: the own actor keeps one step byte per quest (0 not taken).
#define QUEST_COUNT 32
#define QUEST_STEPS 10
struct QuestStep {
    int m_iStep;   // 0 unused
    int m_iText1;  // NPC text numbers of the description's three pages, 0 no such page
    int m_iText2;
    int m_iText3;
};
struct QuestDef {
    int m_iQuest;  // equal to the row index; 0 an unused row
    int m_iNpc;    // the giver: a row of g_aszNpcName
    int m_iMapNo;  // the giver's map: its name is catalogue line 401 + map
    int m_iX;      // the giver's walk-grid cell
    int m_iY;
    QuestStep m_aStep[QUEST_STEPS];
};
// A quest in progress: its QuestDef's first five fields and the step reached.
struct QuestListEntry {
    int m_iQuest;
    int m_iNpc;
    int m_iMapNo;
    int m_iX;
    int m_iY;
    int m_iStep;
    int m_iText1;
    int m_iText2;
    int m_iText3;
};
extern const QuestDef g_aQuestTable[QUEST_COUNT];
extern QuestListEntry g_aQuestList[QUEST_COUNT];
// Rows of g_aQuestList in use, 0 to QUEST_COUNT.
extern int g_iQuestCount;
// Row `sel` of the quest list, or null when it is negative, QUEST_COUNT or more, or not below
// g_iQuestCount.
const QuestListEntry* GetQuestListRow(int sel);
// The quest giver's name of a row, cut at its field (a name filling its 17 bytes has no
// terminator); the empty text for an NPC number outside the name table.
void GetQuestGiverName(const QuestListEntry& row, char* out, size_t size);
// The quest description's heading: the giver's name, the map's name (catalogue line 401 + map,
// empty for a map outside the catalogue), x and y; always terminated inside `size` bytes.
void FormatQuestHeading(const QuestListEntry& row, char* out, size_t size);

// What the dialog and quest messages ask of the interface, which implements it and installs it
// at start-up. Without a listener the state is still written, no window opens and sounds play
// straight away.
class EventListener {
public:
    virtual ~EventListener() = default;
    // Window `id` moves to (x, y), unscaled, and opens; the hover state is computed afresh for
    // the window now under the pointer.
    virtual void OpenEventWindow(int id, int x, int y) = 0;
    // A new quest list of `count` rows: the quest window's list shows from its first row and the
    // window opens.
    virtual void QuestListArrived(int count) = 0;
    // Sound slot 0 to 91, played once.
    virtual void PlaySound(int slot);
};
void SetEventListener(EventListener* listener);
EventListener* GetEventListener();

int GameMsgEventText(const BYTE* data, DWORD len, DWORD* pPos);     // 302
int GameMsgEventChoice(const BYTE* data, DWORD len, DWORD* pPos);   // 303
int GameMsgAskGuildName(const BYTE* data, DWORD len, DWORD* pPos);  // 304
int GameMsgSound(const BYTE* data, DWORD len, DWORD* pPos);         // 305
int GameMsgCounter345(const BYTE* data, DWORD len, DWORD* pPos);    // 345
int GameMsgQuestList(const BYTE* data, DWORD len, DWORD* pPos);     // 346
