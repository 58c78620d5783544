// GDI text: fixed-cell fonts found through fontconfig and rendered monochrome by FreeType, their
// glyphs cached per cell size and character, and TextOutA drawing them into DIB sections.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <strings.h>

#include "platform/win32/CodePage.h"
#include "platform/win32/GdiInternal.h"

namespace gdi_internal {

struct Face {
    FT_Face face = nullptr;
    double unitsPerEm = 0;
    double ascent = 0;       // font units above the baseline of the cell
    double extent = 0;       // font units from the top of the cell to its bottom
    double halfAdvance = 0;  // font units of a single-byte character's advance
    double fullAdvance = 0;  // font units of a double-byte character's advance
    long sizeX = -1;         // the char size last set (26.6), so it is set again only on change
    long sizeY = -1;
};

// The font files a font draws with: the first that has a character's glyph draws it.
struct FaceSet {
    int id = 0;
    std::string request;
    std::vector<Face> faces;
};

namespace {

// Requests larger than this are drawn at this size; the cells stay within the cache key's bits.
constexpr int kMaxCell = 255;
// Glyphs kept before the cache starts afresh (a few screens of distinct double-byte text).
constexpr size_t kMaxCachedGlyphs = 32768;
constexpr int kMaxFaceSets = 64;

FT_Library library = nullptr;
bool libraryFailed = false;
auto& faceSets = *new std::vector<FaceSet*>();

// One character's picture in its cell(s): 1 where the text colour goes.
struct Glyph {
    int width = 0;   // the cells' width: one or two cells
    int height = 0;
    int firstRow = 0;  // rows outside [firstRow, lastRow) are empty
    int lastRow = 0;
    std::vector<uint8_t> mask;
};
auto& glyphs = *new std::unordered_map<uint64_t, Glyph>();

bool InitLibrary() {
    if (library) return true;
    if (libraryFailed) return false;
    if (!FcInit() || FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        libraryFailed = true;
        return false;
    }
    return true;
}

// The language whose fonts cover the code page, for fontconfig's ordering.
const char* CodePageLanguage() {
    static const struct {
        const char* prefix;
        const char* language;
    } kLanguages[] = {
        {"CP949", "ko"},   {"UHC", "ko"},      {"EUC-KR", "ko"},  {"CP936", "zh-cn"}, {"GBK", "zh-cn"},
        {"GB", "zh-cn"},   {"CP950", "zh-tw"}, {"BIG5", "zh-tw"}, {"CP932", "ja"},    {"SHIFT", "ja"},
        {"SJIS", "ja"},    {"EUC-JP", "ja"},   {"WINDOWS-31J", "ja"},
    };
    const char* name = CodePageName();
    for (const auto& entry : kLanguages) {
        if (strncasecmp(name, entry.prefix, std::strlen(entry.prefix)) == 0) return entry.language;
    }
    return nullptr;
}

// The Unicode character of one code page character, or 0 when it has none.
uint32_t CharacterOf(const unsigned char* bytes, int count) {
    if (count == 1 && bytes[0] < 0x80) return bytes[0];
    std::string utf8 = CodePageToUtf8(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    // The conversion gives a lone '?' for what does not convert.
    if (utf8.empty() || utf8 == "?") return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t n = utf8.size();
    if (p[0] < 0x80) return p[0];
    if ((p[0] & 0xE0) == 0xC0 && n >= 2) return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    if ((p[0] & 0xF0) == 0xE0 && n >= 3) return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    if ((p[0] & 0xF8) == 0xF0 && n >= 4) {
        return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    }
    return 0;
}

// A double-byte character of the code page, to ask fonts whether they cover its script.
uint32_t SampleDoubleByteCharacter() {
    static const unsigned char kSamples[][2] = {{0xB0, 0xA1}, {0x88, 0x9F}, {0xA4, 0xA1}, {0xA1, 0xA1}};
    for (const auto& sample : kSamples) {
        if (!IsDBCSLeadByte(sample[0])) continue;
        uint32_t c = CharacterOf(sample, 2);
        if (c >= 0x100) return c;
    }
    return 0;
}

double AdvanceOf(FT_Face face, uint32_t character) {
    FT_UInt index = character ? FT_Get_Char_Index(face, character) : 0;
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return 0;
    return static_cast<double>(face->glyph->metrics.horiAdvance);
}

bool OpenFace(const char* file, int index, uint32_t sample, Face* out) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file, index, &face) != 0) return false;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        return false;
    }
    Face f;
    f.face = face;
    f.unitsPerEm = face->units_per_EM;
    // The cell spans the face's typographic ascent and descent where the face gives them.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->sTypoAscender > 0 && os2->sTypoAscender - os2->sTypoDescender > 0) {
        f.ascent = os2->sTypoAscender;
        f.extent = os2->sTypoAscender - os2->sTypoDescender;
    } else if (face->ascender > 0 && face->ascender - face->descender > 0) {
        f.ascent = face->ascender;
        f.extent = face->ascender - face->descender;
    } else {
        f.ascent = 0.8 * f.unitsPerEm;
        f.extent = f.unitsPerEm;
    }
    f.halfAdvance = AdvanceOf(face, '0');
    if (f.halfAdvance <= 0) f.halfAdvance = f.unitsPerEm / 2;
    f.fullAdvance = AdvanceOf(face, sample);
    if (f.fullAdvance <= 0) f.fullAdvance = 2 * f.halfAdvance;
    *out = f;
    return true;
}

