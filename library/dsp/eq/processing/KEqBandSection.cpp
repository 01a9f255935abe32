#include "dsp/eq/processing/KEqBandSection.h"

#include <algorithm>

namespace {

void ReserveGroup(KEqFilterGroup& group, int32_t biquads) {
    group.sections.reserve(static_cast<size_t>(biquads));
    group.weights.reserve(static_cast<size_t>(biquads));
}

// Rooms are laid end to end at 8-byte steps.
template <typename T>
size_t RoomStep(size_t count) {
    static_assert(alignof(T) <= 8, "rooms are laid end to end at 8-byte steps");
    return (KRoomVector<T>::RoomBytes(count) + 7) & ~size_t{7};
}

template <typename T>
size_t RoomWantedFor(const KRoomVector<T>& v, size_t count) {
    return v.capacity() < count ? RoomStep<T>(count) : 0;
}

template <typename T>
void LendRoom(KRoomVector<T>& v, size_t count, std::byte*& room) {
    if (v.capacity() >= count) return;
    v.Lend(room, count);
    room += RoomStep<T>(count);
}

// Room a group still lacks for `biquads` sections and weights.
size_t GroupRoomWanted(const KEqFilterGroup& group, size_t biquads) {
    return RoomWantedFor(group.sections, biquads) + RoomWantedFor(group.weights, biquads);
}

void LendGroup(KEqFilterGroup& group, size_t biquads, std::byte*& room) {
    LendRoom(group.sections, biquads, room);
    LendRoom(group.weights, biquads, room);
}

}  // namespace

KEqBandSection::KEqBandSection() = default;

void KEqBandSection::Reserve(int32_t channels, int32_t biquads) {
    const size_t n = static_cast<size_t>(std::max(channels, 1));
    if (groups.size() < n) groups.resize(n);
    for (KEqFilterGroup& g : groups) ReserveGroup(g, biquads);
    ReserveGroup(detectorFilter, biquads);
    const size_t m = std::max(n, size_t{2});
    linkGrid.reserve(m * m);
}

size_t KEqBandSection::NearRoomWanted(int32_t channels) const {
    const size_t n = static_cast<size_t>(std::max(channels, 1));
    const size_t m = std::max(n, size_t{2});
    return RoomWantedFor(groups, n) + RoomWantedFor(linkGrid, m * m);
}

size_t KEqBandSection::FarRoomWanted(int32_t channels, int32_t biquads) const {
    const size_t n = static_cast<size_t>(std::max(channels, 1));
    const size_t b = static_cast<size_t>(std::max(biquads, 0));
    // Groups not made yet have no storage.
    size_t bytes = (n > groups.size() ? n - groups.size() : 0) * GroupRoomWanted(KEqFilterGroup{}, b);
    for (const KEqFilterGroup& g : groups) bytes += GroupRoomWanted(g, b);
    return bytes + GroupRoomWanted(detectorFilter, b);
}

void KEqBandSection::Reserve(int32_t channels, int32_t biquads, std::byte*& near, std::byte*& far) {
    const size_t n = static_cast<size_t>(std::max(channels, 1));
    const size_t b = static_cast<size_t>(std::max(biquads, 0));
    const size_t m = std::max(n, size_t{2});
    LendRoom(groups, n, near);
    if (groups.size() < n) groups.resize(n);
    for (KEqFilterGroup& g : groups) LendGroup(g, b, far);
    LendGroup(detectorFilter, b, far);
    LendRoom(linkGrid, m * m, near);
}

void KEqBandSection::SetGroupCount(int32_t count) {
    count = std::max(count, 0);
    // Growing past the reserve is a set-up fault; it still works, it just
    // allocates.
    if (groups.size() < static_cast<size_t>(count)) groups.resize(static_cast<size_t>(count));
    for (int32_t i = count; i < groupCount_; ++i) groups[static_cast<size_t>(i)].Clear();
    groupCount_ = count;
}

void KEqBandSection::CopyLinkGrid(const std::vector<std::vector<float>>& grid) {
    const int32_t m = static_cast<int32_t>(grid.size());
    linkGrid.assign(static_cast<size_t>(m) * static_cast<size_t>(m), 1.0f);
    for (int32_t r = 0; r < m; ++r) {
        const std::vector<float>& row = grid[static_cast<size_t>(r)];
        const int32_t n = std::min(m, static_cast<int32_t>(row.size()));
        for (int32_t k = 0; k < n; ++k)
            linkGrid[static_cast<size_t>(r) * static_cast<size_t>(m) + static_cast<size_t>(k)] =
                row[static_cast<size_t>(k)];
    }
    linkGridSize = m;
}

double KEqBandSection::TransientCoefficient(double u) {
    return 0.010402976880000026 - 0.354776623542 * u + 9.19609538838 * u * u - 139.423931897 * u * u * u +
           1110.73858786 * u * u * u * u - 4340.17949486 * u * u * u * u * u + 6571.60321045 * u * u * u * u * u * u;
}
