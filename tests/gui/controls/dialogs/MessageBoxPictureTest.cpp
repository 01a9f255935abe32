// A question box as the user sees it in the built-in textured style: its
// window frame and caption, the message and the two buttons, painted by the
// window's own paint pass, compared with the checked-in picture (see
// support/PictureCompare.h to make it anew).
#include "gui/controls/dialogs/KMessageBox.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PaintedClicks.h"
#include "support/PictureCompare.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

#include <memory>

TEST(MessageBoxPicture, AQuestionInTheBuiltInStyle) {
    FontTestHome fonts;
    OwnerWindowRig rig;
    ScriptedModals user(rig);
    std::unique_ptr<KBitmap> picture;
    user.AnswerBox([&](KControl& box) {
        picture = std::make_unique<KBitmap>(testsupport::PaintedWindowPicture(rig, box));
        box.EndModal(3);
    });
    EXPECT_TRUE(AskQuestion(rig.owner.get(), KTextLabel(KString("Replace the preset \"Soft 10\"?")), true));
    ASSERT_NE(picture, nullptr);
    vexholt_test::ExpectMatchesPicture(*picture, "message_box_question");
}
