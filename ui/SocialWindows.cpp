// The windows of the player's social ties: the party list with its option and member buttons,
// the friend list, the guild with its level gauge and member list, the guild note, the four
// invitation questions and the server's two-answer question; and the player-information window's
// invitations to a party or to the guild.
#include "ui/SocialWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/Catalogue.h"
#include "common/Settings.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/TextRenderer.h"
#include "engine/sound/Sound.h"
#include "net/EventMessages.h"
#include "net/Net.h"
#include "net/Requests.h"
#include "ui/CharacterWindows.h"
#include "ui/Chat.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/UISprites.h"
#include "ui/WindowManager.h"
#include "world/Actors.h"

namespace {

// The name colour of each party member row (COLORREF, 0x00BBGGRR).
const COLORREF kPartyColour[PARTY_MEMBERS] = {0x0000FFFF, 0x0000FF87, 0x000087FF, 0x00000DFF, 0x00BA00FF,
                                              0x00FF0090, 0x00A5FF00, 0x00FF5500, 0x00646D9A, 0x00B0E0E0};
// A friend's name: dark over the online bar, light otherwise.
const COLORREF kFriendOnline = 0x00141414;
const COLORREF kFriendOffline = 0x00FAFAFA;

// Rows each list shows at once, and the pitch between them.
const int kPartyRows = 10;
const int kFriendRows = 10;
const int kGuildRows = 8;
const int kNoteRows = 6;
const int kRowPitch = 15;
const int kNoteLinePitch = 12;
// The party list's wheel: rows beyond the seventh scroll over a 22-pixel track.
const int kPartyRowsBeforeScroll = 7;
const float kPartyTrack = 22.0f;

// Catalogue lines.
const int kLineNoGuild = 304;
const int kLineGuildLevel = 320;
const int kLineInviteParty = 325;
const int kLineInviteGuild = 326;
const int kLineInvitePtBattle = 328;
const int kLineInviteFriend = 329;
const int kLineQuestionGone = 105;
const int kLineFirstRank = 783;
// Chat colour kinds of those lines.
const int kChatPlain = 0;
const int kChatNotice = 5;

// At most this many bytes of an NPC text are drawn.
const size_t kNpcTextDrawn = 511;
// The two answers of the question, and the highlight's pitch.
const int kQuestionAnswers = 2;
const int kAnswerPitch = 21;
// The gauge of the guild level is drawn nearly opaque.
const DWORD kGaugeAlpha = 250;

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

WindowState& Wnd(int id) { return g_aWindowState[id]; }

void DrawAt(CImage* image, int x, int y) {
    if (image != nullptr) image->DrawAt((float)x, (float)y);
}

void Click() { PlaySoundEffect(0, 0); }

// Outside text (names, NPC texts, catalogue lines) is drawn as it stands, never as a format.
void DrawPlain(int x, int y, COLORREF text, COLORREF second, const char* s) {
    if (g_pTextRenderer == nullptr || s == nullptr || s[0] == '\0') return;
    g_pTextRenderer->DrawTextPlain(1, x, y, 255, text, second, s);
}

// A name field of the tables, read no further than its 16 bytes.
struct Name {
    char text[SOCIAL_NAME_BYTES + 1];
    explicit Name(const char* field) { CopyField(text, sizeof text, field, SOCIAL_NAME_BYTES); }
};

// The rows of each table in use: the server's count held to the table.
int PartyRows() { return std::clamp(g_iPartyCount, 0, PARTY_MEMBERS); }
int FriendRows() { return std::clamp(g_nFriends, 0, MAX_FRIENDS); }
int GuildRows() { return std::clamp((int)g_GuildInfo.m_wMemberCount, 0, GUILD_MEMBERS); }

// The party member in a row of the table when that row is listed and present; else null.
const PartyMember* ListedPartyMember(int row) {
    if (row < 0 || row >= PartyRows()) return nullptr;
    const PartyMember& m = g_aPartyMembers[row];
    return m.m_bPresent ? &m : nullptr;
}

// Where the selection bar of a list goes: its row on the screen (0 to shown - 1) when the
// selected entry is listed and scrolled into view; -1 when it is not to be drawn.
int VisibleSelection(int selection, int firstRow, int shown, int count) {
    if (selection < 0 || selection >= count) return -1;
    const int k = selection - firstRow;
    return k >= 0 && k < shown ? k : -1;
}

// The chat line gets "/name " so that the next text is whispered to that name.
void StartWhisper(const char* nameField) {
    CEditBox* box = g_apEditBox[EDITBOX_CHAT];
    if (box == nullptr) return;
    const Name name(nameField);
    if (name.text[0] == '\0') return;
    char text[SOCIAL_NAME_BYTES + 4];
    snprintf(text, sizeof text, "/%s ", name.text);
    box->Clear();
    box->InsertText(text);
}


// One step of a list's arrows, with its click.
void StepList(WindowState& w, int step) {
    StepListFirstRow(w, step);
    Click();
}

// A list's scroll bar at window offsets: the thumb's top of track, the arrows' column and rows.
struct ScrollBar {
    int thumbX, thumbTop, thumbHeight, arrowX, upY, downY;
};
const ScrollBar kFriendBar = {172, 40, 25, 170, 28, 179};
const ScrollBar kGuildBar = {172, 75, 25, 170, 67, 179};
const ScrollBar kNoteBar = {189, 37, 25, 187, 25, 120};

void DrawScrollBar(const WindowState& w, const ScrollBar& b) {
    DrawAt(g_pImageWndPartScrollThumb, w.m_iX + b.thumbX, w.m_iY + b.thumbTop + w.m_iThumbPos);
    DrawAt(g_pImageWndPartScrollUp, w.m_iX + b.arrowX, w.m_iY + b.upY);
    DrawAt(g_pImageWndPartScrollDown, w.m_iX + b.arrowX, w.m_iY + b.downY);
}

// The thumb (7 pixels wide) and the arrows (11 x 11) of a scroll bar at the cursor.
void ClickScrollBar(WindowState& w, const ScrollBar& b, int x, int y) {
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + b.thumbX, X + b.thumbX + 7) &&
        In(y, Y + b.thumbTop + w.m_iThumbPos, Y + b.thumbTop + b.thumbHeight + w.m_iThumbPos)) {
        StartListThumbDrag(w);
    } else if (In(x, X + b.arrowX, X + b.arrowX + 11) && In(y, Y + b.upY, Y + b.upY + 11)) {
        StepList(w, -1);
    } else if (In(x, X + b.arrowX, X + b.arrowX + 11) && In(y, Y + b.downY, Y + b.downY + 11)) {
        StepList(w, 1);
    }
}

