// The texture files: TXB and TGA pictures decoded into texture levels of each target format,
// their rows bottom-up inside the lock's pitch, and damaged files refused without a stray read
// or write.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/ErrorLog.h"
#include "engine/graphics/TextureFile.h"
#include "tests/support/HeapBytes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TextureFixtures.h"
#include "tools/datawriters/DataWriters.h"

using texturefixtures::Bytes;
using texturefixtures::Le16;
using texturefixtures::Le32;
using texturefixtures::Level;
using texturefixtures::TgaFile;
using texturefixtures::TgaPicture;
using texturefixtures::TxbFile;
using texturefixtures::TxbFileWithStream;
using texturefixtures::TxbPalette;

namespace {

// Gives 4 bytes per texel for the two 8-8-8-8 formats and 2 for every other format, R5G6B5 and
// unlisted ones included, so each Level is sized for the target the decoder writes.
uint32_t TexelBytes(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2;
}

// Used only to label SCOPED_TRACE messages; any format not listed prints as "other".
const char* FormatName(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: return "A8R8G8B8";
        case D3DFMT_X8R8G8B8: return "X8R8G8B8";
        case D3DFMT_X1R5G5B5: return "X1R5G5B5";
        case D3DFMT_A1R5G5B5: return "A1R5G5B5";
        case D3DFMT_A4R4G4B4: return "A4R4G4B4";
        case D3DFMT_R5G6B5: return "R5G6B5";
        default: return "other";
    }
}

// B, G, R bytes of a 24-bit colour-map entry or pixel given as 0xRRGGBB.
std::string Bgr(const std::vector<uint32_t>& rgb) {
    std::string out;
    for (uint32_t v : rgb) {
        // Only the low 24 bits of each value are used, three bytes per value, low byte first:
        // 0x123456 becomes 0x56, 0x34, 0x12.
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
        out += static_cast<char>((v >> 16) & 0xFF);
    }
    return out;
}

class TextureFileTest : public testenv::WorkDirTest {
protected:
    void SetUp() override {
        WorkDirTest::SetUp();
        m_logPath = dataPath("Error.Log");
        // The start offset is taken after CreateErrorLog, so anything already in the file once it
        // exists is left out of NewLog and a clean decode compares equal to "".
        CreateErrorLog(m_logPath.c_str());
        m_logStart = testenv::ReadFile(m_logPath).size();
    }
    void TearDown() override {
        // Empties the global log path before the base teardown, so it no longer names this test's
        // file once the test is over.
        g_szErrorLogPath[0] = '\0';
        WorkDirTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dataPath(name);
        // A failed write is recorded as a test failure, but the path is still returned, so the
        // decode that follows fails on its own terms instead of stopping the test here.
        EXPECT_TRUE(datawriters::WriteFile(path, bytes));
        return path;
    }
    // What the decoders logged since the test began.
    std::string NewLog() const { return testenv::ReadFile(m_logPath).substr(m_logStart); }
    // The lines logged from a place in NewLog on, without their time of day ("hh:mm:ss "), so
    // that two decodes a second apart compare by what they said.
    std::string LoggedTextsFrom(size_t at) const {
        // The log is re-read from disk on every call, so an offset taken from NewLog().size()
        // before a decode selects exactly the lines that decode wrote.
        const std::string log = NewLog().substr(at);
        std::string texts;
        for (size_t line = 0; line < log.size();) {
            size_t end = log.find('\n', line);
            // The end of a line includes its '\n', so the text keeps its line ending, and a last
            // line without one runs to the end of the log.
            end = end == std::string::npos ? log.size() : end + 1;
            size_t text = log.find(' ', line);
            // Text starts after the first space, but only when that space lies inside the line.
            // "12:00:01 inflate Error !\r\n" gives "inflate Error !\r\n", and a line with no space
            // is kept whole.
            text = text != std::string::npos && text < end ? text + 1 : line;
            texts += log.substr(text, end - text);
            line = end;
        }
        return texts;
    }

    // Decodes a TXB file as a loader does: header first, then the decoder with that header,
    // unless the test gives another one.
    int DecodeTxb(const std::string& path, D3DFORMAT format, Level& level, int* width = nullptr,
                  int* height = nullptr, const TxbHeader* header = nullptr, int pitch = -1) {
        TxbHeader read;
        // -1 marks a header that could not be read, which no decoder result uses, so
        // ASSERT_EQ(..., 1) or EXPECT_EQ(..., 0) also fails when the header step failed.
        if (!ReadTXBHeader(path.c_str(), &read)) return -1;
        // Starting both outputs at -1 lets the fault table see whether the decoder wrote a size at
        // all.
        int w = -1, h = -1;
        // A negative pitch argument means the level's own pitch. A header passed in replaces the
        // file's own, so the fault cases can state a level size that differs from the file.
        int result = DecodeTXB(path.c_str(), header ? header : &read, level.bits(), format,
                               pitch >= 0 ? pitch : level.pitch(), &w, &h, FileBuffer(), InflateBuffer());
        if (width) *width = w;
        if (height) *height = h;
        return result;
    }
    int DecodeTga(const std::string& path, D3DFORMAT format, Level& level, int* width = nullptr,
                  int* height = nullptr, const TgaHeader* header = nullptr, int pitch = -1) {
        TgaHeader read;
        // Same path as DecodeTxb, except that the TGA decoder takes no work buffers.
        if (!ReadTGAHeader(path.c_str(), &read)) return -1;
        int w = -1, h = -1;
        int result = DecodeTGA(path.c_str(), header ? header : &read, level.bits(), format,
                               pitch >= 0 ? pitch : level.pitch(), &w, &h);
        if (width) *width = w;
        if (height) *height = h;
        return result;
    }

    // The two work buffers of the TXB decoder, shared by every test as the loaders share theirs.
    static BYTE* FileBuffer() {
        // The vector is a function-local static, made on first use and kept for the whole run.
        // Bytes that one decode leaves behind its data stay there for the next, which is the
        // situation TxbCutFileIsNotCompletedFromAnEarlierRead sets up.
        static std::vector<BYTE> buffer(TXB_WORK_BUFFER_BYTES);
        return buffer.data();
    }
    static BYTE* InflateBuffer() {
        // A second block of the same size, kept apart from the file block.
        static std::vector<BYTE> buffer(TXB_WORK_BUFFER_BYTES);
        return buffer.data();
    }

    // Full path of this test's Error.Log, built by dataPath in SetUp.
    std::string m_logPath;
    // Size of the log right after SetUp created it; NewLog cuts everything before this offset.
    size_t m_logStart = 0;
};

// ---------------------------------------------------------------------------------------------
// TXB

// Palette entries (A, R, G, B) used by the palette cases: a transparent white, a half-alpha
// colour, a nearly transparent one and an opaque one.
const std::vector<uint32_t> kTxbPalette = {0x00FFFFFFu, 0x80FF8040u, 0x01102030u, 0xFF123456u};

// The width of the one-row picture is expected.size(). type is the TXB type byte as the table uses
// it: 1 for palette indices with a palette, 2 for 16-bit pixels, 3 for 32-bit pixels.
struct TxbConversionCase {
    const char* name;
    uint8_t type;
    std::string pixels;  // one row, as inflated
    D3DFORMAT format;
    std::vector<uint32_t> expected;
};

