// The six edit boxes: insertion and deletion that never split a double-byte character, caret and
// selection, and copy, cut and paste of their text through the clipboard.
#include "ui/EditBox.h"

#include <cstring>

#include "common/AppWindow.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"
#include "ui/Ime.h"

CEditBox* g_apEditBox[EDITBOX_COUNT] = {};
int g_iActiveEditBox = 0;
int g_bTextInputOn = 0;
char g_szEditScratch[EDITBOX_BUFFER_SIZE] = {};
int g_iCharWidth = 6;

namespace {

// The longest text a box can hold: its buffer less the terminator.
const int kMaxTextLength = EDITBOX_BUFFER_SIZE - 1;

const WPARAM kVkBack = 0x08;
const WPARAM kVkShift = 0x10;
const WPARAM kVkControl = 0x11;
const WPARAM kVkEnd = 0x23;
const WPARAM kVkHome = 0x24;
const WPARAM kVkLeft = 0x25;
const WPARAM kVkRight = 0x27;
const WPARAM kVkDelete = 0x2E;
const WPARAM kVkC = 0x43;
const WPARAM kVkV = 0x56;
const WPARAM kVkX = 0x58;

bool IsLead(char byte) { return IsDBCSLeadByte(static_cast<BYTE>(byte)) != 0; }

// The password box's text never goes to the clipboard.
bool IsSecretBox(const CEditBox* box) { return box == g_apEditBox[EDITBOX_PASSWORD]; }

}  // namespace

// Text from the clipboard comes from anywhere: it must be whole characters of printable text.
// Control bytes (line breaks, tabs, escapes) and a lead byte without a trail byte are refused,
// since the boxes' text goes on to the painters and to the server as it stands.
int IsPastableEditText(const char* text, int length) {
    if (!text || length < 0) return 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return 0;
        if (IsLead(text[i])) {
            // No double-byte code page has a trail byte below 0x40.
            if (i + 1 >= length || static_cast<unsigned char>(text[i + 1]) < 0x40) return 0;
            ++i;
        }
    }
    return 1;
}

CEditBox::CEditBox() {
    m_iMaxLength = kMaxTextLength;
    Clear();
}

void CEditBox::Clear() {
    std::memset(m_szText, 0, sizeof(m_szText));
    std::memset(m_szScratch, 0, sizeof(m_szScratch));
    m_iCaret = 0;
    m_iPrevCaret = 0;
    m_iByteCount = 0;
    m_iLength = 0;
    m_bSelection = 0;
    m_iSelStart = -1;
    m_iSelAnchor = -1;
    m_iSelEnd = -1;
    m_iSelCursor = -1;
    m_bShift = 0;
    m_bCtrl = 0;
}

void CEditBox::SetMaxLength(int n) {
    // A maximum of the whole buffer would leave no room for the terminator.
    if (n < 0 || n > kMaxTextLength) n = kMaxTextLength;
    m_iMaxLength = n;
}

int CEditBox::GetText(char* out) {
    if (!out) return m_iLength;
    std::memcpy(out, m_szText, static_cast<size_t>(m_iLength));
    out[m_iLength] = '\0';
    return m_iLength;
}

int CEditBox::ClampPosition(int pos) const {
    if (pos < 1) return 0;
    if (pos >= m_iLength) return m_iLength;
    if (IsInsideDbcsPair(m_szText, m_szText + pos)) --pos;
    return pos;
}

void CEditBox::SetCaret(int pos) { m_iCaret = ClampPosition(pos); }

void CEditBox::ClearSelection() {
    m_bSelection = 0;
    m_iSelStart = -1;
    m_iSelAnchor = -1;
    m_iSelEnd = -1;
    m_iSelCursor = -1;
}

void CEditBox::StartSelection(int pos) {
    m_iSelAnchor = ClampPosition(pos);
    m_iSelStart = m_iSelAnchor;
    m_iSelEnd = m_iSelAnchor;
    m_iSelCursor = m_iSelAnchor;
    m_bSelection = 0;
}

void CEditBox::ExtendSelection(int pos) {
    // Extending with no anchor (no start yet) anchors at the caret; an anchor left behind by
    // an edit that shortened the text is brought back inside it.
    m_iSelAnchor = m_iSelAnchor < 0 ? m_iCaret : ClampPosition(m_iSelAnchor);
    m_iSelCursor = ClampPosition(pos);
    m_iSelStart = m_iSelAnchor < m_iSelCursor ? m_iSelAnchor : m_iSelCursor;
    m_iSelEnd = m_iSelAnchor < m_iSelCursor ? m_iSelCursor : m_iSelAnchor;
    m_bSelection = m_iSelEnd != m_iSelStart ? 1 : 0;
}

