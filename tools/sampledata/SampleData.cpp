// The sample-data builder: bm_sampledata <output folder> writes a client folder of our own.
#include <cstdio>

#include "tools/sampledata/SampleFolder.h"

int main(int argc, char** argv) {
    // An option is never taken for the output folder.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: bm_sampledata <output folder>\n");
        return 2;
    }
    return sampledata::WriteSampleData(argv[1]) ? 0 : 1;
}
