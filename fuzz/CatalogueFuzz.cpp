// The message catalogue: the file is loaded as the start-up loads "Data\Message.cat", then its
// lines are read and used as formats the way the interface uses them. The input's first byte
// picks whether the rest is the file or the text the harness deflates into one.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "FuzzFile.h"
#include "common/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file = fuzzfile::Unpack(data, size, 0);
    const std::string path = fuzzfile::Write("Message.cat", file.data(), file.size());
    FreeCatalogues();
    if (!LoadCatalogue(path.c_str(), &g_pMessageText, g_aMessageOffset)) return 0;
    for (int n = -1; n <= CATALOGUE_LINES; ++n) {
        const char* line = CatalogueLine(n);
        if (!line) __builtin_trap();
        volatile size_t length = strlen(line);
        (void)length;
    }
    // Lines as formats: a data file must never drive printf beyond the arguments given.
    char out[512];
    for (int n = 1; n <= 64; ++n) {
        snprintf(out, sizeof out, CatalogueFormat(n, "s", "%s"), "name");
        snprintf(out, sizeof out, CatalogueFormat(n, "i", "%d"), 7);
        snprintf(out, sizeof out, CatalogueFormat(n, "is", "%d %s"), 7, "name");
    }
    FreeCatalogues();
    return 0;
}
