#include "gui/drawing/masks/KAlphaMask.h"

#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBlitClip.h"
#include "gui/drawing/bitmaps/KStretchPlan.h"
#include "gui/drawing/images/KImageLimits.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

[[noreturn]] void ThrowInvalidMask() {
    throw KException(KString::FromLatin1("Alphamask stream content is invalid."), KException::InvalidData);
}

int32_t ReadInt32(KStream& stream) {
    uint8_t b[4];
    ReadExact(stream, b, 4);
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
}

// The low 8 bits of a truncated value (0 when it does not fit).
uint8_t Low8(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

}  // namespace

KAlphaMask::~KAlphaMask() { Release(); }

void KAlphaMask::Release() {
    coverage_.reset();
    spans_.reset();
    coloured_.reset();
    DestroyTexture();
    ResetSize();
}

void KAlphaMask::Create(KSize size) {
    Release();
    if (size.width <= 0 || size.height <= 0) return;
    const int64_t count = int64_t{size.width} * size.height;
    if (count > KBitmap::kMaxPixels * 4) throw std::bad_alloc();
    coverage_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(count));
    SetSizeAndFullClip(size.width, size.height);
}

void KAlphaMask::Fill(uint8_t value) {
    if (coverage_) std::memset(coverage_.get(), value, static_cast<size_t>(int64_t{Width()} * Height()));
    spans_.reset();
    coloured_.reset();
}

void KAlphaMask::Read(KStream& stream) {
    char magic[4];
    ReadExact(stream, magic, 4);
    if (std::memcmp(magic, "MASK", 4) != 0) ThrowInvalidMask();
    const int32_t width = ReadInt32(stream);
    const int32_t height = ReadInt32(stream);
    ReadInt32(stream);
    ReadInt32(stream);
    // A negative size is broken content, not a lack of memory; so is a size
    // no real mask has.
    if (width < 0 || height < 0 || int64_t{width} * height > kMaxStreamPixels) ThrowInvalidMask();
    // A stream of known size that cannot hold the coverage fails before the
    // coverage is allocated, as its read would.
    const int64_t rest = RemainingBytes(stream);
    if (rest >= 0 && rest < int64_t{width} * height) {
        Release();
        ThrowStreamReadError();
    }
    Release();
    Create({width, height});
    SetChanged();
    if (!coverage_) return;
    try {
        ReadExact(stream, coverage_.get(), int64_t{width} * height);
    } catch (...) {
        Release();
        throw;
    }
}

void KAlphaMask::LoadFromMemory(const void* data, int32_t size, bool packed) {
    if (packed) {
        try {
            KMemoryStream memory;
            memory.Attach(data, size < 0 ? 0 : size);
            KZLIBStream inflater;
            inflater.SetReadLimit(KCompressionStream::kInputLimit);
            inflater.Attach(&memory, false);
            Read(inflater);
            inflater.Close();
            return;
        } catch (const KException&) {
            // Not packed after all: read the block as it is.
        }
    }
    KMemoryStream memory;
    memory.Attach(data, size < 0 ? 0 : size);
    Read(memory);
}

const KBitmap& KAlphaMask::GetColoredBitmap(KColor colour) {
    const int32_t key = static_cast<int32_t>(colour.argb);
    if (coloured_ && cachedColor_ == key) return *coloured_;
    auto bitmap = std::make_unique<KBitmap>(Size());
    if (coverage_ && bitmap->Pixels()) {
        const uint32_t rgb = colour.argb & 0x00FFFFFFu;
        const uint32_t a = colour.Alpha() + 1u;
        const int64_t count = int64_t{Width()} * Height();
        KColor* out = bitmap->Pixels();
        const uint8_t* in = coverage_.get();
        for (int64_t i = 0; i < count; ++i) out[i] = KColor(rgb | ((a * in[i]) >> 8) << 24);
    }
    coloured_ = std::move(bitmap);
    cachedColor_ = key;
    return *coloured_;
}

