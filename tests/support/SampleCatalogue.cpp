// Message catalogues for tests, written in the game's catalogue format.
#include "tests/support/SampleCatalogue.h"

#include <map>

#include "tools/datawriters/DataWriters.h"

namespace samplecatalogue {

std::vector<std::string> Lines(int count) {
    // Only these line numbers get their own texts, format specifiers included; the map is built
    // once and shared by every call.
    static const std::map<int, std::string> special = {
        {2, "Brightmeadow"},
        {40, "Patcher"},
        {44, "%02d:%02d:%02d Log started"},
        {45, "%02d:%02d:%02d %s"},
        {103, "WinSock version not supported"},
        {104, "WinSock start-up failed %d %s"},
    };
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n) {
        auto it = special.find(n);
        lines.push_back(it != special.end() ? it->second : "Line " + std::to_string(n));
    }
    return lines;
}

bool WriteCatalogues(const std::string& folder) {
    std::vector<std::string> lines = Lines();
    // Both catalogues get the same lines; when the first write fails, && skips the second.
    return datawriters::WriteCatalogue(folder + "/Data/Message.cat", lines) &&
           datawriters::WriteCatalogue(folder + "/Data/Message2.cat", lines);
}

}  // namespace samplecatalogue
