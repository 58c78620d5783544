// GDI objects: memory device contexts, 32-bit DIB sections, solid brushes and what is selected
// into a context, with FillRect; fonts and text drawing are in GdiText.cpp.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/win32/GdiInternal.h"
#include "platform/win32/Window.h"

namespace gdi_internal {

namespace {

// Handles are numbers handed out once, never addresses: a stale handle can never name a newer
// object that happens to sit at the same place.
uintptr_t nextHandle = 0x10000;
auto& objects = *new std::unordered_map<uintptr_t, Object*>();

// Larger sections than this are refused rather than attempted (width x height x 4 bytes).
constexpr int64_t kMaxDibBytes = int64_t(1) << 30;

void Free(Object* object) {
    objects.erase(object->handle);
    delete object;
}

BitmapObject* StockBitmap() {
    static BitmapObject* bitmap = [] {
        auto* b = new BitmapObject();
        b->stock = true;
        b->width = 1;
        b->height = 1;
        Register(b);
        return b;
    }();
    return bitmap;
}

BrushObject* StockBrush() {
    static BrushObject* brush = [] {
        auto* b = new BrushObject();
        b->stock = true;
        b->colour = 0xFFFFFF;
        Register(b);
        return b;
    }();
    return brush;
}

void Select(Object* object) {
    if (!object->stock) ++object->selections;
}

void Deselect(Object* object) {
    if (!object || object->stock) return;
    if (--object->selections == 0 && object->deletePending) Free(object);
}

template <typename T>
HGDIOBJ Replace(T*& slot, T* object) {
    T* old = slot;
    Select(object);
    slot = object;
    HGDIOBJ oldHandle = reinterpret_cast<HGDIOBJ>(old->handle);
    Deselect(old);
    return oldHandle;
}

}  // namespace

BitmapObject::~BitmapObject() { std::free(bits); }

std::mutex& Lock() {
    static std::mutex& lock = *new std::mutex();
    return lock;
}

uintptr_t Register(Object* object) {
    object->handle = nextHandle;
    nextHandle += 0x10;
    objects[object->handle] = object;
    return object->handle;
}

Object* LookUp(const void* handle, Kind kind) {
    if (!handle) return nullptr;
    auto it = objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects.end() || it->second->kind != kind || it->second->deletePending) return nullptr;
    return it->second;
}

FontObject* StockFont() {
    // The font a new context starts with; the game's own default cell of 6 x 12.
    static FontObject* font = [] {
        FontObject* f = MakeFont(12, 6, nullptr);
        if (!f) {
            f = new FontObject();
            f->cellWidth = 6;
            f->cellHeight = 12;
        }
        f->stock = true;
        Register(f);
        return f;
    }();
    return font;
}

void FillClipped(const BitmapObject& bitmap, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint32_t pixel) {
    if (!bitmap.bits) return;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > bitmap.width) right = bitmap.width;
    if (bottom > bitmap.height) bottom = bitmap.height;
    for (int64_t y = top; y < bottom; ++y) {
        uint32_t* row = bitmap.Row(static_cast<int>(y));
        for (int64_t x = left; x < right; ++x) row[x] = pixel;
    }
}

}  // namespace gdi_internal

using namespace gdi_internal;

HDC CreateCompatibleDC(HDC dc) {
    std::lock_guard<std::mutex> lock(Lock());
    if (dc && !LookUp(dc, Kind::Dc)) return nullptr;
    auto* object = new DcObject();
    object->font = StockFont();
    object->bitmap = StockBitmap();
    object->brush = StockBrush();
    return reinterpret_cast<HDC>(Register(object));
}

BOOL DeleteDC(HDC dc) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* object = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!object) return FALSE;
    // What was selected is let go, and freed if it was deleted in the meantime.
    Deselect(object->font);
    Deselect(object->bitmap);
    Deselect(object->brush);
    Free(object);
    return TRUE;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biPlanes > 1) return nullptr;
    int64_t width = header.biWidth;
    int64_t height = header.biHeight < 0 ? -int64_t(header.biHeight) : int64_t(header.biHeight);
    if (width <= 0 || height <= 0 || width * height * 4 > kMaxDibBytes) return nullptr;
    std::lock_guard<std::mutex> lock(Lock());
    if (dc && !LookUp(dc, Kind::Dc)) return nullptr;
    // A new section starts black, as fresh pages do.
    auto* pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width * height), 4));
    if (!pixels) return nullptr;
    auto* object = new BitmapObject();
    object->width = static_cast<int>(width);
    object->height = static_cast<int>(height);
    object->topDown = header.biHeight < 0;
    object->bits = pixels;
    if (bits) *bits = pixels;
    return reinterpret_cast<HBITMAP>(Register(object));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!context || !object) return nullptr;
    if (auto* font = static_cast<FontObject*>(LookUp(object, Kind::Font))) return Replace(context->font, font);
    if (auto* brush = static_cast<BrushObject*>(LookUp(object, Kind::Brush))) {
        return Replace(context->brush, brush);
    }
    if (auto* bitmap = static_cast<BitmapObject*>(LookUp(object, Kind::Bitmap))) {
        // A bitmap is drawn into through one context at a time.
        if (bitmap == context->bitmap) return object;
        if (!bitmap->stock && bitmap->selections > 0) return nullptr;
        return Replace(context->bitmap, bitmap);
    }
    return nullptr;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!context) return CLR_INVALID;
    COLORREF old = context->textColour;
    context->textColour = colour & 0xFFFFFFu;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!context) return CLR_INVALID;
    COLORREF old = context->bkColour;
    context->bkColour = colour & 0xFFFFFFu;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!context || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = context->bkMode;
    context->bkMode = mode;
    return old;
}

int SetMapMode(HDC dc, int mode) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    // Only pixel coordinates are drawn in.
    if (!context || mode != MM_TEXT) return 0;
    int old = context->mapMode;
    context->mapMode = mode;
    return old;
}

UINT SetTextAlign(HDC dc, UINT align) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!context) return 0xFFFFFFFFu;
    // Kept for the asking; text is always placed by its cell's top-left corner.
    UINT old = context->textAlign;
    context->textAlign = align;
    return old;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* brush = new BrushObject();
    brush->colour = colour & 0xFFFFFFu;
    return reinterpret_cast<HBRUSH>(Register(brush));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    if (!rect || !brush) return 0;
    // The window layer's stock brushes are not objects of ours but fill all the same.
    bool stockBlack = brush == static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    bool stockWhite = brush == static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!context) return 0;
    COLORREF colour;
    if (auto* object = static_cast<BrushObject*>(LookUp(brush, Kind::Brush))) colour = object->colour;
    else if (stockBlack) colour = 0x000000;
    else if (stockWhite) colour = 0xFFFFFF;
    else return 0;
    FillClipped(*context->bitmap, rect->left, rect->top, rect->right, rect->bottom, PixelOf(colour));
    return 1;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    std::lock_guard<std::mutex> lock(Lock());
    auto it = objects.find(reinterpret_cast<uintptr_t>(object));
    // Handles that are not ours (the window layer's stock objects) need no freeing.
    if (it == objects.end()) return TRUE;
    Object* found = it->second;
    if (found->kind == Kind::Dc) return FALSE;
    if (found->stock) return TRUE;
    if (found->deletePending) return FALSE;
    // Still selected: the context keeps drawing with it until it lets go; the handle is dead now.
    if (found->selections > 0) {
        found->deletePending = true;
        return TRUE;
    }
    Free(found);
    return TRUE;
}
