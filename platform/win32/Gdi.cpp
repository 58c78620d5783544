// GDI fonts: font objects remembering what was asked (the text renderer draws with them), and
// deleting GDI objects.
#include "platform/win32/Gdi.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

struct FontObject {
    int height = 0;
    int width = 0;
    int weight = 0;
    DWORD italic = 0;
    DWORD charSet = 0;
    DWORD quality = 0;
    DWORD pitchAndFamily = 0;
    std::string faceName;
};

std::mutex fontMutex;
auto& fonts = *new std::set<FontObject*>();

}  // namespace

HFONT CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD, DWORD,
                  DWORD charSet, DWORD, DWORD, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    // Lets a test see the start-up's handling of a font that cannot be had.
    const char* fail = std::getenv("BRIGHTMEADOW_FONT_FAIL");
    if (fail && std::strcmp(fail, "1") == 0) return nullptr;
    auto* font = new FontObject();
    font->height = height;
    font->width = width;
    font->weight = weight;
    font->italic = italic;
    font->charSet = charSet;
    font->quality = quality;
    font->pitchAndFamily = pitchAndFamily;
    font->faceName = faceName ? faceName : "";
    std::lock_guard<std::mutex> lock(fontMutex);
    fonts.insert(font);
    return reinterpret_cast<HFONT>(font);
}

BOOL DeleteObject(HGDIOBJ object) {
    if (!object) return FALSE;
    std::lock_guard<std::mutex> lock(fontMutex);
    auto it = fonts.find(static_cast<FontObject*>(object));
    if (it != fonts.end()) {
        delete *it;
        fonts.erase(it);
    }
    // Stock objects and the like need no freeing.
    return TRUE;
}
