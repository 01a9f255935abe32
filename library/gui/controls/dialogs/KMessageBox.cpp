#include "gui/controls/dialogs/KMessageBox.h"

#include "gui/controls/KClosingWindow.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/KTextLabelUnits.h"
#include "gui/controls/dialogs/KForcedCursor.h"
#include "gui/controls/dialogs/KInformationWindow.h"
#include "gui/controls/dialogs/KLabelFactories.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/standard/KStatic.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/windows/KWindows.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

constexpr int32_t kMaxMessageWidthUnits = 800;
constexpr int32_t kCloseIcon = 26;
std::atomic<KMessageBox::Responder> g_boxResponder{nullptr};

// The height of a label at the box's widest, in style units.
int32_t WrappedHeightUnits(KControl& control, const KTextLabel& label) {
    KStyleInterface* style = control.GetWindowStyle();
    const KTextLabelData* data = label.Data();
    if (!style || !data) return 0;
    KDrawerToKBitmap drawer(nullptr, style, &control, control.GetPaintState());
    const double scale = style->GetScale() > 0.0 ? style->GetScale() : 1.0;
    const int32_t height = data->GetHeightForWidth(drawer, style->ToPixelsX(kMaxMessageWidthUnits), nullptr);
    return static_cast<int32_t>(std::ceil(height / scale));
}

constexpr int32_t kButtonTextMargin = 12;
constexpr int32_t kMinButtonWidth = 64;
constexpr int32_t kButtonHeight = 24;

KString TitleOr(const KString& title, const char* fallback) {
    return title.Length() != 0 ? title : KString::FromLatin1(fallback);
}

// The buttons of a box: captions and modal values per button.
void SetUpBox(KMessageBox& box, int32_t count, const KTextLabel* captions, const int32_t* values, bool closeOnEscape) {
    for (int32_t i = 0; i < count; ++i) {
        KButton* button = box.GetButton(i);
        button->SetCaptionLabel(captions[i]);
        const KSize text = TextLabelUnits(*button, captions[i]);
        button->SetMinimalClientSize(
            KSize{std::max(text.width + 2 * kButtonTextMargin, kMinButtonWidth), std::max(text.height, kButtonHeight)});
        button->SetModalValue(values[i]);
    }
    box.SetStateBit(1, 4, closeOnEscape);
}

// The common run of the four boxes.
int32_t RunBox(KControl* parent, const KTextLabel& message, int32_t symbol, const KString& title, int32_t count,
               int32_t defaultIndex, const KTextLabel* captions, const int32_t* values, bool closeOnEscape) {
    KMessageBox box(parent, title, message, MakeStdBitmapLabel(symbol, 0), count, defaultIndex);
    KForcedCursorScope cursor(&box);
    SetUpBox(box, count, captions, values, closeOnEscape);
    return KMessageBox::RunModal(box);
}

// A box shown non-modally: done gets it once it has closed. The forced
// cursor stays suspended while it is up (the scope goes with done).
void OpenBox(KControl* parent, const KTextLabel& message, int32_t symbol, const KString& title, int32_t count,
             int32_t defaultIndex, const KTextLabel* captions, const int32_t* values, bool closeOnEscape,
             std::function<void(KMessageBox&)> done) {
    auto box = std::make_unique<KClosingWindow<KMessageBox>>(parent, title, message, MakeStdBitmapLabel(symbol, 0),
                                                             count, defaultIndex);
    SetUpBox(*box, count, captions, values, closeOnEscape);
    auto cursor = std::make_shared<KForcedCursorScope>(box.get());
    box.release()->OpenNonModal([cursor, done = std::move(done)](KMessageBox& closed) { done(closed); });
}

// A box whose answer nobody waits for (an error, a notice): inside a host's
// call it is shown non-modally, so that the host's loop keeps running while
// it is up; elsewhere it runs modally as every box does.
void ShowNoticeBox(KControl* parent, const KTextLabel& message, int32_t symbol, const KString& title,
                   const KTextLabel* captions, const int32_t* values) {
    if (!KWindows::IsInsideHostCall() || KMessageBox::HasResponder()) {
        RunBox(parent, message, symbol, title, 1, 0, captions, values, true);
        return;
    }
    OpenBox(parent, message, symbol, title, 1, 0, captions, values, true, [](KMessageBox&) {});
}

}  // namespace

KMessageBox::Responder KMessageBox::SetResponder(Responder responder) { return g_boxResponder.exchange(responder); }

bool KMessageBox::HasResponder() { return g_boxResponder.load() != nullptr; }

int32_t KMessageBox::RunModal(KControl& box) {
    if (Responder responder = g_boxResponder.load()) responder(box);
    return box.ShowModal();
}

