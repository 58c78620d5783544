// The text renderer: texts cut into lines, drawn with GDI into the DIB section in one of four
// styles, uploaded into cached text textures and drawn as screen quads; and the counting calls.
#include "engine/graphics/TextRenderer.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/AppWindow.h"
#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/Files.h"

CTextRenderer* g_pTextRenderer = nullptr;

namespace {

// Side of the probe texture that tells whether pictures can be written straight into a
// default-pool texture.
const UINT kProbeSide = 512;
const SIZE_T kProbeBytes = 1048576;

// Asks the system for the active ANSI code page, so which bytes count as lead bytes follows the
// machine's code page and not the text.
bool IsLead(char c) { return IsDBCSLeadByte((BYTE)c) != FALSE; }

// The caller must keep dwBytes below TEXT_LINE_BYTES and dwLine inside the entry's line array,
// because the terminator is written at index dwBytes.
void StoreLine(TextCacheEntry* pEntry, DWORD dwLine, const char* pFrom, DWORD dwBytes) {
    memcpy(pEntry->m_aszLine[dwLine], pFrom, dwBytes);
    pEntry->m_aszLine[dwLine][dwBytes] = '\0';
    pEntry->m_adwLineLength[dwLine] = dwBytes;
}

// Splits at line feeds; leading, trailing and repeated line feeds give no empty lines. Lines
// past iMaxLines are dropped. A line too long for an entry's line, or a 512th line, gives the
// text up: -1. Otherwise the number of lines, with the longest one's length.
int SplitAtLineFeeds(TextCacheEntry* pEntry, const char* szText, int iMaxLines, DWORD* pdwLongest) {
    int iLines = 0;
    DWORD dwLongest = 0;
    const char* p = szText;
    while (*p != '\0') {
        while (*p == '\n') ++p;
        if (*p == '\0') break;
        // The limit is checked only when another line is about to start, so lines past iMaxLines
        // are dropped without the -1 result.
        if (iLines >= iMaxLines) break;
        const char* pStart = p;
        while (*p != '\0' && *p != '\n') ++p;
        // Example: "\n\nab\ncde\n" skips both leading feeds, stores "ab" (2 bytes), skips one
        // feed, stores "cde" (3 bytes), then skips the trailing feed and ends, returning 2 with
        // longest 3.
        size_t length = (size_t)(p - pStart);
        // The check runs before StoreLine, so nothing is written past the entry's arrays. Some
        // lines may already be stored when it returns -1.
        if (length >= TEXT_LINE_BYTES || iLines >= TEXT_MAX_LINES - 1) return -1;
        StoreLine(pEntry, (DWORD)iLines, pStart, (DWORD)length);
        if (length > dwLongest) dwLongest = (DWORD)length;
        ++iLines;
    }
    *pdwLongest = dwLongest;
    return iLines;
}

// The speech-balloon cut: bytes are taken while the line holds fewer than iBytesPerLine, a lead
// byte always with its trail byte, so a double-byte character that begins on the last allowed
// byte makes the line one byte longer. Line feeds are ordinary bytes. Lines past iMaxLines are
// dropped; the same give-up rule as SplitAtLineFeeds.
int SplitByBytes(TextCacheEntry* pEntry, const char* szText, int iBytesPerLine, int iMaxLines, DWORD* pdwLongest) {
    // Clamping iMaxLines keeps the loop's own limit inside the line array. The give-up check below
    // still fires at TEXT_MAX_LINES - 1 lines.
    if (iMaxLines > TEXT_MAX_LINES) iMaxLines = TEXT_MAX_LINES;
    // A line takes at least one character, so the cut always moves on.
    if (iBytesPerLine < 1) iBytesPerLine = 1;
    int iLines = 0;
    DWORD dwLongest = 0;
    size_t pos = 0;
    while (szText[pos] != '\0' && iLines < iMaxLines) {
        size_t length = 0;
        // Example with iBytesPerLine 4 and "abc" followed by a double-byte character and "d":
        // length goes 1, 2, 3, then the lead byte at 3 adds 2, giving a 5-byte line. "d" becomes
        // the next line.
        while (szText[pos + length] != '\0' && length < (size_t)iBytesPerLine) {
            // A lead byte just before the terminator is taken alone.
            if (IsLead(szText[pos + length]) && szText[pos + length + 1] != '\0')
                length += 2;
            else
                length += 1;
        }
        if (length >= TEXT_LINE_BYTES || iLines >= TEXT_MAX_LINES - 1) return -1;
        StoreLine(pEntry, (DWORD)iLines, szText + pos, (DWORD)length);
        if (length > dwLongest) dwLongest = (DWORD)length;
        ++iLines;
        pos += length;
    }
    *pdwLongest = dwLongest;
    return iLines;
}

// The counting cut: at most iBytesPerLine bytes per line, a lead byte that would be the last
// allowed byte left for the next line. A line of the line buffer holds 511 bytes and its
// terminator, so that is the most a line takes.
int CutByBytes(TextCacheEntry* pEntry, const char* szText, int iBytesPerLine, int iMaxLines) {
    // A floor of 2 lets a whole double-byte character fit on a line, so every line takes at least
    // one character and pos always moves on.
    if (iBytesPerLine < 2) iBytesPerLine = 2;
    // Capping at TEXT_LINE_BYTES - 1 keeps room for StoreLine's terminator. Together with the
    // iMaxLines cap, this is why this cut has no -1 result.
    if (iBytesPerLine > TEXT_LINE_BYTES - 1) iBytesPerLine = TEXT_LINE_BYTES - 1;
    if (iMaxLines > TEXT_MAX_LINES) iMaxLines = TEXT_MAX_LINES;
    int iLines = 0;
    size_t pos = 0;
    while (szText[pos] != '\0' && iLines < iMaxLines) {
        size_t length = 0;
        while (szText[pos + length] != '\0' && length < (size_t)iBytesPerLine) {
            if (IsLead(szText[pos + length]) && szText[pos + length + 1] != '\0') {
                // Example with iBytesPerLine 4 and "abc" followed by a double-byte character: at
                // length 3 the pair would make 5, so the line stops at "abc" and the character
                // starts the next line.
                if (length + 2 > (size_t)iBytesPerLine) break;
                length += 2;
            } else {
                length += 1;
            }
        }
        StoreLine(pEntry, (DWORD)iLines, szText + pos, (DWORD)length);
        ++iLines;
        pos += length;
    }
    // Zero or negative iMaxLines, or an empty text, gives 0 lines.
    return iLines;
}

// Zeroes every line's text, not only the count, so no bytes from an earlier text stay in the
// entry.
void ClearLines(TextCacheEntry* pEntry) {
    pEntry->m_dwLineCount = 0;
    memset(pEntry->m_adwLineLength, 0, sizeof pEntry->m_adwLineLength);
    memset(pEntry->m_aszLine, 0, sizeof pEntry->m_aszLine);
}

// The smallest power of two that reaches the picture side, stopping once it reaches the screen
// side; 0 when that is larger than the screen.
DWORD TextureSide(DWORD dwPicture, int iScreen) {
    // Example on an 800-pixel side: a 100-pixel picture doubles to 128. On a 600-pixel side a
    // 700-pixel picture reaches 1024 and gives 0, and a 500-pixel one gives 512. A picture side of
    // 0 gives 1.
    DWORD dwSide = 1;
    while ((int64_t)dwSide < iScreen && dwSide < dwPicture) dwSide *= 2;
    if ((int64_t)dwSide > iScreen) return 0;
    return dwSide;
}

}  // namespace

