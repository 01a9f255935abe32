#pragma once
// The Q factors of the Butterworth filters of order 2, 4, ... 20 as
// cascades of second-order sections: row r (0..9) holds r + 1 values,
// highest first, Q_j = 1 / (2 cos((2 (N - j) - 1) pi / (4 N))) with
// N = r + 1, each rounded to ten decimal places.
#include <cstdint>

constexpr int32_t kButterworthRows = 10;

// Q_j of row r; r is limited to 0..9 (rows outside the table do not exist).
double ButterworthQ(int32_t row, int32_t j);
// A row limited to the table.
inline int32_t ButterworthRow(int32_t row) {
    return row < 0 ? 0 : (row >= kButterworthRows ? kButterworthRows - 1 : row);
}