// Worked 1-5-5-5 example: palette entry 0x80FF8040 becomes 0xFE08. The alpha is nonzero, so bit 15
// is set (0x8000). Then R 0xFF>>3=31 gives 0x7C00, G 0x80>>3=16 gives 0x200, and B 0x40>>3=8 gives
// 0x08, for a sum of 0xFE08. From 32-bit pixels, the alpha bit needs A of at least 8: 0x07FF8040
// gives 0x7E08.
TEST_F(TextureFileTest, TxbConvertsEveryTypeIntoEveryTarget) {
    const std::string indices = Bytes({0, 1, 2, 3});
    // When widened to A8R8G8B8, each 5-bit channel becomes (v<<3)|(v>>2). In 0xFC01, R=31 gives
    // 0xFF and B=1 gives 0x08. Bit 15 becomes alpha 0xFF or 0x00, and 0x7FFF keeps its white
    // colour under alpha 0.
    const std::string pixels16 = Le16({0xFC01, 0x7FFF, 0x0000, 0x83E0});
    // A = 7 and 8 (the alpha bit's threshold), 127 and 128 (the 4-bit alpha's), 255.
    const std::string pixels32 = Le32({0x07FF8040u, 0x08FF8040u, 0x7F123456u, 0x80123456u, 0xFFFFFFFFu});
    const TxbConversionCase cases[] = {
        {"palette, A 0 is black", 1, indices, D3DFMT_A8R8G8B8, {0, 0x80FF8040u, 0x01102030u, 0xFF123456u}},
        {"palette, opaque bit", 1, indices, D3DFMT_A1R5G5B5, {0, 0xFE08, 0x8886, 0x88CA}},
        {"palette, top bit in X1", 1, indices, D3DFMT_X1R5G5B5, {0, 0xFE08, 0x8886, 0x88CA}},
        {"palette, 4-bit alpha", 1, indices, D3DFMT_A4R4G4B4, {0, 0x8F84, 0x0123, 0xF135}},
        {"16-bit widened, alpha from bit 15", 2, pixels16, D3DFMT_A8R8G8B8,
         {0xFFFF0008u, 0x00FFFFFFu, 0, 0xFF00FF00u}},
        {"16-bit unchanged", 2, pixels16, D3DFMT_A1R5G5B5, {0xFC01, 0x7FFF, 0x0000, 0x83E0}},
        {"16-bit unchanged in X1", 2, pixels16, D3DFMT_X1R5G5B5, {0xFC01, 0x7FFF, 0x0000, 0x83E0}},
        {"16-bit into 4-4-4-4", 2, pixels16, D3DFMT_A4R4G4B4, {0xFF00, 0x0FFF, 0x0000, 0xF0F0}},
        {"32-bit unchanged", 3, pixels32, D3DFMT_A8R8G8B8,
         {0x07FF8040u, 0x08FF8040u, 0x7F123456u, 0x80123456u, 0xFFFFFFFFu}},
        {"32-bit, alpha bit from 8", 3, pixels32, D3DFMT_A1R5G5B5, {0x7E08, 0xFE08, 0x88CA, 0x88CA, 0xFFFF}},
        {"32-bit, same bits in X1", 3, pixels32, D3DFMT_X1R5G5B5, {0x7E08, 0xFE08, 0x88CA, 0x88CA, 0xFFFF}},
        {"32-bit, 4-bit alpha above 127", 3, pixels32, D3DFMT_A4R4G4B4, {0x0F84, 0x0F84, 0x0135, 0x8135, 0xFFFF}},
    };
    for (const TxbConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The picture is one row tall, with as many texels as the case expects.
        uint16_t width = static_cast<uint16_t>(c.expected.size());
        // Only the palette type carries a palette block; the other types get none.
        std::string palette = c.type == 1 ? TxbPalette(kTxbPalette) : std::string();
        std::string path = Write("case.txb", TxbFile(width, 1, c.type, palette, c.pixels));
        // The level gets 6 spare bytes, so OutsideUntouched can catch a write past the row.
        Level level(width, 1, TexelBytes(c.format), 6);
        ASSERT_EQ(DecodeTxb(path, c.format, level), 1);
        for (uint32_t x = 0; x < width; ++x) EXPECT_EQ(level.Texel(x, 0), c.expected[x]) << "texel " << x;
        EXPECT_TRUE(level.OutsideUntouched());
    }
    // None of the good decodes in the table may write a log line.
    EXPECT_EQ(NewLog(), "");
}

// For every type and target: a two-row picture lands with its first row at the bottom, each
// row converted as it is on its own, inside the pitch, with the row tails and everything behind
// the level untouched; the decoder reports the file's size.
TEST_F(TextureFileTest, TxbRowsGoBottomUpInsideThePitch) {
    // Indexed by the type byte, so rows[0] is never used. Each type has two rows of three pixels
    // that differ, so a level that is not flipped would be seen.
    const std::string rows[4][2] = {
        {},
        {Bytes({1, 0, 3}), Bytes({2, 3, 1})},
        {Le16({0xFC01, 0x1234, 0x83E0}), Le16({0x7FFF, 0x8421, 0x0001})},
        {Le32({0x80112233u, 0x07FF8040u, 0xFFFFFFFFu}), Le32({0x00000000u, 0x7F123456u, 0xC0A08060u})},
    };
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    for (uint8_t type = 1; type <= 3; ++type) {
        for (D3DFORMAT format : formats) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " into " << FormatName(format));
            std::string palette = type == 1 ? TxbPalette(kTxbPalette) : std::string();
            uint32_t texel = TexelBytes(format);
            // first and second decode each row alone as a reference. both gets 3*texel spare bytes
            // per row, so a decoder that steps by width instead of pitch, or writes into the tail,
            // is caught.
            Level first(3, 1, texel, 0), second(3, 1, texel, 0), both(3, 2, texel, 3 * texel);
            ASSERT_EQ(DecodeTxb(Write("a.txb", TxbFile(3, 1, type, palette, rows[type][0])), format, first), 1);
            ASSERT_EQ(DecodeTxb(Write("b.txb", TxbFile(3, 1, type, palette, rows[type][1])), format, second), 1);
            int width = 0, height = 0;
            std::string path = Write("ab.txb", TxbFile(3, 2, type, palette, rows[type][0] + rows[type][1]));
            ASSERT_EQ(DecodeTxb(path, format, both, &width, &height), 1);
            EXPECT_EQ(width, 3);
            EXPECT_EQ(height, 2);
            for (uint32_t x = 0; x < 3; ++x) {
                // The file's first row must be level row 1, the last one in memory, and its second
                // row must be row 0. The reference is compared texel by texel, so the conversion
                // rules are not restated here.
                EXPECT_EQ(both.Texel(x, 1), first.Texel(x, 0)) << "texel " << x;
                EXPECT_EQ(both.Texel(x, 0), second.Texel(x, 0)) << "texel " << x;
            }
            EXPECT_TRUE(first.OutsideUntouched());
            EXPECT_TRUE(both.OutsideUntouched());
        }
    }
}

// A pitch that is no whole number of texels is used rounded down to one.
TEST_F(TextureFileTest, TxbPitchIsRoundedDownToWholeTexels) {
    // A 1x2 picture of 32-bit pixels into A8R8G8B8, whose texels are 4 bytes each.
    std::string path = Write("p.txb", TxbFile(1, 2, 3, "", Le32({0x11223344u, 0x55667788u})));
    Level level(1, 2, 4, 0);  // rows 4 bytes apart, as a pitch of 7 rounds down to
    // A pitch of 7 is 1 whole texel, which is 4 bytes. Had 7 been used as it is, row 0 would start
    // 7 bytes in, and both the texel checks and OutsideUntouched would fail.
    ASSERT_EQ(DecodeTxb(path, D3DFMT_A8R8G8B8, level, nullptr, nullptr, nullptr, 7), 1);
    // File row 0 lands in level row 1, the bottom-up order at a 4-byte stride.
    EXPECT_EQ(level.Texel(0, 1), 0x11223344u);
    EXPECT_EQ(level.Texel(0, 0), 0x55667788u);
    EXPECT_TRUE(level.OutsideUntouched());
}

