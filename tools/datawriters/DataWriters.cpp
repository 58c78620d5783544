// Writers of the game's own file formats, for the sample data and for test fixtures.
#include "tools/datawriters/DataWriters.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>

namespace datawriters {

std::string ZlibCompress(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return std::string();
    }
    out.resize(size);
    return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::string CatalogueText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (c == '\n') {
                text += "\\n";
            } else {
                text += c;
            }
        }
        text += "\r\n";
    }
    return text;
}

bool WriteCatalogue(const std::string& path, const std::vector<std::string>& lines) {
    std::string packed = ZlibCompress(CatalogueText(lines));
    return !packed.empty() && WriteFile(path, packed);
}

}  // namespace datawriters
