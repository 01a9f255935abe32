#include "gui/style/textured/KTexturedStyle.h"

#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/style/textured/KTexturedElements.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

#include <cmath>

KTexturedStyle::KTexturedStyle() : elements_(std::make_unique<KTexturedElements>()) {}

KTexturedStyle::~KTexturedStyle() { DeleteVariants(); }

void KTexturedStyle::GetDescriptor(KStyleDescriptor& out) {
    out = KStyleDescriptor{};
    out.kind = 1;
    out.className = KString("KTexturedStyle");
    out.description = KString("Universal textured style using XML definition");
    out.author = KString("Vexholt framework, textured look read from style files");
}

KStyleInterface* KTexturedStyle::Clone() { return new KTexturedStyle(); }

const KControlTypeEntry& KTexturedStyle::GetControlTypeEntry(int32_t type) const {
    static const KControlTypeEntry kNone{};
    if (type < 0 || type >= kControlTypeCount) return kNone;
    return controlTypes_[static_cast<size_t>(type)];
}

void KTexturedStyle::DeleteVariants() {
    // Variants of a style with handed-over resources share its library: only
    // this object lets it go.
    for (auto& variant : variants_) {
        if (AreResourcesHandedOver()) variant->ForgetSharedResources();
    }
    variants_.clear();
}

void KTexturedStyle::StoreSettings(KXmlNode& settings) {
    KStyle::StoreSettings(settings);
    KVariant name;
    name.SetText(styleName_);
    settings.SetAttribute(KXmlName("Style"), name);
}

bool KTexturedStyle::HasSameSettings(KXmlNode& settings) {
    KString name;
    settings.GetAttributeText(name, KXmlName("Style"), KString());
    if (name.Length() != styleName_.Length() || name.CompareNoCase(0, styleName_) != 0) return false;
    return KStyle::HasSameSettings(settings);
}

KStyleInterface* KTexturedStyle::GetWindowStyle(KControl* window) {
    KWindows* windows = KWindows::Get();
    KWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    if (!system || !window) return this;
    const double c = system->GetWindowScale(window);
    if (std::fabs(c - GetDisplayScale()) < 1e-10) return this;
    for (auto& variant : variants_) {
        if (std::fabs(variant->GetDisplayScale() - c) < 1e-10) return variant.get();
    }
    const bool shared = AreResourcesHandedOver();
    KXmlNode& tree = shared ? static_cast<KXmlNode&>(GetResourceLibrary()) : settings_;
    const KXmlName resize("Resize");
    const double r = tree.HasAttribute(resize) ? tree.GetAttribute().GetDouble() : 1.0;
    auto setResize = [&](double value) {
        KVariant v;
        v.SetDouble(value);
        tree.SetAttribute(resize, v);
    };
    const double d = KWindows::GetDpiScale();
    setResize(c * r / d);
    auto variant = std::make_unique<KTexturedStyle>();
    try {
        variant->SetModule(GetModule());
        variant->SetStylesFolder(GetStylesFolderOverride());
        if (shared)
            variant->ShareResources(*this);
        else
            variant->ApplySettings(tree);
        variant->LoadDefinition(GetModule());
        variant->SetDisplayScale(c);
        variants_.push_back(std::move(variant));
        setResize(r);
    } catch (const KException&) {
        setResize(r);
        if (variant && shared) variant->ForgetSharedResources();
        return this;
    }
    return variants_.back().get();
}

// ---- geometry

bool KTexturedStyle::IsInverted(const KControl* control, uint8_t paintState) {
    if (!control) return false;
    bool inverted = control->IsOnInvertedBackground() != control->IsInvertedByItself();
    if ((paintState & kPaintClicked) != 0 && GetControlTypeEntry(control->GetControlType()).invertClicked != 0)
        inverted = !inverted;
    return inverted;
}

KSize KTexturedStyle::GetBorderSize(int32_t controlType, int32_t /*borderKind*/) {
    const KControlTypeEntry& entry = GetControlTypeEntry(controlType);
    return KSize{entry.borderX, entry.borderY};
}
