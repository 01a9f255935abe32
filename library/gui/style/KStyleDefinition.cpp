// The common part of reading a style definition: the settings the document's
// root carries (written there by ApplySettings), the scale they give, the
// main colours as chosen and as used, the fifty layout metrics, the standard
// bitmaps, the eight fonts, the colour table and the per-type text shadows.
// The document is outside input: numbers are parsed, names looked up, and a
// missing item takes its default; only the fonts are required.
#include "core/errors/KException.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "gui/style/KColorSchemeManager.h"
#include "gui/style/KStyle.h"
#include "gui/style/images/KImageEntry.h"
#include "gui/style/images/KStyleAttributes.h"
#include "gui/style/images/KStyleColorChange.h"
#include "gui/windows/KWindows.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

enum class MetricUnit : uint8_t { None, X, Y };

struct MetricDefault {
    int32_t value;
    MetricUnit unit;
};

// clang-format off
constexpr MetricDefault kMetricDefaults[kStyleMetricCount] = {
    {4, MetricUnit::X}, {2, MetricUnit::None}, {2, MetricUnit::X}, {0, MetricUnit::None}, {1, MetricUnit::None},
    {8, MetricUnit::X}, {1, MetricUnit::X}, {0, MetricUnit::X}, {14, MetricUnit::None}, {8, MetricUnit::None},
    {14, MetricUnit::None}, {8, MetricUnit::None}, {12, MetricUnit::None}, {12, MetricUnit::None},
    {0, MetricUnit::None}, {4, MetricUnit::None}, {4, MetricUnit::None}, {0, MetricUnit::None},
    {16, MetricUnit::X}, {16, MetricUnit::Y}, {48, MetricUnit::X}, {48, MetricUnit::Y},
    {6, MetricUnit::Y}, {6, MetricUnit::X}, {3, MetricUnit::X},
    // WindowBorderSizeY scales with the horizontal factor.
    {3, MetricUnit::X},
    {255, MetricUnit::None}, {128, MetricUnit::None}, {255, MetricUnit::None}, {0, MetricUnit::None},
    {0, MetricUnit::None}, {0, MetricUnit::None}, {0, MetricUnit::None}, {32, MetricUnit::None},
    {40, MetricUnit::None}, {200, MetricUnit::None}, {50, MetricUnit::None}, {0, MetricUnit::None},
    {70, MetricUnit::None}, {35, MetricUnit::None}, {140, MetricUnit::None}, {230, MetricUnit::None},
    {25, MetricUnit::None}, {255, MetricUnit::None}, {255, MetricUnit::None}, {255, MetricUnit::None},
    {255, MetricUnit::None}, {0, MetricUnit::None}, {0, MetricUnit::None}, {0, MetricUnit::None}};
// clang-format on

constexpr const char* kStandardBitmapNames[kStyleBitmapCount] = {"bitmapyes", "bitmapno", "bitmapnotice",
                                                                 "bitmapquestion", "bitmapexclamation"};

uint8_t MaxChannelOf(KColor colour) {
    return static_cast<uint8_t>(std::max({colour.Red(), colour.Green(), colour.Blue()}));
}

KColor WithRgb(KColor colour, uint32_t red, uint32_t green, uint32_t blue) {
    return KColor((colour.argb & 0xFF000000u) | (red & 255u) << 16 | (green & 255u) << 8 | (blue & 255u));
}

// A size in style units (float attributes, truncated) turned into pixels.
void ApplyFontSize(KXmlNode& node, double factor, const KStyle& style, int32_t& height, int32_t& width) {
    if (!node.HasAttribute(KXmlName("height"))) return;
    double h = node.GetAttribute().GetDouble() * factor;
    double w = AttributeDouble(node, "width", 0.0) * factor;
    if (!(w >= 1.0)) w = h;
    // Outside input: a size beyond any screen is held to one.
    h = std::clamp(std::isfinite(h) ? h : 12.0, -4096.0, 4096.0);
    w = std::clamp(std::isfinite(w) ? w : h, -4096.0, 4096.0);
    width = style.ToPixelsX(static_cast<int32_t>(std::trunc(w)));
    height = style.ToPixelsY(static_cast<int32_t>(std::trunc(h)));
}

// A family the system lacks leaves the font as it was: one missing family
// must not take the whole look (and every other font) with it.
void AssignFontOrKeep(KFont& font, const KFontDescription& description) {
    try {
        font.Assign(description);
    } catch (const KException&) {}
}

}  // namespace

