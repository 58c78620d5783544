// The text renderer: each distinct text drawn once with GDI into a DIB section, copied into a
// texture of its own, kept in a cache of 128 text textures and drawn as one screen-space quad.
#pragma once
#include "engine/graphics/Image.h"
#include "platform/d3d8/D3D8.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Types.h"

#define TEXT_CACHE_ENTRIES 128
// Lines of one entry and bytes of each line with its terminator.
#define TEXT_MAX_LINES 512
#define TEXT_LINE_BYTES 512
#define TEXT_KEY_BYTES 32768
// The formatted or copied text of one call, with its terminator.
#define TEXT_BUFFER_BYTES 16384
// The use counter of a new picture and the most a draw can raise it to.
#define TEXT_USE_FULL 100

// One cached text picture. Free while the key length is 0.
struct TextCacheEntry {
    IDirect3DTexture8* m_pTexture;  // null when the entry never had one
    int m_iStyle;
    DWORD m_dwUseCount;
    DWORD m_dwKeyLength;  // length of the text + 1
    DWORD m_dwLineCount;
    DWORD m_dwBitmapWidth;  // 2 more than the text in each direction
    DWORD m_dwBitmapHeight;
    DWORD m_dwTexWidth;  // powers of two
    DWORD m_dwTexHeight;
    DWORD m_dwCellWidth;
    DWORD m_dwCellHeight;
    COLORREF m_crText;
    COLORREF m_crSecond;
    DWORD m_adwLineLength[TEXT_MAX_LINES];
    char m_szText[TEXT_KEY_BYTES];
    char m_aszLine[TEXT_MAX_LINES][TEXT_LINE_BYTES];
    ImageVertex m_aQuad[4];  // top-right, top-left, bottom-right, bottom-left
};

class CTextRenderer {
public:
    explicit CTextRenderer(IDirect3DDevice8* pDevice);
    ~CTextRenderer();
    CTextRenderer(const CTextRenderer&) = delete;
    CTextRenderer& operator=(const CTextRenderer&) = delete;

    // The cache, the memory DC with its screen-sized DIB section and the staging texture; 1 or 0.
    int Init();
    void SetFont(HFONT hFont, DWORD dwCellWidth, DWORD dwCellHeight);

    // The drawing calls: style 0 plain, 1 shadow, 2 outline, 3 box; (x, y) is the picture's
    // top-left pixel; only the low byte of alpha counts; colours are COLORREF values. Each gives
    // the entry drawn or -1. The format of DrawText is always the program's own (a literal or a
    // catalogue line); outside text goes in as an argument, or to the calls that take plain text.
    int DrawText(int iStyle, int iX, int iY, DWORD dwAlpha, COLORREF crText, COLORREF crSecond,
                 const char* szFormat, ...) __attribute__((format(printf, 8, 9)));
    int DrawTextPlain(int iStyle, int iX, int iY, DWORD dwAlpha, COLORREF crText, COLORREF crSecond,
                      const char* szText);
    // Lines of at most iBytesPerLine bytes, except that a double-byte character beginning on the
    // last byte is kept whole; at most iMaxLines lines (512 at most), the rest dropped.
    int DrawTextDBCS(int iStyle, int iX, int iY, DWORD dwAlpha, COLORREF crText, COLORREF crSecond,
                     int iBytesPerLine, int iMaxLines, const char* szText);
    // Draws line iLine of the text split at its line feeds. With iRebuild set, a cached picture
    // is built again in place and a text not cached draws nothing.
    int DrawTextMultiLine(int iStyle, int iX, int iY, DWORD dwAlpha, int iRebuild, COLORREF crText,
                          COLORREF crSecond, int iLine, const char* szText);

    // Counting: the text split into the line buffer without drawing; the number of lines.
    int Format(const char* szText);
    // Lines of at most iBytesPerLine bytes that never split a double-byte character.
    int CutLines(int iBytesPerLine, int iMaxLines, const char* szText);
    int FormatWrapped(int iBytesPerLine, int iMaxLines, const char* szText);

    // Once a frame: every use counter above 0 loses 1.
    void AgeCache();
    // Releases every entry's texture and clears every entry.
    void FlushCache();

    // The first entry with a texture whose key is the current text's; -1.
    int FindCached();
    // The first free or unused entry, else the least used one not drawn in this or the last
    // frame; -1.
    int FindFreeEntry();
    // Copies the entry's picture from the DIB into its texture; 1 or 0.
    int UploadToTexture(int iEntry);
    // Draws a whole entry, or one line strip of it; the entry or -1.
    int DrawCachedQuad(int iEntry, int iX, int iY, DWORD dwAlpha);
    int DrawCachedQuadEx(int iEntry, int iLine, int iX, int iY, DWORD dwAlpha);

    int m_bBusy;
    int m_bDirectUpload;
    IDirect3DTexture8* m_pStagingTexture;
    IDirect3DDevice8* m_pDevice;
    IDirect3DBaseTexture8* m_pSavedTexture;
    HFONT m_hFont;
    HDC m_hMemDC;
    HBITMAP m_hDIB;
    DWORD* m_pDIBBits;  // 0x00RRGGBB, rows of screen width x 4 bytes, top row first
    DWORD m_dwCellWidth;
    DWORD m_dwCellHeight;
    DWORD m_dwTextLength;  // the current text's length, then its longest line
    DWORD m_dwLineCount;
    int m_iStyle;
    COLORREF m_crText;
    COLORREF m_crSecond;
    DWORD m_dwBitmapWidth;
    DWORD m_dwBitmapHeight;
    HBRUSH m_hBrush;
    TextCacheEntry* m_pLineBuffer;
    TextCacheEntry* m_pCache;
    char m_szText[TEXT_BUFFER_BYTES];
    char m_szSplit[TEXT_BUFFER_BYTES];

private:
    // How the lines of a picture are cut from the text.
    enum { SPLIT_LINE_FEEDS, SPLIT_DBCS, SPLIT_MULTI_LINE };
    int SetCurrent(int iStyle, COLORREF crText, COLORREF crSecond, const char* szText);
    int DrawCurrent(int iSplit, int iX, int iY, DWORD dwAlpha, int iBytesPerLine, int iMaxLines);
    int BuildEntry(int iEntry, int iSplit, int iBytesPerLine, int iMaxLines);
    void GiveUpEntry(TextCacheEntry* pEntry);
    void DrawLines(const TextCacheEntry* pEntry);
};

extern CTextRenderer* g_pTextRenderer;

// Interface text colours (COLORREF, 0x00BBGGRR), shared by every painter; start-up sets them
// again with the rest of its start values.
extern COLORREF g_crTextWhite;
extern COLORREF g_acrItemClassText[4];  // item-name colour by item code / 2500
extern COLORREF g_crTextDarkGrey;
extern COLORREF g_crTextDarkGrey2;
extern COLORREF g_crTextLightGrey;
extern COLORREF g_crTextOlive;
extern COLORREF g_crTextYellow;
extern COLORREF g_crTextPink;