// The level is 2x2 plus the two header deltas, and its pitch plus pitchDelta is what the decoder
// is given. sizeReported checks for a 2x2 result, the file's own size, even when the deltas change
// the level's size.
struct TxbFaultCase {
    const char* name;
    std::string file;
    D3DFORMAT format;
    const char* logged;  // the text of the one log line, or null for none
    bool sizeReported;   // whether the out width and height were set
    int headerWidthDelta = 0;
    int headerHeightDelta = 0;
    int pitchDelta = 0;
};

// Every damaged or unsupported file fails without writing a byte of the level.
TEST_F(TextureFileTest, TxbRefusesDamagedAndUnsupportedFiles) {
    const std::string palette = TxbPalette(kTxbPalette);
    const std::string pixels32 = Le32({1, 2, 3, 4});
    const std::string stream32 = datawriters::ZlibCompress(pixels32);
    // Drops the last 3 bytes of the whole zlib stream.
    const std::string cut32 = stream32.substr(0, stream32.size() - 3);
    // Keeps only the first 6 bytes of each 16-bit and palette stream.
    const std::string cut16 = datawriters::ZlibCompress(Le16({1, 2, 3, 4})).substr(0, 6);
    const std::string cut8 = datawriters::ZlibCompress(Bytes({1, 2, 3, 0})).substr(0, 6);
    std::string noBlank = TxbFile(2, 2, 3, "", pixels32);
    // The magic becomes "TXB\0". The table expects this to fail silently: no log line and no size
    // reported.
    noBlank[3] = '\0';
    // The inflate message depends on the pairing of type and target. 32-bit into A8R8G8B8 or
    // 1-5-5-5 logs "inflate Error !", while 32-bit into 4-4-4-4 logs "inflate Z_NO_FLUSH Error !".
    // The table pins each pairing. A cut header still reports the size when its first 8 bytes, the
    // magic, width and height, are present.
    const TxbFaultCase cases[] = {
        {"magic without its blank", noBlank, D3DFMT_A8R8G8B8, nullptr, false},
        {"nothing but the magic", "TXB ", D3DFMT_A8R8G8B8, "DecodeTXB: File Too Short !", false},
        {"header cut after the size", TxbFile(2, 2, 3, "", pixels32).substr(0, 8), D3DFMT_A8R8G8B8,
         "DecodeTXB: File Too Short !", true},
        {"header cut", TxbFile(2, 2, 3, "", pixels32).substr(0, 20), D3DFMT_A8R8G8B8,
         "DecodeTXB: File Too Short !", true},
        {"palette cut", TxbFileWithStream(2, 2, 1, palette.substr(0, 500), ""), D3DFMT_A8R8G8B8,
         "DecodeTXB: File Too Short !", true},
        {"stream one pixel short", TxbFile(2, 2, 3, "", Le32({1, 2, 3})), D3DFMT_A8R8G8B8,
         "DecodeTXB: Pixel Data Too Short !", true},
        {"palette stream one pixel short", TxbFile(2, 2, 1, palette, Bytes({1, 2, 3})), D3DFMT_A1R5G5B5,
         "DecodeTXB: Pixel Data Too Short !", true},
        {"stream cut, 32-bit into A8R8G8B8", TxbFileWithStream(2, 2, 3, "", cut32), D3DFMT_A8R8G8B8,
         "inflate Error !", true},
        {"stream cut, 32-bit into 1-5-5-5", TxbFileWithStream(2, 2, 3, "", cut32), D3DFMT_A1R5G5B5,
         "inflate Error !", true},
        {"stream cut, 32-bit into 4-4-4-4", TxbFileWithStream(2, 2, 3, "", cut32), D3DFMT_A4R4G4B4,
         "inflate Z_NO_FLUSH Error !", true},
        {"stream cut, 16-bit into 1-5-5-5", TxbFileWithStream(2, 2, 2, "", cut16), D3DFMT_X1R5G5B5,
         "inflate Z_NO_FLUSH Error !", true},
        {"stream cut, 16-bit into A8R8G8B8", TxbFileWithStream(2, 2, 2, "", cut16), D3DFMT_A8R8G8B8,
         "inflate Error !", true},
        {"stream cut, palette into 1-5-5-5", TxbFileWithStream(2, 2, 1, palette, cut8), D3DFMT_A1R5G5B5,
         "inflate Z_NO_FLUSH Error !", true},
        {"stream cut, palette into A8R8G8B8", TxbFileWithStream(2, 2, 1, palette, cut8), D3DFMT_A8R8G8B8,
         "inflate Error !", true},
        {"file wider than the level", TxbFile(2, 2, 3, "", pixels32), D3DFMT_A8R8G8B8, "DecodeTXB: Size Mismatch !",
         true, -1, 0},
        {"file taller than the level", TxbFile(2, 2, 3, "", pixels32), D3DFMT_A8R8G8B8, "DecodeTXB: Size Mismatch !",
         true, 0, -1},
        {"file smaller than the level", TxbFile(2, 2, 3, "", pixels32), D3DFMT_A8R8G8B8, "DecodeTXB: Size Mismatch !",
         true, 1, 1},
        {"pitch narrower than a row", TxbFile(2, 2, 3, "", pixels32), D3DFMT_A8R8G8B8, "DecodeTXB: Pitch Too Small !",
         true, 0, 0, -5},
        {"X8R8G8B8 target", TxbFile(2, 2, 3, "", pixels32), D3DFMT_X8R8G8B8, "DecodeTXB: Unsupported Format !", true},
        {"R5G6B5 target", TxbFile(2, 2, 2, "", Le16({1, 2, 3, 4})), D3DFMT_R5G6B5, "DecodeTXB: Unsupported Format !",
         true},
        {"type 0", TxbFile(2, 2, 0, "", pixels32), D3DFMT_A8R8G8B8, "DecodeTXB: Unsupported Format !", true},
        {"type 4", TxbFile(2, 2, 4, "", pixels32), D3DFMT_A8R8G8B8, "DecodeTXB: Unsupported Format !", true},
    };
    for (const TxbFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t logBefore = NewLog().size();
        std::string path = Write("bad.txb", c.file);
        // The header handed to the decoder states the level's size. Any delta makes it differ from
        // the file's 2x2, which the decoder must refuse as Size Mismatch.
        TxbHeader level = {};
        level.wWidth = static_cast<WORD>(2 + c.headerWidthDelta);
        level.wHeight = static_cast<WORD>(2 + c.headerHeightDelta);
        Level dest(level.wWidth, level.wHeight, TexelBytes(c.format), 4);
        int width = -1, height = -1;
        // The table's 4 spare bytes per row plus pitchDelta give the pitch. The -5 case gives one
        // byte less than the 8 bytes that a row of two 4-byte texels needs.
        EXPECT_EQ(DecodeTxb(path, c.format, dest, &width, &height, &level, dest.pitch() + c.pitchDelta), 0);
        EXPECT_TRUE(dest.Untouched());
        EXPECT_EQ(width, c.sizeReported ? 2 : -1);
        EXPECT_EQ(height, c.sizeReported ? 2 : -1);
        std::string logged = NewLog().substr(logBefore);
        if (c.logged) {
            // The text must follow a space, which comes after the time of day, and end in "\r\n".
            // Together with the next check, the case must write exactly one such line.
            EXPECT_NE(logged.find(std::string(" ") + c.logged + "\r\n"), std::string::npos) << logged;
            // The first "\r\n" being the last two bytes means only one line was written.
            EXPECT_EQ(logged.find("\r\n"), logged.size() - 2) << "one line: " << logged;
        } else {
            EXPECT_EQ(logged, "");
        }
    }
    // A missing file: nothing is logged and the size is not reported.
    size_t logBefore = NewLog().size();
    // A file that does not exist: the decoder is called directly with a zeroed header.
    Level dest(1, 1, 4, 0);
    TxbHeader header = {};
    int width = -1;
    // The same int serves as both width and height output, so any write by the decoder would
    // change it from -1.
    EXPECT_EQ(DecodeTXB(dataPath("missing.txb").c_str(), &header, dest.bits(), D3DFMT_A8R8G8B8, 4, &width, &width,
                        FileBuffer(), InflateBuffer()),
              0);
    EXPECT_EQ(width, -1);
    EXPECT_TRUE(dest.Untouched());
    EXPECT_EQ(NewLog().size(), logBefore);

    // Without its work buffers the decoder cannot read the file, and says so.
    std::string good = Write("good.txb", TxbFile(1, 1, 3, "", Le32({7})));
    // A valid 1x1 header, so the only thing wrong in the next two calls is the null buffer.
    TxbHeader one = {};
    one.wWidth = 1;
    one.wHeight = 1;
    // File buffer null and inflate buffer given: the call must return 0.
    EXPECT_EQ(DecodeTXB(good.c_str(), &one, dest.bits(), D3DFMT_A8R8G8B8, 4, nullptr, nullptr, nullptr,
                        InflateBuffer()),
              0);
    // Inflate buffer null: the call must also return 0.
    EXPECT_EQ(DecodeTXB(good.c_str(), &one, dest.bits(), D3DFMT_A8R8G8B8, 4, nullptr, nullptr, FileBuffer(),
                        nullptr),
              0);
    // Neither call may write the texel.
    EXPECT_TRUE(dest.Untouched());
}

