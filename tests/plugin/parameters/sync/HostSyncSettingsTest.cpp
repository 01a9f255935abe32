// The synchronisation panel head.
#include <gtest/gtest.h>

#include "plugin/parameters/sync/KHostSyncSettings.h"
#include "support/ParameterTestSupport.h"

namespace {

class Settings : public KHostSyncSettings {
public:
    void ComputeSyncLength() override { SetSyncLength(0.25); }
    void ApplySyncSettings() override {}
};

TEST(HostSyncSettings, HeadNamesBySuffix) {
    struct Case {
        const char* suffix;
        const char* name;
        const char* identifier;
    } cases[] = {{"", "Synchronization", "sync"}, {"2", "Synchronization 2", "sync2"}};
    for (const Case& c : cases) {
        RecordingOwner owner;
        Settings s;
        s.SetSuffix(KString::FromLatin1(c.suffix));
        EXPECT_EQ(s.GetSyncLength(), -1.0);
        s.DefineSyncGroup(&owner);
        EXPECT_EQ(s.Head().GetNameText().ToUtf8(), c.name);
        EXPECT_EQ(s.Head().GetIdentifier().ToUtf8(), c.identifier);
        EXPECT_FALSE(s.Head().IsOpen());
        EXPECT_EQ(s.Head().GetShortName().ToUtf8(), "Sync");
        EXPECT_FALSE(s.Head().HasFlagC(KParameter::kHasShortName));
        EXPECT_EQ(s.Head().Hints().color, 0xFF4F6C7Fu);
        EXPECT_EQ(s.Head().GetHelp().ToUtf8(),
                  "<name>Synchronization panel</name> contains parameters for the to-host synchronization.");
        ASSERT_EQ(owner.parameters.size(), 1u);
        s.ComputeSyncLength();
        EXPECT_EQ(s.GetSyncLength(), 0.25);
    }
}

}  // namespace
