#pragma once
// KTimeGraphSettings: the stored settings of a meter display's history
// (its time graph): time per pixel column, the meter/graph mode, whether it
// runs, whether hidden graphs keep being fed, and four guide values. Each
// key is written only when it differs from its default and read back as
// the default when missing. The automatic time scale and the tempo value
// are kept only by displays with those features (both off here).
#include <array>
#include <cstdint>

class KXmlNode;
struct KStoreContext;

struct KTimeGraphSettings {
    static constexpr double kDefaultSecondsPerPixel = 0.005;
    // What a read time per column is kept within.
    static constexpr double kMinSecondsPerPixel = 1e-6;
    static constexpr double kMaxSecondsPerPixel = 10.0;

    double secondsPerPixel = kDefaultSecondsPerPixel;
    bool detectSecondsPerPixel = false;
    int32_t tempoSyncValue = 0;
    uint8_t mode = 0;  // 0 meter view, other values graph view
    bool enabled = true;
    bool timeGraphStatic = true;
    bool processHiddenGraphs = false;
    std::array<double, 4> guides{1.0, 1.0, 1.0, 1.0};

    // Feature and key switches of the display that owns the settings.
    bool detectionFeature = false;  // stores "DetectSecondsPerPixel"
    bool tempoFeature = false;      // stores "TempoSyncValue"
    bool storesMode = false;        // a display with a main control stores "Mode"
    bool storesStatic = true;       // stores "TimeGraphStatic"

    // Bidirectional; a guide may also be read from a child element of its
    // name ("value" required). Stored numbers are outside input: a
    // non-finite time or guide reads as its default, a time of 0 or below
    // too, and a time is kept within its limits.
    void Store(KXmlNode& node, const KStoreContext& context);

private:
    // "Mode": the byte as an 8-bit integer; read in any integer width.
    void StoreMode(KXmlNode& node, const KStoreContext& context);
};