// Until Init runs, the cache and line buffer are null, so every drawing call returns -1 and every
// counting call returns 0.
CTextRenderer::CTextRenderer(IDirect3DDevice8* pDevice) {
    m_bBusy = 0;
    m_bDirectUpload = 0;
    m_pStagingTexture = nullptr;
    m_pDevice = pDevice;
    m_pSavedTexture = nullptr;
    m_hFont = nullptr;
    m_hMemDC = nullptr;
    m_hDIB = nullptr;
    m_pDIBBits = nullptr;
    m_dwCellWidth = 12;
    m_dwCellHeight = 12;
    m_dwTextLength = 0;
    m_dwLineCount = 0;
    m_iStyle = 0;
    m_crText = 0;
    m_crSecond = 0;
    m_dwBitmapWidth = 0;
    m_dwBitmapHeight = 0;
    m_hBrush = nullptr;
    m_pLineBuffer = nullptr;
    m_pCache = nullptr;
    memset(m_szText, 0, sizeof m_szText);
    memset(m_szSplit, 0, sizeof m_szSplit);

    // The probe: can D3DXLoadSurfaceFromMemory write a default-pool texture?
    if (m_pDevice == nullptr) return;
    // GPTR gives a zeroed block. Its 1048576 bytes are 512 × 512 pixels at 4 bytes each.
    BYTE* pBlock = (BYTE*)GlobalAlloc(GPTR, kProbeBytes);
    IDirect3DTexture8* pTexture = nullptr;
    IDirect3DSurface8* pLevel = nullptr;
    if (pBlock != nullptr &&
        SUCCEEDED(D3DXCreateTexture(m_pDevice, kProbeSide, kProbeSide, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &pTexture)) &&
        pTexture != nullptr) {
        pTexture->AddDirtyRect(nullptr);
        D3DSURFACE_DESC desc;
        if (SUCCEEDED(pTexture->GetSurfaceLevel(0, &pLevel)) && pLevel != nullptr &&
            SUCCEEDED(pLevel->GetDesc(&desc))) {
            // RECT right and bottom are exclusive, so this covers the first 511 rows and columns
            // of the 512-side level.
            RECT rect = {0, 0, (LONG)kProbeSide - 1, (LONG)kProbeSide - 1};
            // The pitch comes from the level's actual width as reported by GetDesc, 4 bytes per
            // A8R8G8B8 pixel.
            if (SUCCEEDED(D3DXLoadSurfaceFromMemory(pLevel, nullptr, &rect, pBlock, D3DFMT_A8R8G8B8, desc.Width * 4,
                                                    nullptr, &rect, D3DX_FILTER_NONE, 0)))
                m_bDirectUpload = 1;
        }
    }
    // Cleanup runs whether the probe passed or failed at any step. The probe texture serves only
    // this test.
    if (pLevel != nullptr) pLevel->Release();
    if (pTexture != nullptr) pTexture->Release();
    if (pBlock != nullptr) GlobalFree((HGLOBAL)pBlock);
}

CTextRenderer::~CTextRenderer() {
    // Each released handle is also nulled, so running this on a renderer whose Init failed, or
    // never ran, frees nothing twice.
    if (m_pStagingTexture != nullptr) {
        m_pStagingTexture->Release();
        m_pStagingTexture = nullptr;
    }
    if (m_hDIB != nullptr) {
        DeleteObject(m_hDIB);
        m_hDIB = nullptr;
        m_pDIBBits = nullptr;
    }
    if (m_hMemDC != nullptr) {
        DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    if (m_hBrush != nullptr) {
        DeleteObject(m_hBrush);
        m_hBrush = nullptr;
    }
    if (m_pCache != nullptr) {
        // Each entry's texture is released before the block holding the entries is freed, because
        // the pointers live inside that block.
        for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i)
            if (m_pCache[i].m_pTexture != nullptr) m_pCache[i].m_pTexture->Release();
        GlobalFree((HGLOBAL)m_pCache);
        m_pCache = nullptr;
    }
    if (m_pLineBuffer != nullptr) {
        GlobalFree((HGLOBAL)m_pLineBuffer);
        m_pLineBuffer = nullptr;
    }
}