int CEditBox::GetTextBeforeSelection(char* out) {
    if (!out || m_iSelStart <= 0) return 0;
    std::memcpy(out, m_szText, static_cast<size_t>(m_iSelStart));
    out[m_iSelStart] = '\0';
    return m_iSelStart;
}

int CEditBox::GetSelectedText(char* out) {
    if (!out) return 0;
    if (m_iSelStart < 0 || m_iSelEnd <= m_iSelStart) {
        out[0] = '\0';
        return 0;
    }
    const int count = m_iSelEnd - m_iSelStart;
    std::memcpy(out, m_szText + m_iSelStart, static_cast<size_t>(count));
    out[count] = '\0';
    return count;
}

int CEditBox::GetTextAfterSelection(char* out) {
    if (!out || m_iSelEnd < 0 || m_iSelEnd >= m_iLength) return 0;
    const int count = m_iLength - m_iSelEnd;
    std::memcpy(out, m_szText + m_iSelEnd, static_cast<size_t>(count));
    out[count] = '\0';
    return count;
}

void CEditBox::SelectAll() {
    m_iCaret = m_iLength;
    m_iSelStart = 0;
    m_iSelAnchor = 0;
    m_iSelEnd = m_iLength;
    m_iSelCursor = m_iLength;
    m_bSelection = 1;
}

void CEditBox::RemoveSelection() {
    if (m_iSelStart < 0 || m_iSelEnd <= m_iSelStart) {
        ClearSelection();
        return;
    }
    const int start = m_iSelStart;
    const int end = m_iSelEnd;
    std::memcpy(m_szScratch, m_szText, sizeof(m_szScratch));
    std::memset(m_szText, 0, sizeof(m_szText));
    std::memcpy(m_szText, m_szScratch, static_cast<size_t>(start));
    std::memcpy(m_szText + start, m_szScratch + end, static_cast<size_t>(m_iLength - end));
    m_iCaret = start;
    m_iByteCount -= end - start;
    m_iLength = static_cast<int>(
        _mbsnbcnt(reinterpret_cast<const unsigned char*>(m_szText), static_cast<size_t>(m_iByteCount)));
    ClearSelection();
}

void CEditBox::DeleteBytes(int at, int count) {
    std::memmove(m_szText + at, m_szText + at + count, static_cast<size_t>(m_iLength - at - count));
    std::memset(m_szText + m_iLength - count, 0, static_cast<size_t>(count));
    m_iByteCount -= count;
    m_iLength = static_cast<int>(
        _mbsnbcnt(reinterpret_cast<const unsigned char*>(m_szText), static_cast<size_t>(m_iByteCount)));
}

int CEditBox::InsertText(const char* str) {
    if (m_bSelection == 1) RemoveSelection();
    if (!str) return -1;
    // Anything longer than a buffer cannot fit, so the length is never looked for past one.
    int n = 0;
    while (n < EDITBOX_BUFFER_SIZE && str[n] != '\0') ++n;
    if (m_iLength + n > m_iMaxLength) return -1;
    const int tail = m_iLength - m_iCaret;
    std::memcpy(m_szScratch, m_szText + m_iCaret, static_cast<size_t>(tail));
    std::memcpy(m_szText + m_iCaret, str, static_cast<size_t>(n));
    std::memcpy(m_szText + m_iCaret + n, m_szScratch, static_cast<size_t>(tail));
    m_szText[m_iLength + n] = '\0';
    m_iLength += n;
    m_iByteCount += n;
    m_iCaret += n;
    return m_iLength;
}