bool CoversAscii(FcCharSet* charset) {
    for (FcChar32 c = 0x21; c < 0x7F; ++c) {
        if (!FcCharSetHasChar(charset, c)) return false;
    }
    return true;
}

enum class Want { MonospaceAscii, Ascii, DoubleByte };

// Opens the first font in fontconfig's order for the request that has what is wanted.
bool FindFace(const std::string& request, const char* language, Want want, uint32_t sample, Face* out) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!request.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    if (language) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!fonts) return false;
    bool found = false;
    for (int i = 0; i < fonts->nfont && !found; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcBool scalable = FcFalse;
        FcCharSet* charset = nullptr;
        FcChar8* file = nullptr;
        int index = 0, spacing = FC_PROPORTIONAL;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        bool fits = want == Want::DoubleByte ? FcCharSetHasChar(charset, sample) != 0
                  : want == Want::Ascii      ? CoversAscii(charset)
                                             : spacing == FC_MONO && CoversAscii(charset);
        if (fits) found = OpenFace(reinterpret_cast<const char*>(file), index, sample, out);
    }
    FcFontSetDestroy(fonts);
    return found;
}

// Finds the faces for a request: a monospace face for single-byte characters, picked without
// regard to the code page's script (the fonts hinted for small ASCII text come first that way),
// and, unless it has them too, a face for the double-byte characters.
FaceSet* FindFaces(const char* faceName) {
    std::string request = faceName ? faceName : "";
    for (FaceSet* set : faceSets) {
        if (strcasecmp(set->request.c_str(), request.c_str()) == 0) return set;
    }
    if (static_cast<int>(faceSets.size()) >= kMaxFaceSets || !InitLibrary()) return nullptr;
    uint32_t sample = SampleDoubleByteCharacter();
    auto* set = new FaceSet();
    Face face;
    if (FindFace(request, nullptr, Want::MonospaceAscii, sample, &face) ||
        FindFace(request, nullptr, Want::Ascii, sample, &face)) {
        set->faces.push_back(face);
    }
    if (sample && (set->faces.empty() || FT_Get_Char_Index(set->faces[0].face, sample) == 0) &&
        FindFace(request, CodePageLanguage(), Want::DoubleByte, sample, &face)) {
        set->faces.push_back(face);
    }
    if (set->faces.empty()) {
        delete set;
        return nullptr;
    }
    set->id = static_cast<int>(faceSets.size());
    set->request = request;
    faceSets.push_back(set);
    return set;
}