int CTextRenderer::Init() {
    m_pLineBuffer = (TextCacheEntry*)GlobalAlloc(GPTR, sizeof(TextCacheEntry));
    // GPTR zeroes the entries, so each starts with no texture, key length 0 and use count 0, which
    // FindFreeEntry reads as free.
    m_pCache = (TextCacheEntry*)GlobalAlloc(GPTR, sizeof(TextCacheEntry) * TEXT_CACHE_ENTRIES);
    if (m_pLineBuffer != nullptr && m_pCache != nullptr) m_hMemDC = CreateCompatibleDC(nullptr);
    // The DIB has the screen's size, which is why BuildEntry and UploadToTexture reject pictures
    // as large as the screen.
    if (m_hMemDC != nullptr && g_iScreenWidth > 0 && g_iScreenHeight > 0) {
        BITMAPINFO info;
        memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = g_iScreenWidth;
        // With a negative height row 0 is the top row, matching the m_pDIBBits + y × screen width
        // addressing in UploadToTexture.
        info.bmiHeader.biHeight = -g_iScreenHeight;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pBits = nullptr;
        m_hDIB = CreateDIBSection(m_hMemDC, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
        m_pDIBBits = m_hDIB != nullptr ? (DWORD*)pBits : nullptr;
    }
    // A null m_pCache makes the drawing calls return -1, and a null m_pLineBuffer makes the
    // counting calls return 0.
    if (m_pDIBBits == nullptr) {
        // Without its DIB or its cache the renderer draws and counts nothing.
        if (m_hDIB != nullptr) DeleteObject(m_hDIB);
        if (m_hMemDC != nullptr) DeleteDC(m_hMemDC);
        if (m_pCache != nullptr) GlobalFree((HGLOBAL)m_pCache);
        if (m_pLineBuffer != nullptr) GlobalFree((HGLOBAL)m_pLineBuffer);
        m_hDIB = nullptr;
        m_hMemDC = nullptr;
        m_pCache = nullptr;
        m_pLineBuffer = nullptr;
        return 0;
    }
    SelectObject(m_hMemDC, m_hDIB);
    SelectObject(m_hMemDC, g_hFont12);
    m_hFont = g_hFont12;
    SetTextColor(m_hMemDC, RGB(255, 255, 255));
    SetBkColor(m_hMemDC, RGB(0, 0, 0));
    SetMapMode(m_hMemDC, MM_TEXT);
    SetTextAlign(m_hMemDC, TA_LEFT | TA_TOP);
    // Picture width is bytes × cell width, so with these values a 10-byte line takes 60 pixels
    // plus the 2-pixel margin.
    m_dwCellWidth = 6;
    m_dwCellHeight = 12;
    // The black brush clears each picture's area. Black pixels stay transparent after upload.
    m_hBrush = CreateSolidBrush(RGB(0, 0, 0));
    // The staging texture is made only here. If creation fails it stays null, and without direct
    // upload every upload then fails.
    if (m_pDevice != nullptr)
        D3DXCreateTexture(m_pDevice, (UINT)g_iScreenWidth, (UINT)g_iScreenHeight, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                          D3DPOOL_SYSTEMMEM, &m_pStagingTexture);
    return 1;
}

// The cell sizes size every later picture and are part of the cache key. The font handle is not
// part of the key, so FindCached matches cached pictures drawn with another font that had the same
// cell sizes.
void CTextRenderer::SetFont(HFONT hFont, DWORD dwCellWidth, DWORD dwCellHeight) {
    if (m_hMemDC != nullptr) SelectObject(m_hMemDC, hFont);
    m_hFont = hFont;
    m_dwCellWidth = dwCellWidth;
    m_dwCellHeight = dwCellHeight;
}

// ---------------------------------------------------------------------------------------------
// Drawing calls.

// Takes the working fields of a call and copies its text into the text buffer; 0 for a text
// that is empty or does not fit the buffer (nothing is drawn then).
int CTextRenderer::SetCurrent(int iStyle, COLORREF crText, COLORREF crSecond, const char* szText) {
    // Both drawing entry points go through this, so a null cache (Init failed or never ran) stops
    // them here.
    if (m_pCache == nullptr || szText == nullptr) return 0;
    // strnlen stops at TEXT_BUFFER_BYTES, so a length equal to that means no terminator fits the
    // buffer and the text is refused.
    size_t length = strnlen(szText, TEXT_BUFFER_BYTES);
    if (length == 0 || length >= TEXT_BUFFER_BYTES) return 0;
    memcpy(m_szText, szText, length + 1);
    m_dwTextLength = (DWORD)length;
    m_iStyle = iStyle;
    m_crText = crText;
    m_crSecond = crSecond;
    return 1;
}

// Returns the cache entry index drawn, or -1. The formatted text is written straight into
// m_szText, so a refused text still overwrites the previous one there.
int CTextRenderer::DrawText(int iStyle, int iX, int iY, DWORD dwAlpha, COLORREF crText, COLORREF crSecond,
                            const char* szFormat, ...) {
    if (m_pCache == nullptr || szFormat == nullptr) return -1;
    va_list args;
    va_start(args, szFormat);
    int iLength = vsnprintf(m_szText, TEXT_BUFFER_BYTES, szFormat, args);
    va_end(args);
    // A text longer than the buffer is not drawn rather than drawn cut.
    if (iLength <= 0 || iLength >= TEXT_BUFFER_BYTES) return -1;
    m_dwTextLength = (DWORD)iLength;
    m_iStyle = iStyle;
    m_crText = crText;
    m_crSecond = crSecond;
    return DrawCurrent(SPLIT_LINE_FEEDS, iX, iY, dwAlpha, 0, 0);
}

int CTextRenderer::DrawTextPlain(int iStyle, int iX, int iY, DWORD dwAlpha, COLORREF crText, COLORREF crSecond,
                                 const char* szText) {
    if (!SetCurrent(iStyle, crText, crSecond, szText)) return -1;
    return DrawCurrent(SPLIT_LINE_FEEDS, iX, iY, dwAlpha, 0, 0);
}

// iBytesPerLine and iMaxLines matter only when a new entry is built. A cached picture of the same
// text, style, colours and cell sizes is drawn as it is, whatever cut produced it.
int CTextRenderer::DrawTextDBCS(int iStyle, int iX, int iY, DWORD dwAlpha, COLORREF crText, COLORREF crSecond,
                                int iBytesPerLine, int iMaxLines, const char* szText) {
    if (!SetCurrent(iStyle, crText, crSecond, szText)) return -1;
    return DrawCurrent(SPLIT_DBCS, iX, iY, dwAlpha, iBytesPerLine, iMaxLines);
}

// Draws only line iLine of the picture. A nonzero iRebuild rebuilds the matching entry in place
// and returns -1 when the text is not cached, instead of building a new entry.
int CTextRenderer::DrawTextMultiLine(int iStyle, int iX, int iY, DWORD dwAlpha, int iRebuild, COLORREF crText,
                                     COLORREF crSecond, int iLine, const char* szText) {
    if (!SetCurrent(iStyle, crText, crSecond, szText)) return -1;
    int iEntry = FindCached();
    if (iRebuild != 0) {
        if (iEntry < 0 || m_bBusy) return -1;
        if (!BuildEntry(iEntry, SPLIT_MULTI_LINE, 0, 0)) return -1;
        return DrawCachedQuadEx(iEntry, iLine, iX, iY, dwAlpha);
    }
    if (iEntry >= 0) return DrawCachedQuadEx(iEntry, iLine, iX, iY, dwAlpha);
    iEntry = FindFreeEntry();
    if (iEntry < 0 || m_bBusy) return -1;
    if (!BuildEntry(iEntry, SPLIT_MULTI_LINE, 0, 0)) return -1;
    return DrawCachedQuadEx(iEntry, iLine, iX, iY, dwAlpha);
}

// Returns the entry index or -1. m_bBusy stops a build from starting while another build or draw
// is under way.
int CTextRenderer::DrawCurrent(int iSplit, int iX, int iY, DWORD dwAlpha, int iBytesPerLine, int iMaxLines) {
    int iEntry = FindCached();
    if (iEntry >= 0) return DrawCachedQuad(iEntry, iX, iY, dwAlpha);
    iEntry = FindFreeEntry();
    if (iEntry < 0 || m_bBusy) return -1;
    if (!BuildEntry(iEntry, iSplit, iBytesPerLine, iMaxLines)) return -1;
    return DrawCachedQuad(iEntry, iX, iY, dwAlpha);
}

// The texture is kept. A later build in this entry reuses it if the texture size matches. Key
// length 0 makes FindFreeEntry treat the entry as free and FindCached never match it.
void CTextRenderer::GiveUpEntry(TextCacheEntry* pEntry) {
    pEntry->m_dwKeyLength = 0;
    pEntry->m_dwBitmapWidth = 0;
    pEntry->m_dwBitmapHeight = 0;
    m_bBusy = 0;
}

// Builds the picture of the current text in an entry, uploads it and makes the entry hold it;
// 1, or 0 with the entry free again.
int CTextRenderer::BuildEntry(int iEntry, int iSplit, int iBytesPerLine, int iMaxLines) {
    // m_bBusy stays 1 for the whole build. Each failure exit clears it through GiveUpEntry.
    m_bBusy = 1;
    TextCacheEntry* pEntry = &m_pCache[iEntry];
    pEntry->m_dwKeyLength = 0;
    pEntry->m_dwBitmapWidth = 0;
    pEntry->m_dwBitmapHeight = 0;
    memset(pEntry->m_szText, 0, sizeof pEntry->m_szText);
    ClearLines(pEntry);
    // The whole text with its terminator becomes the entry's key. It is stored before splitting so
    // a failed build leaves no stale key, since GiveUpEntry clears its length.
    memcpy(pEntry->m_szText, m_szText, m_dwTextLength + 1);

    DWORD dwLongest = 0;
    int iLines;
    if (iSplit == SPLIT_DBCS) {
        iLines = SplitByBytes(pEntry, m_szText, iBytesPerLine, iMaxLines, &dwLongest);
    } else {
        int iMax = TEXT_MAX_LINES;
        if (iSplit == SPLIT_MULTI_LINE)
            iMax = m_dwCellHeight > 0 ? (g_iScreenHeight - 2) / (int)m_dwCellHeight : 0;
        memcpy(m_szSplit, m_szText, m_dwTextLength + 1);
        iLines = SplitAtLineFeeds(pEntry, m_szSplit, iMax, &dwLongest);
    }
    // A text of line feeds only has no line and draws nothing.
    if (iLines <= 0) {
        ClearLines(pEntry);
        GiveUpEntry(pEntry);
        return 0;
    }
    m_dwLineCount = (DWORD)iLines;
    uint64_t width = (uint64_t)dwLongest * m_dwCellWidth + 2;
    uint64_t height = (uint64_t)m_dwLineCount * m_dwCellHeight + 2;
    // The picture must be strictly smaller than the screen both ways; the DIB and the textures are
    // bounded by the screen size.
    if (width >= (uint64_t)g_iScreenWidth || height >= (uint64_t)g_iScreenHeight) {
        GiveUpEntry(pEntry);
        return 0;
    }
    // From here m_dwTextLength holds the longest line's byte count, not the text length.
    m_dwTextLength = dwLongest;
    m_dwBitmapWidth = (DWORD)width;
    m_dwBitmapHeight = (DWORD)height;

    // strlen + 1 equals the m_dwTextLength + 1 that FindCached compares, since the key text holds
    // no earlier terminator.
    pEntry->m_dwKeyLength = (DWORD)strlen(pEntry->m_szText) + 1;
    pEntry->m_iStyle = m_iStyle;
    pEntry->m_crText = m_crText;
    pEntry->m_crSecond = m_crSecond;
    pEntry->m_dwCellWidth = m_dwCellWidth;
    pEntry->m_dwCellHeight = m_dwCellHeight;
    pEntry->m_dwLineCount = m_dwLineCount;
    pEntry->m_dwBitmapWidth = m_dwBitmapWidth;
    pEntry->m_dwBitmapHeight = m_dwBitmapHeight;

    // The cleared area reaches 2 pixels past the picture each way, so the upload reads only
    // freshly cleared or freshly drawn pixels.
    RECT rect = {0, 0, (LONG)m_dwBitmapWidth + 2, (LONG)m_dwBitmapHeight + 2};
    FillRect(m_hMemDC, &rect, m_hBrush);
    SetBkColor(m_hMemDC, RGB(0, 0, 0));
    // Transparent mode leaves the background black and so transparent, except while style 3 turns
    // opaque mode on.
    SetBkMode(m_hMemDC, TRANSPARENT);
    DrawLines(pEntry);

    if (!UploadToTexture(iEntry)) {
        GiveUpEntry(pEntry);
        return 0;
    }
    // A fresh entry starts at full use count, so FindFreeEntry does not pick it for replacement
    // until AgeCache has counted it down.
    pEntry->m_dwUseCount = TEXT_USE_FULL;
    m_bBusy = 0;
    return 1;
}

// Each line in the text colour at (1, 1 + line x cell height), after the style's passes in the
// second colour: the shadow one pixel right and down, the outline one pixel in each of the four
// directions, the box as the cells' opaque background.
void CTextRenderer::DrawLines(const TextCacheEntry* pEntry) {
    // Style 3 paints each character cell in the second colour behind the text, so the box is
    // opaque wherever text stands.
    if (m_iStyle == 3) {
        SetBkColor(m_hMemDC, m_crSecond);
        SetBkMode(m_hMemDC, OPAQUE);
    }
    for (DWORD i = 0; i < pEntry->m_dwLineCount; ++i) {
        const char* szLine = pEntry->m_aszLine[i];
        int iLength = (int)pEntry->m_adwLineLength[i];
        int iTop = (int)(i * m_dwCellHeight);
        if (m_iStyle == 1) {
            SetTextColor(m_hMemDC, m_crSecond);
            TextOutA(m_hMemDC, 2, 2 + iTop, szLine, iLength);
        } else if (m_iStyle == 2) {
            SetTextColor(m_hMemDC, m_crSecond);
            TextOutA(m_hMemDC, 1, iTop, szLine, iLength);
            TextOutA(m_hMemDC, 1, 2 + iTop, szLine, iLength);
            TextOutA(m_hMemDC, 0, 1 + iTop, szLine, iLength);
            TextOutA(m_hMemDC, 2, 1 + iTop, szLine, iLength);
        }
        // A text or second colour of exactly RGB(0,0,0) becomes transparent after upload, since
        // pure black pixels get no alpha.
        SetTextColor(m_hMemDC, m_crText);
        TextOutA(m_hMemDC, 1, 1 + iTop, szLine, iLength);
    }
    if (m_iStyle == 3) {
        SetBkMode(m_hMemDC, TRANSPARENT);
        SetBkColor(m_hMemDC, RGB(0, 0, 0));
    }
}

// ---------------------------------------------------------------------------------------------
// Counting calls.

int CTextRenderer::Format(const char* szText) {
    // Copies into m_szText as well, so the current drawing text is overwritten. An empty text
    // gives 0 lines here rather than being refused.
    if (m_pLineBuffer == nullptr || szText == nullptr) return 0;
    size_t length = strnlen(szText, TEXT_BUFFER_BYTES);
    if (length >= TEXT_BUFFER_BYTES) return 0;
    memcpy(m_szText, szText, length + 1);
    memcpy(m_szSplit, m_szText, length + 1);
    ClearLines(m_pLineBuffer);
    DWORD dwLongest = 0;
    // A text the drawing calls would give up (a line of 512 bytes or more, 512 lines) counts 0.
    int iLines = SplitAtLineFeeds(m_pLineBuffer, m_szSplit, TEXT_MAX_LINES, &dwLongest);
    if (iLines < 0) {
        ClearLines(m_pLineBuffer);
        return 0;
    }
    // The lines stay in m_pLineBuffer until the next counting call clears it.
    m_pLineBuffer->m_dwLineCount = (DWORD)iLines;
    return iLines;
}

int CTextRenderer::CutLines(int iBytesPerLine, int iMaxLines, const char* szText) {
    if (m_pLineBuffer == nullptr || szText == nullptr) return 0;
    size_t length = strnlen(szText, TEXT_BUFFER_BYTES);
    if (length >= TEXT_BUFFER_BYTES) return 0;
    memcpy(m_szText, szText, length + 1);
    ClearLines(m_pLineBuffer);
    // CutByBytes clamps its limits so every line fits, which is why this path has no give-up
    // check.
    int iLines = CutByBytes(m_pLineBuffer, m_szText, iBytesPerLine, iMaxLines);
    m_pLineBuffer->m_dwLineCount = (DWORD)iLines;
    return iLines;
}

int CTextRenderer::FormatWrapped(int iBytesPerLine, int iMaxLines, const char* szText) {
    return CutLines(iBytesPerLine, iMaxLines, szText);
}

// ---------------------------------------------------------------------------------------------
// The cache.

void CTextRenderer::AgeCache() {
    // Each draw raises an entry's count by one up to TEXT_USE_FULL, and each call here lowers it
    // by one. A freshly built entry that is never drawn reaches 0, and so becomes free, after
    // TEXT_USE_FULL calls.
    if (m_pCache == nullptr) return;
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i)
        if (m_pCache[i].m_dwUseCount > 0) --m_pCache[i].m_dwUseCount;
}