// The level line's format: catalogue line 320 when its conversions are an integer (the level)
// then a floating value (the percentage), else the built-in one. The catalogue's own check knows
// no floating conversions.
const char* GuildLevelFormat() {
    static const char kBuiltIn[] = "Lv %d  %.1f%%";
    const char* line = CatalogueLine(kLineGuildLevel);
    if (line[0] == '\0') return kBuiltIn;
    const char* const wanted[] = {"diuxXoc", "fFeEgG"};
    int n = 0;
    for (const char* p = line; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == '\0' || n >= 2 || strchr(wanted[n], *p) == nullptr) return kBuiltIn;
        ++n;
    }
    return line;
}

// An NPC text the question may show, at most kNpcTextDrawn bytes of it; false when the number
// names no text that can be shown (0, past the table, not loaded).
bool CopyNpcText(int number, char* out, size_t size) {
    const char* text = nullptr;
    DWORD length = 0;
    out[0] = '\0';
    if (!GetNpcText(number, &text, &length) || text == nullptr) return false;
    size_t n = std::min<size_t>({(size_t)length, kNpcTextDrawn, size - 1});
    n = strnlen(text, n);
    memcpy(out, text, n);
    out[n] = '\0';
    return true;
}

bool AnswerValid(int answer) {
    return answer >= 0 && answer < EVENT_CHOICES && GetNpcText(g_awEventChoice[answer], nullptr, nullptr);
}

