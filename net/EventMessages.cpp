// The NPC dialog messages, the server's sound, the online shop's point balance and the own quest
// steps with the quest list made from the built-in quest table.
#include "net/EventMessages.h"

#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "net/OwnCharacter.h"
#include "net/WireRead.h"
#include "world/Actors.h"
#include "world/DataTables.h"

using wire::Fits;
using wire::U16;
using wire::U32;

int g_iTalkActorId = 0xFFFF;
WORD g_wEventNpc = 0;
WORD g_wEventText = EVENT_TEXT_NONE;
WORD g_awEventChoice[EVENT_CHOICES] = {EVENT_TEXT_NONE, EVENT_TEXT_NONE, EVENT_TEXT_NONE, EVENT_TEXT_NONE,
                                       EVENT_TEXT_NONE};
QuestListEntry g_aQuestList[QUEST_COUNT];
int g_iQuestCount;

// Each row: quest, giver NPC, map, x, y, then the steps {step, text 1, text 2, text 3}.
const QuestDef g_aQuestTable[QUEST_COUNT] = {
    {},
    {},
    {2, 18, 22, 331, 391, {{1, 6239, 6240, 0}, {2, 6239, 6241, 0}}},
    {3, 30, 22, 93, 197, {{1, 6281, 6282, 6283}, {2, 6281, 6284, 6285}, {3, 6281, 6286, 6287}, {4, 6281, 6288, 6289}}},
    {4, 25, 22, 90, 176, {{1, 6242, 6243, 0}, {2, 6242, 6244, 0}, {3, 6242, 6245, 0}}},
    {5, 79, 6, 237, 462, {{1, 6290, 6291, 6292}, {2, 6290, 6293, 6294}, {3, 6290, 6295, 6296}, {4, 6290, 6297, 6298}}},
    {6, 129, 8, 210, 118, {{1, 6299, 6300, 6301}, {2, 6299, 6302, 6303}, {3, 6299, 6304, 6305}, {4, 6299, 6306, 6307}}},
    {7, 180, 14, 221, 269, {{1, 6308, 6309, 6310}, {2, 6308, 6311, 6312}, {3, 6308, 6313, 6314}, {4, 6308, 6315, 6316}}},
    {},
    {9, 12, 22, 360, 359, {{1, 6246, 6247, 0}, {2, 6246, 6248, 0}, {3, 6246, 6248, 0}}},
    {},
    {11, 24, 22, 87, 193, {{1, 6317, 6318, 6319}, {2, 6317, 6320, 6321}, {3, 6317, 6322, 6323}, {4, 6317, 6324, 6325}}},
    {12, 74, 6, 249, 460, {{1, 6326, 6327, 6328}, {2, 6326, 6329, 6330}, {3, 6326, 6331, 6332}, {4, 6326, 6333, 6334}}},
    {13, 123, 8, 199, 113, {{1, 6335, 6336, 6337}, {2, 6335, 6338, 6339}, {3, 6335, 6340, 6341}, {4, 6335, 6342, 6343}}},
    {14, 174, 14, 199, 268, {{1, 6344, 6345, 6346}, {2, 6344, 6347, 6348}, {3, 6344, 6349, 6350}, {4, 6344, 6351, 6352}}},
    {},
    {},
    {},
    {18, 173, 14, 105, 223, {{1, 6249, 6250, 0}}},
    {19, 153, 14, 107, 347, {{1, 6251, 6252, 0}, {2, 6251, 6253, 0}, {3, 6251, 6254, 0}}},
    {20, 185, 14, 295, 108, {{1, 6255, 6256, 0}, {2, 6255, 6257, 0}, {3, 6255, 6258, 0}, {4, 6255, 6353, 0},
                             {5, 6255, 6259, 0}, {6, 6255, 6260, 0}}},
    {},
    {22, 187, 20, 124, 236, {{1, 6261, 6262, 0}, {2, 6261, 6263, 0}}},
    {},
    {24, 121, 12, 190, 65, {{1, 6264, 6265, 0}, {2, 6264, 6266, 0}, {3, 6264, 6267, 0}, {4, 6264, 6268, 0},
                            {5, 6264, 6269, 0}, {6, 6264, 6270, 0}}},
    {25, 135, 34, 95, 280, {{1, 6271, 6272, 0}, {2, 6271, 6273, 0}}},
    {26, 139, 13, 393, 201, {{1, 6274, 6275, 0}, {2, 6274, 6276, 0}, {3, 6274, 6277, 0}, {4, 6274, 6278, 0},
                             {5, 6274, 6279, 0}, {6, 6274, 6280, 0}}},
    {},
    {},
    {},
    {},
    {},
};