void CTextRenderer::FlushCache() {
    if (m_pCache == nullptr) return;
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
        if (m_pCache[i].m_pTexture != nullptr) m_pCache[i].m_pTexture->Release();
        // Zeroing the whole entry clears its texture pointer, key length and use count, so every
        // entry is free and every text is rebuilt on its next draw.
        memset(&m_pCache[i], 0, sizeof(TextCacheEntry));
    }
}

int CTextRenderer::FindCached() {
    // m_dwTextLength 0 means no current text, so no lookup is made.
    if (m_pCache == nullptr || m_dwTextLength == 0) return -1;
    DWORD dwKeyLength = m_dwTextLength + 1;
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
        const TextCacheEntry& e = m_pCache[i];
        // An entry matches only if it has a texture and the same style, both colours, both cell
        // sizes, and identical text bytes including the terminator. The first match in index order
        // is returned.
        if (e.m_pTexture != nullptr && e.m_dwKeyLength == dwKeyLength && e.m_iStyle == m_iStyle &&
            e.m_dwCellWidth == m_dwCellWidth && e.m_dwCellHeight == m_dwCellHeight && e.m_crText == m_crText &&
            e.m_crSecond == m_crSecond && memcmp(e.m_szText, m_szText, dwKeyLength) == 0)
            return i;
    }
    return -1;
}