// The frame, the invitation text with the inviter's name and the two answer buttons.
void DrawInvitation(int id, CImage* frame, int line, const char* inviter) {
    const WindowState& w = Wnd(id);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(frame, X, Y);
    if (g_pTextRenderer != nullptr) {
        const Name name(inviter);
        g_pTextRenderer->DrawText(1, X + 11, Y + 31, 255, g_crTextLightGrey, g_crTextDarkGrey,
                                  CatalogueFormat(line, "s", "%s"), name.text);
    }
    DrawAt(g_pImageWndPartAccept, X + 91, Y + 109);
    DrawAt(g_pImageWndPartRefuse, X + 138, Y + 109);
}

// The answer button under the cursor: 1 accept, 0 refuse, -1 neither.
int InvitationAnswer(int id) {
    const int X = Wnd(id).m_iX, Y = Wnd(id).m_iY;
    const int x = g_iMouseX, y = g_iMouseY;
    if (!In(y, Y + 109, Y + 126)) return -1;
    if (In(x, X + 91, X + 131)) return 1;
    if (In(x, X + 138, X + 178)) return 0;
    return -1;
}

// The actor the player-information window shows, when its slot holds one.
const Actor* SelectedActor() {
    const Actor* a = ActorInSlot(g_wSelectedActorSlot);
    return a != nullptr && a->m_bUsed ? a : nullptr;
}

}  // namespace

void InviteSelectedActorToParty() {
    const Actor* a = SelectedActor();
    if (a != nullptr) RequestPartyInvite(a->m_wServerId);
}

void InviteSelectedActorToGuild() {
    if (g_GuildInfo.m_wMemberCount == 0) {
        AddChatLine(CatalogueLine(kLineNoGuild), kChatPlain);
        return;
    }
    const Actor* a = SelectedActor();
    if (a != nullptr) RequestGuildInvite(a->m_wServerId);
}

// ---------------------------------------------------------------------------------------------
// Party

void DrawWndParty(int) {
    WindowState& w = Wnd(CnltParty);
    const int X = w.m_iX, Y = w.m_iY;
    const int count = PartyRows();
    if ((int)g_wPartyListedCount != g_iPartyCount) {
        // The scroll range follows the server's count; the rows listed stop at the table's ten.
        g_wPartyListedCount = (WORD)g_iPartyCount;
        w.m_bThumbDrag = 0;
        w.m_iFirstRow = 0;
        w.m_iThumbPos = 0;
        w.m_iMaxFirstRow = std::max(g_iPartyCount - kPartyRowsBeforeScroll, 0);
        w.m_fRowsPerPixel = g_iPartyCount > kPartyRowsBeforeScroll
                                ? (float)(g_iPartyCount - kPartyRowsBeforeScroll) / kPartyTrack
                                : 0.0f;
    } else if (g_iPartySel >= g_iPartyCount) {
        g_iPartySel = -1;
    }
    DrawAt(g_pImageWndParty, X, Y);
    if (g_bPartyOption1) DrawAt(g_pImageWndPartPartyLight1, X + 132, Y + 197);
    if (g_bPartyOption2) DrawAt(g_pImageWndPartPartyLight2, X + 167, Y + 197);
    const int bar = VisibleSelection(g_iPartySel, w.m_iFirstRow, kPartyRows, count);
    if (bar >= 0) DrawAt(g_pImageWndPartSelectionBar, X + 13, Y + 34 + kRowPitch * bar);
    for (int k = 0; k < kPartyRows; ++k) {
        const int i = w.m_iFirstRow + k;
        const PartyMember* m = ListedPartyMember(i);
        if (m == nullptr) continue;
        const Name name(m->m_szName);
        DrawPlain(X + 21, Y + 35 + kRowPitch * k, kPartyColour[i], g_crTextOlive, name.text);
    }
}

