#pragma once
// KEqBandDynamics: the per-band dynamics settings of the compressor EQ: how
// far the band's gain follows its level detector, the detector's timing,
// threshold and channel linking (with a per channel pair link grid), an
// optional band-pass on the detector and an optional gain-shape curve. The
// record is stored as "Dynamics.*" attributes of the band's element.
//
// The link grid is square, one row and one column per channel, at least
// 2 x 2. Cells that a resize adds are 1.0 (fully linked), the same value a
// missing stored cell reads as. Cell names below row and column 10 are
// "LinkGrid" + row digit + column digit; from 10 on the two numbers are
// separated by "_" ("LinkGrid1_10"), so no two cells share a name.
#include <cstdint>
#include <vector>

#include "core/math/KLogFrequency.h"
#include "core/text/strings/KString.h"
#include "dsp/envelopes/KEnvelope.h"

class KXmlNode;
struct KStoreContext;

struct KEqBandDynamics {
    static constexpr double kDefaultWidth = 0.8746168546108438;
    static constexpr int32_t kModeCount = 3;
    static constexpr int32_t kShapeCount = 3;
    // The longest detector delay, s (the band parameter's range).
    static constexpr double kMaxDetectorDelay = 1.0;

    KEqBandDynamics() { Reset(kDefaultWidth); }
    KEqBandDynamics(const KEqBandDynamics&) = delete;
    KEqBandDynamics& operator=(const KEqBandDynamics&) = delete;

    // Every field to its reset value, both detector edge widths to width, the
    // gain-shape curve to the line 0 to 1 and the grid to 2 x 2 cells of 1.0.
    void Reset(double width);
    // The grid to m x m cells, m = max(channels, 2); existing cells keep their
    // values, new ones are 1.0.
    void ResizeLinkGrid(int32_t channels);
    int32_t LinkGridSize() const { return static_cast<int32_t>(linkGrid.size()); }
    // The attribute name of one cell (see the file comment).
    static KString LinkGridName(int32_t row, int32_t column);
    // Writes or reads the record as attributes of node (the band element);
    // defaultWidth is the stored default of the two edge widths. Mode and
    // shape are brought into 0..2 before writing.
    void Store(KXmlNode& node, const KStoreContext& context, double defaultWidth);
    // The detector delay in whole samples at a rate: truncated, limited to
    // 0..kMaxDetectorDelay (a stored value may lie anywhere, NaN included).
    int32_t DetectorDelaySamples(double sampleRate) const;

    uint8_t enabled = 1;
    double depth = 0.0;    // dB
    double attack = 0.0;   // s; 0 automatic
    double release = 0.0;  // s; 0 automatic
    double rmsLength = 0.002;
    double peakHold = 0.002;
    double threshold = 0.0;  // linear 0..1
    double levelGain = 0.0;  // dB
    double linkChannels = 1.0;
    double detectorDelay = 0.0;  // s
    double transient = 0.0;
    std::vector<std::vector<float>> linkGrid;
    uint8_t linkGridEnabled = 0;
    int32_t mode = 0;   // "Filtered compensated", "Filtered", "Entire spectrum"
    int32_t shape = 1;  // "Linear", "Squared", "Logarithmic"
    uint8_t inputMeasurement = 0;
    uint8_t sideChain = 0;
    double highPass = kLog10Of20;  // log10 Hz; at 20 Hz and below off
    double highPassQ = kDefaultWidth;
    double lowPass = kLog10Of20000;  // log10 Hz; at 20 kHz and above off
    double lowPassQ = kDefaultWidth;
    uint8_t bandPassEnabled = 0;
    KEnvelope dynamicGainShape;
    uint8_t gainShapeEnabled = 0;
    double gainShapeShift = 0.0;
    double gainShapeScale = 1.0;
    uint8_t harmonicsByFundamental = 0;
};
