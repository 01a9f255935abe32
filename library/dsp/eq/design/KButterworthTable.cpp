#include "dsp/eq/design/KButterworthTable.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

struct Table {
    std::array<std::array<double, kButterworthRows>, kButterworthRows> q{};
    Table() {
        for (int32_t r = 0; r < kButterworthRows; ++r) {
            const int32_t n = r + 1;
            for (int32_t j = 0; j < n; ++j) {
                const double v = 1.0 / (2.0 * std::cos((2.0 * (n - j) - 1.0) * std::numbers::pi / (4.0 * n)));
                q[static_cast<size_t>(r)][static_cast<size_t>(j)] = std::nearbyint(v * 1e10) / 1e10;
            }
        }
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace

double ButterworthQ(int32_t row, int32_t j) {
    const int32_t r = ButterworthRow(row);
    const int32_t k = j < 0 ? 0 : (j > r ? r : j);
    return TheTable().q[static_cast<size_t>(r)][static_cast<size_t>(k)];
}
