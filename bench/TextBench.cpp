// Text: measuring and laying out 2,000 characters (µs per pass) beside the
// same advances summed through FreeType directly, and one label painted
// 1,000 times through the software drawer beside blending a mask of the
// same text as often (the pixel work alone). Fonts are DejaVu in a
// temporary framework "Fonts" folder.
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/KFontLibrary.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "support/FontTestHome.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct Fonts {
    FontTestHome home;
    KFont font;
    Fonts() {
        KFontDescription d;
        d.faceName = KString("DejaVu Sans Book");
        d.height = 14;
        font.Assign(d);
    }
};

Fonts& Shared() {
    static Fonts fonts;
    return fonts;
}

KString Text2000() {
    std::string text;
    const char* words[] = {"level ", "ratio ", "attack ", "release ", "threshold ", "knee ", "makeup "};
    for (int i = 0; text.size() < 2000; ++i) text += words[i % 7];
    text.resize(2000);
    return KString::FromLatin1(text);
}

void BM_MeasureAndLayout2000(benchmark::State& state) {
    Fonts& f = Shared();
    const KString text = Text2000();
    for (auto _ : state) {
        int32_t width = f.font.GetTextWidth(text);
        KStringGlyphSource source(text, &f.font);
        KTextLayout layout(KRect{0, 0, 399, 0x7ffffffe}, &source, 0);
        KTextLayoutItem item;
        while (layout.NextGlyph(item)) width += item.right;
        benchmark::DoNotOptimize(width);
    }
}
BENCHMARK(BM_MeasureAndLayout2000)->Unit(benchmark::kMicrosecond);

// Baseline: the advances of the same 2,000 characters from FreeType itself
// (glyph index and outline load per character, no cache, no layout).
void BM_FreeTypeAdvances2000(benchmark::State& state) {
    Fonts& f = Shared();
    const std::string text = Text2000().ToLatin1();
    FT_Face face = nullptr;
    FT_New_Face(GetFontLibrary(), f.font.GetFace()->path.ToUtf8().c_str(), 0, &face);
    FT_Set_Char_Size(face, 0, 14 * 64, 0, 0);
    for (auto _ : state) {
        long width = 0;
        for (unsigned char c : text) {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_BITMAP);
            width += face->glyph->advance.x >> 6;
        }
        benchmark::DoNotOptimize(width);
    }
    FT_Done_Face(face);
}
BENCHMARK(BM_FreeTypeAdvances2000)->Unit(benchmark::kMicrosecond);

class BenchStyle final : public KDrawerStyle {
public:
    explicit BenchStyle(KFont* font) : font_(font) {}
    KAlphaMask* GetIcon(int32_t) override { return nullptr; }
    KBitmap* GetBitmap(int32_t) override { return nullptr; }
    KFont* GetFont(int32_t, const KControl*, uint8_t) override { return font_; }
    KColor GetColor(int32_t, const KControl*, uint8_t) override { return KColor(0xFFE0E0E0); }
    KColor AdjustColorForBackground(KColor colour, uint8_t) override { return colour; }
    int32_t GetMetric(int32_t) override { return 2; }
    int32_t UnitsToPixelsX(int32_t units) override { return units; }
    int32_t UnitsToPixelsY(int32_t units) override { return units; }

private:
    KFont* font_;
};

void BM_LabelPainted1000(benchmark::State& state) {
    Fonts& f = Shared();
    BenchStyle style(&f.font);
    KBitmap target(KSize{200, 30});
    KDrawerToKBitmap drawer(&target, &style, nullptr, 0);
    KTextLabel label(KString("Threshold -18.0 dB"), 24);
    label.Edit().placement = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) label.Data()->Paint(drawer, KRect{0, 0, 199, 29}, -1, 255);
}
BENCHMARK(BM_LabelPainted1000)->Unit(benchmark::kMicrosecond);

// Baseline: the label's text rendered once into a mask, blended 1,000 times.
void BM_MaskBlended1000(benchmark::State& state) {
    Fonts& f = Shared();
    const KSize size = f.font.GetTextSize(KString("Threshold -18.0 dB"));
    KAlphaMask mask;
    mask.Create(size);
    mask.Fill(0);
    KStringGlyphSource source(KString("Threshold -18.0 dB"), &f.font);
    KTextLayout layout(KRect{0, 0, size.width - 1, size.height - 1}, &source, 0);
    KTextLayoutItem item;
    while (layout.NextGlyph(item)) {
        if (item.mask == nullptr) continue;
        KRect dest{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1};
        mask.AddMask(dest, *item.mask, 0, 0, 255, false);
    }
    KBitmap target(KSize{200, 30});
    KDrawerToKBitmap drawer(&target);
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            KRect dest{2, 2, 2 + size.width - 1, 2 + size.height - 1};
            drawer.AlphaMask(dest, &mask, KPoint{0, 0}, KColor(0xFFE0E0E0), KDrawMode::AlphaBlend);
        }
}
BENCHMARK(BM_MaskBlended1000)->Unit(benchmark::kMicrosecond);

}  // namespace