// A picture whose rows need more room than the inflate buffer fails as a stream that does not
// end; the level is not touched.
TEST_F(TextureFileTest, TxbLargerThanTheInflateBufferFails) {
    // 2048*1025*4 = 8,396,800 bytes, one 8192-byte row more than the 8,388,608-byte bound, which
    // TXB_WORK_BUFFER_BYTES equals as the "rows of the bound" case below shows.
    std::string pixels(static_cast<size_t>(2048) * 1025 * 4, '\0');
    std::string path = Write("big.txb", TxbFile(2048, 1025, 3, "", pixels));
    Level level(2048, 1025, 4, 0);
    EXPECT_EQ(DecodeTxb(path, D3DFMT_A8R8G8B8, level), 0);
    EXPECT_TRUE(level.Untouched());
    // The overflow shows up as an inflate error, not as Size Mismatch or Pixel Data Too Short.
    EXPECT_NE(NewLog().find("inflate Error !"), std::string::npos);
}

// The work buffers are shared by every load, so what an earlier file left behind its end is
// still there: a cut file must fail on its own bytes, not be completed from the bytes of a whole
// copy of it read before.
TEST_F(TextureFileTest, TxbCutFileIsNotCompletedFromAnEarlierRead) {
    const std::string whole = TxbFile(2, 2, 3, "", Le32({1, 2, 3, 4}));
    Level first(2, 2, 4, 0);
    // This read leaves the whole file in the shared FileBuffer.
    ASSERT_EQ(DecodeTxb(Write("whole.txb", whole), D3DFMT_A8R8G8B8, first), 1);
    // Cuts of 1 and of 4 bytes from the end of the same file; either way the shared buffer still
    // holds the earlier copy's bytes behind the new end.
    for (size_t cut : {1, 4}) {
        SCOPED_TRACE(testing::Message() << cut << " bytes cut");
        Level level(2, 2, 4, 0);
        // Success here would mean the decoder read past the bytes it actually loaded.
        EXPECT_EQ(DecodeTxb(Write("cut.txb", whole.substr(0, whole.size() - cut)), D3DFMT_A8R8G8B8, level), 0);
        EXPECT_TRUE(level.Untouched());
    }
}

// A pair of work buffers made to measure decodes every file as the caller's two 8 MB blocks do:
// the same result, texels, reported size and log line, within the same bounds (a stream may go
// on behind the rows up to 8 MB of output, a file is cut at 8 MB). One pair serves the whole
// table in turn, as a map load's pair serves its textures, so a cut file comes after whole ones
// that made the pair larger.
TEST_F(TextureFileTest, TxbMadeToMeasureDecodesAsTheFixedBuffers) {
    // Four 32-bit pixels of a 2x2 picture, 16 bytes inflated.
    const std::string pixels32 = Le32({0xFF102030u, 0x80405060u, 0x01020304u, 0xFFFFFFFFu});
    const size_t bound = TXB_WORK_BUFFER_BYTES;
    // Incompressible rows of exactly the bound: their stored stream makes the file longer.
    std::string noise(bound, '\0');
    uint32_t seed = 12345;
    // A linear congruential step keeping the top byte of each state. Its output barely compresses,
    // so the file is longer than the bound.
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    // result is the expected outcome of both the fixed-buffer decode and the made-to-measure
    // decode.
    struct Case {
        const char* name;
        std::string file;
        uint16_t width, height;
        D3DFORMAT format;
        int result;
    } cases[] = {
        {"32-bit picture", TxbFile(2, 2, 3, "", pixels32), 2, 2, D3DFMT_A8R8G8B8, 1},
        {"stream going on behind the rows",
         TxbFileWithStream(2, 2, 3, "", datawriters::ZlibCompress(pixels32 + std::string(1 << 20, 'x'))), 2, 2,
         D3DFMT_A8R8G8B8, 1},
        {"stream ending at the bound",
         TxbFileWithStream(2, 2, 3, "", datawriters::ZlibCompress(pixels32 + std::string(bound - 16, 'x'))), 2, 2,
         D3DFMT_A1R5G5B5, 1},
        {"stream one byte past the bound",
         TxbFileWithStream(2, 2, 3, "", datawriters::ZlibCompress(pixels32 + std::string(bound - 15, 'x'))), 2, 2,
         D3DFMT_A1R5G5B5, 0},
        {"palette picture", TxbFile(2, 2, 1, TxbPalette(kTxbPalette), Bytes({0, 1, 2, 3})), 2, 2,
         D3DFMT_A4R4G4B4, 1},
        {"stream one pixel short", TxbFile(2, 2, 3, "", pixels32.substr(0, 12)), 2, 2, D3DFMT_A8R8G8B8, 0},
        {"stream cut", TxbFile(2, 2, 3, "", pixels32).substr(0, 40), 2, 2, D3DFMT_A8R8G8B8, 0},
        {"rows of the bound", TxbFile(1024, 2048, 3, "", std::string(bound, 'x')), 1024, 2048, D3DFMT_A8R8G8B8, 1},
        {"file cut at the bound", TxbFileWithStream(1024, 2048, 3, "", datawriters::ZlibCompress(noise, 0)), 1024,
         2048, D3DFMT_A8R8G8B8, 0},
        {"rows beyond the bound, a short stream", TxbFile(2048, 1025, 3, "", pixels32), 2048, 1025,
         D3DFMT_A8R8G8B8, 0},
        {"no TXB file", "TXB" + std::string(40, '\0'), 2, 2, D3DFMT_A8R8G8B8, 0},
        {"32-bit picture again", TxbFile(2, 2, 3, "", pixels32), 2, 2, D3DFMT_X1R5G5B5, 1},
    };
    // One pair for the whole table, so it keeps its allocations from case to case as a map load's
    // pair does.
    TxbWorkBuffers pair;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("picture.txb", c.file);
        TxbHeader header;
        ASSERT_EQ(ReadTXBHeader(path.c_str(), &header), 1);
        const uint32_t bytes = TexelBytes(c.format);
        Level fixed(c.width, c.height, bytes, 4), measured(c.width, c.height, bytes, 4);
        int fixedSize[2] = {-1, -1}, measuredSize[2] = {-1, -1};
        size_t logAt = NewLog().size();
        // The reference decode, through the two static 8 MB blocks.
        EXPECT_EQ(DecodeTXB(path.c_str(), &header, fixed.bits(), c.format, fixed.pitch(), &fixedSize[0],
                            &fixedSize[1], FileBuffer(), InflateBuffer()),
                  c.result);
        // Times of day are stripped, so the two decodes' logs compare equal even when a second
        // ticks between them.
        const std::string fixedLog = LoggedTextsFrom(logAt);
        logAt = NewLog().size();
        // The same file through the growing pair must give the same result, log, size and texels.
        EXPECT_EQ(DecodeTXB(path.c_str(), &header, measured.bits(), c.format, measured.pitch(), &measuredSize[0],
                            &measuredSize[1], &pair),
                  c.result);
        EXPECT_EQ(LoggedTextsFrom(logAt), fixedLog);
        EXPECT_EQ(measuredSize[0], fixedSize[0]);
        EXPECT_EQ(measuredSize[1], fixedSize[1]);
        EXPECT_TRUE(measured.OutsideUntouched());
        // A failed decode must leave the whole level unwritten, not just its padding.
        if (c.result == 0) EXPECT_TRUE(measured.Untouched());
        bool same = true;
        // Stops at the first texel that differs, so a mismatch gives one failure instead of
        // millions for the 1024x2048 case.
        for (uint32_t y = 0; y < c.height && same; ++y)
            for (uint32_t x = 0; x < c.width && same; ++x) same = measured.Texel(x, y) == fixed.Texel(x, y);
        EXPECT_TRUE(same);
        // Neither buffer ever holds more than the bound.
        EXPECT_LE(pair.nFileRoom, bound);
        EXPECT_LE(pair.nInflateRoom, bound);
    }
    // With a null header, null bits and a null pair, the call must return 0.
    EXPECT_EQ(DecodeTXB(Write("ok.txb", TxbFile(2, 2, 3, "", pixels32)).c_str(), nullptr, nullptr,
                        D3DFMT_A8R8G8B8, 8, nullptr, nullptr, static_cast<TxbWorkBuffers*>(nullptr)),
              0);
}