void ClickWndParty(int) {
    const int x = g_iMouseX, y = g_iMouseY;
    const WindowState& w = Wnd(CnltParty);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 170, X + 189) && In(y, Y + 3, Y + 18)) {
        CloseWindow(CnltParty);
        Click();
        return;
    }
    const int count = PartyRows();
    if (!g_bInParty || count < 1) {
        g_iPartySel = -1;
        return;
    }
    if (In(y, Y + 194, Y + 209) && In(x, X + 111, X + 143)) {
        RequestPartyCommand130();
        return;
    }
    if (In(y, Y + 194, Y + 209) && In(x, X + 146, X + 178)) {
        RequestPartyCommand131();
        return;
    }
    if (In(y, Y + 193, Y + 210) && In(x, X + 14, X + 54)) {
        if (ListedPartyMember(g_iPartySel) != nullptr) RequestPartyRemoveMember((WORD)g_iPartySel);
        return;
    }
    if (In(y, Y + 193, Y + 210) && In(x, X + 62, X + 102)) {
        // Leaving is removing the own row; every row of the table is looked at, listed or not.
        for (int i = 0; i < PARTY_MEMBERS; ++i) {
            const PartyMember& m = g_aPartyMembers[i];
            if (m.m_bPresent && m.m_wServerId == g_wMyServerId) RequestPartyRemoveMember((WORD)i);
        }
        return;
    }
    g_iPartySel = -1;
    if (!In(x, X + 13, X + 160)) return;
    for (int k = 0; k < kPartyRows; ++k) {
        if (!In(y, Y + 34 + kRowPitch * k, Y + 47 + kRowPitch * k)) continue;
        const int i = w.m_iFirstRow + k;
        if (ListedPartyMember(i) != nullptr) g_iPartySel = i;
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Friends

void DrawWndFriend(int) {
    const WindowState& w = Wnd(CnltFriend);
    const int X = w.m_iX, Y = w.m_iY;
    const int count = FriendRows();
    DrawAt(g_pImageWndFriend, X, Y);
    DrawAt(g_pImageWndPartListStrip, X, Y + 20);
    DrawAt(g_pImageWndPartTitleStrip, X + 5, Y + 5);
    const int bar = VisibleSelection(g_iFriendSel, w.m_iFirstRow, kFriendRows, count);
    if (bar >= 0) DrawAt(g_pImageWndPartSelectionBar, X + 12, Y + 35 + kRowPitch * bar);
    for (int k = 0; k < kFriendRows; ++k) {
        const int i = w.m_iFirstRow + k;
        if (i < 0 || i >= count) continue;
        const FriendEntry& f = g_aFriends[i];
        const bool online = f.m_bOnline == 1;
        if (online) DrawAt(g_pImageWndPartOnlineBar, X + 13, Y + 36 + kRowPitch * k);
        const Name name(f.m_szName);
        DrawPlain(X + 28, Y + 35 + kRowPitch * k, online ? kFriendOnline : kFriendOffline, g_crTextDarkGrey, name.text);
    }
    if (count > kFriendRows) DrawScrollBar(w, kFriendBar);
}

void ClickWndFriend(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(CnltFriend);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 174, X + 189) && In(y, Y + 3, Y + 18)) {
        CloseWindow(CnltFriend);
        Click();
        return;
    }
    if (In(y, Y + 194, Y + 211) && In(x, X + 16, X + 56)) {
        RequestFriendCommand160();
        return;
    }
    const int count = FriendRows();
    if (In(y, Y + 194, Y + 211) && In(x, X + 112, X + 152)) {
        if (g_iFriendSel >= 0 && g_iFriendSel < count) RequestRemoveFriend();
        return;
    }
    g_iFriendSel = -1;
    if (In(x, X + 27, X + 158)) {
        for (int k = 0; k < kFriendRows; ++k) {
            if (!In(y, Y + 35 + kRowPitch * k, Y + 47 + kRowPitch * k)) continue;
            const int i = w.m_iFirstRow + k;
            if (i >= 0 && i < count) {
                g_iFriendSel = i;
                if (doubleClick) StartWhisper(g_aFriends[i].m_szName);
            }
            break;
        }
    }
    if (count > kFriendRows) ClickScrollBar(w, kFriendBar, x, y);
}

// ---------------------------------------------------------------------------------------------
// Guild