static EventListener* s_pEventListener;
void SetEventListener(EventListener* listener) { s_pEventListener = listener; }
EventListener* GetEventListener() { return s_pEventListener; }
void EventListener::PlaySound(int slot) { PlaySoundEffect(slot, 0); }

void ResetEventDialog() {
    g_wEventNpc = 0;
    g_wEventText = EVENT_TEXT_NONE;
    for (WORD& choice : g_awEventChoice) choice = EVENT_TEXT_NONE;
}

int GetNpcText(int n, const char** text, DWORD* length) {
    // Text 0 is no text at all, though the table has an entry 0.
    if (n <= 0 || n > g_nNpcTextMax || n >= NPC_TEXT_ENTRIES || g_apNpcText[n] == nullptr) return 0;
    if (text != nullptr) *text = g_apNpcText[n];
    if (length != nullptr) *length = g_adwNpcTextLen[n];
    return 1;
}

const QuestListEntry* GetQuestListRow(int sel) {
    if (sel < 0 || sel >= QUEST_COUNT || sel >= g_iQuestCount) return nullptr;
    return &g_aQuestList[sel];
}

void GetQuestGiverName(const QuestListEntry& row, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    out[0] = '\0';
    if (row.m_iNpc < 0 || row.m_iNpc >= NPC_NAME_ROWS) return;
    const char* name = g_aszNpcName[row.m_iNpc];
    size_t n = strnlen(name, NPC_NAME_BYTES);
    if (n > size - 1) n = size - 1;
    std::memcpy(out, name, n);
    out[n] = '\0';
}

void FormatQuestHeading(const QuestListEntry& row, char* out, size_t size) {
    if (out == nullptr || size == 0) return;
    char name[NPC_NAME_BYTES + 1];
    GetQuestGiverName(row, name, sizeof name);
    // The map names start at catalogue line 401; a map number past the catalogue names nothing.
    const long long line = 401LL + row.m_iMapNo;
    const char* map = row.m_iMapNo >= 0 && line < CATALOGUE_LINES ? CatalogueLine((int)line) : "";
    snprintf(out, size, "%s      %s  X:%d Y:%d", name, map, row.m_iX, row.m_iY);
}

namespace {

const DWORD kEventTextBytes = 4;
const DWORD kEventChoiceBytes = 16;
const DWORD kEventChoiceTextOffset = 4;
const DWORD kEventChoiceAnswersOffset = 6;
const DWORD kQuestionHeaderBytes = 8;
const DWORD kQuestionAnswersOffset = 2;
const DWORD kQuestionTextLengthOffset = 6;
const DWORD kSoundBytes = 4;
const DWORD kShopValueBytes = 4;
const DWORD kQuestListBytes = 2 + QUEST_COUNT;
// The dialog windows' places, unscaled: the window table's default place of the text window,
// and the places the answer windows take.
const int kEventTextX = 218, kEventTextY = 292;
const int kEventChoiceX = 218, kEventChoiceY = 222;
const int kQuestionX = 318, kQuestionY = 192;
// The server numbers its sounds from 1.
const DWORD kServerSounds = SOUND_SLOTS;

void OpenEventWindow(int id, int x, int y) {
    if (s_pEventListener != nullptr) s_pEventListener->OpenEventWindow(id, x, y);
}

// The step of a quest row that step byte s names: the first of steps 0 to 8 with that number and
// a first page (the last step is never looked at), or null.
const QuestStep* FindQuestStep(const QuestDef& def, int s) {
    for (int k = 0; k < QUEST_STEPS - 1; ++k) {
        const QuestStep& step = def.m_aStep[k];
        if (step.m_iStep == s && step.m_iText1 != 0) return &step;
    }
    return nullptr;
}

}  // namespace