void KStyle::ReadFont(KXmlNode& element, double factor, KFont& font) {
    int32_t height = 12;
    int32_t width = 0;
    ApplyFontSize(element, factor, *this, height, width);
    bool named = false;
    for (KXmlNode* face = element.GetFirstChild(); face; face = face->GetNextSibling()) {
        if (!(KXmlName(face->GetName()) == KXmlName(KString("face")))) continue;
        KString family;
        face->GetAttributeText(family, KXmlName("name"), KString());
        if (family.IsEmpty()) continue;
        ApplyFontSize(*face, factor, *this, height, width);
        KFontDescription d;
        d.faceName = family;
        d.bold = AttributeInteger(*face, "bold", 0) != 0 ? 1 : 0;
        d.italic = AttributeInteger(*face, "italic", 0) != 0 ? 1 : 0;
        d.height = height;
        d.width = width;
        AssignFontOrKeep(font, d);
        named = true;
        break;
    }
    if (!named) {
        KString id;
        element.GetAttributeText(id, KXmlName("id"), KString());
        if (!id.IsEmpty()) {
            font.LoadFromStream(GetResourceLibrary().GetResource(id)->GetStream(),
                                AttributeInteger(element, "bold", 0) != 0, AttributeInteger(element, "italic", 0) != 0,
                                height, width);
        } else {
            KFontDescription d;
            d.faceName = KString("Roboto");
            d.height = height;
            d.width = width;
            AssignFontOrKeep(font, d);
        }
    }
    const double spacing = AttributeDouble(element, "spacebetweenchars", 0.0) * 64.0;
    font.spacing =
        std::isfinite(spacing) ? static_cast<int32_t>(std::clamp(std::nearbyint(spacing), -4096.0, 4096.0)) : 0;
    font.verticalShift = AttributeInteger(element, "verticalshift", 0);
    font.verticalSpace = AttributeInteger(element, "verticalspace", 0);
}

void KStyle::LoadBitmapResource(KBitmap& bitmap, const KString& name, bool scale) {
    LoadStyleBitmap(*this, name, bitmap);
    const double s = effectiveScale_;
    if (scale && (s < 0.9999999999 || s + 1e-10 >= 1.5))
        bitmap.Rescale(KSize{ToPixelsX(bitmap.Width()), ToPixelsY(bitmap.Height())}, 0);
    bitmap.SetFlags(static_cast<uint8_t>(bitmap.Flags() & ~4u));
}

void KStyle::LoadMaskResource(KAlphaMask& mask, const KString& name, bool scale) {
    KResourceLibrary& library = GetResourceLibrary();
    if (!library.HasResource(name)) {
        mask.Release();
    } else {
        try {
            mask.Read(library.GetResource(name)->GetStream());
        } catch (const KException&) {
            // A broken mask stays as far as it was read.
        }
    }
    if (scale && mask.Width() > 0 && mask.Height() > 0)
        mask.Rescale(KSize{std::max(1, ToPixelsX(mask.Width())), std::max(1, ToPixelsY(mask.Height()))}, 0);
    mask.SetFlags(static_cast<uint8_t>(mask.Flags() & ~4u));
}

