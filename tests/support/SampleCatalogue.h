// Message catalogues for tests: line n reads "Line n", except the lines that the start-up uses as
// formats or shows by name, which carry texts of the right shape.
#pragma once
#include <string>
#include <vector>

namespace samplecatalogue {

// The lines of the test catalogue, line 1 first.
std::vector<std::string> Lines(int count = 400);
// Writes "Data/Message.cat" and "Data/Message2.cat" below a folder; false on failure.
bool WriteCatalogues(const std::string& folder);

}  // namespace samplecatalogue
