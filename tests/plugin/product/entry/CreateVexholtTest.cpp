// Instance creation fails cleanly, with the reason, while the product
// container is missing from the build.
#include "core/errors/KException.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/product/entry/CreateVexholt.h"

#include <gtest/gtest.h>

TEST(CreateVexholt, ThrowsTheMissingContainerReason) {
    try {
        (void)CreateVexholt();
        FAIL() << "an instance was made";
    } catch (const KException& e) {
        EXPECT_EQ(e.Message().ToUtf8(), kProductContainerMissing);
        EXPECT_EQ(e.Code(), KException::OpenFailed);
    }
}
