// The character screens: select, the delete question, creation, their message boxes and waits:
// their click handlers, and the requests they send.
#include <cstring>

#include "common/AppWindow.h"
#include "common/Catalogue.h"
#include "common/Settings.h"
#include "effects/ParticlePresets.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Particles.h"
#include "engine/sound/BgmPlayer.h"
#include "engine/sound/Sound.h"
#include "net/Net.h"
#include "ui/CharacterSettings.h"
#include "ui/EditBox.h"
#include "ui/Input.h"
#include "ui/PreGame.h"
#include "ui/UISprites.h"
#include "world/MapState.h"
#include "world/SpriteSets.h"

int g_iCreatePointsLeft;
int g_iCreateHeldControl;

// The name box of the creation screen holds at most this many bytes; the record's name field
// has room for them and the terminator.
#define CHAR_NAME_LIMIT 13
// Highest map number a character record may name; anything above counts as map 0.
#define LAST_MAP_NO 80
// Attribute values the creation screen allows, and the value a new record starts with.
#define ATTR_MIN 1
#define ATTR_MAX 9
#define ATTR_START 5

// One row of the class table: whether its button may be chosen, the class it gives and its
// body sprite set. Rows 2 to 6 belong to the five class buttons; rows 0, 1 and 7 are never
// chosen.
struct ClassChoice {
    int m_bEnabled;
    int m_iClass;
    int m_iBody;
};
#define CLASS_CHOICE_ROWS 8
static const ClassChoice g_aClassChoice[CLASS_CHOICE_ROWS] = {
    {0, 0, 0}, {0, 0, 1}, {1, 1, 2}, {1, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 9, 19}, {0, 0, 0},
};
// The head set and the colour each class button starts with (index = button 1 to 5).
static const int s_aiClassHead[6] = {0, 0, 0, 10, 10, 21};
static const int s_aiClassColour[6] = {0, 5, 0, 3, 0, 0};

// Head sprite-set names; an empty name ends the run of heads a class cycles through.
#define HEAD_SET_NAMES 22
static const char g_aszHeadSetName[HEAD_SET_NAMES][32] = {
    "HeadClass11", "HeadClass12", "HeadClass13", "HeadClass14", "HeadClass15", "HeadClass16",
    "", "", "", "",
    "HeadClass21", "HeadClass22", "HeadClass23", "HeadClass24", "HeadClass25", "HeadClass26",
    "", "", "", "",
    "HeadClass31", "HeadClass32",
};

// The class button whose body, not head, is chosen with the head buttons, and whose face button
// picks the colour; the range of its bodies.
#define BODY_CHOICE_BUTTON 5
#define BODY_CHOICE_FIRST 19
#define BODY_CHOICE_LAST 22
#define FACE_LAST 6
#define COLOUR_LAST 7

// The four attribute buttons in screen order act on the record's attributes at offsets 56, 57,
// 59 and 58: plus and minus of each.
struct AttributeButton {
    int m_iTop;
    int m_iBottom;
    int m_iAttr;  // index into m_abyAttr
    int m_bPlus;
};
static const AttributeButton s_aAttributeButton[8] = {
    {129, 142, 0, 1}, {145, 158, 0, 0}, {169, 182, 1, 1}, {185, 198, 1, 0},
    {209, 222, 3, 1}, {225, 238, 3, 0}, {249, 262, 2, 1}, {265, 278, 2, 0},
};

// The class buttons' rows of y (x is 339 to 455 for all five).
static const int s_aiClassButtonTop[5] = {122, 177, 233, 287, 330};
static const int s_aiClassButtonBottom[5] = {164, 219, 275, 329, 382};

static int Inside(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

static int InsideF(int x, int y, float left, float top, float right, float bottom) {
    return (float)x >= left && (float)x <= right && (float)y >= top && (float)y <= bottom;
}

static void ClickSound() { PlaySoundEffect(0, 0); }

// The record of the selected slot, or NULL when the selection is not a slot at all.
static CharSlot* SelectedSlot() {
    if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) return NULL;
    return &g_aCharSlots[g_iSelectedCharSlot];
}

// A slot holds a character when it has a class and a name; the name comes from the server and
// need not be terminated, so only its first byte is looked at.
static int SlotHoldsCharacter(const CharSlot* slot) {
    return slot != NULL && slot->m_byClass != 0 && slot->m_szName[0] != '\0';
}

static CEditBox* NameBox() { return g_apEditBox[EDITBOX_CHAR_NAME]; }