// The pair is made as large as the file and its rows need, larger when a later file needs
// more, and kept for the next file when it is large enough; Free gives it back.
TEST_F(TextureFileTest, TxbMadeToMeasureTakesWhatTheFileNeeds) {
    const std::string small = TxbFile(2, 2, 3, "", Le32({1, 2, 3, 4}));
    // 64x32 16-bit pixels, 4096 inflated bytes, in a file larger than the small one.
    const std::string larger = TxbFile(64, 32, 2, "", std::string(64 * 32 * 2, '\x11'));
    struct Step {
        const std::string* file;
        uint16_t width, height;
        size_t fileRoom, inflateRoom;
    } steps[] = {
        {&small, 2, 2, small.size(), 16},
        {&larger, 64, 32, larger.size(), 64 * 32 * 2},
        {&small, 2, 2, larger.size(), 64 * 32 * 2},
    };
    // Starts empty and is grown only by the decodes below.
    TxbWorkBuffers pair;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.width << " x " << step.height);
        const std::string path = Write("picture.txb", *step.file);
        TxbHeader header;
        ASSERT_EQ(ReadTXBHeader(path.c_str(), &header), 1);
        Level level(step.width, step.height, 4, 0);
        ASSERT_EQ(DecodeTXB(path.c_str(), &header, level.bits(), D3DFMT_A8R8G8B8, level.pitch(), nullptr, nullptr,
                            &pair),
                  1);
        EXPECT_EQ(pair.nFileRoom, step.fileRoom);
        EXPECT_EQ(pair.nInflateRoom, step.inflateRoom);
    }
    // After Free, both pointers must be null and both rooms zero.
    pair.Free();
    EXPECT_EQ(pair.pFile, nullptr);
    EXPECT_EQ(pair.pInflate, nullptr);
    EXPECT_EQ(pair.nFileRoom + pair.nInflateRoom, 0u);
}

TEST_F(TextureFileTest, TxbHeaderReadsTheFirstBytesOnly) {
    TxbHeader header;
    std::string file = TxbFile(300, 2, 3, "", Le32(std::vector<uint32_t>(600, 7)));
    // Byte 9 follows the type byte at offset 8, so it lands in abyRest[0]. This shows the header
    // is copied raw from the file's first bytes.
    file[9] = 'x';
    ASSERT_EQ(ReadTXBHeader(Write("h.txb", file).c_str(), &header), 1);
    EXPECT_EQ(std::string(header.szMagic, 4), "TXB ");
    // Width is the little-endian word at offsets 4 and 5; 300 is 0x012C.
    EXPECT_EQ(header.wWidth, 300);
    EXPECT_EQ(header.wHeight, 2);
    EXPECT_EQ(header.byType, 3);
    EXPECT_EQ(header.abyRest[0], 'x');

    // Six bytes: the height and type are not in the file and stay 0, so a loader refuses it.
    memset(&header, 0xAB, sizeof header);
    ASSERT_EQ(ReadTXBHeader(Write("s.txb", file.substr(0, 6)).c_str(), &header), 1);
    EXPECT_EQ(header.wWidth, 300);
    EXPECT_EQ(header.wHeight, 0);
    EXPECT_EQ(header.byType, 0);
    // The last bytes of the header past the six that were read also read 0.
    EXPECT_EQ(header.abyRest[22], 0);

    memset(&header, 0xAB, sizeof header);
    // A file that does not exist returns 0, and the header is still cleared.
    EXPECT_EQ(ReadTXBHeader(dataPath("missing.txb").c_str(), &header), 0);
    EXPECT_EQ(header.wWidth, 0);
}

// ---------------------------------------------------------------------------------------------
// TGA

// The colour map of the map cases: magenta (transparent), a colour next to it, a plain one.
const std::vector<uint32_t> kTgaMap = {0xFF00FF, 0xFF00FE, 0x123456};

// mapEntries counts the kTgaMap entries written before the pixels, 24 bits each, and 0 means the
// picture has no colour map.
struct TgaConversionCase {
    const char* name;
    uint8_t imageType;
    uint8_t pixelDepth;
    uint16_t mapEntries;  // 24-bit entries of kTgaMap given before the pixels
    std::string pixels;   // one row
    D3DFORMAT format;
    std::vector<uint32_t> expected;
};

