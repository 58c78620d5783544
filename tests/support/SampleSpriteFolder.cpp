/*
 * Writes the sample sprites once into a temporary folder that lasts the whole run, then points the
 * working directory, g_szCurrentDir and the texture extension at that folder so that sprite reads
 * find them there.
 */
#include "tests/support/SampleSpriteFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/Settings.h"
#include "tests/support/TestEnv.h"
#include "tools/sampledata/SampleSprites.h"

namespace samplesprites {

const std::string& Folder() {
    static testenv::TempDir folder;
    // The static write happens only on the first call, but EXPECT_TRUE below runs on every call,
    // so a failed write is reported in each test that asks for the folder.
    static const bool written = sampledata::WriteSampleSprites(folder.path());
    EXPECT_TRUE(written);
    return folder.path();
}

void ReadSpritesFromFolder() {
    std::filesystem::current_path(Folder());
    std::snprintf(g_szCurrentDir, sizeof g_szCurrentDir, "%s", Folder().c_str());
    std::snprintf(g_szTexExt, sizeof g_szTexExt, "txb");
}

}  // namespace samplesprites
