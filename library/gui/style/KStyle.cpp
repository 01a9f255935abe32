#include "gui/style/KStyle.h"

#include "core/errors/KException.h"
#include "core/text/strings/KStringArray.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/images/KTgaReader.h"
#include "gui/style/KStyleArtwork.h"
#include "io/files/KFile.h"
#include "io/files/filters/KFileFilter.h"
#include "io/module/KGlobals.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"
#include "platform/module/ModulePath.h"

#include <cmath>

namespace {

struct CursorHotSpot {
    int16_t x;
    int16_t y;
};

constexpr CursorHotSpot kCursorHotSpots[kStyleCursorCount] = {
    {1, 1},  {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18}, {8, 0}, {14, 5},
    {10, 0}, {35, 33}, {30, 18}, {30, 23}, {36, 16}, {10, 0},  {1, 1}, {1, 1}};

// Cursors 14 and 15 (drop accepted, drop refused) share one picture.
int32_t CursorPictureOf(int32_t index) { return index == 15 ? 14 : index; }

}  // namespace

KStyle::KStyle(double scale) : KStyleInterface(scale), displayScale_(scale), effectiveScale_(scale) {
    colours_.fill(KColor(0xFFFFFFFFu));
}

KStyle::~KStyle() {
    library_.reset();
    DisconnectAll();
}

KStyle& KStyle::Neutral() {
    static KStyle style;
    return style;
}

KStyle& NeutralStyle() { return KStyle::Neutral(); }

KStyleInterface* StyleInterfaceOf(KStyle* style) { return style; }

// ---- resources

void KStyle::LoadResources(KStream& stream) {
    library_.reset();
    borrowed_ = nullptr;
    auto library = std::make_unique<KResourceLibrary>();
    library->Load(stream);
    library_ = std::move(library);
}

void KStyle::SetResources(std::unique_ptr<KResourceLibrary> library) {
    library_ = std::move(library);
    borrowed_ = nullptr;
    handedOver_ = 1;
}

void KStyle::AdoptOwnResources(std::unique_ptr<KResourceLibrary> library) {
    library_ = std::move(library);
    borrowed_ = nullptr;
    handedOver_ = 0;
}

void KStyle::ShareResources(KStyle& owner) {
    library_.reset();
    borrowed_ = &owner.GetResourceLibrary();
    handedOver_ = 1;
}

void KStyle::SaveResources(KStream& stream) { GetResourceLibrary().Save(stream); }

KResourceLibrary& KStyle::GetResourceLibrary() {
    if (library_) return *library_;
    if (borrowed_) return *borrowed_;
    throw KException(KString("Style resources have not been loaded."));
}

void KStyle::LoadDefaultResources() {
    try {
        KResource* resource = KGlobals::Get().Resources().GetResource(KString("kstyle"));
        LoadResources(resource->GetStream());
    } catch (const KException&) {
        KXmlNode empty;
        ApplySettings(empty);
    }
}

// ---- styles folder

KString KStyle::GetStylesFolder() {
    if (!GetStylesFolderOverride().IsEmpty()) return GetStylesFolderOverride();
    return KFile::ExtractPath(KString::FromUtf8(platform::OwnModulePath()));
}

void KStyle::ListStyles(KStringArray& list) {
    const KString folder = GetStylesFolder();
    KFileFilterList filter;
    filter.Add(KString(), KString("kstyle"));
    KFile::GetFileList(false, true, folder, folder, false, list, &filter);
    list.Sort();
    for (int32_t i = 0; i < list.Count(); ++i) list[i] = KFile::RemoveExtension(list[i]);
}

// ---- look-ups

void KStyle::SetIconSize(KSize size) {
    iconSize_ = size;
    largeIcons_ = size.height >= 18;
    for (KAlphaMask& icon : icons_) icon.Release();
}

KAlphaMask* KStyle::GetIcon(int32_t index) {
    if (index < 0 || index >= kStyleIconCount) return nullptr;
    KAlphaMask& icon = icons_[static_cast<size_t>(index)];
    if (icon.Width() > 0 && icon.Height() > 0) return &icon;
    const KPackedPicture& packed = largeIcons_ ? kBuiltInLargeIcons[index] : kBuiltInSmallIcons[index];
    try {
        ++iconDecodes_;
        icon.LoadFromMemory(packed.data, packed.size, true);
        icon.SetFlags(static_cast<uint8_t>(icon.Flags() & ~4u));
        if (icon.Width() != iconSize_.width || icon.Height() != iconSize_.height) icon.Rescale(iconSize_, 2);
    } catch (const KException&) {
        // The failed load's picture stands; the built-in data does not fail.
    }
    return &icon;
}