// Unlike TXB, the 32-bit alpha bit needs A above 127: 0x7F123456 gives 0x08CA and 0x80123456 gives
// 0x88CA. A 24-bit pixel 0x123456 into 1-5-5-5 is 0x8000 | 2<<10 | 6<<5 | 10 = 0x88CA. 16-bit
// pixels widen to opaque even without bit 15.
TEST_F(TextureFileTest, TgaConvertsEveryPictureIntoItsTargets) {
    const std::string indices = Bytes({0, 1, 2});
    const std::string pixels16 = Le16({0x8001, 0x7FFF, 0x7C00});
    const std::string pixels24 = Bgr({0x123456, 0x000000, 0xFFFFFF});
    const std::string pixels32 = Le32({0x7F123456u, 0x80123456u, 0x00FFFFFFu});
    const TgaConversionCase cases[] = {
        {"no image, 1-5-5-5", 0, 0, 0, "", D3DFMT_A1R5G5B5, {0, 0, 0}},
        {"no image, X1R5G5B5", 0, 0, 0, "", D3DFMT_X1R5G5B5, {0, 0, 0}},
        {"no image, 4-4-4-4", 0, 0, 0, "", D3DFMT_A4R4G4B4, {0, 0, 0}},
        {"no image, A8R8G8B8", 0, 0, 0, "", D3DFMT_A8R8G8B8, {0, 0, 0}},
        {"no image, X8R8G8B8", 0, 0, 0, "", D3DFMT_X8R8G8B8, {0, 0, 0}},
        {"map, magenta is black", 1, 8, 3, indices, D3DFMT_A1R5G5B5, {0, 0xFC1F, 0x88CA}},
        {"map, X1R5G5B5", 1, 8, 3, indices, D3DFMT_X1R5G5B5, {0, 0xFC1F, 0x88CA}},
        {"map, A8R8G8B8", 1, 8, 3, indices, D3DFMT_A8R8G8B8, {0, 0xFFFF00FEu, 0xFF123456u}},
        {"map, X8R8G8B8", 1, 8, 3, indices, D3DFMT_X8R8G8B8, {0, 0xFFFF00FEu, 0xFF123456u}},
        {"mapped 32-bit pixels unchanged", 1, 32, 3, pixels32, D3DFMT_A8R8G8B8, {0x7F123456u, 0x80123456u, 0x00FFFFFFu}},
        {"mapped 32-bit pixels, X8R8G8B8", 1, 32, 3, pixels32, D3DFMT_X8R8G8B8, {0x7F123456u, 0x80123456u, 0x00FFFFFFu}},
        {"16-bit unchanged", 2, 16, 0, pixels16, D3DFMT_A1R5G5B5, {0x8001, 0x7FFF, 0x7C00}},
        {"16-bit unchanged in X1", 2, 16, 0, pixels16, D3DFMT_X1R5G5B5, {0x8001, 0x7FFF, 0x7C00}},
        {"16-bit widened and opaque", 2, 16, 0, pixels16, D3DFMT_A8R8G8B8, {0xFF000008u, 0xFFFFFFFFu, 0xFFFF0000u}},
        {"16-bit widened, X8R8G8B8", 2, 16, 0, pixels16, D3DFMT_X8R8G8B8, {0xFF000008u, 0xFFFFFFFFu, 0xFFFF0000u}},
        {"24-bit opaque 1-5-5-5", 2, 24, 0, pixels24, D3DFMT_A1R5G5B5, {0x88CA, 0x8000, 0xFFFF}},
        {"24-bit opaque 1-5-5-5 in X1", 2, 24, 0, pixels24, D3DFMT_X1R5G5B5, {0x88CA, 0x8000, 0xFFFF}},
        {"24-bit opaque A8R8G8B8", 2, 24, 0, pixels24, D3DFMT_A8R8G8B8, {0xFF123456u, 0xFF000000u, 0xFFFFFFFFu}},
        {"24-bit opaque X8R8G8B8", 2, 24, 0, pixels24, D3DFMT_X8R8G8B8, {0xFF123456u, 0xFF000000u, 0xFFFFFFFFu}},
        {"32-bit, alpha bit above 127", 2, 32, 0, pixels32, D3DFMT_A1R5G5B5, {0x08CA, 0x88CA, 0x7FFF}},
        {"32-bit, alpha bit in X1", 2, 32, 0, pixels32, D3DFMT_X1R5G5B5, {0x08CA, 0x88CA, 0x7FFF}},
        {"32-bit, 4-bit alpha above 127", 2, 32, 0, pixels32, D3DFMT_A4R4G4B4, {0x0135, 0x8135, 0x0FFF}},
        {"32-bit unchanged", 2, 32, 0, pixels32, D3DFMT_A8R8G8B8, {0x7F123456u, 0x80123456u, 0x00FFFFFFu}},
        {"32-bit unchanged, X8R8G8B8", 2, 32, 0, pixels32, D3DFMT_X8R8G8B8, {0x7F123456u, 0x80123456u, 0x00FFFFFFu}},
    };
    for (const TgaConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TgaPicture picture;
        picture.imageType = c.imageType;
        picture.pixelDepth = c.pixelDepth;
        picture.width = static_cast<uint16_t>(c.expected.size());
        picture.height = 1;
        // Only the mapped cases get a colour map, using the first mapEntries entries of kTgaMap.
        if (c.mapEntries) {
            picture.colorMapType = 1;
            picture.colorMapLength = c.mapEntries;
            picture.mapEntrySize = 24;
            picture.map = Bgr(std::vector<uint32_t>(kTgaMap.begin(), kTgaMap.begin() + c.mapEntries));
        }
        picture.pixels = c.pixels;
        std::string path = Write("case.tga", TgaFile(picture));
        // The level gets 6 spare bytes so writes past the row are caught.
        Level level(picture.width, 1, TexelBytes(c.format), 6);
        ASSERT_EQ(DecodeTga(path, c.format, level), 1);
        for (uint32_t x = 0; x < picture.width; ++x) EXPECT_EQ(level.Texel(x, 0), c.expected[x]) << "texel " << x;
        EXPECT_TRUE(level.OutsideUntouched());
    }
}

struct TgaLayoutCase {
    uint8_t imageType;
    uint8_t pixelDepth;
    D3DFORMAT format;
};

// For every handled picture and target: the first row in the file lands at the bottom, each
// row converted as it is on its own, inside the pitch, whatever the descriptor says about the
// origin, and behind an ID field of its own.
TEST_F(TextureFileTest, TgaRowsGoBottomUpInsideThePitch) {
    // Each pairing of image type and depth that the conversion table accepts appears at least
    // once.
    const TgaLayoutCase cases[] = {
        {0, 0, D3DFMT_A1R5G5B5},  {0, 0, D3DFMT_A4R4G4B4},  {0, 0, D3DFMT_A8R8G8B8},  {1, 8, D3DFMT_A1R5G5B5},
        {1, 8, D3DFMT_X8R8G8B8},  {1, 32, D3DFMT_A8R8G8B8}, {2, 16, D3DFMT_X1R5G5B5}, {2, 16, D3DFMT_A8R8G8B8},
        {2, 24, D3DFMT_A1R5G5B5}, {2, 24, D3DFMT_X8R8G8B8}, {2, 32, D3DFMT_A1R5G5B5}, {2, 32, D3DFMT_A4R4G4B4},
        {2, 32, D3DFMT_A8R8G8B8},
    };
    // The 8-bit rows are indices into the three-entry kTgaMap, so index 0 gives transparent
    // magenta. Depth 0 gives empty rows for image type 0.
    auto rowsOf = [](uint8_t depth) -> std::vector<std::string> {
        switch (depth) {
            case 8: return {Bytes({2, 0, 1}), Bytes({1, 2, 2})};
            case 16: return {Le16({0x8001, 0x1234, 0x7C00}), Le16({0x03E0, 0xFFFF, 0x0421})};
            case 24: return {Bgr({0x123456, 0xFF00FF, 0x808080}), Bgr({0x000000, 0x0A0B0C, 0xFEDCBA})};
            case 32: return {Le32({0x80112233u, 0x7FFF8040u, 0xFFFFFFFFu}), Le32({0, 0x7F123456u, 0xC0A08060u})};
            default: return {"", ""};
        }
    };
    for (const TgaLayoutCase& c : cases) {
        // 0x20 is the descriptor bit that the TGA format uses for a top-left origin. Both values
        // must produce the same layout.
        for (uint8_t descriptor : {uint8_t(0x00), uint8_t(0x20)}) {
            SCOPED_TRACE(testing::Message() << "type " << int(c.imageType) << ", " << int(c.pixelDepth)
                                            << " bits into " << FormatName(c.format) << ", descriptor "
                                            << int(descriptor));
            std::vector<std::string> rows = rowsOf(c.pixelDepth);
            auto picture = [&](uint16_t height, const std::string& pixels) {
                TgaPicture p;
                p.imageType = c.imageType;
                p.pixelDepth = c.pixelDepth;
                p.descriptor = descriptor;
                p.width = 3;
                p.height = height;
                // A 7-byte ID field, which must be skipped before the map and pixels.
                p.id = "picture";
                if (c.imageType == 1) {
                    p.colorMapType = 1;
                    p.colorMapLength = 3;
                    p.mapEntrySize = 24;
                    p.map = Bgr(kTgaMap);
                }
                p.pixels = pixels;
                return TgaFile(p);
            };
            uint32_t texel = TexelBytes(c.format);
            // Same reference scheme as the TXB layout test: rows decoded alone, compared with the
            // two-row picture at a padded pitch.
            Level first(3, 1, texel, 0), second(3, 1, texel, 0), both(3, 2, texel, 3 * texel);
            ASSERT_EQ(DecodeTga(Write("a.tga", picture(1, rows[0])), c.format, first), 1);
            ASSERT_EQ(DecodeTga(Write("b.tga", picture(1, rows[1])), c.format, second), 1);
            int width = 0, height = 0;
            ASSERT_EQ(DecodeTga(Write("ab.tga", picture(2, rows[0] + rows[1])), c.format, both, &width, &height), 1);
            EXPECT_EQ(width, 3);
            EXPECT_EQ(height, 2);
            for (uint32_t x = 0; x < 3; ++x) {
                EXPECT_EQ(both.Texel(x, 1), first.Texel(x, 0)) << "texel " << x;
                EXPECT_EQ(both.Texel(x, 0), second.Texel(x, 0)) << "texel " << x;
            }
            EXPECT_TRUE(first.OutsideUntouched());
            EXPECT_TRUE(both.OutsideUntouched());
        }
    }
}