int CEditBox::CopySelectionToClipboard() {
    if (IsSecretBox(this)) return 0;
    if (!OpenClipboard(g_hMainWnd)) return 0;
    int copied = 0;
    const int count = m_iSelEnd - m_iSelStart;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(count) + 1);
    if (block) {
        char* data = static_cast<char*>(GlobalLock(block));
        if (data) {
            std::memcpy(data, m_szText + m_iSelStart, static_cast<size_t>(count));
            data[count] = '\0';
            GlobalUnlock(block);
            EmptyClipboard();
            // Once handed over the clipboard owns the block; a refused block is still ours.
            if (SetClipboardData(CF_OEMTEXT, block)) {
                copied = 1;
            } else {
                GlobalFree(block);
            }
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
    return copied;
}

void CEditBox::PasteFromClipboard() {
    if (!OpenClipboard(g_hMainWnd)) return;
    if (IsClipboardFormatAvailable(CF_OEMTEXT)) {
        HANDLE block = GetClipboardData(CF_OEMTEXT);
        const char* data = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
        if (data) {
            // The block's text is read only as far as the block goes; text without a terminator
            // inside a buffer's length could never fit and is refused.
            SIZE_T size = GlobalSize(block);
            if (size > EDITBOX_BUFFER_SIZE) size = EDITBOX_BUFFER_SIZE;
            const void* end = std::memchr(data, 0, size);
            if (end) {
                const size_t length = static_cast<size_t>(static_cast<const char*>(end) - data);
                if (IsPastableEditText(data, static_cast<int>(length))) {
                    if (m_bSelection == 1) RemoveSelection();
                    InsertText(data);
                }
            }
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
}

void CEditBox::OnKeyDown(WPARAM vk) {
    switch (vk) {
    case kVkBack:
        if (m_bSelection == 1) {
            RemoveSelection();
        } else if (m_iCaret > 0) {
            if (m_iLength == 1) {
                Clear();
            } else {
                const int count =
                    (m_iCaret >= 2 && IsInsideDbcsPair(m_szText, m_szText + m_iCaret - 1)) ? 2 : 1;
                DeleteBytes(m_iCaret - count, count);
                m_iCaret -= count;
            }
        }
        return;
    case kVkDelete:
        if (m_bSelection == 1) {
            RemoveSelection();
        } else if (m_iCaret < m_iLength) {
            if (m_iLength == 1) {
                Clear();
            } else {
                const int count = (IsLead(m_szText[m_iCaret]) && m_iCaret + 1 < m_iLength) ? 2 : 1;
                DeleteBytes(m_iCaret, count);
            }
        }
        return;
    case kVkHome:
    case kVkEnd:
    case kVkLeft:
    case kVkRight:
        if ((vk == kVkLeft || vk == kVkRight) && m_iLength == 0) return;
        m_iPrevCaret = m_iCaret;
        if (vk == kVkHome) {
            m_iCaret = 0;
        } else if (vk == kVkEnd) {
            m_iCaret = m_iLength;
        } else if (vk == kVkLeft) {
            if (m_iCaret > 0) {
                const int step =
                    (m_iCaret >= 2 && IsInsideDbcsPair(m_szText, m_szText + m_iCaret - 1)) ? 2 : 1;
                m_iCaret -= step;
                if (m_iCaret < 0) m_iCaret = 0;
            }
        } else if (m_iCaret < m_iLength) {
            m_iCaret += IsLead(m_szText[m_iCaret]) ? 2 : 1;
            if (m_iCaret > m_iLength) m_iCaret = m_iLength;
        }
        if (m_bShift) {
            if (m_bSelection != 1) StartSelection(m_iPrevCaret);
            ExtendSelection(m_iCaret);
        } else {
            ClearSelection();
        }
        return;
    case kVkShift:
        m_bShift = 1;
        return;
    case kVkControl:
        m_bCtrl = 1;
        return;
    case kVkC:
        if (m_bCtrl && m_bSelection == 1) CopySelectionToClipboard();
        return;
    case kVkX:
        // Only text that reached the clipboard is removed: a cut that could not copy (the
        // password box, a clipboard that would not open) leaves the text as it was.
        if (m_bCtrl && m_bSelection == 1 && CopySelectionToClipboard()) RemoveSelection();
        return;
    case kVkV:
        if (m_bCtrl) PasteFromClipboard();
        return;
    default:
        return;
    }
}

void CEditBox::OnKeyUp(WPARAM vk) {
    if (vk == kVkShift) m_bShift = 0;
    if (vk == kVkControl) m_bCtrl = 0;
}

void CEditBox::ResetModifiers() {
    m_bShift = 0;
    m_bCtrl = 0;
}

void SetActiveEditBox(int index, int clear) {
    if (index < 0 || index >= EDITBOX_COUNT) return;
    CEditBox* current = (g_iActiveEditBox >= 0 && g_iActiveEditBox < EDITBOX_COUNT)
                            ? g_apEditBox[g_iActiveEditBox]
                            : nullptr;
    if (current) {
        current->ClearSelection();
        current->ResetModifiers();
    }
    g_iActiveEditBox = index;
    CEditBox* box = g_apEditBox[index];
    if (!box) return;
    box->ClearSelection();
    if (clear == 1) box->Clear();
}

int MaskEditText(char* out, int count) {
    if (!out) return 0;
    if (count < 0) count = 0;
    if (count > kMaxTextLength) count = kMaxTextLength;
    std::memset(out, '*', static_cast<size_t>(count));
    out[count] = '\0';
    return count;
}