bool PixelSet(const FT_Bitmap& bitmap, int x, int y) {
    const unsigned char* row = bitmap.pitch >= 0
        ? bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch
        : bitmap.buffer + static_cast<ptrdiff_t>(bitmap.rows - 1 - y) * -bitmap.pitch;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
    case FT_PIXEL_MODE_GRAY:
        return row[x] >= 128;
    case FT_PIXEL_MODE_BGRA:
        return row[x * 4 + 3] >= 128;
    default:
        return false;
    }
}

// Renders one character into its cells: the glyph scaled so that a single-byte character's
// advance fills one cell and a double-byte one's two, the face's ascent and descent fill the
// cell's height, the advance centred in the cells, and whatever lies outside them cut off.
void Render(FaceSet& set, int cellWidth, int cellHeight, uint32_t character, bool wide, Glyph* glyph) {
    glyph->width = cellWidth * (wide ? 2 : 1);
    glyph->height = cellHeight;
    glyph->mask.assign(static_cast<size_t>(glyph->width) * glyph->height, 0);
    glyph->firstRow = glyph->height;
    glyph->lastRow = 0;
    // Control characters take their cell and show nothing.
    if (character < 0x20 || character == 0x7F) return;
    Face* face = nullptr;
    FT_UInt index = 0;
    for (Face& f : set.faces) {
        index = FT_Get_Char_Index(f.face, character);
        if (index) {
            face = &f;
            break;
        }
    }
    if (!face) return;
    double xPpem = glyph->width * face->unitsPerEm / (wide ? face->fullAdvance : face->halfAdvance);
    double yPpem = cellHeight * face->unitsPerEm / face->extent;
    long sizeX = std::lround(xPpem * 64), sizeY = std::lround(yPpem * 64);
    if (sizeX < 64) sizeX = 64;
    if (sizeY < 64) sizeY = 64;
    if (sizeX != face->sizeX || sizeY != face->sizeY) {
        if (FT_Set_Char_Size(face->face, sizeX, sizeY, 72, 72) != 0) return;
        face->sizeX = sizeX;
        face->sizeY = sizeY;
    }
    if (FT_Load_Glyph(face->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return;
    FT_GlyphSlot slot = face->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    int baseline = static_cast<int>(std::lround(face->ascent * cellHeight / face->extent));
    int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    int originX = (glyph->width - advance) / 2 + slot->bitmap_left;
    int originY = baseline - slot->bitmap_top;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        int y = originY + row;
        if (y < 0 || y >= glyph->height) continue;
        for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
            int x = originX + column;
            if (x < 0 || x >= glyph->width || !PixelSet(bitmap, column, row)) continue;
            glyph->mask[static_cast<size_t>(y) * glyph->width + x] = 1;
            if (y < glyph->firstRow) glyph->firstRow = y;
            if (y + 1 > glyph->lastRow) glyph->lastRow = y + 1;
        }
    }
}

// code: the byte of a single-byte character, or lead << 8 | trail.
const Glyph& GlyphOf(FaceSet& set, int cellWidth, int cellHeight, uint32_t code) {
    uint64_t key = (uint64_t(set.id) << 40) | (uint64_t(cellWidth) << 32) | (uint64_t(cellHeight) << 24) | code;
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    if (glyphs.size() >= kMaxCachedGlyphs) glyphs.clear();
    Glyph& glyph = glyphs[key];
    unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
    bool wide = code > 0xFF;
    uint32_t character = wide ? CharacterOf(bytes, 2) : CharacterOf(bytes + 1, 1);
    Render(set, cellWidth, cellHeight, character, wide, &glyph);
    return glyph;
}