// The map is indexed from 0 whatever the first entry says, a full map of 256 entries reaches
// index 255, and a map that a true-colour picture carries lies between the ID and the pixels.
TEST_F(TextureFileTest, TgaColourMapsAreReadWhole) {
    TgaPicture full;
    full.imageType = 1;
    full.pixelDepth = 8;
    full.colorMapType = 1;
    // A first entry of 5 must not shift the indices. Were it subtracted, index 255 would read
    // entry 250, and index 0 would fall outside the map.
    full.firstMapEntry = 5;
    full.colorMapLength = 256;
    full.mapEntrySize = 24;
    std::vector<uint32_t> entries(256);
    // Entry i has red i, green 0x01 and blue 0x02, so entry 255 is 0xFF0102 and entry 0 is
    // 0x000102; neither is magenta.
    for (uint32_t i = 0; i < 256; ++i) entries[i] = i << 16 | 0x0102;
    full.map = Bgr(entries);
    full.width = 2;
    full.height = 1;
    full.pixels = Bytes({255, 0});
    Level level(2, 1, 4, 0);
    ASSERT_EQ(DecodeTga(Write("full.tga", TgaFile(full)), D3DFMT_A8R8G8B8, level), 1);
    // Index 255 reads the last of the 256 entries, made opaque.
    EXPECT_EQ(level.Texel(0, 0), 0xFFFF0102u);
    EXPECT_EQ(level.Texel(1, 0), 0xFF000102u);

    TgaPicture carried;
    carried.imageType = 2;
    carried.pixelDepth = 32;
    // A true-colour picture with two 24-bit map entries: 6 bytes that must be skipped to reach the
    // pixel.
    carried.colorMapType = 1;
    carried.colorMapLength = 2;
    carried.mapEntrySize = 24;
    carried.map = Bgr({0xAAAAAA, 0xBBBBBB});
    carried.width = 1;
    carried.height = 1;
    carried.pixels = Le32({0x80112233u});
    Level one(1, 1, 4, 0);
    ASSERT_EQ(DecodeTga(Write("carried.tga", TgaFile(carried)), D3DFMT_A8R8G8B8, one), 1);
    // The pixel comes through unchanged, so the map bytes were not read as pixels.
    EXPECT_EQ(one.Texel(0, 0), 0x80112233u);

    // A map of one entry serves index 0 and no other, in a picture of one pixel too.
    TgaPicture single;
    single.imageType = 1;
    single.pixelDepth = 8;
    single.colorMapType = 1;
    single.colorMapLength = 1;
    single.mapEntrySize = 24;
    single.map = Bgr({0x123456});
    single.width = 1;
    single.height = 1;
    single.pixels = Bytes({0});
    Level dot(1, 1, 4, 0);
    ASSERT_EQ(DecodeTga(Write("single.tga", TgaFile(single)), D3DFMT_A8R8G8B8, dot), 1);
    EXPECT_EQ(dot.Texel(0, 0), 0xFF123456u);
    // Index 1 with a one-entry map must be refused, and nothing written.
    single.pixels = Bytes({1});
    Level refused(1, 1, 4, 0);
    EXPECT_EQ(DecodeTga(Write("single.tga", TgaFile(single)), D3DFMT_A8R8G8B8, refused), 0);
    EXPECT_TRUE(refused.Untouched());
}

// There are no log or size fields, because the TGA refusals are expected to log nothing, and only
// the result and the level are checked.
struct TgaFaultCase {
    const char* name;
    std::string file;
    D3DFORMAT format;
    int headerWidthDelta = 0;
    int pitchDelta = 0;
};

// A 2x2 picture with no map and no ID; pixels are given as they are, so they may be short.
TgaPicture Picture(uint8_t type, uint8_t depth, const std::string& pixels) {
    TgaPicture p;
    p.imageType = type;
    p.pixelDepth = depth;
    p.width = 2;
    p.height = 2;
    p.pixels = pixels;
    return p;
}

// The map bytes are stored as given, so a case can declare more entries than it supplies, or
// entries of another size.
TgaPicture Mapped(uint16_t entries, const std::string& map, const std::string& indices, uint8_t entrySize = 24) {
    TgaPicture p = Picture(1, 8, indices);
    p.colorMapType = 1;
    p.colorMapLength = entries;
    p.mapEntrySize = entrySize;
    p.map = map;
    return p;
}

// Every damaged or unhandled picture fails without writing a byte of the level or the log.
TEST_F(TextureFileTest, TgaRefusesDamagedAndUnhandledPictures) {
    const std::string pixels32 = Le32({1, 2, 3, 4});
    // A 20-byte ID with no pixels, cut below so the file ends 7 bytes into the ID.
    TgaPicture longId = Picture(2, 32, "");
    longId.id = std::string(20, 'i');
    const std::string map257 = Bgr(std::vector<uint32_t>(257, 0x123456));
    const TgaFaultCase cases[] = {
        {"header cut", TgaFile(Picture(2, 32, pixels32)).substr(0, 17), D3DFMT_A8R8G8B8},
        {"ID field cut", TgaFile(longId).substr(0, 25), D3DFMT_A8R8G8B8},
        {"colour map cut", TgaFile(Mapped(4, Bgr({1, 2}), "")), D3DFMT_A8R8G8B8},
        {"rows one pixel short", TgaFile(Picture(2, 32, Le32({1, 2, 3}))), D3DFMT_A8R8G8B8},
        {"24-bit rows one byte short", TgaFile(Picture(2, 24, Bgr({1, 2, 3, 4}).substr(0, 11))), D3DFMT_A1R5G5B5},
        {"indices one short", TgaFile(Mapped(3, Bgr(kTgaMap), Bytes({0, 1, 2}))), D3DFMT_A1R5G5B5},
        {"colour map of 257 entries", TgaFile(Mapped(257, map257, Bytes({0, 0, 0, 0}))), D3DFMT_A8R8G8B8},
        {"index beyond the map", TgaFile(Mapped(2, Bgr({1, 2}), Bytes({0, 1, 2, 0}))), D3DFMT_A8R8G8B8},
        {"index beyond the map in the first pixel", TgaFile(Mapped(2, Bgr({1, 2}), Bytes({2, 0, 0, 0}))),
         D3DFMT_A8R8G8B8},
        {"index beyond the map, 1-5-5-5", TgaFile(Mapped(2, Bgr({1, 2}), Bytes({0, 1, 1, 255}))), D3DFMT_A1R5G5B5},
        {"32-bit map entries are not read", TgaFile(Mapped(2, Le32({1, 2}), Bytes({0, 1, 1, 0}), 32)),
         D3DFMT_A8R8G8B8},
        {"32-bit map entries, index 0 alone", TgaFile(Mapped(2, Le32({1, 2}), Bytes({0, 0, 0, 0}), 32)),
         D3DFMT_A8R8G8B8},
        {"file wider than the level", TgaFile(Picture(2, 32, pixels32)), D3DFMT_A8R8G8B8, -1},
        {"file narrower than the level", TgaFile(Picture(2, 32, pixels32)), D3DFMT_A8R8G8B8, 1},
        {"pitch narrower than a row", TgaFile(Picture(2, 32, pixels32)), D3DFMT_A8R8G8B8, 0, -5},
        {"greyscale", TgaFile(Picture(3, 8, Bytes({1, 2, 3, 4}))), D3DFMT_A8R8G8B8},
        {"run-length encoded", TgaFile(Picture(10, 32, pixels32)), D3DFMT_A8R8G8B8},
        {"8-bit true colour", TgaFile(Picture(2, 8, Bytes({1, 2, 3, 4}))), D3DFMT_A8R8G8B8},
        {"indices into 4-4-4-4", TgaFile(Mapped(3, Bgr(kTgaMap), Bytes({0, 1, 2, 0}))), D3DFMT_A4R4G4B4},
        {"mapped 32-bit into 1-5-5-5", TgaFile(Picture(1, 32, pixels32)), D3DFMT_A1R5G5B5},
        {"16-bit into 4-4-4-4", TgaFile(Picture(2, 16, Le16({1, 2, 3, 4}))), D3DFMT_A4R4G4B4},
        {"24-bit into 4-4-4-4", TgaFile(Picture(2, 24, Bgr({1, 2, 3, 4}))), D3DFMT_A4R4G4B4},
        {"R5G6B5 target", TgaFile(Picture(2, 32, pixels32)), D3DFMT_R5G6B5},
        {"no image into R5G6B5", TgaFile(Picture(0, 0, "")), D3DFMT_R5G6B5},
    };
    for (const TgaFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("bad.tga", c.file);
        // The header passed in gives the level 2+delta by 2 texels; the file is always 2x2.
        TgaHeader level = {};
        level.wWidth = static_cast<WORD>(2 + c.headerWidthDelta);
        level.wHeight = 2;
        Level dest(level.wWidth, 2, TexelBytes(c.format), 4);
        // The call gives 4 spare bytes per row plus pitchDelta as the pitch; -5 leaves less than
        // one 8-byte row.
        EXPECT_EQ(DecodeTga(path, c.format, dest, nullptr, nullptr, &level, dest.pitch() + c.pitchDelta), 0);
        EXPECT_TRUE(dest.Untouched());
    }
    Level dest(1, 1, 4, 0);
    TgaHeader header = {};
    // A file that does not exist, with a zeroed header: the call must return 0.
    EXPECT_EQ(DecodeTGA(dataPath("missing.tga").c_str(), &header, dest.bits(), D3DFMT_A8R8G8B8, 4, nullptr, nullptr),
              0);
    // Covers every case above too: not one TGA refusal may write to the log.
    EXPECT_EQ(NewLog(), "");
}

