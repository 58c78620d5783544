// The English texts of the sample message catalogues "Data\Message.cat" and "Data\Message2.cat",
// as sorted tables of {line number, text}.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace sampledata {

using CatalogueTable = std::vector<std::pair<int, std::string>>;

// The client's own texts, line numbers from 1, sorted, each number once. A '\n' in a text is a
// line break inside the line (the file holds it as backslash-n).
const CatalogueTable& SampleCatalogueLines();
// The texts of the server's error codes: line n is shown for code 1000 + n.
const CatalogueTable& SampleServerErrorLines();
// The lines of a catalogue file in order, line 1 first, up to the highest number of the table;
// numbers the table does not name are filled with "-" so that every later line keeps its number.
std::vector<std::string> CatalogueFileLines(const CatalogueTable& table);

}  // namespace sampledata
