#include "dsp/dynamics/transfer/TransferCurveRecords.h"

#include <algorithm>
#include <cmath>

#include "core/math/KDecibels.h"
#include "dsp/support/SortByFirstKey.h"

namespace {

KTransferRecord Record(double x, double a, double b, double c, double d, double y) { return {x, a, b, c, d, y}; }

double ToLinear(double db) { return db <= -139.9999999999 ? 0.0 : DecibelsToGain(db); }

void AddToY(std::vector<KTransferRecord>& r, size_t end, double adj) {
    if (adj == 0.0) return;
    for (size_t k = 0; k < end; ++k) r[k].y += adj;
}

}  // namespace

double BuildTransferRecords(const KTransferProcessor* processors, int32_t count, const KTransferLimit* limit,
                            double topX, std::vector<KTransferRecord>& r) {
    r.clear();
    double smallest = kTransferInfinite;
    r.push_back(Record(kTransferSilence, -1.0, 1.0, 0.0, 96.0, kTransferSilence));
    for (int32_t i = 0; i < count; ++i) {
        const KTransferProcessor& p = processors[i];
        const double x = GainToDecibels(p.threshold);
        const double ratio = std::fabs(p.ratio - 20.0) < 1e-10 ? kTransferInfinite : p.ratio;
        if (p.compressor)
            r.push_back(Record(x, -1.0, ratio, p.knee, p.range, 0.0));
        else
            r.push_back(Record(x, ratio, 1.0, p.knee, p.range, 0.0));
        smallest = std::min(smallest, p.threshold);
    }
    r.push_back(Record(topX, -1.0, 1.0, 0.0, 96.0, 0.0));
    SortByFirstKey(r.data(), static_cast<int32_t>(r.size()));

    size_t i = 1;
    while (i < r.size()) {
        KTransferRecord& prev = r[i - 1];
        KTransferRecord& cur = r[i];
        const double t = (cur.x - prev.x) / prev.b;
        cur.y = prev.y + t;
        if (cur.a <= 0.0) {
            if (cur.b > 0.0 && i + 1 < r.size() && cur.x + cur.d < r[i + 1].x - 1e-10) {
                // Past the range the slope before the threshold returns.
                const KTransferRecord back = Record(cur.x + cur.d, -1.0, prev.b, cur.c, 96.0, cur.y);
                r.insert(r.begin() + static_cast<std::ptrdiff_t>(i + 1), back);
            }
            ++i;
            continue;
        }
        const double lim = std::fabs(cur.d - 96.0) >= 1e-10 ? cur.x - cur.d : kTransferSilence;
        if (prev.x < lim - 1e-10 || std::fabs(prev.b - 1.0) >= 1e-10) {
            const double xn = std::max(lim, (prev.x + cur.x) / 2.0);
            const double ye = cur.y + (xn - cur.x) * cur.a;
            if (ye > kTransferSilence) {
                cur.b = prev.b;
                const double prevY = prev.y;
                const KTransferRecord knee = Record(xn, cur.a, cur.a, cur.c, 96.0, ye);
                r.insert(r.begin() + static_cast<std::ptrdiff_t>(i), knee);
                AddToY(r, i, std::min(ye - prevY - t / 2.0, 0.0));
                i += 2;
            } else {
                const KTransferRecord c = cur;
                const double xf = c.x + (kTransferSilence - c.y) / c.a;
                r.erase(r.begin() + 1, r.begin() + static_cast<std::ptrdiff_t>(i));
                r.insert(r.begin() + 1, Record(xf, c.a, c.b, c.c, 96.0, kTransferSilence));
                i = 3;
            }
        } else {
            const double ys = cur.y - (cur.x - prev.x) * cur.a;
            if (ys >= kTransferSilence) {
                prev.b = cur.a;
                AddToY(r, i, ys - prev.y);
                ++i;
            } else {
                const KTransferRecord c = cur;
                r.insert(r.begin() + static_cast<std::ptrdiff_t>(i),
                         Record(c.x + (kTransferSilence - c.y) / c.a, c.a, c.a, c.c, c.d, kTransferSilence));
                r.erase(r.begin() + 1, r.begin() + static_cast<std::ptrdiff_t>(i));
                i = 3;
            }
        }
    }

    // Floor: the first piece that reaches -140 dB starts where it crosses it.
    size_t k = 0;
    while (k < r.size() && r[k].y < kTransferSilence - 1e-10) ++k;
    if (k > 0 && k < r.size()) {
        KTransferRecord& p = r[k - 1];
        const KTransferRecord& n = r[k];
        p.x = p.x + (n.x - p.x) * (kTransferSilence - p.y) / (n.y - p.y);
        for (size_t j = 0; j < k; ++j) r[j].y = kTransferSilence;
    }

    if (limit != nullptr && r.size() >= 2) {
        const double l = GainToDecibels(limit->level);
        const double u = GainToDecibels(std::max(limit->value, 1e-40));
        size_t j = r.size() - 1;
        for (size_t m = 1; m + 1 < r.size(); ++m)
            if (l <= r[m].x + 1e-10) {
                j = m;
                break;
            }
        const KTransferRecord a = r[j - 1];
        const KTransferRecord b = r[j];
        const double yl = std::fabs(b.x - a.x) < 1e-300 ? b.y : a.y + (l - a.x) * (b.y - a.y) / (b.x - a.x);
        r.erase(r.begin() + 1, r.begin() + static_cast<std::ptrdiff_t>(j));
        r.insert(r.begin() + 1, Record(l, -1.0, 1.0, limit->width, 96.0, yl));
        r.insert(r.begin() + 1, Record(l - limit->distance, -1.0, 1.0, limit->width, 96.0, u));
        r[0].y = std::min(r[0].y, u);
    }
    return smallest;
}

void TransferRecordsToPoints(const std::vector<KTransferRecord>& r, bool extend, std::vector<KTransferPoint>& points) {
    points.clear();
    points.push_back({0.0, 0.0, 0.0});
    for (const KTransferRecord& rec : r) points.push_back({ToLinear(rec.x), ToLinear(rec.y), rec.c});
    if (extend && r.size() >= 2) {
        const KTransferRecord& last = r.back();
        const KTransferRecord& before = r[r.size() - 2];
        if (std::fabs(last.x - before.x) >= 1e-10) {
            const double y64 = last.y + (64.0 - last.x) * (last.y - before.y) / (last.x - before.x);
            points.push_back({1584.893192461114, ToLinear(y64), 0.0});
        }
    }
}