KMessageBox::KMessageBox(KControl* parent, const KString& title, KTextLabel message, KTextLabel symbol, int32_t count,
                         int32_t defaultIndex)
    : KControl(kcontrol::RootOf(parent), KString()) {
    if (!GetModule() && parent) SetModule(parent->GetModule());
    CreateWindow(parent, title, false, KPoint{0, 0}, KSize{0, 0}, false);
    if (KStyleInterface* style = GetWindowStyle()) {
        KDrawerToKBitmap drawer(nullptr, style, this, GetPaintState());
        int32_t width = 0, height = 0;
        if (const KTextLabelData* data = message.Data()) data->GetSize(drawer, width, height);
        SetSize(std::min(width, style->ToPixelsX(kMaxMessageWidthUnits)), GetHeight());
    }
    SetStateBit(9, 3, false);
    SetStateBit(9, 4, false);
    SetStateBit(9, 5, false);
    SetStateBit(10, 3, false);
    SetStateBit(10, 6, false);
    KTextLabelData& data = message.Edit();
    data.imageAlignment = 0;
    if (data.layoutFlags == 24) data.layoutFlags = 8;
    info_ = new KStatic(this, KString("Info"), message, 0);
    info_->SetLayoutRatio(KPoint{100, 100});
    info_->SetLayoutBorder(KPoint{10, 10});
    KSize text = TextLabelUnits(*this, message);
    // A message that wraps (rich text) is as high as it is at the box's
    // widest.
    if (text.width > kMaxMessageWidthUnits && data.CanWrap()) text.height = WrappedHeightUnits(*this, message);
    info_->SetMinimalClientSize(KSize{std::clamp(text.width, 150, kMaxMessageWidthUnits),
                                      std::max(text.height, info_->GetMinimalClientSize().height)});
    SetClientControl(info_);
    auto* row = new KSideLayout(this, 3);
    count_ = std::clamp(count, 0, kMaxButtons);
    for (int32_t i = 0; i < count_; ++i) {
        auto* button = new KButton(this, KString("Button") + KString::FromInteger(i), KTextLabel(KString(), 24));
        button->SetModalValue(1);
        button->SetMinimalClientSize(KSize{button->GetMinimalClientSize().width, 24});
        row->AddControl(button);
        buttons_[static_cast<size_t>(i)] = button;
    }
    if (defaultIndex >= 0 && defaultIndex < count_) {
        buttons_[static_cast<size_t>(defaultIndex)]->MakeDefault();
        buttons_[static_cast<size_t>(defaultIndex)]->SetFocus();
    }
    extraLayout_ = new KSideLayout(this, 3);
    SetCaptionFlags(0);
    (void)symbol;
}

KButton* KMessageBox::GetButton(int32_t index) const {
    return index >= 0 && index < count_ ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void ShowErrorMessage(KControl* parent, const KTextLabel& message, const KString& title) {
    KTextLabel close;
    KTextLabelData& data = close.Edit();
    data.SetText(KString("Close"));
    data.SetIcon(kCloseIcon);
    data.imagePosition = 1;
    const KTextLabel captions[] = {close};
    const int32_t values[] = {1};
    ShowNoticeBox(parent, message, kStdBitmapExclamation, TitleOr(title, "Error"), captions, values);
}

bool AskQuestion(KControl* parent, const KTextLabel& message, bool yesIsDefault, const KString& title) {
    const KTextLabel captions[] = {MakeTextLabel(KString("Yes"), 24), MakeTextLabel(KString("No"), 24)};
    const int32_t values[] = {3, 4};
    return RunBox(parent, message, kStdBitmapQuestion, TitleOr(title, "Question"), 2, yesIsDefault ? 0 : 1, captions,
                  values, false) == 3;
}

void AskQuestionThen(KControl* parent, const KTextLabel& message, bool yesIsDefault, std::function<void()> onYes,
                     const KString& title) {
    if (!KWindows::IsInsideHostCall() || KMessageBox::HasResponder()) {
        if (AskQuestion(parent, message, yesIsDefault, title) && onYes) onYes();
        return;
    }
    const KTextLabel captions[] = {MakeTextLabel(KString("Yes"), 24), MakeTextLabel(KString("No"), 24)};
    const int32_t values[] = {3, 4};
    OpenBox(parent, message, kStdBitmapQuestion, TitleOr(title, "Question"), 2, yesIsDefault ? 0 : 1, captions, values,
            false, [onYes = std::move(onYes)](KMessageBox& box) {
                if (box.GetEndResult() == 3 && onYes) onYes();
            });
}

void ShowInformationMessage(KControl* parent, const KTextLabel& message, const KString& title) {
    const KTextLabel captions[] = {MakeTextLabel(KString("Close"), 24)};
    const int32_t values[] = {1};
    ShowNoticeBox(parent, message, kStdBitmapNotice, TitleOr(title, "Information"), captions, values);
}

int32_t AskChoice(KControl* parent, const KTextLabel& message, const KTextLabel& caption1, const KTextLabel& caption2,
                  const KTextLabel& caption3, int32_t defaultIndex, const KString& title) {
    const KTextLabel captions[] = {caption1, caption2, caption3};
    const int32_t values[] = {1, 2, 3};
    return RunBox(parent, message, kStdBitmapQuestion, TitleOr(title, "Question"), 3, defaultIndex, captions, values,
                  true);
}

bool ShowInformationWindow(KControl* parent, const KTextLabel& content, const KString& title, bool twoButtons,
                           const KTextLabel& caption1, const KTextLabel& caption2) {
    KInformationWindow window(parent, KString("help"), content, title, twoButtons, caption1, caption2);
    window.SetMinimalClientSize(KSize{500, 250});
    window.SetStateBit(10, 6, false);
    KForcedCursorScope cursor(&window);
    return KMessageBox::RunModal(window) == 1;
}