KBitmap* KStyle::GetBitmap(int32_t index) {
    if (index < 0 || index >= kStyleBitmapCount) return nullptr;
    return &bitmaps_[static_cast<size_t>(index)];
}

KFont* KStyle::GetFont(int32_t index, const KControl* control, uint8_t /*paintState*/) {
    if (index < 0 && control) index = control->GetFontIndex();
    if (index < 0 || index >= kStyleFontCount) index = 0;
    KFont& font = fonts_[static_cast<size_t>(index)];
    font.uppercase = enableUpperCase_ != 0 && (control == nullptr || control->IsUpperCase()) ? 1 : 0;
    return &font;
}

KStyleCursor* KStyle::GetCursor(int32_t index, KControl* /*control*/, uint8_t /*paintState*/) {
    if (index < 0 || index >= kStyleCursorCount) return nullptr;
    KStyleCursor& cursor = cursors_[static_cast<size_t>(index)];
    if (cursor.image) return &cursor;
    const KPackedPicture& packed = kBuiltInCursors[CursorPictureOf(index)];
    try {
        KMemoryStream memory;
        memory.Attach(packed.data, packed.size);
        KZLIBStream inflater;
        inflater.Attach(&memory, false);
        auto image = std::make_unique<KBitmap>();
        LoadTga(*image, inflater);
        cursor.slots.ClearAll();
        cursor.image = std::move(image);
        cursor.width = cursor.image->Width();
        cursor.height = cursor.image->Height();
        cursor.pixels = reinterpret_cast<const uint32_t*>(cursor.image->Pixels());
        cursor.hotX = kCursorHotSpots[index].x;
        cursor.hotY = kCursorHotSpots[index].y;
        cursor.alphaThreshold = 50;
        cursor.slots.Set(kCursorIndexTag, KTagKind::Value, static_cast<uint64_t>(index));
    } catch (const KException&) {
        // A broken picture leaves the cursor without image.
    }
    return &cursor;
}

KColor KStyle::GetInactiveOverlayColor(KControl* /*window*/) {
    // Half the chosen strength, rounded: an opaque colour gives 128.
    const KColor colour = mainColors_[4];
    const uint32_t alpha = ((colour.argb >> 24) * 128 + 128) >> 8;
    return KColor((colour.argb & 0x00FFFFFFu) | (alpha << 24));
}

int32_t KStyle::GetMetric(int32_t index) {
    if (index < 0 || index >= kStyleMetricCount) return 0;
    return metrics_[static_cast<size_t>(index)];
}

int32_t KStyle::GetTextShadowAlpha(const KControl* control) {
    if (!control) return 0;
    const int32_t type = control->GetControlType();
    if (type < 0 || type >= kControlTypeCount) return 0;
    return textShadowAlphas_[static_cast<size_t>(type)];
}

KSize KStyle::GetMinimalSize(KControl* control) {
    const int32_t type = control ? control->GetControlType() : -1;
    if (type < 0 || type >= kControlTypeCount) return KSize{0, 0};
    return minimalSizes_[static_cast<size_t>(type)];
}

void KStyle::SetMinimalSizeOf(int32_t controlType, KSize size) {
    if (controlType >= 0 && controlType < kControlTypeCount) minimalSizes_[static_cast<size_t>(controlType)] = size;
}

void KStyle::SetTextShadowAlpha(int32_t controlType, uint8_t alpha) {
    if (controlType >= 0 && controlType < kControlTypeCount)
        textShadowAlphas_[static_cast<size_t>(controlType)] = alpha;
}

int32_t KStyle::ToPixelsX(int32_t units) const { return StyleUnitsAtScale(units, effectiveScale_); }

int32_t KStyle::ToPixelsY(int32_t units) const { return ToPixelsX(units); }

uint8_t KStyle::ReadTextShadowAlpha(KXmlNode& element) {
    const KXmlName name("textshadowalpha");
    if (!element.HasAttribute(name)) return 0;
    return static_cast<uint8_t>(element.GetAttribute().GetInteger());
}