// The name box emptied with the name limit, made the active box, typed text going to it.
static void ResetNameBox() {
    CEditBox* box = NameBox();
    if (box != NULL) {
        box->Clear();
        box->SetMaxLength(CHAR_NAME_LIMIT);
    }
    SetActiveEditBox(EDITBOX_CHAR_NAME, 0);
    g_bTextInputOn = 1;
}

static int NameBoxLength() {
    CEditBox* box = NameBox();
    if (box == NULL) return 0;
    char szText[EDITBOX_BUFFER_SIZE];
    memset(szText, 0, sizeof szText);
    int n = box->GetText(szText);
    return n < 0 ? 0 : n;
}

static void ClearClassHighlights() {
    for (float& f : g_afClassHighlight) f = 0.0f;
}

static void PutU32(BYTE* p, DWORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    p[3] = (BYTE)(v >> 24);
}

// {u32 31, u8 slot}: play with the character of a slot.
static void NetRequestSelectCharacter(int iSlot) {
    BYTE abyRequest[5];
    PutU32(abyRequest, 31);
    abyRequest[4] = (BYTE)iSlot;
    SendQueueAppend(abyRequest, sizeof abyRequest);
}

// {u32 32, u8 slot, the 84-byte record}: create the character of an empty slot.
static void NetRequestCreateCharacter(int iSlot, const CharSlot& record) {
    BYTE abyRequest[5 + sizeof(CharSlot)];
    PutU32(abyRequest, 32);
    abyRequest[4] = (BYTE)iSlot;
    memcpy(abyRequest + 5, &record, sizeof record);
    SendQueueAppend(abyRequest, sizeof abyRequest);
}

// {u32 34, u8 slot}: delete the character of a slot.
static void NetRequestDeleteCharacter(int iSlot) {
    BYTE abyRequest[5];
    PutU32(abyRequest, 34);
    abyRequest[4] = (BYTE)iSlot;
    SendQueueAppend(abyRequest, sizeof abyRequest);
}

// Back to the character list, which the frame code asks for again.
static void BackToCharacterList() {
    SetMessageBoxText(CatalogueLine(61));
    g_iNetResult = 0;
    g_iWaitFrames = 0;
    g_iGameState = STATE_CHAR_LIST_WAIT;
}

// ---- The waits for the character list (3.30) and for the creation (3.41) ----

void CharListWaitLButtonUp() {
    if (g_iPressedButton != 2) return;
    CloseGameSocket();
    // The message box keeps the wait's text.
    g_iGamePhase = PHASE_LOGIN;
    g_iGameState = STATE_LOGIN_MESSAGE;
}

void CreateWaitLButtonUp() {
    if (g_iPressedButton != 2) return;
    // Cancel waits for the answer: a known answer (0 to 6) is acted on by the next frame. An
    // answer the client does not know is treated as no answer yet, so the page keeps a way out.
    if (g_iNetResult >= 0 && g_iNetResult <= 6) return;
    CloseGameSocket();
    g_iGamePhase = PHASE_LOGIN;
    g_iGameState = STATE_LOGIN_MESSAGE;
}

// ---- Character select (3.31) ----

// The slot panel under the pointer, or -1.
static int SlotPanelAt(int x, int y) {
    const int xc = (int)g_fCharPanelX;
    const int yc = (int)g_fCharPanelY;
    if (x < xc + 17 || x > xc + 137) return -1;
    for (int slot = 0; slot < CHAR_SLOTS; ++slot) {
        const int top = yc + 29 + 129 * slot;
        if (y >= top && y <= top + 121) return slot;
    }
    return -1;
}

void CharSelectLButtonDown() {
    const int x = g_iMouseX;
    const int y = g_iMouseY;
    const int xc = (int)g_fCharPanelX;
    const int yc = (int)g_fCharPanelY;
    const int slot = SlotPanelAt(x, y);
    if (slot >= 0) {
        g_iSelectedCharSlot = slot;
        ClickSound();
    } else if (Inside(x, y, xc + 150, yc + 345, xc + 215, yc + 377)) {
        g_iPressedButton = 1;
        ClickSound();
    } else if (Inside(x, y, xc + 237, yc + 345, xc + 301, yc + 377)) {
        g_iPressedButton = 2;
        ClickSound();
    } else if (Inside(x, y, xc + 198, yc + 389, xc + 253, yc + 414) &&
               SlotHoldsCharacter(SelectedSlot())) {
        g_iPressedButton = 3;
        ClickSound();
    }
}