int CTextRenderer::FindFreeEntry() {
    if (m_pCache == nullptr) return -1;
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i)
        if (m_pCache[i].m_dwKeyLength == 0 || m_pCache[i].m_dwUseCount == 0) return i;
    int iBest = -1;
    for (int i = 0; i < TEXT_CACHE_ENTRIES; ++i) {
        DWORD dwCount = m_pCache[i].m_dwUseCount;
        // Otherwise the least-used entry below TEXT_USE_FULL - 1 is picked. Entries at
        // TEXT_USE_FULL or one below are never replaced, and -1 results when all are. Example:
        // counts {TEXT_USE_FULL, 3, 1} pick index 2.
        if (dwCount < TEXT_USE_FULL - 1 && (iBest < 0 || dwCount < m_pCache[iBest].m_dwUseCount)) iBest = i;
    }
    return iBest;
}

int CTextRenderer::UploadToTexture(int iEntry) {
    if (m_pCache == nullptr || iEntry < 0 || iEntry >= TEXT_CACHE_ENTRIES || m_pDevice == nullptr) return 0;
    TextCacheEntry* pEntry = &m_pCache[iEntry];
    DWORD dwWidth = pEntry->m_dwBitmapWidth;
    DWORD dwHeight = pEntry->m_dwBitmapHeight;
    // Width and height must be nonzero and smaller than the screen, because the DIB rows read
    // below are screen-sized.
    if (dwWidth == 0 || dwHeight == 0 || (int64_t)dwWidth >= g_iScreenWidth || (int64_t)dwHeight >= g_iScreenHeight)
        return 0;

    // 1. The texture size.
    DWORD dwTexWidth = TextureSide(dwWidth, g_iScreenWidth);
    DWORD dwTexHeight = TextureSide(dwHeight, g_iScreenHeight);
    if (dwTexWidth == 0 || dwTexHeight == 0) return 0;

    // 2. A texture of exactly that size is reused. The released one is forgotten at once, so a
    // failed creation leaves no texture behind to be drawn or released twice.
    if (pEntry->m_pTexture == nullptr || pEntry->m_dwTexWidth != dwTexWidth || pEntry->m_dwTexHeight != dwTexHeight) {
        if (pEntry->m_pTexture != nullptr) pEntry->m_pTexture->Release();
        pEntry->m_pTexture = nullptr;
        pEntry->m_dwTexWidth = 0;
        pEntry->m_dwTexHeight = 0;
        if (FAILED(D3DXCreateTexture(m_pDevice, dwTexWidth, dwTexHeight, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &pEntry->m_pTexture)) ||
            pEntry->m_pTexture == nullptr) {
            pEntry->m_pTexture = nullptr;
            WriteErrorLog("Text D3DXCreateTexture Failed !");
            return 0;
        }
    }

    // 3. Whatever was drawn is opaque; black stays transparent.
    for (DWORD y = 0; y < dwHeight; ++y) {
        DWORD* pRow = m_pDIBBits + (size_t)y * (size_t)g_iScreenWidth;
        for (DWORD x = 0; x < dwWidth; ++x)
            if (pRow[x] != 0) pRow[x] |= 0xFF000000u;
    }

    // 4. The texture size.
    pEntry->m_dwTexWidth = dwTexWidth;
    pEntry->m_dwTexHeight = dwTexHeight;

    // 5. The picture into level 0. A failure at any step fails the upload, so a reused texture
    // still holding the previous text is never drawn for this one.
    RECT rect = {0, 0, (LONG)dwWidth, (LONG)dwHeight};
    // The DIB's rows are screen-width pixels of 4 bytes, so a 800-pixel screen gives a 3200-byte
    // pitch.
    UINT pitch = (UINT)g_iScreenWidth * 4;
    if (m_bDirectUpload) {
        // Marks the whole texture dirty before level 0 is written.
        pEntry->m_pTexture->AddDirtyRect(nullptr);
        IDirect3DSurface8* pLevel = nullptr;
        if (FAILED(pEntry->m_pTexture->GetSurfaceLevel(0, &pLevel)) || pLevel == nullptr) {
            WriteErrorLog("Text GetSurfaceLevel Failed !");
            return 0;
        }
        HRESULT hr = D3DXLoadSurfaceFromMemory(pLevel, nullptr, &rect, m_pDIBBits, D3DFMT_A8R8G8B8, pitch, nullptr,
                                               &rect, D3DX_FILTER_NONE, 0);
        pLevel->Release();
        if (FAILED(hr)) {
            WriteErrorLog("Text D3DXLoadSurfaceFromMemory Failed !");
            return 0;
        }
    } else {
        // The staging path copies into the system-memory texture and then copies across to the
        // default-pool texture with CopyRects.
        if (m_pStagingTexture == nullptr) return 0;
        D3DLOCKED_RECT locked;
        if (FAILED(m_pStagingTexture->LockRect(0, &locked, &rect, 0)) || locked.pBits == nullptr) {
            WriteErrorLog("Text LockRect Failed !");
            return 0;
        }
        // Rows are copied one at a time because the staging texture's pitch from LockRect can
        // differ from the DIB's pitch.
        for (DWORD y = 0; y < dwHeight; ++y)
            memcpy((BYTE*)locked.pBits + (size_t)y * (size_t)locked.Pitch, m_pDIBBits + (size_t)y * g_iScreenWidth,
                   (size_t)dwWidth * 4);
        m_pStagingTexture->UnlockRect(0);
        IDirect3DSurface8* pSource = nullptr;
        IDirect3DSurface8* pDest = nullptr;
        if (FAILED(m_pStagingTexture->GetSurfaceLevel(0, &pSource)) || pSource == nullptr) {
            WriteErrorLog("Text pSrcSurface GetSurfaceLevel Failed !");
            return 0;
        }
        if (FAILED(pEntry->m_pTexture->GetSurfaceLevel(0, &pDest)) || pDest == nullptr) {
            WriteErrorLog("Text pDestSurface GetSurfaceLevel Failed !");
            pSource->Release();
            return 0;
        }
        POINT origin = {0, 0};
        HRESULT hr = m_pDevice->CopyRects(pSource, &rect, 1, pDest, &origin);
        pSource->Release();
        pDest->Release();
        if (FAILED(hr)) {
            WriteErrorLog("Text CopyRects Failed !");
            return 0;
        }
    }

    // 6. The quad's fixed parts; its position is set by each draw.
    float fRight = (float)dwWidth / (float)(dwTexWidth - 1);
    float fBottom = (float)dwHeight / (float)(dwTexHeight - 1);
    // Vertex order is top-right, top-left, bottom-right, bottom-left, the triangle-strip order
    // that PlaceQuad also writes positions in.
    static const int kRight[4] = {1, 0, 1, 0};
    static const int kBottom[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        ImageVertex& v = pEntry->m_aQuad[i];
        v.z = 0.0f;
        v.rhw = 1.0f;
        v.color = 0xFFFFFFFFu;
        v.u = kRight[i] ? fRight : 0.0f;
        v.v = kBottom[i] ? fBottom : 0.0f;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing an entry.

namespace {

// Whether a picture from (x, y) to (x + width, y + height) lies wholly on the screen; one that
// crosses an edge is not drawn at all.
bool OnScreen(int iX, int iY, DWORD dwWidth, DWORD dwHeight) {
    // 64-bit sums keep a large width or position from wrapping. Example on an 800-wide screen: x
    // 740 with width 62 gives right 802, so nothing is drawn. The right and bottom edges must stay
    // strictly inside the screen.
    int64_t right = (int64_t)iX + dwWidth;
    int64_t bottom = (int64_t)iY + dwHeight;
    return iX >= 0 && iX < g_iScreenWidth && right >= 0 && right < g_iScreenWidth && iY >= 0 &&
           iY < g_iScreenHeight && bottom >= 0 && bottom < g_iScreenHeight;
}

// Writes positions in the corner order set up in UploadToTexture. The colour's top byte carries
// the draw's alpha.
void PlaceQuad(ImageVertex* pQuad, int iX, int iY, DWORD dwWidth, DWORD dwHeight, DWORD dwColor) {
    float fLeft = (float)iX;
    float fTop = (float)iY;
    float fRight = (float)((int64_t)iX + dwWidth);
    float fBottom = (float)((int64_t)iY + dwHeight);
    pQuad[0].x = fRight;
    pQuad[0].y = fTop;
    pQuad[1].x = fLeft;
    pQuad[1].y = fTop;
    pQuad[2].x = fRight;
    pQuad[2].y = fBottom;
    pQuad[3].x = fLeft;
    pQuad[3].y = fBottom;
    for (int i = 0; i < 4; ++i) pQuad[i].color = dwColor;
}

}  // namespace

int CTextRenderer::DrawCachedQuad(int iEntry, int iX, int iY, DWORD dwAlpha) {
    if (m_pCache == nullptr || iEntry < 0 || iEntry >= TEXT_CACHE_ENTRIES) return -1;
    TextCacheEntry* pEntry = &m_pCache[iEntry];
    // m_bBusy refuses a draw while a build or another draw is under way.
    if (pEntry->m_pTexture == nullptr || m_bBusy) return -1;
    m_bBusy = 1;
    m_pSavedTexture = nullptr;
    // GetTexture adds a reference, which the Release after restoring the texture gives back. Only
    // the texture is restored; the stage and render states set here stay set.
    m_pDevice->GetTexture(0, &m_pSavedTexture);
    m_pDevice->SetTexture(0, pEntry->m_pTexture);

    // Colour and alpha are texture × diffuse. The diffuse is white with dwAlpha's low byte on top,
    // so dwAlpha 128 gives 0x80FFFFFF and text at half opacity.
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_pDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_pDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
    m_pDevice->SetVertexShader(D3DFVF_IMAGEVERTEX);

    PlaceQuad(pEntry->m_aQuad, iX, iY, pEntry->m_dwBitmapWidth, pEntry->m_dwBitmapHeight,
              ((dwAlpha & 0xFF) << 24) | 0xFFFFFFu);
    if (OnScreen(iX, iY, pEntry->m_dwBitmapWidth, pEntry->m_dwBitmapHeight))
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, pEntry->m_aQuad, sizeof(ImageVertex));

    // The use count rises even when the quad lies off screen and nothing was drawn.
    if (pEntry->m_dwUseCount < TEXT_USE_FULL) ++pEntry->m_dwUseCount;
    m_pDevice->SetTexture(0, m_pSavedTexture);
    if (m_pSavedTexture != nullptr) m_pSavedTexture->Release();
    m_pSavedTexture = nullptr;
    m_bBusy = 0;
    return iEntry;
}

int CTextRenderer::DrawCachedQuadEx(int iEntry, int iLine, int iX, int iY, DWORD dwAlpha) {
    if (m_pCache == nullptr || iEntry < 0 || iEntry >= TEXT_CACHE_ENTRIES) return -1;
    TextCacheEntry* pEntry = &m_pCache[iEntry];
    if (pEntry->m_pTexture == nullptr || m_bBusy) return -1;
    // A line the picture does not have draws nothing.
    if (iLine < 0 || (DWORD)iLine >= pEntry->m_dwLineCount) return -1;
    m_bBusy = 1;
    m_pSavedTexture = nullptr;
    m_pDevice->GetTexture(0, &m_pSavedTexture);
    m_pDevice->SetTexture(0, pEntry->m_pTexture);

    // This call sets no colour or alpha operations and does not enable blending, so those stay as
    // the device currently holds them.
    m_pDevice->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    m_pDevice->SetVertexShader(D3DFVF_IMAGEVERTEX);

    // Each strip is one cell high plus one pixel.
    DWORD dwStripHeight = pEntry->m_dwCellHeight + 1;
    PlaceQuad(pEntry->m_aQuad, iX, iY, pEntry->m_dwBitmapWidth, dwStripHeight, ((dwAlpha & 0xFF) << 24) | 0xFFFFFFu);
    float fTexHeight = (float)(pEntry->m_dwTexHeight - 1);
    // The picture's full v values are saved and restored after the draw, so a later DrawCachedQuad
    // of this entry still shows the whole picture.
    float fSavedTop = pEntry->m_aQuad[0].v;
    float fSavedBottom = pEntry->m_aQuad[2].v;
    float fTop = (float)(pEntry->m_dwCellHeight * (DWORD)iLine) / fTexHeight;
    float fBottom = (float)(pEntry->m_dwCellHeight * ((DWORD)iLine + 1) + 1) / fTexHeight;
    pEntry->m_aQuad[0].v = pEntry->m_aQuad[1].v = fTop;
    pEntry->m_aQuad[2].v = pEntry->m_aQuad[3].v = fBottom;
    if (OnScreen(iX, iY, pEntry->m_dwBitmapWidth, dwStripHeight))
        m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, pEntry->m_aQuad, sizeof(ImageVertex));
    pEntry->m_aQuad[0].v = pEntry->m_aQuad[1].v = fSavedTop;
    pEntry->m_aQuad[2].v = pEntry->m_aQuad[3].v = fSavedBottom;

    if (pEntry->m_dwUseCount < TEXT_USE_FULL) ++pEntry->m_dwUseCount;
    m_pDevice->SetTexture(0, m_pSavedTexture);
    if (m_pSavedTexture != nullptr) m_pSavedTexture->Release();
    m_pSavedTexture = nullptr;
    m_bBusy = 0;
    return iEntry;
}

// COLORREF values are laid out 0x00BBGGRR. For example, 0x00FAFA has red and green at 0xFA and no
// blue.
COLORREF g_crTextWhite = 0xFAFAFA;
// As a global it starts all zero, RGB(0,0,0), which the upload turns transparent if it is used as
// a text colour before it is written.
COLORREF g_acrItemClassText[4];
COLORREF g_crTextDarkGrey = 0x323232;
COLORREF g_crTextDarkGrey2 = 0x323232;
COLORREF g_crTextLightGrey = 0xE6E6E6;
COLORREF g_crTextOlive = 0x143228;
COLORREF g_crTextYellow = 0x00FAFA;
COLORREF g_crTextPink = 0xBEBEFA;