uint8_t KAlphaMask::Sample(float x, float y, int32_t filter) const {
    const int32_t w = Width(), h = Height();
    if (filter == 0 || w == 1 || h == 1) return At(NearestIndex(x, w), NearestIndex(y, h));
    auto cell = [](float v, int32_t size) {
        int32_t c = 0;
        if (v > 0.0f && v < 2147483648.0f) c = static_cast<int32_t>(v);
        return std::min(c, size - 2);
    };
    const int32_t c = cell(x, w), r = cell(y, h);
    const float fx = x - static_cast<float>(c), fy = y - static_cast<float>(r);
    const uint8_t* r0 = Row(r);
    const uint8_t* r1 = Row(r + 1);
    const uint8_t top = Low8((1.0f - fx) * static_cast<float>(r0[c]) + fx * static_cast<float>(r0[c + 1]));
    const uint8_t bottom = Low8((1.0f - fx) * static_cast<float>(r1[c]) + fx * static_cast<float>(r1[c + 1]));
    return Low8((static_cast<float>(bottom) - static_cast<float>(top)) * fy + static_cast<float>(top));
}

void KAlphaMask::StretchCopy(KRect& dest, const KAlphaMask& source, float sourceLeft, float sourceTop,
                             float sourceRight, float sourceBottom, uint8_t alpha, int32_t filter) {
    if (filter < 0 || filter > 2 || !coverage_ || !source.coverage_) return;
    KStretchPlan plan;
    if (!PlanStretch(dest, Clip(), source.Width(), source.Height(), sourceLeft, sourceTop, sourceRight, sourceBottom,
                     plan))
        return;
    const uint32_t a = alpha;
    for (int32_t y = plan.top; y <= plan.bottom; ++y) {
        uint8_t* out = Row(y);
        const float sy = plan.SourceY(y);
        for (int32_t x = plan.left; x <= plan.right; ++x)
            out[x] = static_cast<uint8_t>(((source.Sample(plan.SourceX(x), sy, filter) + 1u) * a) >> 8);
    }
}

void KAlphaMask::ResampleFrom(const KAlphaMask& source, KSize size, int32_t filter) {
    if (&source == this) {
        KAlphaMask copy;
        copy.ResampleFrom(source, source.Size(), filter);
        ResampleFrom(copy, size, filter);
        return;
    }
    Release();
    if (size == source.Size()) {
        Create(size);
        if (coverage_ && source.coverage_)
            std::memcpy(coverage_.get(), source.coverage_.get(), static_cast<size_t>(int64_t{Width()} * Height()));
    } else {
        Create(size);
        if (size.width > source.Width() && (filter == 0 || filter == 1)) filter = 1;
        if (coverage_) {
            std::memset(coverage_.get(), 0, static_cast<size_t>(int64_t{Width()} * Height()));
            KRect all = Bounds();
            StretchCopy(all, source, 0.0f, 0.0f, static_cast<float>(source.Width() - 1),
                        static_cast<float>(source.Height() - 1), 255, filter);
        }
    }
    SetChanged();
}

void KAlphaMask::Rescale(KSize size, int32_t filter) {
    if (size == Size()) return;
    KAlphaMask resampled;
    resampled.ResampleFrom(*this, size, filter);
    Release();
    coverage_ = std::move(resampled.coverage_);
    if (coverage_) SetSizeAndFullClip(resampled.Width(), resampled.Height());
    resampled.Release();
    SetChanged();
}

void KAlphaMask::AddMask(KRect& dest, const KAlphaMask& source, int32_t sourceX, int32_t sourceY, uint8_t scale,
                         bool invert) {
    KPoint at{sourceX, sourceY};
    if (ClipBlit(dest, Clip(), source.Size(), at)) return;
    if (!coverage_ || !source.coverage_) return;
    const uint32_t k = scale + 1u;
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        uint8_t* out = Row(y);
        const uint8_t* in = source.Row(at.y + (y - dest.top)) + at.x;
        for (int32_t x = dest.left; x <= dest.right; ++x) {
            const uint32_t v = invert ? 255u - in[x - dest.left] : in[x - dest.left];
            out[x] = static_cast<uint8_t>(std::min<uint32_t>(255, out[x] + ((k * v) >> 8)));
        }
    }
}

void KAlphaMask::CopyRotatedLeft(KAlphaMask& target) const {
    const int32_t w = Width(), h = Height();
    target.Create({h, w});
    if (!coverage_ || !target.coverage_) return;
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j) target.Row(w - 1 - j)[i] = Row(i)[j];
}

void KAlphaMask::CopyRotatedRight(KAlphaMask& target) const {
    const int32_t w = Width(), h = Height();
    target.Create({h, w});
    if (!coverage_ || !target.coverage_) return;
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j) target.Row(j)[h - 1 - i] = Row(i)[j];
}
