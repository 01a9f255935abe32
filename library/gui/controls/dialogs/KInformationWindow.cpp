#include "gui/controls/dialogs/KInformationWindow.h"

#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/standard/KStatic.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <algorithm>
#include <cmath>

KSize ComputeReadingSize(KSize natural, KSize workArea, const std::function<int32_t(int32_t)>& heightAt) {
    const int32_t m = workArea.width / 2, o = workArea.height / 2;
    int32_t w = natural.width, h = natural.height;
    if (w > m) {
        const int32_t atHalf = heightAt(m);
        if (atHalf > o) return KSize{m, o};
        w = m;
        h = atHalf;
    }
    if (o <= 0) return KSize{std::min(m, w), h};
    const double shaped = std::sqrt(static_cast<double>(m) * w * h / o);
    const int32_t width = std::min(m, static_cast<int32_t>(shaped));
    return KSize{width, heightAt(width)};
}

KInformationViewer::KInformationViewer(KControl* parent, const KString& name, KTextLabel label, bool autoSize)
    : KScrollerContainer(parent, name, kScrollVertical, kControlTypePanel) {
    new KOccupyBorderLayout(this, 10, 10, 10, 10);
    label.Edit().layoutFlags &= static_cast<uint8_t>(~0x10);
    static_ = new KStatic(GetInner(), KString("static"), label, 0);
    static_->SetLayoutRatio(KPoint{100, 100});
    static_->SetMinimalClientSize(KSize{200, static_->GetMinimalClientSize().height});
    GetInner()->SetClientControl(static_);
    SetFlags(GetFlags() | kWheelWithoutModifier);
    if (!autoSize) return;
    const KSize size = ComputePreferredSize();
    SetMinimalClientSize(size);
    static_->SetMinimalClientSize(size);
}

KSize KInformationViewer::ComputePreferredSize() const {
    KWindowSystem* system = kcontrol::WindowSystem();
    KControl* window = GetWindow();
    const KRect area = !system                               ? KRect{0, 0, 1919, 1079}
                       : window && window->HasNativeWindow() ? system->GetWorkAreaOfWindow(window)
                                                             : system->GetWorkAreaAt(nullptr);
    KStyleInterface* style = GetWindowStyle();
    KDrawerToKBitmap drawer(nullptr, style, static_, static_->GetPaintState());
    const KTextLabel label = static_->GetCaptionLabel();
    const KTextLabelData* data = label.Data();
    KSize natural{0, 0};
    if (data) data->GetSize(drawer, natural.width, natural.height);
    const KSize pixels =
        ComputeReadingSize(natural, KSize{static_cast<int32_t>(area.Width()), static_cast<int32_t>(area.Height())},
                           [&](int32_t width) { return data ? data->GetHeightForWidth(drawer, width, nullptr) : 0; });
    const double scale = style && style->GetScale() > 0 ? style->GetScale() : 1.0;
    return KSize{static_cast<int32_t>(std::nearbyint(pixels.width / scale)),
                 static_cast<int32_t>(std::nearbyint(pixels.height / scale))};
}

KInformationWindow::KInformationWindow(KControl* owner, const KString& name, const KTextLabel& label,
                                       const KString& title, bool twoButtons, const KTextLabel& caption1,
                                       const KTextLabel& caption2)
    : KControl(kcontrol::RootOf(owner), name) {
    if (!GetModule() && owner) SetModule(owner->GetModule());
    CreateWindow(owner, title.Length() != 0 ? title : KString("Information"), false, KPoint{0, 0}, KSize{0, 0}, false);
    viewer_ = new KInformationViewer(this, KString("viewer"), label, true);
    SetClientControl(viewer_);
    viewer_->SetControlType(kControlTypeNoBackground);
    if (twoButtons)
        AddOkCancelButtons(0, nullptr, caption1, caption2);
    else
        AddCloseButton(caption1);
}
