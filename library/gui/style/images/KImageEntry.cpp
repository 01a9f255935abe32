#include "gui/style/images/KImageEntry.h"

#include "core/errors/KException.h"
#include "gui/drawing/images/KJpegReader.h"
#include "gui/drawing/images/KTgaReader.h"
#include "gui/style/KStyle.h"
#include "gui/style/images/KStyleAttributes.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"
#include "modulation/keywords/KeywordLists.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// An empty word keeps the inherited layout; a word outside the five gives 0.
uint8_t ReadLayout(KXmlNode& node, const char* name, uint8_t inherited) {
    KString text;
    node.GetAttributeText(text, KXmlName(KString::FromLatin1(name)), KString());
    if (text.IsEmpty()) return inherited;
    const int32_t index = BitmapLayoutKeywords().table.IndexOf(text);
    return static_cast<uint8_t>(index < 0 ? 0 : index);
}

// trunc(value) held to 32 bits: style files are outside input, and a
// conversion of a value beyond the range is undefined.
int32_t TruncatedInteger(double value) {
    if (!(value == value)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// An entry serves only targets larger than its two corners together. Taken
// in 64 bits: a style file may give any corner, and twice a corner of over a
// billion pixels does not fit the size's 32 bits; such an entry then asks
// for the largest width, which no target has.
int32_t CornerMinimum(int32_t minimum, int32_t corner) {
    const int64_t twice = int64_t{2} * corner;
    if (minimum > twice) return minimum;
    return static_cast<int32_t>(std::min<int64_t>(twice + 1, INT32_MAX));
}

}  // namespace

void KImageLayout::Read(KXmlNode& node, const KImageLayout& defaults) {
    KImageLayout result = defaults;
    result.minw = AttributeInteger(node, "minw", defaults.minw);
    result.minh = AttributeInteger(node, "minh", defaults.minh);
    result.hcorner = AttributeInteger(node, "hcorner", defaults.hcorner);
    result.vcorner = AttributeInteger(node, "vcorner", defaults.vcorner);
    result.oversampling = AttributeInteger(node, "Oversampling", 1);
    result.vfill = ReadLayout(node, "vfill", defaults.vfill);
    result.hfill = ReadLayout(node, "hfill", defaults.hfill);
    result.fill = ReadLayout(node, "fill", defaults.fill);
    result.colorChange.Read(node, KString(), defaults.colorChange);
    *this = result;
}

void KColorizedCopyList::Assign(const KColorizedCopyList& source) {
    Clear(false, true);
    SizeStorage(source.Count());
    for (int32_t i = 0; i < source.Count(); ++i) {
        auto* copy = new KColorizedCopy;
        copy->key = source[i]->key;
        copy->bitmap = source[i]->bitmap;
        Add(copy);
    }
}

void KColorizedCopyList::MoveToFront(int32_t index) {
    if (index <= 0 || index >= Count()) return;
    KColorizedCopy* hit = (*this)[index];
    for (int32_t i = index; i > 0; --i) (*this)[i] = (*this)[i - 1];
    (*this)[0] = hit;
}

void KImageEntryList::Assign(const KImageEntryList& source) {
    if (&source == this) return;
    Clear(false, false);
    Resize(kcontainer::ShrunkCapacity(source.Count(), 2));
    for (int32_t i = 0; i < source.Count(); ++i) {
        auto* entry = new kstyle::KImageEntry;
        entry->layout = source[i]->layout;
        entry->bitmap = source[i]->bitmap;
        entry->copies.Assign(source[i]->copies);
        Add(entry);
    }
}

void LoadStyleBitmap(KStyle& style, const KString& name, KBitmap& bitmap) {
    KResourceLibrary& library = style.GetResourceLibrary();
    if (!library.HasResource(name)) {
        bitmap.Resize(KSize{1, 1});
        bitmap.Fill(KColor(0));
        return;
    }
    try {
        LoadTga(bitmap, library.GetResource(name)->GetStream());
    } catch (const KException&) { LoadJpeg(bitmap, library.GetResource(name)->GetStream()); }
}

void DecodeFrameDeltas(KBitmap& bitmap, int32_t frameRows) {
    bitmap.ConvertToTrueColor();
    if (frameRows <= 0 || frameRows >= bitmap.Height()) return;
    auto* bytes = reinterpret_cast<uint8_t*>(bitmap.Pixels());
    const int64_t offset = int64_t{bitmap.Width()} * frameRows * 4;
    const int64_t count = int64_t{bitmap.Width()} * (bitmap.Height() - frameRows) * 4;
    for (int64_t j = 0; j < count; ++j) bytes[j + offset] = static_cast<uint8_t>(bytes[j + offset] + bytes[j] + 128);
    bitmap.SetChanged();
}

void ReadFrameAlphaDeltas(KBitmap& bitmap, int32_t frameRows, KStream& stream) {
    bitmap.ConvertToTrueColor();
    const int32_t width = bitmap.Width();
    const int32_t height = bitmap.Height();
    uint8_t block[4096];
    int64_t total = int64_t{width} * height;
    int64_t at = 0;
    while (at < total) {
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(sizeof block, total - at));
        if (stream.Read(block, want) != want) ThrowStreamReadError();
        for (int32_t i = 0; i < want; ++i, ++at) bitmap.Pixels()[at].SetAlpha(block[i]);
    }
    if (frameRows > 0) {
        for (int32_t y = frameRows; y < height; ++y) {
            KColor* row = bitmap.Row(y);
            const KColor* first = bitmap.Row(y % frameRows);
            for (int32_t x = 0; x < width; ++x)
                row[x].SetAlpha(static_cast<uint8_t>(row[x].Alpha() + first[x].Alpha() + 128));
        }
    }
    bitmap.SetChanged();
}

