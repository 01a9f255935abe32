#include "gui/drawing/KFontLibrary.h"

#include "io/module/KGlobals.h"
#include "io/module/KModule.h"

#include <gtest/gtest.h>

namespace {
int gDeleted = 0;
struct FakeFace : KGlobalObject {
    ~FakeFace() override {
        ++gDeleted;
        EXPECT_NE(GetFontLibrary(), nullptr);  // faces go before the library closes
    }
};
}  // namespace

TEST(FontLibrary, HeldByTheModuleAndClosedAtTheLastUse) {
    gDeleted = 0;
    EXPECT_EQ(GetFontLibrary(), nullptr);
    KModule* module = GetOrCreateKModule(KString("Vexholt"));
    ASSERT_NE(GetFontLibrary(), nullptr);
    AcquireFontLibrary();  // a font user of its own
    module->AddRef();
    KModuleDecRef(module);
    EXPECT_NE(GetFontLibrary(), nullptr);
    KGlobals::Get().FontFaces().AddOwned(new FakeFace);
    EXPECT_EQ(gDeleted, 0);
    ReleaseFontLibrary();
    EXPECT_EQ(gDeleted, 1);
    EXPECT_EQ(GetFontLibrary(), nullptr);
}