void DrawWndGuild(int) {
    const WindowState& w = Wnd(CnltGuild);
    const int X = w.m_iX, Y = w.m_iY;
    const int count = GuildRows();
    DrawAt(g_pImageWndGuild, X, Y);
    DrawAt(g_pImageWndPartTitleStrip, X + 5, Y + 5);
    const bool gauge = g_GuildInfo.m_byLevel < GUILD_GAUGE_LEVELS;
    // The line shows the percentage as it is, past 100 too; the gauge stops at its full width.
    const double percent = GuildLevelPercent();
    if (g_pTextRenderer != nullptr)
        g_pTextRenderer->DrawText(1, X + 9, Y + 25, 255, g_crTextLightGrey, g_crTextDarkGrey, GuildLevelFormat(),
                                  (int)g_GuildInfo.m_byLevel, percent);
    if (gauge && g_pImageWndPartGuildGauge != nullptr) {
        CImage* image = g_pImageWndPartGuildGauge;
        image->SetPos((float)(X + 54), (float)(Y + 49));
        image->SetAlpha(kGaugeAlpha);
        image->DrawPercent((float)std::clamp(percent, 0.0, 100.0));
        image->SetAlpha(255);
    }
    const int bar = VisibleSelection(g_iGuildSel, w.m_iFirstRow, kGuildRows, count);
    if (bar >= 0) DrawAt(g_pImageWndPartSelectionBar, X + 12, Y + 69 + kRowPitch * bar);
    for (int k = 0; k < kGuildRows; ++k) {
        const int i = w.m_iFirstRow + k;
        if (i < 0 || i >= count) continue;
        const GuildMember& m = g_GuildInfo.m_aMembers[i];
        if (m.m_bOnline == 1) DrawAt(g_pImageWndPartOnlineBar, X + 13, Y + 70 + kRowPitch * k);
        const Name name(m.m_szName);
        char text[SOCIAL_NAME_BYTES + 160];
        snprintf(text, sizeof text, "%s Lv:%d %s", name.text, (int)m.m_byLevel,
                 CatalogueLine(kLineFirstRank + m.m_byRank));
        DrawPlain(X + 27, Y + 69 + kRowPitch * k, g_crTextLightGrey, g_crTextDarkGrey, text);
    }
    if (count > kGuildRows) DrawScrollBar(w, kGuildBar);
}

void ClickWndGuild(int doubleClick) {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(CnltGuild);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 174, X + 189) && In(y, Y + 3, Y + 18)) {
        CloseWindow(CnltGuild);
        Click();
        return;
    }
    const int count = GuildRows();
    if (In(y, Y + 194, Y + 211) && In(x, X + 112, X + 152)) {
        if (g_iGuildSel >= 0 && g_iGuildSel < count) RequestGuildCommand((WORD)g_iGuildSel);
        return;
    }
    g_iGuildSel = -1;
    if (In(x, X + 27, X + 158)) {
        for (int k = 0; k < kGuildRows; ++k) {
            if (!In(y, Y + 69 + kRowPitch * k, Y + 81 + kRowPitch * k)) continue;
            const int i = w.m_iFirstRow + k;
            if (i >= 0 && i < count) {
                g_iGuildSel = i;
                if (doubleClick) StartWhisper(g_GuildInfo.m_aMembers[i].m_szName);
            }
            break;
        }
    }
    if (count > kGuildRows) ClickScrollBar(w, kGuildBar, x, y);
}

// ---------------------------------------------------------------------------------------------
// Guild note

void DrawWndGuildNote(int) {
    const WindowState& w = Wnd(CnltGuildNote);
    const int X = w.m_iX, Y = w.m_iY;
    DrawAt(g_pImageWndGuildNote, X, Y);
    if (g_iGuildNoteLines > kNoteRows) DrawScrollBar(w, kNoteBar);
    DrawAt(g_pImageOkButton, X + 138, Y + 109);
    // The note is kept terminated inside its buffer; one that is not is not drawn.
    if (g_pTextRenderer == nullptr || memchr(g_szGuildNote, '\0', sizeof g_szGuildNote) == nullptr) return;
    if (g_szGuildNote[0] == '\0') return;
    for (int k = 0; k < kNoteRows; ++k) {
        const int line = w.m_iFirstRow + k;
        if (line < 0 || line >= g_iGuildNoteLines) continue;
        g_pTextRenderer->DrawTextMultiLine(1, X + 11, Y + 31 + kNoteLinePitch * k, 255, 0, g_crTextWhite, g_crTextOlive,
                                           line, g_szGuildNote);
    }
}

