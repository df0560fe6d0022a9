#include "reconstruction/trace.h"

#include <algorithm>
#include <array>

namespace varnholt {

namespace {

constexpr double kFeasibleSlack = 1e-12;
constexpr double kTopOfSlab = 0.9999999999;
constexpr double kBottomOfSlab = 1e-10;

/// The share of the consumed edge present at height s.
double edgeShare(const Trace& trace, double s) { return trace.lowerEdge ? 1 - s : s; }

}  // namespace

bool Trace::intersects(const Trace& other) const {
    // Separating axes: both normals, then both directions. Along each, the two segments
    // overlap for a sub-interval of heights; the traces meet when the intervals share a point.
    double from = 0, to = 1;
    const std::array<PlanePoint, 4> axes = {direction.turned(), other.direction.turned(), direction, other.direction};
    for (PlanePoint axis : axes) {
        const double l = (low - other.low).dot(axis), j = (high - other.high).dot(axis);
        const double e = edge.dot(axis), f = other.edge.dot(axis);
        // g1: the second segment's far end lies beyond the first's near end; g2: the reverse.
        // Both are linear in s, so their values at the two rings decide.
        auto gaps = [&](double s) {
            const double d = (1 - s) * l + s * j;
            const double k1 = edgeShare(*this, s) * e, k2 = edgeShare(other, s) * f;
            return std::array<double, 2>{std::max(0.0, k2) - d - std::min(0.0, k1),
                                         d + std::max(0.0, k1) - std::min(0.0, k2)};
        };
        const std::array<double, 2> bottom = gaps(0), top = gaps(1);
        for (int g = 0; g < 2; ++g) {
            const double g0 = bottom[g], g1 = top[g];
            if (g0 < 0 && g1 < 0) return false;
            if (g0 < 0) from = std::max(from, g0 / (g0 - g1));
            if (g1 < 0) to = std::min(to, g0 / (g0 - g1));
        }
        if (from > to + kFeasibleSlack || from >= kTopOfSlab || to <= kBottomOfSlab) return false;
    }
    return true;
}

}  // namespace varnholt
