#pragma once
// The transient weighting of a dynamic EQ section's detector: the RMS of the
// detector power over a short window enters a second window, and the rise of
// that second window's sum from one sample to the next, scaled by the rate
// and capped at the window's coefficient, is the transient measure (0 for a
// steady level, up to 1 for a sharp onset). One per channel and section, so
// independent channels do not feed each other's windows.
#include <cstdint>
#include <memory>

class KEqTransientDetector {
public:
    // Floats both windows hold for `window` seconds at `rate`: what the
    // room given to Setup must have.
    static int32_t RoomFor(double window, double rate);

    // Window lengths for `window` seconds at `rate`: the first window at
    // least 0.01 s. Unchanged lengths keep the windows (no allocation); a
    // window longer than its storage takes storage of its own.
    void Setup(double window, double rate);
    // Set-up only: as above, but both windows start empty in `room`
    // (RoomFor(window, rate) floats, owned by the caller and kept until the
    // windows are given room again or the detector is gone; what it holds
    // does not matter), so that an owner of hundreds of detectors makes one
    // block for all of them.
    void Setup(double window, double rate, float* room);
    // Both windows empty. Their samples are zeroed by the next Process, so
    // that the hundreds of detectors an engine sets up and clears cost no
    // memory traffic until a section measures transients.
    void Clear();
    // output[i] = the measure after input[i] (times input[i] when multiply
    // is set); rateRatio is rate / 44100, coefficient the measure's cap. No
    // allocation; input and output may be the same block.
    void Process(const float* input, float* output, int32_t frames, double rateRatio, double coefficient,
                 bool multiply);

private:
    // The last `length` samples in a ring and their running double sum.
    // An empty window's samples count as zeros; they are written as zeros
    // only once the window is about to take samples (Prepare).
    struct Window {
        float* data = nullptr;
        int32_t capacity = 0;
        int32_t length = 0;
        int32_t writeIndex = 0;
        double sum = 0.0;
        double scale = 0.0;
        std::unique_ptr<float[]> own;
        bool zeroed = false;

        // Starts empty at length n, in `room` when given (n floats).
        void SetLength(int32_t n, float* room);
        void Clear();
        void Prepare();
        void Add(float v);
    };

    Window first_;
    Window second_;
};