void ApplyContrastBrightness(KBitmap& bitmap, double contrast, double brightness) {
    if (bitmap.IsPalettized() || bitmap.IsEmpty()) return;
    const int64_t c = TruncatedInteger(contrast * 255.0);
    const int64_t b = int64_t{TruncatedInteger(brightness * 255.0)} + 127;
    KRect clip{0, 0, bitmap.Width() - 1, bitmap.Height() - 1};
    if (bitmap.IntersectClip(clip)) return;  // true: nothing of the bitmap is inside its clip
    const auto change = [c, b](uint8_t v) {
        return static_cast<uint8_t>(std::clamp<int64_t>(((v - 127) * c) / 255 + b, 0, 255));
    };
    for (int32_t y = clip.top; y <= clip.bottom; ++y) {
        KColor* row = bitmap.Row(y);
        for (int32_t x = clip.left; x <= clip.right; ++x)
            row[x] =
                KColor::FromArgb(row[x].Alpha(), change(row[x].Red()), change(row[x].Green()), change(row[x].Blue()));
    }
    bitmap.SetChanged();
}

void kstyle::KImageEntry::Read(KXmlNode& node, KStyle& style, const KImageLayout& defaults) {
    layout.Read(node, defaults);
    layout.minw = CornerMinimum(layout.minw, layout.hcorner);
    layout.minh = CornerMinimum(layout.minh, layout.vcorner);
    const KString id = node.GetRequiredAttribute(KXmlName("id")).GetString();
    LoadStyleBitmap(style, id, bitmap);

    switch (AttributeInteger(node, "knobcompression", 0)) {
    case 1: DecodeFrameDeltas(bitmap, bitmap.Width()); break;
    case 2: {
        KResource* alpha = style.GetResourceLibrary().GetResource(id + KString("alpha"));
        KZLIBStream inflater;
        inflater.Attach(&alpha->GetStream(), false);
        ReadFrameAlphaDeltas(bitmap, bitmap.Width(), inflater);
        break;
    }
    default: break;
    }
    if (style.GetInvertColors()) bitmap.InvertValue();
    const double contrast = AttributeDouble(node, "changecontrast", 1.0);
    const double brightness = AttributeDouble(node, "changebrightness", 0.0);
    if (std::fabs(contrast - 1.0) >= 1e-10 || std::fabs(brightness) >= 1e-10)
        ApplyContrastBrightness(bitmap, contrast, brightness);
    const double saturation = AttributeDouble(node, "changesaturation", 0.0);
    double factor = AttributeDouble(node, "multiplysaturation", 1.0);
    if (!(factor == factor)) factor = 1.0;
    if (std::fabs(saturation) >= 1e-10 || std::fabs(factor - 1.0) >= 1e-10)
        bitmap.AdjustSaturation(TruncatedInteger(saturation), static_cast<float>(std::clamp(factor, -1e6, 1e6)));
    layout.colorChange.ApplyToBitmap(bitmap, style);
}