TEST_F(TextureFileTest, TgaHeaderUnpacksTheFields) {
    TgaPicture p = Mapped(3, Bgr(kTgaMap), Bytes({0, 1, 2, 0}));
    p.id = "abc";
    p.firstMapEntry = 0x0102;
    p.descriptor = 0x28;
    std::string file = TgaFile(p);
    // Bytes 8 and 9 are the x origin, low byte first.
    file[8] = 7;   // x origin 7
    // Byte 11 is the high byte of the y origin, so 1 reads as 256.
    file[11] = 1;  // y origin 256
    TgaHeader header;
    ASSERT_EQ(ReadTGAHeader(Write("h.tga", file).c_str(), &header), 1);
    EXPECT_EQ(header.byIdLength, 3);
    EXPECT_EQ(header.byColorMapType, 1);
    EXPECT_EQ(header.byImageType, 1);
    EXPECT_EQ(header.wFirstMapEntry, 0x0102);
    EXPECT_EQ(header.wColorMapLength, 3);
    EXPECT_EQ(header.byMapEntrySize, 24);
    EXPECT_EQ(header.wXOrigin, 7);
    EXPECT_EQ(header.wYOrigin, 256);
    EXPECT_EQ(header.wWidth, 2);
    EXPECT_EQ(header.wHeight, 2);
    EXPECT_EQ(header.byPixelDepth, 8);
    EXPECT_EQ(header.byDescriptor, 0x28);

    // Thirteen bytes: the width's high byte and everything behind it stay 0.
    memset(&header, 0xAB, sizeof header);
    ASSERT_EQ(ReadTGAHeader(Write("s.tga", file.substr(0, 13)).c_str(), &header), 1);
    EXPECT_EQ(header.wWidth, 2);
    EXPECT_EQ(header.wHeight, 0);
    EXPECT_EQ(header.byDescriptor, 0);

    memset(&header, 0xAB, sizeof header);
    // As with TXB, failure returns 0 and leaves the header cleared.
    EXPECT_EQ(ReadTGAHeader(dataPath("missing.tga").c_str(), &header), 0);
    EXPECT_EQ(header.wWidth, 0);
}

// A TGA is read whole into a block of the decoder's own; the block goes when the decode ends,
// or every interface and terrain picture loaded keeps its file's size in memory.
TEST_F(TextureFileTest, TgaGivesItsFileBlockBack) {
    // 512*512*4 = 1 MiB of pixels, so a kept file block would add about four times the 256 KiB the
    // check allows.
    TgaPicture big = Picture(2, 32, std::string(static_cast<size_t>(512) * 512 * 4, '\x40'));
    big.width = 512;
    big.height = 512;
    const std::string path = Write("big.tga", TgaFile(big));
    Level level(512, 512, 4, 0);
    // Heap in use as heapbytes reports it, taken after the file was written, so only the decode's
    // own allocations count.
    size_t before = heapbytes::InUse();
    ASSERT_EQ(DecodeTga(path, D3DFMT_A8R8G8B8, level), 1);
    EXPECT_LT(heapbytes::InUse(), before + 256 * 1024);
}

using testenv::OpenDescriptors;

// The game reads thousands of textures in a session: every header read and every decode, good
// or refused, gives its file back, or the loads start failing once the descriptors run out.
TEST_F(TextureFileTest, ReadersCloseEveryFileTheyOpen) {
    const std::string goodTxb = Write("good.txb", TxbFile(2, 1, 3, "", Le32({1, 2})));
    const std::string shortTxb = Write("short.txb", TxbFile(2, 1, 3, "", Le32({1})));
    const std::string goodTga = Write("good.tga", TgaFile(Picture(2, 32, Le32({1, 2, 3, 4}))));
    const std::string shortTga = Write("short.tga", TgaFile(Picture(2, 32, Le32({1, 2, 3}))));
    struct Case {
        const char* name;
        std::function<int()> read;
        int result;
    };
    // Each lambda builds its own Level and captures the paths by reference; all paths outlive the
    // loop. The short files each lack one pixel, so their decodes are refused after the file has
    // been opened.
    const Case cases[] = {
        {"TXB header", [&] { TxbHeader h; return ReadTXBHeader(goodTxb.c_str(), &h); }, 1},
        {"TXB decoded", [&] { Level l(2, 1, 4, 0); return DecodeTxb(goodTxb, D3DFMT_A8R8G8B8, l); }, 1},
        {"TXB refused", [&] { Level l(2, 1, 4, 0); return DecodeTxb(shortTxb, D3DFMT_A8R8G8B8, l); }, 0},
        {"TGA header", [&] { TgaHeader h; return ReadTGAHeader(goodTga.c_str(), &h); }, 1},
        {"TGA decoded", [&] { Level l(2, 2, 4, 0); return DecodeTga(goodTga, D3DFMT_A8R8G8B8, l); }, 1},
        {"TGA refused", [&] { Level l(2, 2, 4, 0); return DecodeTga(shortTga, D3DFMT_A8R8G8B8, l); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting descriptors around each call shows that the file is closed on the success and
        // the refusal paths alike.
        size_t before = OpenDescriptors();
        ASSERT_EQ(c.read(), c.result);
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

}  // namespace
