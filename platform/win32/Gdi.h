// GDI: fixed-pitch fonts and text drawn into 32-bit device-independent bitmaps, over FreeType and
// fontconfig.
#pragma once
#include "platform/win32/Types.h"

#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define NONANTIALIASED_QUALITY 3
#define FIXED_PITCH 1
#define FF_DONTCARE 0

// Returns null when no font can be had.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
BOOL DeleteObject(HGDIOBJ object);

// Device contexts and bitmaps.
#define TRANSPARENT 1
#define OPAQUE 2
#define MM_TEXT 1
#define TA_LEFT 0
#define TA_TOP 0
#define TA_NOUPDATECP 0
#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define CLR_INVALID 0xFFFFFFFFu

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: rows top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// A memory device context; the screen one when dc is null.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A 32-bit DIB section: *bits receives its pixels, 0x00RRGGBB per pixel, rows of width x 4 bytes,
// top-down when biHeight is negative. Only 32-bit, uncompressed sections are made.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Selects a font, bitmap or brush into the context; returns the object it replaces.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
int SetMapMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);
HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Draws text in the selected font at (x, y) (the cell's top-left): each byte of a single-byte
// character takes one cell of the font's width, a double-byte character (lead and trail byte of
// the code page) two; glyphs are rendered monochrome (every drawn pixel is the text colour) and
// clipped to the bitmap. With OPAQUE background mode the cells are first filled with the
// background colour.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
