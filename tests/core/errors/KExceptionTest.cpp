#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/text/formatting/KStringFormatter.h"

#include "platform/runtime/LastError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

std::vector<std::string> gExceptionReports;
void RecordReport(const KString& text) { gExceptionReports.push_back(text.ToUtf8()); }

struct ReportFixture : ::testing::Test {
    void SetUp() override {
        gExceptionReports.clear();
        previous = SetSystemExceptionHook(&RecordReport);
    }
    void TearDown() override { SetSystemExceptionHook(previous); }
    KSystemExceptionHook previous = nullptr;
};

TEST(KException, CarriesMessageAndCode) {
    try {
        throw KException("Could not read the required data from stream.", KException::InvalidData);
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message() == "Could not read the required data from stream.");
        EXPECT_EQ(e.Code(), 256);
    }
    EXPECT_EQ(KException("x").Code(), 0);
    EXPECT_EQ(KException::NotImplemented, 1);
    EXPECT_EQ(KException::InvalidArgument, 2);
    EXPECT_EQ(KException::OpenFailed, 257);
    EXPECT_EQ(KException::NotInitialized, 258);
    EXPECT_EQ(KException::Network, 512);
    EXPECT_EQ(KException::GraphicsDevice, 768);
}

TEST(KException, IsNotAStandardException) {
    bool caughtAsStd = false;
    bool caughtAsK = false;
    try {
        try {
            throw KException("x");
        } catch (const std::exception&) { caughtAsStd = true; }
    } catch (const KException&) { caughtAsK = true; }
    EXPECT_FALSE(caughtAsStd);
    EXPECT_TRUE(caughtAsK);
}

TEST(KException, FromFormatter) {
    KStringFormatter f("No codec found for encoding {0}.");
    f.AddString("x");
    KException e(f, 0);
    EXPECT_TRUE(e.Message() == "No codec found for encoding x.");
}

TEST(KException, CopyKeepsSharedMessage) {
    std::u16string text(200, u'm');
    KException* first = new KException(KString(std::u16string_view(text)), 257);
    KException second(*first);
    EXPECT_EQ(second.Message().ShareCount(), 2);
    delete first;
    EXPECT_EQ(second.Message().Length(), 200);
    EXPECT_EQ(second.Message().At(199), u'm');
    EXPECT_EQ(second.Code(), 257);
}

TEST_F(ReportFixture, GuardDropsKExceptionSilently) {
    int r = KGuarded("KEvent::ExecuteImmediately", -1, []() -> int { throw KException("Index out of range."); });
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(gExceptionReports.empty());
    EXPECT_EQ(KGuarded("X::Y", -1, [] { return 7; }), 7);
}

TEST_F(ReportFixture, GuardReportsOtherExceptions) {
    bool r = KGuarded("KThreadProc", false, []() -> bool { throw std::runtime_error("boom"); });
    EXPECT_FALSE(r);
    ASSERT_EQ(gExceptionReports.size(), 1u);
    EXPECT_EQ(gExceptionReports[0], "SYSTEM EXCEPTION! KThreadProc");
    EXPECT_FALSE(KGuardedVoid("KModuleDecRef", [] { throw std::bad_alloc(); }));
    ASSERT_EQ(gExceptionReports.size(), 2u);
    EXPECT_EQ(gExceptionReports[1], "SYSTEM EXCEPTION! KModuleDecRef");
    EXPECT_FALSE(KGuardedVoid("KModuleDecRef", [] { throw 42; }));
    EXPECT_EQ(gExceptionReports.size(), 3u);
}

int MacroGuarded(int what) {
    K_GUARD_BEGIN
    if (what == 1) throw KException("x");
    if (what == 2) throw std::bad_alloc();
    return 10;
    K_GUARD_END("Macro::Guarded", 0)
}

TEST_F(ReportFixture, GuardMacros) {
    EXPECT_EQ(MacroGuarded(0), 10);
    EXPECT_EQ(MacroGuarded(1), 0);
    EXPECT_TRUE(gExceptionReports.empty());
    EXPECT_EQ(MacroGuarded(2), 0);
    ASSERT_EQ(gExceptionReports.size(), 1u);
    EXPECT_EQ(gExceptionReports[0], "SYSTEM EXCEPTION! Macro::Guarded");
}

TEST(GetLastErrorText, KnownAndUnknownCodes) {
    platform::SetLastErrorCode(ENOENT);
    KString known = GetLastErrorText();
    EXPECT_TRUE(known == "No such file or directory\r\n") << known;
    platform::SetLastErrorCode(987654);
    EXPECT_TRUE(GetLastErrorText() == "No error description available.");
    errno = EACCES;
    platform::SetLastErrorFromErrno();
    EXPECT_EQ(platform::GetLastErrorCode(), EACCES);
}

}  // namespace
