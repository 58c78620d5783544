// Writers of the game's own file formats, for the sample data and for test fixtures.
#pragma once
#include <string>
#include <vector>

namespace datawriters {

// Compresses bytes as one zlib stream.
std::string ZlibCompress(const std::string& bytes);
// Writes bytes to a file, creating its folders; returns false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// The text of a message catalogue: every line followed by CR LF. A line break inside a line is
// written as backslash-n.
std::string CatalogueText(const std::vector<std::string>& lines);
// A whole catalogue file: CatalogueText compressed as one zlib stream.
bool WriteCatalogue(const std::string& path, const std::vector<std::string>& lines);

}  // namespace datawriters
