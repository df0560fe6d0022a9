/*
 * Decides by cross product signs whether a contour is simple, which way it turns and how it splits
 * into triangles. winding() visits each vertex once, testing its outgoing edge, its corner and the
 * later edges that share no vertex with it, while it adds up the signed area. triangulate() calls
 * winding() first and relies on its result: the ear search needs a simple outline, and its turning
 * sign lets the same tests serve both directions. Neither method changes the points.
 */
#include "reconstruction/finding_polygon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dicom/dicom_error.h"
#include "reconstruction/mri_finding_messages.h"

namespace varnholt {
namespace {

FindingPoint operator-(FindingPoint a, FindingPoint b) { return {a.x - b.x, a.y - b.y}; }

// Positive when b points counter-clockwise of a: (1, 0) with (0, 1) gives 1. Its size is the
// length of a times the distance of b's end from the line along a.
double cross(FindingPoint a, FindingPoint b) { return a.x * b.y - a.y * b.x; }

/// The Chebyshev length: the larger of |x| and |y|.
double cheb(FindingPoint a) { return std::max(std::abs(a.x), std::abs(a.y)); }

/// +1 above ε, −1 below −ε, else 0.
int sign(double value, double epsilon) { return value > epsilon ? 1 : value < -epsilon ? -1 : 0; }

/// Whether `p` lies in the rectangle spanned by `a` and `b`, enlarged by τ, border included.
bool inBox(FindingPoint p, FindingPoint a, FindingPoint b, double tau) {
    return p.x >= std::min(a.x, b.x) - tau && p.x <= std::max(a.x, b.x) + tau && p.y >= std::min(a.y, b.y) - tau &&
           p.y <= std::max(a.y, b.y) + tau;
}

[[noreturn]] void degenerate() { throw DICOMError(kFindingDegenerateMessage); }
[[noreturn]] void selfIntersecting() { throw DICOMError(kFindingSelfIntersectionMessage); }

/// Whether the edges (cur, next) and (q, r) cross or touch.
bool edgesMeet(FindingPoint cur, FindingPoint next, FindingPoint q, FindingPoint r, double tau) {
    const FindingPoint d = next - cur;
    const FindingPoint e = r - q;
    // The cross products below carry the edge's length as a factor, so the tolerance carries it
    // too. A sign of 0 then means that the point is at most τ away from the edge's line.
    const double epsilon1 = tau * cheb(d);
    const double epsilon2 = tau * cheb(e);
    const int s1 = sign(cross(d, q - cur), epsilon1);
    const int s2 = sign(cross(d, r - cur), epsilon1);
    const int s3 = sign(cross(e, cur - q), epsilon2);
    const int s4 = sign(cross(e, next - q), epsilon2);
    // A proper crossing has the ends of each edge strictly on opposite sides of the other. For
    // (0,0)–(2,2) and (0,2)–(2,0) the signs are +1, −1 and −1, +1.
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    // A sign of 0 only puts an end on the other edge's infinite line; the box test limits that to
    // the edge itself. This also catches collinear edges that overlap.
    return (s1 == 0 && inBox(q, cur, next, tau)) || (s2 == 0 && inBox(r, cur, next, tau)) ||
           (s3 == 0 && inBox(cur, q, r, tau)) || (s4 == 0 && inBox(next, q, r, tau));
}

}  // namespace

int FindingPolygon::winding() const {
    const std::size_t n = points.size();
    if (n == 0) degenerate();
    const double tau = tolerance;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const FindingPoint prev = points[i == 0 ? n - 1 : i - 1];
        const FindingPoint cur = points[i];
        const FindingPoint next = points[(i + 1) % n];
        // The closing edge is tested too, so an outline that repeats its first vertex at the end
        // is refused.
        if (cheb(next - cur) <= tau) degenerate();
        // Three collinear vertices are fine when the middle one lies between the others.
        if (std::abs(cross(cur - prev, next - prev)) <= tau * cheb(cur - prev) && !inBox(cur, prev, next, tau))
            selfIntersecting();
        if (i + 1 < n) {
            // Starting at i + 2 skips the neighbour, which shares a vertex, and takes each pair
            // once: four vertices give only the pairs (0, 2) and (1, 3).
            for (std::size_t m = i + 2; m < n; ++m) {
                if (i == 0 && m == n - 1) continue;  // the first and the last edge share the first vertex
                if (edgesMeet(cur, next, points[m], points[(m + 1) % n], tau)) selfIntersecting();
            }
        }
        // The sum is twice the signed area: 2 for the counter-clockwise unit square, −2 for the
        // clockwise one.
        sum += cur.x * next.y - cur.y * next.x;
    }
    if (std::abs(sum) <= tau) degenerate();
    return sum > 0 ? 1 : -1;
}

std::vector<uint32_t> FindingPolygon::triangulate() const {
    // Fewer than three points already throw here, so the loops below start with at least one
    // triangle.
    const int turn = winding();
    const double tau = tolerance;
    std::vector<std::size_t> remaining(points.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
    std::vector<uint32_t> triangles;
    if (points.size() >= 3) triangles.reserve(3 * (points.size() - 2));

    // Multiplying by the turn makes "inside" non-negative for both directions. Signs of 0 count as
    // inside, so a vertex on the border blocks the ear as well.
    const auto blocked = [&](std::size_t a, std::size_t b, std::size_t c) {
        const FindingPoint pa = points[a], pb = points[b], pc = points[c];
        const double epsilonAB = tau * cheb(pb - pa);
        const double epsilonBC = tau * cheb(pc - pb);
        const double epsilonCA = tau * cheb(pa - pc);
        for (const std::size_t g : remaining) {
            if (g == a || g == b || g == c) continue;
            const FindingPoint pg = points[g];
            if (turn * sign(cross(pb - pa, pg - pa), epsilonAB) >= 0 &&
                turn * sign(cross(pc - pb, pg - pb), epsilonBC) >= 0 &&
                turn * sign(cross(pa - pc, pg - pc), epsilonCA) >= 0)
                return true;
        }
        return false;
    };

    while (remaining.size() > 2) {
        const std::size_t count = remaining.size();
        bool cut = false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t a = remaining[i == 0 ? count - 1 : i - 1];
            const std::size_t b = remaining[i];
            const std::size_t c = remaining[(i + 1) % count];
            const FindingPoint pa = points[a], pb = points[b], pc = points[c];
            // A collinear corner has sign 0 and is passed over; it stays in the outline until
            // cutting a neighbour changes its corner.
            if (sign(cross(pb - pa, pc - pa), tau * cheb(pb - pa)) != turn) continue;
            if (blocked(a, b, c)) continue;
            triangles.push_back(static_cast<uint32_t>(a));
            triangles.push_back(static_cast<uint32_t>(b));
            triangles.push_back(static_cast<uint32_t>(c));
            // Only the ear's tip leaves, so the rest keeps its order, and the next scan starts
            // again from the front. The square (0,0), (1,0), (1,1), (0,1) yields 3, 0, 1 and then
            // 3, 1, 2.
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
            break;
        }
        // Without this exit a scan that cuts nothing would repeat forever.
        if (!cut) degenerate();
    }
    return triangles;
}

}  // namespace varnholt
