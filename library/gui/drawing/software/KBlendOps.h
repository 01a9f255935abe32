#pragma once
// The per-pixel operators of the draw modes, one inline function per mode.
// Blending divides by 256 (>> 8): BlendChannel(d, x, a) is d at a = 0, x at
// a = 255, else (d x (255 - a) + x x a) >> 8. Channels are not
// premultiplied; a is the effective alpha 0..255 of the source.
//
// Copy is not here: each routine writes its own Copy rule (a fill writes the
// colour, a mask the colour with alpha a, a blit the source pixel).
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/colors/KColorHSV.h"

#include <algorithm>
#include <cstdint>

namespace kblend {

inline uint32_t BlendChannel(uint32_t d, uint32_t x, uint32_t a) {
    if (a == 0) return d;
    if (a == 255) return x;
    return (d * (255 - a) + x * a) >> 8;
}

inline KColor WithChannels(KColor d, uint32_t b, uint32_t g, uint32_t r) {
    return KColor((d.argb & 0xFF000000u) | (r << 16) | (g << 8) | b);
}

// x per channel, then blended by a; the destination alpha stays.
template <class F>
inline void BlendEach(KColor& d, KColor s, uint32_t a, F&& f) {
    const uint32_t xb = f(s.Blue(), d.Blue());
    const uint32_t xg = f(s.Green(), d.Green());
    const uint32_t xr = f(s.Red(), d.Red());
    d = WithChannels(d, BlendChannel(d.Blue(), xb, a), BlendChannel(d.Green(), xg, a), BlendChannel(d.Red(), xr, a));
}

inline void BlendWhole(KColor& d, KColor x, uint32_t a) {
    d = WithChannels(d, BlendChannel(d.Blue(), x.Blue(), a), BlendChannel(d.Green(), x.Green(), a),
                     BlendChannel(d.Red(), x.Red(), a));
}

inline uint32_t Modulate(uint32_t s, uint32_t d) { return (d + 1) * s >> 8; }
inline uint32_t Screen(uint32_t s, uint32_t d) { return 255 - ((256 - d) * (255 - s) >> 8); }
inline uint32_t MaxChannel(KColor c) { return std::max({c.Blue(), c.Green(), c.Red()}); }

template <int M>
inline void Apply(KColor& d, KColor s, uint32_t a) {
    constexpr auto mode = static_cast<KDrawMode>(M);
    if constexpr (mode == KDrawMode::AlphaBlend) {
        BlendWhole(d, s, a);
    } else if constexpr (mode == KDrawMode::Combine) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t {
            if (dc < 128) return (((dc + 1) * sc) >> 7) & ~1u;
            return 255 - ((255 - sc) * (512 - 2 * dc) >> 8);
        });
    } else if constexpr (mode == KDrawMode::Modulate) {
        BlendEach(d, s, a, Modulate);
    } else if constexpr (mode == KDrawMode::Screen) {
        BlendEach(d, s, a, Screen);
    } else if constexpr (mode == KDrawMode::ModulateScreen) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t {
            const uint32_t m = Modulate(sc, dc), c = Screen(sc, dc);
            if (dc == 0) return m;
            if (dc == 255) return c;
            return (m * (255 - dc) + c * dc) >> 8;
        });
    } else if constexpr (mode == KDrawMode::ScreenModulate) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t {
            const uint32_t m = Modulate(sc, dc), c = Screen(sc, dc);
            if (dc == 0) return c;
            if (dc == 255) return m;
            return (c * (255 - dc) + m * dc) >> 8;
        });
    } else if constexpr (mode == KDrawMode::Color || mode == KDrawMode::ColorWithSaturation ||
                         mode == KDrawMode::ColorMulSaturation || mode == KDrawMode::CopyS ||
                         mode == KDrawMode::CopyV) {
        uint8_t sh, ss, sv, dh, ds, dv;
        ColorToHSV(s, sh, ss, sv);
        ColorToHSV(d, dh, ds, dv);
        KColor x = d;
        if constexpr (mode == KDrawMode::Color) HSVToColor(x, sh, ds, dv);
        if constexpr (mode == KDrawMode::ColorWithSaturation)
            HSVToColor(x, sh, ss, static_cast<uint8_t>(MaxChannel(d)));
        if constexpr (mode == KDrawMode::ColorMulSaturation)
            HSVToColor(x, sh, static_cast<uint8_t>(((uint32_t{ss} + 1) * ds) >> 8), dv);
        if constexpr (mode == KDrawMode::CopyS) HSVToColor(x, dh, ss, dv);
        if constexpr (mode == KDrawMode::CopyV) HSVToColor(x, dh, ds, sv);
        BlendWhole(d, x, a);
    } else if constexpr (mode == KDrawMode::Overlay) {
        const uint32_t da = d.Alpha();
        if (da == 0) {
            d = KColor((a << 24) | (s.argb & 0x00FFFFFFu));
            return;
        }
        BlendWhole(d, s, a);
        d.SetAlpha(static_cast<uint8_t>(std::min<uint32_t>(a + da, 255)));
    } else if constexpr (mode == KDrawMode::Invert) {
        BlendEach(d, s, a, [](uint32_t, uint32_t dc) -> uint32_t { return 255 - dc; });
    } else if constexpr (mode == KDrawMode::Add) {
        auto add = [a](uint32_t sc, uint32_t dc) { return std::min<uint32_t>(255, dc + (((sc + 1) * a) >> 8)); };
        d = WithChannels(d, add(s.Blue(), d.Blue()), add(s.Green(), d.Green()), add(s.Red(), d.Red()));
    } else if constexpr (mode == KDrawMode::Subtract) {
        auto sub = [a](uint32_t sc, uint32_t dc) -> uint32_t {
            const uint32_t k = (a * (sc + 1)) >> 8;
            return dc > k ? dc - k : 0;
        };
        d = WithChannels(d, sub(s.Blue(), d.Blue()), sub(s.Green(), d.Green()), sub(s.Red(), d.Red()));
    } else if constexpr (mode == KDrawMode::Average) {
        if (d.Alpha() == 0) {
            d = KColor((a << 24) | (s.argb & 0x00FFFFFFu));
            return;
        }
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t { return (sc + dc) >> 1; });
    } else if constexpr (mode == KDrawMode::Min) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t { return std::min(sc, dc); });
    } else if constexpr (mode == KDrawMode::Max) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t { return std::max(sc, dc); });
    } else if constexpr (mode == KDrawMode::Lighten || mode == KDrawMode::Darken) {
        const uint32_t v = MaxChannel(d), vs = MaxChannel(s);
        uint32_t n;
        if constexpr (mode == KDrawMode::Lighten) {
            n = std::min<uint32_t>(v + ((a * (vs + 1)) >> 8), 255);
        } else {
            const int32_t k = static_cast<int32_t>((a * (256 - vs)) >> 8);
            n = static_cast<uint32_t>(std::max(static_cast<int32_t>(v) - k, 0));
        }
        if (v == 0) {
            const uint32_t c = mode == KDrawMode::Lighten ? n : 0;
            d = WithChannels(d, c, c, c);
        } else {
            d = WithChannels(d, d.Blue() * n / v, d.Green() * n / v, d.Red() * n / v);
        }
    } else if constexpr (mode == KDrawMode::Difference) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t { return sc > dc ? sc - dc : 0; });
    } else if constexpr (mode == KDrawMode::IncContrast) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t {
            const int32_t f = (static_cast<int32_t>(dc) - 127) * (4335 - 16 * static_cast<int32_t>(sc)) / 255;
            if (f > 127) return 255;
            if (f < -126) return 0;
            return static_cast<uint32_t>(f + 127);
        });
    } else if constexpr (mode == KDrawMode::DecContrast) {
        BlendEach(d, s, a, [](uint32_t sc, uint32_t dc) -> uint32_t {
            return static_cast<uint32_t>((static_cast<int32_t>(dc) - 127) * static_cast<int32_t>(sc) / 255 + 127);
        });
    } else if constexpr (mode == KDrawMode::LightenByContrast) {
        auto f = [a](uint32_t sc, uint32_t dc) -> uint32_t {
            const uint32_t k = (a * (sc + 1)) >> 8;
            if (k >= 255) return 255;
            return std::min<uint32_t>(dc * 255 / (255 - k), 255);
        };
        d = WithChannels(d, f(s.Blue(), d.Blue()), f(s.Green(), d.Green()), f(s.Red(), d.Red()));
    } else if constexpr (mode == KDrawMode::DarkenByContrast) {
        auto f = [a](uint32_t sc, uint32_t dc) -> uint32_t {
            const int32_t k = static_cast<int32_t>((a * (256 - sc)) >> 8);
            if (k >= 255) return 0;
            const int32_t v = (static_cast<int32_t>(dc) - k) * 255 / (255 - k);
            return static_cast<uint32_t>(std::clamp(v, 0, 255));
        };
        d = WithChannels(d, f(s.Blue(), d.Blue()), f(s.Green(), d.Green()), f(s.Red(), d.Red()));
    }
}