// Enters the world with the selected character: the request leaves at once and nothing queued
// before it follows, then the world-entry loading starts.
static void EnterWorldWithSlot(int iSlot) {
    const CharSlot& slot = g_aCharSlots[iSlot];
    NetRequestSelectCharacter(iSlot);
    SendQueueFlush();
    LockSendQueue();
    g_iSendQueueLen = 0;
    UnlockSendQueue();
    PlayBgm(-1);
    g_iMapNo = slot.m_byMap > LAST_MAP_NO ? 0 : slot.m_byMap;
    LoadCharacterSettings();
    g_iGamePhase = PHASE_LOADING;
    g_iGameState = STATE_WORLD_ENTRY_LOAD;
    g_dwLastSendFlush = g_dwTickTime;
    g_iNetIdleFrames = 0;
    g_bPingPending = 0;
}

// Opens the creation screen on an empty slot: a fresh record with every attribute at 5.
static void OpenCreationScreen(int iSlot) {
    ResetNameBox();
    CharSlot& slot = g_aCharSlots[iSlot];
    memset(&slot, 0, sizeof slot);
    for (BYTE& attr : slot.m_abyAttr) attr = ATTR_START;
    ClearClassHighlights();
    g_iSelectedClass = 0;
    g_iCreateClassButton = 0;
    g_iCreateClassRow = 0;
    g_iCreateHead = 0;
    g_iCreateFace = 0;
    g_iCreateBody = 0;
    g_iCreateColour = 0;
    g_iCreatePointsLeft = 0;
    g_iCreateHeldControl = 0;
    g_bCreateReady = 0;
    g_fCreateTurntable = 0.0f;
    g_iGameState = STATE_CHAR_CREATE;
}

void CharSelectLButtonUp() {
    switch (g_iPressedButton) {
    case 1: {
        // The selection may come from the registry or the keyboard: only a real slot is used.
        if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) g_iSelectedCharSlot = 0;
        const int iSlot = g_iSelectedCharSlot;
        if (SlotHoldsCharacter(&g_aCharSlots[iSlot])) {
            EnterWorldWithSlot(iSlot);
        } else {
            OpenCreationScreen(iSlot);
        }
        break;
    }
    case 2:
        CloseGameSocket();
        g_dwFade = 0;
        memset(g_szPassword, 0, sizeof g_szPassword);
        if (g_apEditBox[EDITBOX_PASSWORD] != NULL) g_apEditBox[EDITBOX_PASSWORD]->Clear();
        g_iGamePhase = PHASE_LOGIN;
        g_iGameState = STATE_LOGIN_FADE;
        RefreshMouse();
        break;
    case 3:
        if (SlotHoldsCharacter(SelectedSlot())) {
            SetMessageBoxText(CatalogueLine(43));
            g_iGameState = STATE_CHAR_DELETE_QUESTION;
        }
        break;
    default:
        break;
    }
}

void CharSelectLButtonDblClk() {
    const int slot = SlotPanelAt(g_iMouseX, g_iMouseY);
    if (slot < 0) return;
    g_iSelectedCharSlot = slot;
    ClickSound();
    g_iPressedButton = 1;
    CharSelectLButtonUp();
    g_iPressedButton = 0;
}

// ---- The delete question (3.32) ----

void DeleteConfirmLButtonDown() {
    const int x = g_iMouseX;
    const int y = g_iMouseY;
    const float fx = g_fDialogX;
    const float fy = g_fDialogY;
    if (InsideF(x, y, fx + 216.0f, fy + 25.36f, fx + 284.0f, fy + 63.36f)) {
        g_iPressedButton = 1;
        ClickSound();
    } else if (InsideF(x, y, fx + 217.0f, fy + 77.36f, fx + 285.0f, fy + 115.36f)) {
        g_iPressedButton = 2;
        ClickSound();
    }
}

void DeleteConfirmLButtonUp() {
    if (g_iPressedButton == 1) {
        // Only a slot that holds a character is asked about; a selection moved meanwhile is not
        // deleted by mistake.
        if (!SlotHoldsCharacter(SelectedSlot())) {
            g_iGameState = STATE_CHAR_SELECT;
            return;
        }
        NetRequestDeleteCharacter(g_iSelectedCharSlot);
        g_iNetResult = 0;
        SetMessageBoxText(CatalogueLine(62));
        g_iGameState = STATE_CHAR_DELETE_WAIT;
    } else if (g_iPressedButton == 2) {
        g_iGameState = STATE_CHAR_SELECT;
    }
}

// ---- The message boxes back to the list (3.34) and back to the creation screen (3.35) ----

void CharMessageLButtonUp() {
    if (g_iPressedButton != 1) return;
    BackToCharacterList();
    RefreshMouse();
}

