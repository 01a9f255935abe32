// Vst3Ptr holds exactly one reference: adopted ones are not added, shared and
// copied ones are, every holder gives its own back, and queries add one.
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Ptr.h"

#include <gtest/gtest.h>

using namespace vst3;

namespace {

class Counted final : public FUnknown {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (FUnknown::iid.Equals(iid)) {
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }
    uint32_t refs = 1;
};

}  // namespace

TEST(Vst3Ptr, CountsReferencesExactly) {
    Counted object;
    {
        auto adopted = Vst3Ptr<Counted>::Adopt(&object);
        EXPECT_EQ(object.refs, 1u);
        {
            Vst3Ptr<Counted> copy = adopted;
            EXPECT_EQ(object.refs, 2u);
            Vst3Ptr<Counted> moved = std::move(copy);
            EXPECT_EQ(object.refs, 2u);
            EXPECT_FALSE(copy);
            auto shared = Vst3Ptr<Counted>::Share(&object);
            EXPECT_EQ(object.refs, 3u);
            shared = adopted;  // assignment gives the old reference back and takes a new one
            EXPECT_EQ(object.refs, 3u);
        }
        EXPECT_EQ(object.refs, 1u);
        auto unknown = QueryInterface<FUnknown>(&object);
        EXPECT_TRUE(unknown);
        EXPECT_EQ(object.refs, 2u);
        EXPECT_FALSE(QueryInterface<IComponent>(&object));
        EXPECT_FALSE(QueryInterface<IComponent>(nullptr));
        EXPECT_EQ(object.refs, 2u);
    }
    EXPECT_EQ(object.refs, 0u);
}