inline constexpr int kCopy = static_cast<int>(KDrawMode::Copy);

// The effective alpha of a colour or sample alpha under a weight (coverage or
// global alpha): ((alpha + 1) x weight) >> 8, 0..255.
inline uint32_t EffectiveAlpha(uint32_t alpha, uint32_t weight) { return ((alpha + 1) * (weight & 0xFFu)) >> 8; }

// The pixel operation of mode M, the functor every primitive's walk is
// written over: called once per visited target pixel with the pixel, its
// position, the colour or sample and the effective alpha a. Copy writes the
// colour's blue, green and red with alpha a, also where a is 0.
template <int M>
struct PixelOp {
    static constexpr int kMode = M;
    void operator()(KColor& pixel, int32_t, int32_t, KColor colour, uint32_t a) const {
        if constexpr (M == kCopy)
            pixel = KColor((a << 24) | (colour.argb & 0x00FFFFFFu));
        else
            Apply<M>(pixel, colour, a);
    }
};

// Any mode's pixel operation chosen at run time, one call per pixel: the
// modes a user rarely paints with share one compiled walk per primitive
// instead of one each, which keeps the drawer small and quick to build.
void ApplyMode(KDrawMode mode, KColor& pixel, KColor colour, uint32_t a);

struct PixelOpOfMode {
    KDrawMode mode;
    void operator()(KColor& pixel, int32_t, int32_t, KColor colour, uint32_t a) const {
        ApplyMode(mode, pixel, colour, a);
    }
};

// Calls body with the pixel operation of mode 1..26: its own compiled
// operation for the modes the editor paints with every frame (alpha blend,
// copy, overlay), the shared run-time one for the others; false for None
// and values outside.
template <class Body>
inline bool DispatchOp(KDrawMode mode, Body&& body) {
    const auto m = static_cast<int32_t>(mode);
    if (m < 1 || m > 26) return false;
    switch (mode) {
    case KDrawMode::AlphaBlend: body(PixelOp<static_cast<int>(KDrawMode::AlphaBlend)>{}); break;
    case KDrawMode::Copy: body(PixelOp<kCopy>{}); break;
    case KDrawMode::Overlay: body(PixelOp<static_cast<int>(KDrawMode::Overlay)>{}); break;
    default: body(PixelOpOfMode{mode}); break;
    }
    return true;
}

}  // namespace kblend