int GameMsgEventText(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY || !Fits(len, *pPos, kEventTextBytes)) return 0;
    const BYTE* p = data + *pPos;
    g_wEventNpc = U16(p);
    g_wEventText = U16(p + 2);
    OpenEventWindow(EVENT_TEXT_WINDOW, kEventTextX, kEventTextY);
    *pPos += kEventTextBytes;
    return 1;
}

int GameMsgEventChoice(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY || !Fits(len, *pPos, kEventChoiceBytes)) return 0;
    const BYTE* p = data + *pPos;
    g_wEventNpc = U16(p);
    g_wEventText = U16(p + kEventChoiceTextOffset);
    for (int k = 0; k < EVENT_CHOICES; ++k) g_awEventChoice[k] = U16(p + kEventChoiceAnswersOffset + 2 * k);
    OpenEventWindow(EVENT_CHOICE_WINDOW, kEventChoiceX, kEventChoiceY);
    *pPos += kEventChoiceBytes;
    return 1;
}

int GameMsgAskGuildName(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY || !Fits(len, *pPos, kQuestionHeaderBytes)) return 0;
    const BYTE* p = data + *pPos;
    const unsigned long long bytes = kQuestionHeaderBytes + (unsigned long long)U16(p + kQuestionTextLengthOffset);
    if (!Fits(len, *pPos, bytes)) return 0;
    // The question keeps the dialog's NPC and text; only the first two answers change.
    g_awEventChoice[0] = U16(p + kQuestionAnswersOffset);
    g_awEventChoice[1] = U16(p + kQuestionAnswersOffset + 2);
    OpenEventWindow(EVENT_QUESTION_WINDOW, kQuestionX, kQuestionY);
    *pPos += (DWORD)bytes;
    return 1;
}

int GameMsgSound(const BYTE* data, DWORD len, DWORD* pPos) {
    if (!Fits(len, *pPos, kSoundBytes)) return 0;
    const DWORD s = U32(data + *pPos);
    if (s >= 1 && s <= kServerSounds) {
        if (s_pEventListener != nullptr) {
            s_pEventListener->PlaySound((int)s - 1);
        } else {
            PlaySoundEffect((int)s - 1, 0);
        }
    }
    *pPos += kSoundBytes;
    return 1;
}

int GameMsgCounter345(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY || !Fits(len, *pPos, kShopValueBytes)) return 0;
    const DWORD value = U32(data + *pPos);
    if (value <= ONLINE_SHOP_VALUE_LIMIT) g_iOnlineShopValue = (int)value;
    *pPos += kShopValueBytes;
    return 1;
}

int GameMsgQuestList(const BYTE* data, DWORD len, DWORD* pPos) {
    if (g_iGameState != STATE_PLAY) return 0;
    // The server id comes before the size test: a cut message for another character is refused
    // for its id, a message whose id itself is cut is refused as not fitting.
    if (!Fits(len, *pPos, 2) || U16(data + *pPos) != g_wMyServerId) return 0;
    if (!Fits(len, *pPos, kQuestListBytes)) return 0;
    const BYTE* steps = data + *pPos + 2;
    *pPos += kQuestListBytes;
    const WORD slot = FindActorByServerId(g_wMyServerId);
    if (slot >= MAX_ACTORS || g_pActors == nullptr) return 1;
    Actor& own = g_pActors[slot];
    std::memset(g_aQuestList, 0, sizeof g_aQuestList);
    int n = 0;
    for (int q = 0; q < QUEST_COUNT; ++q) {
        own.m_abyQuestStep[q] = steps[q];
        if (steps[q] == 0) continue;
        for (const QuestDef& def : g_aQuestTable) {
            if (def.m_iQuest != q) continue;
            const QuestStep* step = FindQuestStep(def, steps[q]);
            // At most one row per quest number, so the list cannot outgrow its 32 rows; the test
            // stays in case the table ever names a quest twice.
            if (step == nullptr || n >= QUEST_COUNT) continue;
            g_aQuestList[n++] = {def.m_iQuest, def.m_iNpc,      def.m_iMapNo,    def.m_iX,      def.m_iY,
                                 step->m_iStep, step->m_iText1, step->m_iText2, step->m_iText3};
        }
    }
    g_iQuestCount = n;
    if (s_pEventListener != nullptr) s_pEventListener->QuestListArrived(n);
    return 1;
}
