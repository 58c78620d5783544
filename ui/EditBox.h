// The six single-line edit boxes that take all typed text (login id, password, character name,
// chat line, amount, trade money), with caret, selection and clipboard copy, cut and paste.
#pragma once
#include "platform/win32/Types.h"

// Size of a box's text buffer, terminator included.
#define EDITBOX_BUFFER_SIZE 512
#define EDITBOX_COUNT 6

// The boxes of g_apEditBox by index.
#define EDITBOX_LOGIN_ID 0
#define EDITBOX_PASSWORD 1
#define EDITBOX_CHAR_NAME 2
#define EDITBOX_CHAT 3
#define EDITBOX_AMOUNT 4
#define EDITBOX_TRADE_MONEY 5

class CEditBox {
public:
    CEditBox();

    // Text all zero, caret, lengths, selection and modifiers reset; the maximum is kept.
    void Clear();
    // The most bytes the text may hold: n when 0 .. EDITBOX_BUFFER_SIZE - 1 (room is kept for the
    // terminator), else EDITBOX_BUFFER_SIZE - 1, which is also the maximum after construction.
    void SetMaxLength(int n);
    // Copies the text with its terminator to out (which holds EDITBOX_BUFFER_SIZE bytes) and
    // returns its length in bytes.
    int GetText(char* out);
    // Puts the caret at pos, clamped to the text and moved off a trail byte.
    void SetCaret(int pos);
    void ClearSelection();
    void StartSelection(int pos);
    void ExtendSelection(int pos);
    // The three runs of the text around the selection, for drawing; each returns its byte count.
    int GetTextBeforeSelection(char* out);
    int GetSelectedText(char* out);
    int GetTextAfterSelection(char* out);
    void SelectAll();
    // Inserts str at the caret (replacing the selection); returns the new length, or -1 when it
    // does not fit whole (then nothing is inserted).
    int InsertText(const char* str);
    void OnKeyDown(WPARAM vk);
    void OnKeyUp(WPARAM vk);
    void ResetModifiers();

    char m_szText[EDITBOX_BUFFER_SIZE];
    char m_szScratch[EDITBOX_BUFFER_SIZE];
    int m_iCaret;
    int m_iPrevCaret;
    int m_iByteCount;
    int m_iLength;
    int m_iMaxLength;
    int m_bSelection;
    int m_iSelStart;
    int m_iSelAnchor;
    int m_iSelEnd;
    int m_iSelCursor;
    int m_bShift;
    int m_bCtrl;

private:
    int ClampPosition(int pos) const;
    void RemoveSelection();
    int CopySelectionToClipboard();
    void PasteFromClipboard();
    void DeleteBytes(int at, int count);
};

extern CEditBox* g_apEditBox[EDITBOX_COUNT];
// The box that receives input, 0 to 5.
extern int g_iActiveEditBox;
// While above 0, input-method results are inserted into the active box and the chat line is drawn.
extern int g_bTextInputOn;
// Shared buffer that callers copy a box's text, or a part of it, into.
extern char g_szEditScratch[EDITBOX_BUFFER_SIZE];
// Pixels per byte of box text.
extern int g_iCharWidth;

// Makes box index the active one; the boxes losing and gaining the input drop their selection and
// modifiers, and with clear 1 the new box is emptied. An index outside 0 .. 5 is ignored.
void SetActiveEditBox(int index, int clear);

// The password field shows one asterisk per byte: writes count asterisks (at most
// EDITBOX_BUFFER_SIZE - 1) and a terminator to out, which holds EDITBOX_BUFFER_SIZE bytes, and
// returns how many it wrote.
int MaskEditText(char* out, int count);

// 1 when text of length bytes may be pasted into a box: whole characters of printable text, no
// control byte and no lead byte without its trail byte.
int IsPastableEditText(const char* text, int length);
