// The sample-data builder: the catalogue texts carry exactly the printf conversions their callers
// pass, and the folder it writes reads back as written.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "tools/sampledata/Catalogue.h"
#include "tools/sampledata/SampleFolder.h"
#include "tools/sampledata/SampleMaps.h"

namespace {

using sampledata::CatalogueTable;

// The conversions of a printf format, in order, blank-separated, each as its length modifier and
// conversion letter ("d", "s", "ld"); "%%" is no conversion. A '*' width or precision takes an
// argument of its own and shows as "*"; an incomplete or unknown conversion shows as "?".
std::string Conversions(const std::string& format) {
    std::vector<std::string> found;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            i = j;
            continue;
        }
        while (j < format.size() && std::string("-+ #0").find(format[j]) != std::string::npos) ++j;
        auto number = [&]() {
            if (j < format.size() && format[j] == '*') {
                found.push_back("*");
                ++j;
                return;
            }
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
        };
        number();
        if (j < format.size() && format[j] == '.') {
            ++j;
            number();
        }
        std::string length;
        while (j < format.size() && std::string("hlLqjzt").find(format[j]) != std::string::npos) {
            length += format[j];
            ++j;
        }
        if (j < format.size() && std::string("diouxXeEfFgGaAcspn").find(format[j]) != std::string::npos) {
            found.push_back(length + format[j]);
        } else {
            found.push_back("?");
        }
        i = j;
    }
    std::string joined;
    for (const std::string& c : found) joined += (joined.empty() ? "" : " ") + c;
    return joined;
}

// Every line of "Data\Message.cat" that the client uses as a format, with the arguments it passes.
const std::map<int, std::string> kFormatLines = {
    {29, "d d d d d d"},  // chat log header: year, month, day, hour, minute, second
    {30, "s"},            // chat log saved: path
    {31, "s"},            // chat log not written: path
    {39, "s"},            // sprite set file missing: path
    {44, "d d d"},        // first error log line: hour, minute, second
    {45, "d d d s"},      // error log line: hour, minute, second, text
    {59, "s"},            // connecting to a game server: its name
    {65, "d d d"},        // version line: three version bytes
    {104, "d s"},         // network start-up failed: error number, its name
    {315, "u"},           // shop price (unsigned 32-bit)
    {316, "d"},           // count held
    {317, "d"},           // amount dialog: largest amount
    {318, "u"},           // personal shop price (unsigned 32-bit)
    {320, "d f"},         // guild level, percentage (double)
    {325, "s"},           // party invitation: inviter
    {326, "s"},           // guild invitation: inviter
    {327, "s"},           // trade invitation: inviter
    {328, "s"},           // party battle invitation: inviter
    {329, "s"},           // friend invitation: inviter
};

std::map<int, std::string> AsMap(const CatalogueTable& table) {
    return std::map<int, std::string>(table.begin(), table.end());
}

TEST(ConversionsTest, ReadsTheConversionsOfAFormat) {
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"plain text", ""},
        {"100%% sure", ""},
        {"%02d:%02d:%02d %s", "d d d s"},
        {"%.1f%% and %-5lu", "f lu"},
        {"%*d", "* d"},
        {"ends with %", "?"},
        {"%y", "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(Conversions(c.format), c.expected) << c.format;
}

TEST(SampleCatalogueTest, TablesAreSortedUniqueAndWithinTheCatalogue) {
    for (const CatalogueTable* table : {&sampledata::SampleCatalogueLines(), &sampledata::SampleServerErrorLines()}) {
        int previous = 0;
        for (const auto& [line, text] : *table) {
            EXPECT_GT(line, previous) << "line " << line << " out of order or twice";
            EXPECT_LE(line, 2047) << "a catalogue holds lines 1 to 2,047";
            EXPECT_FALSE(text.empty()) << "line " << line;
            previous = line;
        }
    }
}

TEST(SampleCatalogueTest, FormatLinesCarryExactlyTheirCallersConversions) {
    const std::map<int, std::string> lines = AsMap(sampledata::SampleCatalogueLines());
    for (const auto& [line, expected] : kFormatLines) {
        auto it = lines.find(line);
        ASSERT_NE(it, lines.end()) << "line " << line << " missing";
        EXPECT_EQ(Conversions(it->second), expected) << "line " << line << ": \"" << it->second << "\"";
    }
}

