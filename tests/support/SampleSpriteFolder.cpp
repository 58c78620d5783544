#include "tests/support/SampleSpriteFolder.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"
#include "tools/sampledata/SampleSprites.h"

namespace samplesprites {

const std::string& Folder() {
    static testenv::TempDir folder;
    static const bool written = sampledata::WriteSampleSprites(folder.path());
    EXPECT_TRUE(written);
    return folder.path();
}

}  // namespace samplesprites