void DrawGlyph(const BitmapObject& bitmap, const Glyph& glyph, int64_t left, int64_t top, uint32_t pixel) {
    for (int row = glyph.firstRow; row < glyph.lastRow; ++row) {
        int64_t y = top + row;
        if (y < 0 || y >= bitmap.height) continue;
        uint32_t* out = bitmap.Row(static_cast<int>(y));
        const uint8_t* mask = glyph.mask.data() + static_cast<size_t>(row) * glyph.width;
        for (int column = 0; column < glyph.width; ++column) {
            int64_t x = left + column;
            if (mask[column] && x >= 0 && x < bitmap.width) out[x] = pixel;
        }
    }
}

int ClampCell(int size) { return size > kMaxCell ? kMaxCell : size; }

}  // namespace

FontObject* MakeFont(int height, int width, const char* faceName) {
    FaceSet* faces = FindFaces(faceName);
    if (!faces) return nullptr;
    const Face& primary = faces->faces[0];
    auto* font = new FontObject();
    font->faces = faces;
    // A positive height is the cell's, a negative one the characters' em height; 0 asks for the
    // default.
    int cellHeight = 12;
    if (height > 0) cellHeight = height;
    else if (height < 0) {
        double em = -static_cast<double>(height);
        cellHeight = em > kMaxCell ? kMaxCell : static_cast<int>(std::lround(em * primary.extent / primary.unitsPerEm));
    }
    font->cellHeight = ClampCell(cellHeight < 1 ? 1 : cellHeight);
    // Width 0: the face's own advance at that height.
    int cellWidth = width;
    if (width <= 0) {
        cellWidth = static_cast<int>(std::lround(primary.halfAdvance * font->cellHeight / primary.extent));
    }
    font->cellWidth = ClampCell(cellWidth < 1 ? 1 : cellWidth);
    return font;
}

}  // namespace gdi_internal

using namespace gdi_internal;

HFONT CreateFontA(int height, int width, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  LPCSTR faceName) {
    // Lets a test see the start-up's handling of a font that cannot be had.
    const char* fail = std::getenv("BRIGHTMEADOW_FONT_FAIL");
    if (fail && std::strcmp(fail, "1") == 0) return nullptr;
    std::lock_guard<std::mutex> lock(Lock());
    // Weight, slant and quality are not followed: every font is drawn upright, regular and
    // monochrome, which is what the game asks for.
    FontObject* font = MakeFont(height, width, faceName);
    if (!font) return nullptr;
    return reinterpret_cast<HFONT>(Register(font));
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    std::lock_guard<std::mutex> lock(Lock());
    auto* context = static_cast<DcObject*>(LookUp(dc, Kind::Dc));
    if (!context || !text || length < 0) return FALSE;
    FontObject* font = context->font;
    if (!font->faces) return FALSE;
    const BitmapObject& bitmap = *context->bitmap;
    if (!bitmap.bits || length == 0) return TRUE;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const int cellWidth = font->cellWidth, cellHeight = font->cellHeight;
    // A lead byte goes with the byte after it, unless the text ends there or that byte is a NUL.
    auto sizeAt = [&](int i) { return (IsDBCSLeadByte(bytes[i]) && i + 1 < length && bytes[i + 1] != 0) ? 2 : 1; };
    if (context->bkMode == OPAQUE) {
        int64_t cells = 0;
        for (int i = 0; i < length; i += sizeAt(i)) cells += sizeAt(i);
        FillClipped(bitmap, x, y, int64_t(x) + cells * cellWidth, int64_t(y) + cellHeight, PixelOf(context->bkColour));
    }
    if (int64_t(y) + cellHeight <= 0 || y >= bitmap.height) return TRUE;
    const uint32_t pixel = PixelOf(context->textColour);
    int64_t left = x;
    for (int i = 0; i < length && left < bitmap.width;) {
        int size = sizeAt(i);
        int64_t right = left + int64_t(size) * cellWidth;
        if (right > 0) {
            uint32_t code = size == 2 ? (uint32_t(bytes[i]) << 8) | bytes[i + 1] : bytes[i];
            DrawGlyph(bitmap, GlyphOf(*font->faces, cellWidth, cellHeight, code), left, y, pixel);
        }
        left = right;
        i += size;
    }
    return TRUE;
}