TEST(SampleCatalogueTest, NoOtherLineHasAConversion) {
    for (const auto& [line, text] : sampledata::SampleCatalogueLines()) {
        if (kFormatLines.count(line)) continue;
        EXPECT_EQ(Conversions(text), "") << "Message.cat line " << line << ": \"" << text << "\"";
    }
    for (const auto& [line, text] : sampledata::SampleServerErrorLines()) {
        EXPECT_EQ(Conversions(text), "") << "Message2.cat line " << line << ": \"" << text << "\"";
    }
}

TEST(SampleCatalogueTest, IndexedNamesExistForEveryMapAndClass) {
    const std::map<int, std::string> lines = AsMap(sampledata::SampleCatalogueLines());
    for (int map = 0; map <= 80; ++map) EXPECT_TRUE(lines.count(401 + map)) << "map " << map;
    for (int cls = 0; cls <= 37; ++cls) EXPECT_TRUE(lines.count(535 + cls)) << "class " << cls;
    EXPECT_TRUE(lines.count(783)) << "guild rank 0";
}

TEST(SampleCatalogueTest, ComparedLinesCanMatch) {
    const std::map<int, std::string> lines = AsMap(sampledata::SampleCatalogueLines());
    // Monster names are compared in their first 6 bytes with these prefixes.
    std::set<std::string> prefixes;
    for (int line : {1082, 1083, 1084}) {
        ASSERT_TRUE(lines.count(line));
        ASSERT_GE(lines.at(line).size(), 6u) << "line " << line;
        prefixes.insert(lines.at(line).substr(0, 6));
    }
    EXPECT_EQ(prefixes.size(), 3u) << "the three size classes need distinct prefixes";
    // Titles are compared in their first 16 bytes; with 15 characters the terminator is the 16th
    // byte of both, so a terminated title matches whatever follows the line in the text block.
    for (int line : {1112, 1113}) {
        ASSERT_TRUE(lines.count(line));
        EXPECT_EQ(lines.at(line).size(), 15u) << "line " << line;
    }
    EXPECT_NE(lines.at(1112), lines.at(1113));
}

// Inflates one whole zlib stream; fails the test when the data is not exactly one stream.
std::string Inflate(const std::string& packed) {
    z_stream stream{};
    EXPECT_EQ(inflateInit(&stream), Z_OK);
    std::string out;
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u) << "bytes after the stream";
    inflateEnd(&stream);
    return out;
}

// Splits catalogue text at CR LF; the text must end with CR LF and hold no other CR or LF.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end with CR LF";
            break;
        }
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray CR or LF in line " << lines.size() + 1;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

std::string ExpandLineBreaks(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::map<std::string, std::map<std::string, std::string>> ParseIni(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            EXPECT_FALSE(sections.count(section)) << "section [" << section << "] twice";
            sections[section];
            continue;
        }
        size_t eq = line.find('=');
        EXPECT_NE(eq, std::string::npos) << line;
        if (eq == std::string::npos) continue;
        EXPECT_FALSE(section.empty()) << "key outside a section: " << line;
        sections[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return sections;
}

// The folder is written once for the suite: its tests only read it (the last one writes the same
// folder over it again).
class SampleFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new testenv::TempDir();
        s_written = sampledata::WriteSampleData(s_dir->path());
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_written); }
    std::string Read(const std::string& name) const { return testenv::ReadFile(m_dir / name); }
    static testenv::TempDir* s_dir;
    static bool s_written;
    const testenv::TempDir& m_dir = *s_dir;
};

testenv::TempDir* SampleFolderTest::s_dir = nullptr;
bool SampleFolderTest::s_written = false;