void KStyle::LoadDefinition(KWindowsModule* module) {
    SetModule(module);
    if (!HasResourceLibrary()) LoadDefaultResources();
    KXmlNode& document = GetResourceLibrary();

    invertColors_ = AttributeInteger(document, "InvertColors", 0) != 0 ? 1 : 0;
    enableUpperCase_ = AttributeInteger(document, "EnableUpperCase", 0) != 0 ? 1 : 0;

    uint32_t colours[kStyleColorCount];
    ReadMainColors(document, colours);
    for (int32_t i = 0; i < kStyleColorCount; ++i) {
        chosenMainColors_[static_cast<size_t>(i)] = KColor(colours[i]);
        mainColors_[static_cast<size_t>(i)] = invertColors_ ? InvertBrightness(KColor(colours[i])) : KColor(colours[i]);
    }

    double factor = AttributeDouble(document, "Resize", 1.0);
    // Below 0.1 (and for texts that are no number) the size counts as 1; a
    // size beyond 16 would make every picture larger than any screen.
    if (!(factor >= 0.1)) factor = 1.0;
    if (factor > 16.0) factor = 16.0;
    resize_ = factor;
    effectiveScale_ = factor * displayScale_;

    for (int32_t type = 0; type <= 2; ++type) minimalSizes_[static_cast<size_t>(type)] = KSize{0, 0};

    const auto& metricNames = StyleMetricKeywords();
    for (int32_t i = 0; i < kStyleMetricCount; ++i) {
        int32_t value = AttributeInteger(document, metricNames.Keyword(i), kMetricDefaults[i].value);
        if (kMetricDefaults[i].unit == MetricUnit::X) value = ToPixelsX(value);
        if (kMetricDefaults[i].unit == MetricUnit::Y) value = ToPixelsY(value);
        metrics_[static_cast<size_t>(i)] = value;
    }
    metrics_[4] += ToPixelsX(2) - 2;
    if (metrics_[27] == 0) metrics_[27] = 128;
    const int32_t icon = ToPixelsY(13);
    SetIconSize(KSize{icon, icon});

    const bool invertBitmaps = AttributeInteger(document, "invertbitmaps", 0) != 0;
    for (int32_t i = 0; i < kStyleBitmapCount; ++i) {
        KBitmap& bitmap = bitmaps_[static_cast<size_t>(i)];
        LoadBitmapResource(bitmap, KString::FromLatin1(kStandardBitmapNames[i]), true);
        if (invertBitmaps) {
            auto* pixels = reinterpret_cast<uint32_t*>(bitmap.Pixels());
            const int64_t count = int64_t{bitmap.Width()} * bitmap.Height();
            for (int64_t p = 0; p < count; ++p) pixels[p] = (pixels[p] & 0xFF000000u) | (~pixels[p] & 0x00FFFFFFu);
            bitmap.SetChanged();
        }
    }

    KXmlNode* fonts = document.GetRequiredSubItem(KString("fonts"));
    const auto& fontNames = FontStyleKeywords();
    for (int32_t i = 0; i < kStyleFontCount; ++i) {
        KXmlNode* element = fonts->FindSubItem(KString::FromLatin1(fontNames.Keyword(i)));
        double fontFactor = 1.0;
        if (element == nullptr && i == 7) {
            element = fonts->FindSubItem(KString::FromLatin1(fontNames.Keyword(6)));
            fontFactor = 3.0;
        }
        if (element == nullptr) element = fonts->GetRequiredSubItem(KString::FromLatin1(fontNames.Keyword(i)));
        ReadFont(*element, fontFactor, fonts_[static_cast<size_t>(i)]);
    }

    KXmlNode* colourElement = document.GetOrAddSubItem(KString("colors"));
    uint8_t reference = 255;
    if (metrics_[26] != 0) {
        colours_[0] = colours_[1] = KColor(0xFFFFFFFFu);
        colours_[5] = colours_[6] = KColor(0xFF000000u);
    } else {
        const KColor c = mainColors_[2];
        const uint8_t m = MaxChannelOf(c);
        KColor k = WithRgb(c, 0, 0, 0);
        if (m < 128) {
            k = m == 0 ? WithRgb(c, 255, 255, 255)
                       : WithRgb(c, c.Red() * 255u / m, c.Green() * 255u / m, c.Blue() * 255u / m);
            colours_[0] = colours_[1] = k;
            colours_[5] = colours_[6] = c;
        } else {
            colours_[0] = colours_[1] = c;
            colours_[5] = colours_[6] = k;
        }
        reference = MaxChannelOf(colours_[0]);
    }
    const char* const hueNames[3] = {"red", "green", "blue"};
    for (int32_t i = 0; i < 3; ++i) {
        KString text;
        colourElement->GetAttributeText(text, KXmlName(KString::FromLatin1(hueNames[i])), KString());
        const KColor parsed(text.IsEmpty() ? 0xFF000000u : ColorFromHex(text));
        uint8_t h, s, v;
        ColorToHSV(parsed, h, s, v);
        KColor plain = parsed;
        HSVToColor(plain, h, s, reference);
        KColor twin = parsed;
        HSVToColor(twin, h, s, 128);
        colours_[static_cast<size_t>(2 + i)] = plain;
        colours_[static_cast<size_t>(7 + i)] = twin;
    }
    stateAlphas_[0] = AttributeDouble(*colourElement, "disabledalpha", 1.0);
    stateAlphas_[1] = AttributeDouble(*colourElement, "focusedalpha", 1.0);
    stateAlphas_[2] = AttributeDouble(*colourElement, "highlightedalpha", 1.0);
    stateAlphas_[3] = AttributeDouble(*colourElement, "clickedalpha", 1.0);

    KXmlNode* rendering = document.FindSubItem(KString("contentrendering"));
    const auto& typeNames = ControlTypeKeywords();
    for (int32_t type = 0; type < kControlTypeCount; ++type) {
        KXmlNode* element = rendering ? rendering->FindSubItem(KString::FromLatin1(typeNames.Keyword(type))) : nullptr;
        textShadowAlphas_[static_cast<size_t>(type)] = element ? ReadTextShadowAlpha(*element) : 0;
    }
}
