#include "core/errors/KException.h"
#include "core/events/KTextEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextTaker : public KEventReceiver {
public:
    void Take(const KTextEventArgs& args) { texts.push_back(args.text.ToUtf8()); }
    void Fail(const KTextEventArgs&) { throw KException(KString("refused")); }
    std::vector<std::string> texts;
};

}  // namespace

TEST(KTextEvent, HandlersGetTheTextInOrderAndTheResultSaysWhetherOneReturned) {
    KTextEvent event;
    EXPECT_FALSE(event.ExecuteImmediately(KTextEventArgs{nullptr, nullptr, nullptr, KString("nobody")}));
    TextTaker first;
    TextTaker second;
    event.AddHandler(&first, &TextTaker::Fail);
    EXPECT_FALSE(event.ExecuteImmediately(KTextEventArgs{nullptr, nullptr, nullptr, KString("a")}));
    event.AddHandler(&first, &TextTaker::Take);
    event.AddHandler(&second, &TextTaker::Take);
    // A text long enough for a heap block of its own, gone with the payload.
    const KString entered = KString("a name long enough not to fit any inline buffer of a string at all");
    EXPECT_TRUE(event.ExecuteImmediately(KTextEventArgs{nullptr, nullptr, nullptr, entered}));
    EXPECT_EQ(first.texts, std::vector<std::string>{entered.ToUtf8()});
    EXPECT_EQ(second.texts, first.texts);
    second.DisconnectAll();
    EXPECT_TRUE(event.ExecuteImmediately(KTextEventArgs{nullptr, nullptr, nullptr, KString("b")}));
    EXPECT_EQ(second.texts.size(), 1u);
    EXPECT_EQ(first.texts.size(), 2u);
}