TEST_F(SampleFolderTest, CataloguesInflateToTheTablesLines) {
    const struct {
        const char* file;
        const CatalogueTable& table;
    } catalogues[] = {
        {"Data/Message.cat", sampledata::SampleCatalogueLines()},
        {"Data/Message2.cat", sampledata::SampleServerErrorLines()},
    };
    for (const auto& c : catalogues) {
        SCOPED_TRACE(c.file);
        const std::vector<std::string> lines = SplitLines(Inflate(Read(c.file)));
        const std::map<int, std::string> table = AsMap(c.table);
        ASSERT_EQ(lines.size(), static_cast<size_t>(table.rbegin()->first)) << "lines up to the highest number";
        for (size_t i = 0; i < lines.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            auto it = table.find(number);
            EXPECT_EQ(ExpandLineBreaks(lines[i]), it == table.end() ? "-" : it->second) << "line " << number;
        }
    }
}

TEST_F(SampleFolderTest, IpDataNamesTheLoopbackServerAndTheLinkValues) {
    auto ini = ParseIni(Read("IPData.ini"));
    EXPECT_EQ(ini["WebSite"]["Address"], "http://127.0.0.1/");
    EXPECT_EQ(ini["WorldGroup"]["GroupAmount"], "2");
    EXPECT_EQ(ini["WorldGroup"]["GroupName1"], "Meadow Test");
    EXPECT_EQ(ini["WorldGroup"]["GroupName2"], "Harbour Test");
    for (const char* group : {"Meadow Test", "Harbour Test"}) {
        ASSERT_TRUE(ini.count(group)) << group;
        for (int d = 1; d <= 3; ++d) {
            EXPECT_EQ(ini[group]["LoginServerIP_" + std::to_string(d)], "127.0.0.1") << group << " " << d;
            EXPECT_EQ(ini[group]["LoginServerPort_" + std::to_string(d)], "47610") << group << " " << d;
        }
    }
    const std::map<std::string, size_t> lengths = {{"LoginKey", 5},       {"GameKey", 16},       {"LoginGreeting", 25},
                                                   {"GameGreeting", 24},  {"ClientGreeting", 19}, {"ServerTag", 4}};
    ASSERT_TRUE(ini.count("Protocol"));
    EXPECT_EQ(ini["Protocol"].size(), lengths.size());
    for (const auto& [key, length] : lengths) {
        const std::string value = ini["Protocol"][key];
        EXPECT_EQ(value.size(), length) << key;
        for (char ch : value) EXPECT_TRUE(std::isprint(static_cast<unsigned char>(ch))) << key;
        // Profile readers trim blanks at both ends, which would shorten the value.
        ASSERT_FALSE(value.empty());
        EXPECT_NE(value.front(), ' ') << key;
        EXPECT_NE(value.back(), ' ') << key;
    }
}

TEST_F(SampleFolderTest, VersionFileAndEmptyFolders) {
    EXPECT_EQ(Read("Patch.ver"), std::string("\x01\x00\x00\x00", 4));
    for (const char* name : {"Cap", "ChatLog", "Patch", "Sound", "BGM", "Texture", "Map", "Char", "Effect"}) {
        const std::filesystem::path folder = m_dir / name;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << name;
        // The sample sounds, the title tune, the pictures, the character skins, the maps and the
        // effect skins fill these six.
        if (std::string(name) == "Sound" || std::string(name) == "BGM" || std::string(name) == "Texture" ||
            std::string(name) == "Char" || std::string(name) == "Map" || std::string(name) == "Effect")
            continue;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << name;
    }
}

TEST_F(SampleFolderTest, TheMapFolderHoldsExactlyTheListedMapFiles) {
    std::set<std::string> listed, found;
    for (const std::string& name : sampledata::SampleMapFileList()) {
        EXPECT_TRUE(listed.insert(name).second) << name << " listed twice";
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir / "Map")) {
        if (entry.is_regular_file()) found.insert(std::filesystem::relative(entry.path(), m_dir.path()).string());
    }
    EXPECT_EQ(found, listed);
    // Two maps of five files each, and the terrain textures they name.
    EXPECT_GT(listed.size(), 10u);
    for (const std::string& name : listed) EXPECT_GT(Read(name).size(), 8u) << name;
}

TEST_F(SampleFolderTest, WritingAgainOverAnExistingFolderSucceeds) {
    EXPECT_TRUE(sampledata::WriteSampleData(m_dir.path()));
    EXPECT_EQ(SplitLines(Inflate(Read("Data/Message.cat")))[1], "Brightmeadow");
}

}  // namespace
