// Inside GDI: the objects behind the handles (fonts, bitmaps, brushes, device contexts) and what
// the object and text sources share. Everything here is used with the GDI lock held.
#pragma once
#include <cstdint>
#include <mutex>

#include "platform/win32/Gdi.h"

namespace gdi_internal {

enum class Kind { Font, Bitmap, Brush, Dc };

struct FaceSet;  // the font files a font draws with (GdiText.cpp)

struct Object {
    Kind kind;
    uintptr_t handle = 0;
    bool stock = false;          // made by GDI itself, never freed
    bool deletePending = false;  // deleted while still selected: freed when the last DC lets go
    int selections = 0;          // device contexts it is selected into
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
};

struct FontObject : Object {
    FontObject() : Object(Kind::Font) {}
    int cellWidth = 0;   // a single-byte character's cell; a double-byte one takes two
    int cellHeight = 0;
    FaceSet* faces = nullptr;  // null: no font file could be had, nothing is drawn
};

struct BitmapObject : Object {
    BitmapObject() : Object(Kind::Bitmap) {}
    ~BitmapObject() override;
    int width = 0;
    int height = 0;
    bool topDown = true;
    uint32_t* bits = nullptr;  // null for the stock one-pixel bitmap, which nothing draws into
    // Pixel row y counted from the top.
    uint32_t* Row(int y) const { return bits + static_cast<size_t>(topDown ? y : height - 1 - y) * width; }
};

struct BrushObject : Object {
    BrushObject() : Object(Kind::Brush) {}
    COLORREF colour = 0;
};

struct DcObject : Object {
    DcObject() : Object(Kind::Dc) {}
    FontObject* font = nullptr;
    BitmapObject* bitmap = nullptr;
    BrushObject* brush = nullptr;
    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
    UINT textAlign = TA_LEFT | TA_TOP;
};

std::mutex& Lock();
// Gives the object a handle and keeps it until it is freed.
uintptr_t Register(Object* object);
// The live object of that handle and kind (one being deleted does not count), or null.
Object* LookUp(const void* handle, Kind kind);
FontObject* StockFont();

// A font of the given request; null when no font file covers the code page's text.
FontObject* MakeFont(int height, int width, const char* faceName);

// The DIB pixel of a GDI colour: COLORREF is 0x00BBGGRR, the pixel 0x00RRGGBB.
inline uint32_t PixelOf(COLORREF colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
// Fills [left, right) x [top, bottom), clipped to the bitmap.
void FillClipped(const BitmapObject& bitmap, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint32_t pixel);

}  // namespace gdi_internal