void CharCreateMessageLButtonUp() {
    if (g_iPressedButton != 1) return;
    ClearClassHighlights();
    g_fCreateTurntable = 0.0f;
    ResetNameBox();
    g_iGameState = STATE_CHAR_CREATE;
    RefreshMouse();
    ClickSound();
}

// ---- Character creation (3.40) ----

// The heads a class button cycles through: 0..9 for buttons 1 and 2, 10..19 for 3 and 4.
static void HeadRange(int iButton, int* first, int* last) {
    *first = iButton <= 2 ? 0 : 10;
    *last = *first + 9;
}

static int HeadNamed(int iHead) {
    return iHead >= 0 && iHead < HEAD_SET_NAMES && g_aszHeadSetName[iHead][0] != '\0';
}

static void StepAttribute(const AttributeButton& button) {
    CharSlot* slot = SelectedSlot();
    if (slot == NULL) return;
    BYTE& value = slot->m_abyAttr[button.m_iAttr];
    if (button.m_bPlus) {
        if (value < ATTR_MAX && g_iCreatePointsLeft > 0) {
            ++value;
            --g_iCreatePointsLeft;
            ClickSound();
        }
    } else if (value > ATTR_MIN) {
        --value;
        ++g_iCreatePointsLeft;
        ClickSound();
    }
}

static void StepFaceOrColour() {
    if (g_iCreateClassButton == BODY_CHOICE_BUTTON) {
        g_iCreateColour = g_iCreateColour >= COLOUR_LAST || g_iCreateColour < 0 ? 0 : g_iCreateColour + 1;
    } else {
        g_iCreateFace = g_iCreateFace >= FACE_LAST || g_iCreateFace < 0 ? 0 : g_iCreateFace + 1;
    }
    ClickSound();
}

static int ClassChosen() {
    return g_iCreateClassButton >= 1 && g_iCreateClassButton <= 5 && g_iSelectedClass > 0;
}

static void StepHeadOrBodyBack() {
    if (g_iCreateClassButton == BODY_CHOICE_BUTTON) {
        if (g_iCreateBody > BODY_CHOICE_LAST || g_iCreateBody < BODY_CHOICE_FIRST) {
            g_iCreateBody = BODY_CHOICE_FIRST;
        } else if (g_iCreateBody > BODY_CHOICE_FIRST) {
            --g_iCreateBody;
        }
        LoadBodySpriteSet(g_iCreateBody);
    } else {
        int first, last;
        HeadRange(g_iCreateClassButton, &first, &last);
        if (g_iCreateHead > first && g_iCreateHead <= last) {
            --g_iCreateHead;
        } else {
            // At the start (or off the range): the last head of the range that has a name.
            int head = last;
            while (head > first && !HeadNamed(head)) --head;
            g_iCreateHead = head;
        }
        LoadHeadSpriteSets(g_iCreateHead);
    }
    ClickSound();
}

static void StepHeadOrBodyForward() {
    if (g_iCreateClassButton == BODY_CHOICE_BUTTON) {
        if (g_iCreateBody > BODY_CHOICE_LAST || g_iCreateBody < BODY_CHOICE_FIRST) {
            g_iCreateBody = BODY_CHOICE_FIRST;
        } else if (g_iCreateBody < BODY_CHOICE_LAST) {
            ++g_iCreateBody;
        }
        LoadBodySpriteSet(g_iCreateBody);
    } else {
        int first, last;
        HeadRange(g_iCreateClassButton, &first, &last);
        if (g_iCreateHead >= first && g_iCreateHead < last && HeadNamed(g_iCreateHead + 1)) {
            ++g_iCreateHead;
        } else {
            g_iCreateHead = first;
        }
        LoadHeadSpriteSets(g_iCreateHead);
    }
    ClickSound();
}

static void ChooseClassButton(int iButton) {
    const int row = iButton + 1;
    const ClassChoice& choice = g_aClassChoice[row];
    if (!choice.m_bEnabled || choice.m_iClass == 0) return;
    g_iSelectedClass = choice.m_iClass;
    g_iCreateClassButton = iButton;
    g_iCreateClassRow = row;
    g_iCreateBody = choice.m_iBody;
    g_iCreateHead = s_aiClassHead[iButton];
    g_iCreateColour = s_aiClassColour[iButton];
    g_iCreateFace = 0;
    LoadBodySpriteSet(g_iCreateBody);
    LoadHeadSpriteSets(g_iCreateHead);
    g_fCreateTurntable = 0.0f;
    ClickSound();
}

