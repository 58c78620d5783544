// Writes the sample client folder: catalogues, "IPData.ini", "Patch.ver", the folders, the
// sample sounds, the sample pictures, the sprite sets and the sample maps.
#include "tools/sampledata/SampleFolder.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "tools/datawriters/DataWriters.h"
#include "tools/sampledata/Catalogue.h"
#include "tools/sampledata/SampleMaps.h"
#include "tools/sampledata/SamplePictures.h"
#include "tools/sampledata/SampleSounds.h"
#include "tools/sampledata/SampleSprites.h"
#include "tools/sampledata/SampleTables.h"

namespace sampledata {

namespace {

// The world groups of "IPData.ini": the array's length becomes GroupAmount, and each name heads a
// section of its own, so adding a name here adds both.
const char* const kWorldGroups[] = {"Meadow Test", "Harbour Test"};

// The folders the client writes into or reads from; they are created empty.
const char* const kEmptyFolders[] = {"Cap", "ChatLog", "Patch", "Sound", "BGM", "Texture", "Map", "Char", "Effect"};

// Prints the path that could not be written to standard error and returns false, so that a caller
// can fail with one "return Fail(path)".
bool Fail(const std::string& what) {
    std::fprintf(stderr, "bm_sampledata: cannot write %s\n", what.c_str());
    return false;
}

}  // namespace

std::string SampleIpDataText() {
    std::string text;
    text += "[WebSite]\n";
    text += "Address=http://127.0.0.1/\n";
    text += "\n[WorldGroup]\n";
    // With the two groups here this gives GroupAmount=2, then GroupName1 and GroupName2, because
    // the numbering starts at 1.
    text += "GroupAmount=" + std::to_string(std::size(kWorldGroups)) + "\n";
    for (size_t i = 0; i < std::size(kWorldGroups); ++i) {
        text += "GroupName" + std::to_string(i + 1) + "=" + kWorldGroups[i] + "\n";
    }
    for (const char* group : kWorldGroups) {
        text += "\n[" + std::string(group) + "]\n";
        // Each group gets three login server entries, with suffixes 1 to 3, and every one points
        // at the same loopback address and port.
        for (int d = 1; d <= 3; ++d) {
            text += "LoginServerIP_" + std::to_string(d) + "=" + kLoopbackAddress + "\n";
            text += "LoginServerPort_" + std::to_string(d) + "=" + std::to_string(kLoopbackPort) + "\n";
        }
    }
    // These values come from the shared constants of the header, so the client and the loopback
    // test server read the same keys and greetings.
    text += "\n[Protocol]\n";
    text += std::string("LoginKey=") + kLoginKey + "\n";
    text += std::string("GameKey=") + kGameKey + "\n";
    text += std::string("LoginGreeting=") + kLoginGreeting + "\n";
    text += std::string("GameGreeting=") + kGameGreeting + "\n";
    text += std::string("ClientGreeting=") + kClientGreeting + "\n";
    text += std::string("ServerTag=") + kServerTag + "\n";
    return text;
}

bool WriteSampleData(const std::string& folder) {
    std::error_code ec;
    // The root is made first; if that fails, nothing else is attempted.
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(folder);
    const std::string root = folder + "/";

    // The steps run in order and stop at the first failure, and files already written stay in
    // place.
    if (!datawriters::WriteCatalogue(root + "Data/Message.cat", CatalogueFileLines(SampleCatalogueLines()))) {
        return Fail(root + "Data/Message.cat");
    }
    if (!datawriters::WriteCatalogue(root + "Data/Message2.cat", CatalogueFileLines(SampleServerErrorLines()))) {
        return Fail(root + "Data/Message2.cat");
    }
    if (!datawriters::WriteFile(root + "IPData.ini", SampleIpDataText())) return Fail(root + "IPData.ini");
    if (!datawriters::WriteFile(root + kTestAccountsFile, kTestAccountsText)) return Fail(root + kTestAccountsFile);
    // Client version 1.0.0; the fourth byte is read and not used.
    if (!datawriters::WriteFile(root + "Patch.ver", std::string("\x01\x00\x00\x00", 4))) {
        return Fail(root + "Patch.ver");
    }
    for (const char* name : kEmptyFolders) {
        // An existing folder sets no error here, so writing over an earlier sample folder still
        // succeeds.
        std::filesystem::create_directories(root + name, ec);
        if (ec) return Fail(root + name);
    }
    if (!WriteSampleTables(folder)) return Fail(root + "Data");
    if (!WriteSampleSounds(folder)) return Fail(root + "Sound");
    // For these three steps no line is printed here; only their false result is passed on.
    if (!WriteSamplePictures(folder)) return false;
    if (!WriteSampleSprites(folder)) return false;
    if (!WriteSampleMaps(folder)) return false;
    return true;
}

}  // namespace sampledata