void ClickWndGuildNote() {
    const int x = g_iMouseX, y = g_iMouseY;
    WindowState& w = Wnd(CnltGuildNote);
    const int X = w.m_iX, Y = w.m_iY;
    if (In(x, X + 192, X + 202) && In(y, Y + 5, Y + 15)) {
        CloseWindow(CnltGuildNote);
        return;
    }
    if (In(x, X + 138, X + 178) && In(y, Y + 109, Y + 126)) {
        g_iGuildNoteLength = 0;
        g_iGuildNoteLines = 0;
        CloseWindow(CnltGuildNote);
        Click();
        return;
    }
    if (g_iGuildNoteLines > kNoteRows) ClickScrollBar(w, kNoteBar, x, y);
}

// ---------------------------------------------------------------------------------------------
// Invitations

void DrawWndInviteParty(int) {
    DrawInvitation(CnltInviteParty, g_pImageWndInviteParty, kLineInviteParty, g_szPartyInviter);
}
void DrawWndInviteGuild(int) {
    DrawInvitation(CnltInviteGuild, g_pImageWndInviteGuild, kLineInviteGuild, g_szGuildInviter);
}
void DrawWndInviteFriend(int) {
    DrawInvitation(CnltInviteFriend, g_pImageWndInviteFriend, kLineInviteFriend, g_szFriendInviter);
}
void DrawWndInvitePtBattle(int) {
    DrawInvitation(CnltInvitePtBattle, g_pImageWndInvitePtBattle, kLineInvitePtBattle, g_szPartyInviter);
}

void ClickWndInviteParty() {
    const int answer = InvitationAnswer(CnltInviteParty);
    if (answer < 0) return;
    RequestPartyInviteReply(answer);
    CloseWindow(CnltInviteParty);
}

void ClickWndInviteGuild() {
    const int answer = InvitationAnswer(CnltInviteGuild);
    if (answer < 0) return;
    RequestGuildInviteReply(answer);
    CloseWindow(CnltInviteGuild);
}

void ClickWndInviteFriend() {
    const int answer = InvitationAnswer(CnltInviteFriend);
    if (answer < 0) return;
    CloseWindow(CnltInviteFriend);
    RequestFriendInviteReply(answer);
}

void ClickWndInvitePtBattle() {
    const int answer = InvitationAnswer(CnltInvitePtBattle);
    if (answer < 0) return;
    RequestPtBattleInviteReply(answer);
    CloseWindow(CnltInvitePtBattle);
}

// ---------------------------------------------------------------------------------------------
// The two-answer question

void DrawWndAskGuildName(int) {
    const WindowState& w = Wnd(CnltAskGuildName);
    const int X = w.m_iX, Y = w.m_iY;
    char text[kNpcTextDrawn + 1];
    if (!CopyNpcText(g_wEventText, text, sizeof text)) {
        // The question's text cannot be shown, so neither can the question.
        AddChatLine(CatalogueLine(kLineQuestionGone), kChatNotice);
        g_wEventText = EVENT_TEXT_NONE;
        CloseWindow(CnltAskGuildName);
        return;
    }
    DrawAt(g_pImageWndAskGuildName, X, Y);
    DrawAt(g_pImageWndPartAskLowerHalf, X, Y + 138);
    DrawPlain(X + 11, Y + 31, g_crTextLightGrey, g_crTextDarkGrey, text);
    const int hover = w.m_byHoverSlot;
    if (hover >= 1 && hover <= kQuestionAnswers && AnswerValid(hover - 1))
        DrawAt(g_pImageWndPartAnswerHighlight, X + 10, Y + 168 + kAnswerPitch * (hover - 1));
    for (int a = 0; a < kQuestionAnswers; ++a) {
        if (CopyNpcText(g_awEventChoice[a], text, sizeof text))
            DrawPlain(X + 11, Y + 168 + kAnswerPitch * a, g_crTextLightGrey, g_crTextDarkGrey, text);
    }
}

void ClickWndAskGuildName() {
    const int x = g_iMouseX, y = g_iMouseY;
    const int X = Wnd(CnltAskGuildName).m_iX, Y = Wnd(CnltAskGuildName).m_iY;
    if (!In(x, X + 11, X + 178)) return;
    for (int a = 0; a < kQuestionAnswers; ++a) {
        const int top = Y + 168 + kAnswerPitch * a;
        if (!In(y, top, top + 12) || !AnswerValid(a)) continue;
        CloseWindow(CnltAskGuildName);
        RequestEventAnswer((WORD)a);
        return;
    }
}