// The name field: a drag from here selects text, starting at the character under the pointer.
static void PressNameField(int x) {
    g_iDragTarget = g_iActiveEditBox;
    if (g_iActiveEditBox < 0 || g_iActiveEditBox >= EDITBOX_COUNT) return;
    CEditBox* box = g_apEditBox[g_iActiveEditBox];
    if (box == NULL) return;
    const int index = (x - 606) / 6;
    box->SetCaret(index);
    box->StartSelection(index);
}

void CharCreateLButtonDown() {
    const int x = g_iMouseX;
    const int y = g_iMouseY;
    g_iCreateHeldControl = 0;
    int handled = 0;
    if (x >= 710 && x <= 723) {
        for (int i = 0; i < 8; ++i) {
            const AttributeButton& button = s_aAttributeButton[i];
            if (y < button.m_iTop || y > button.m_iBottom) continue;
            g_iCreateHeldControl = i + 1;
            StepAttribute(button);
            handled = 1;
            break;
        }
    } else if (Inside(x, y, 516, 126, 529, 139)) {
        g_iCreateHeldControl = 11;
        StepFaceOrColour();
        handled = 1;
    } else if (Inside(x, y, 468, 153, 481, 166)) {
        g_iCreateHeldControl = 9;
        if (ClassChosen()) StepHeadOrBodyBack();
        handled = 1;
    } else if (Inside(x, y, 565, 153, 578, 166)) {
        g_iCreateHeldControl = 10;
        if (ClassChosen()) StepHeadOrBodyForward();
        handled = 1;
    } else if (x >= 339 && x <= 455) {
        for (int i = 0; i < 5; ++i) {
            if (y < s_aiClassButtonTop[i] || y > s_aiClassButtonBottom[i]) continue;
            ChooseClassButton(i + 1);
            handled = 1;
            break;
        }
    }
    if (!handled) {
        if (Inside(x, y, 598, 447, 662, 481)) {
            g_iPressedButton = 1;
            ClickSound();
        } else if (Inside(x, y, 683, 449, 744, 482)) {
            g_iPressedButton = 2;
            ClickSound();
        } else if (Inside(x, y, 609, 376, 687, 388)) {
            PressNameField(x);
        }
    }
    const int row = g_iCreateClassRow;
    const int rowEnabled = row >= 0 && row < CLASS_CHOICE_ROWS && g_aClassChoice[row].m_bEnabled;
    g_bCreateReady = g_iCreatePointsLeft == 0 && NameBoxLength() > 2 && row != 0 &&
                     g_iSelectedClass > 0 && rowEnabled ? 1 : 0;
}

// Fills the slot's record from the creation screen and sends it; 0 when the name is refused.
static int SendNewCharacter(int iSlot) {
    CharSlot& slot = g_aCharSlots[iSlot];
    char szText[EDITBOX_BUFFER_SIZE];
    memset(szText, 0, sizeof szText);
    if (NameBox() != NULL) NameBox()->GetText(szText);
    szText[sizeof szText - 1] = '\0';
    // The box's limit keeps the name short, but the field is copied with its own bound anyway
    // and always ends inside its 16 bytes.
    memset(slot.m_szName, 0, sizeof slot.m_szName);
    size_t n = strnlen(szText, sizeof slot.m_szName - 1);
    memcpy(slot.m_szName, szText, n);
    if (!IsValidCharacterName(slot.m_szName)) return 0;
    slot.m_byClass = (BYTE)g_iSelectedClass;
    slot.m_byBody = (BYTE)g_iCreateBody;
    slot.m_byColour = (BYTE)g_iCreateColour;
    slot.m_byHead = (BYTE)g_iCreateHead;
    slot.m_byFace = (BYTE)g_iCreateFace;
    NetRequestCreateCharacter(iSlot, slot);
    return 1;
}

void CharCreateLButtonUp() {
    if (g_iPressedButton == 1 && g_bCreateReady == 1) {
        if (g_iSelectedCharSlot < 0 || g_iSelectedCharSlot >= CHAR_SLOTS) g_iSelectedCharSlot = 0;
        if (SendNewCharacter(g_iSelectedCharSlot)) {
            SetMessageBoxText(CatalogueLine(63));
            g_iNetResult = 99;
            g_iWaitFrames = 0;
            g_iGameState = STATE_CHAR_CREATE_WAIT;
        } else {
            SetMessageBoxText(CatalogueLine(64));
            g_iGameState = STATE_CHAR_MESSAGE;
        }
    } else if (g_iPressedButton == 2) {
        BackToCharacterList();
    }
    g_iPressedButton = 0;
    g_iCreateHeldControl = 0;
}
