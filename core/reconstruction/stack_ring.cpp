/*
 * Places drawn contours on their source slices and joins two neighbouring ones with a band of
 * triangles. make checks the vertices against the voxel grid and keeps two plane copies of them:
 * real positions, and a shape without position or size. bridge uses the shapes to decide which
 * vertices belong together, and the real positions to test that the contours overlap and that the
 * band does not fold. Both rings must have been made with the same u and v, or their plane
 * coordinates cannot be compared.
 */
#include "reconstruction/stack_ring.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "dicom/dicom_error.h"
#include "reconstruction/contour_stack_messages.h"
#include "reconstruction/trace.h"

namespace varnholt {

namespace {

constexpr double kGridSlack = 1e-7;   // voxels
constexpr double kSliceSlack = 1e-7;  // voxels
constexpr double kOppositeDirections = -0.9999999999;

using Triangle = std::array<PlanePoint, 3>;

// For size 10 this accepts -1e-7 to 9 + 1e-7, so rounding in the voxel conversion does not reject
// a vertex on the outermost voxel centres.
bool withinAxis(double coordinate, int size) {
    return std::isfinite(coordinate) && coordinate >= -kGridSlack && coordinate <= size - 1 + kGridSlack;
}

/// True when one edge of `a` has all of `b` on its far side or on the far side of the
/// opposite vertex; touching counts as separated.
bool separates(const Triangle& a, const Triangle& b) {
    for (int i = 0; i < 3; ++i) {
        const PlanePoint start = a[i];
        const PlanePoint normal = (a[(i + 1) % 3] - start).turned();
        const double opposite = normal.dot(a[(i + 2) % 3] - start);
        // The third vertex may lie on either side of the edge, depending on the winding. Taking
        // its projection together with 0 gives the triangle's extent along the normal for both
        // windings.
        const double low = std::min(0.0, opposite), high = std::max(0.0, opposite);
        bool allLow = true, allHigh = true;
        for (PlanePoint p : b) {
            const double projection = normal.dot(p - start);
            allLow = allLow && projection <= low;
            allHigh = allHigh && projection >= high;
        }
        if (allLow || allHigh) return true;
    }
    return false;
}

std::vector<Triangle> triangles(const StackRing& ring) {
    const std::vector<uint32_t>& indices = ring.finding.triangles;
    std::vector<Triangle> result;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        result.push_back({ring.points[indices[t]], ring.points[indices[t + 1]], ring.points[indices[t + 2]]});
    return result;
}

uint32_t meshIndex(std::size_t index) {
    if (index > std::numeric_limits<uint32_t>::max()) throw DICOMError(kStackFoldMessage);
    return static_cast<uint32_t>(index);
}

}  // namespace

StackRing StackRing::make(const MRIFinding& finding, const DICOMVolume& volume, DICOMVector u, DICOMVector v) {
    const auto [columns, rows, slices] = volume.dimensions;
    // The first vertex picks the slice and is then held to it like the others: a contour drawn at
    // z = 4.6 rounds to slice 5 and fails at once, being 0.4 voxel off.
    const double slice = finding.points.empty() ? 0 : std::round(volume.voxel(finding.points.front()).z);
    for (DICOMVector p : finding.points) {
        const DICOMVector voxel = volume.voxel(p);
        if (!withinAxis(voxel.x, columns) || !withinAxis(voxel.y, rows) || !withinAxis(voxel.z, slices))
            throw DICOMError("Точка контура выходит за пределы исходной сетки МРТ.");
        if (!(std::abs(voxel.z - slice) <= kSliceSlack))
            throw DICOMError(
                "Обведите очаг на исходном срезе МРТ. Косые и промежуточные плоскости для соединения не подходят.");
        if (!volume.interpolate(voxel))
            throw DICOMError("Точка контура попала в область с отсутствующими данными МРТ.");
    }

    StackRing ring{finding, static_cast<int>(slice), {}, {}, false};
    // Lengths grow with the square root of the area, so a contour drawn twice as large, with four
    // times the area, gets the same centered points.
    const double scale = 1 / std::sqrt(finding.area);
    for (DICOMVector p : finding.points) {
        const DICOMVector fromOrigin = p - volume.origin, fromCenter = p - finding.center;
        ring.points.push_back({u.dot(fromOrigin), v.dot(fromOrigin)});
        ring.centered.push_back(PlanePoint{u.dot(fromCenter), v.dot(fromCenter)} * scale);
    }
    const std::vector<uint32_t>& t = finding.triangles;
    // The first triangle speaks for the whole contour, which relies on the triangulation keeping
    // the winding of the drawn vertices.
    if (t.size() >= 3)
        ring.forward = (ring.points[t[1]] - ring.points[t[0]]).cross(ring.points[t[2]] - ring.points[t[0]]) > 0;
    return ring;
}

std::vector<int> StackRing::order(int from) const {
    const int m = static_cast<int>(points.size());
    std::vector<int> walk;
    walk.reserve(m + 1);
    // With m = 4 and from = 1 this gives 1, 2, 3, 0, 1 when forward and 1, 0, 3, 2, 1 otherwise;
    // the second + m lifts the negative remainders of from - k.
    for (int k = 0; k <= m; ++k) walk.push_back(forward ? (from + k) % m : ((from - k) % m + m) % m);
    return walk;
}

bool StackRing::overlaps(const StackRing& other) const {
    const std::vector<Triangle> mine = triangles(*this), theirs = triangles(other);
    for (const Triangle& a : mine)
        for (const Triangle& b : theirs)
            if (!separates(a, b) && !separates(b, a)) return true;
    return false;
}

void StackRing::bridge(const StackRing& upper, std::size_t offset, std::vector<uint32_t>& faces) const {
    // This also stops a ring without triangles, which overlaps nothing, before its vertices are
    // walked.
    if (!overlaps(upper))
        throw DICOMError("Проекции контуров на срезах " + std::to_string(frame + 1) + " и " +
                         std::to_string(upper.frame + 1) + " не перекрываются. Проверьте выбор одного очага.");

    // Start at the closest pair of shape positions (the first on a tie).
    const size_t na = points.size(), nb = upper.points.size();
    int startLow = 0, startHigh = 0;
    double closest = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < na; ++a)
        for (size_t c = 0; c < nb; ++c) {
            const PlanePoint gap = centered[a] - upper.centered[c];
            const double squared = gap.dot(gap);
            if (squared < closest) {
                closest = squared;
                startLow = static_cast<int>(a);
                startHigh = static_cast<int>(c);
            }
        }
    const std::vector<int> p = order(startLow), q = upper.order(startHigh);

    // d(j, k): the least total squared length of the spanning edges of a band that has
    // reached position j of the lower walk and k of the upper one.
    const size_t width = nb + 1;
    std::vector<double> d((na + 1) * width, std::numeric_limits<double>::infinity());
    auto at = [&d, width](size_t j, size_t k) -> double& { return d[j * width + k]; };
    auto cost = [&](size_t j, size_t k) {
        const PlanePoint gap = centered[p[j]] - upper.centered[q[k]];
        return gap.dot(gap);
    };
    // The starting edge belongs to every possible band, so its cost is left out without changing
    // which band is cheapest.
    at(0, 0) = 0;
    for (size_t j = 0; j <= na; ++j) {
        if (j > 0) at(j, 0) = at(j - 1, 0) + cost(j, 0);
        for (size_t k = 1; k <= nb; ++k)
            at(j, k) =
                std::min(j > 0 ? at(j - 1, k) : std::numeric_limits<double>::infinity(), at(j, k - 1)) + cost(j, k);
    }

    auto lowerIndex = [&](size_t j) { return meshIndex(offset + static_cast<size_t>(p[j])); };
    auto upperIndex = [&](size_t k) { return meshIndex(offset + na + static_cast<size_t>(q[k])); };
    std::vector<Trace> traces;
    traces.reserve(na + nb);
    // Walks the table back from the far corner to (0, 0), using up one ring edge per step, so the
    // band has na + nb triangles: 7 between a triangle and a square. Both walks end on their
    // starting vertex, which closes the band. On a tie the step goes along the upper ring.
    for (size_t j = na, k = nb; j > 0 || k > 0;) {
        const PlanePoint oldLow = points[p[j]], oldHigh = upper.points[q[k]];
        const bool alongUpper = k > 0 && (j == 0 || at(j - 1, k) >= at(j, k - 1));
        if (alongUpper) {
            // The vertex order here and in the other branch makes neighbouring triangles run along
            // their shared spanning edge in opposite directions, which gives the band one
            // consistent winding.
            faces.insert(faces.end(), {lowerIndex(j), upperIndex(k), upperIndex(k - 1)});
            --k;
        } else {
            faces.insert(faces.end(), {lowerIndex(j - 1), lowerIndex(j), upperIndex(k)});
            --j;
        }
        Trace trace;
        trace.low = points[p[j]];
        trace.high = upper.points[q[k]];
        trace.edge = alongUpper ? oldHigh - trace.high : oldLow - trace.low;
        trace.direction = trace.edge.unit();
        // A step moves along one ring only, so a changed lower vertex tells that the lower edge
        // was consumed.
        trace.lowerEdge = !(trace.low == oldLow);
        traces.push_back(trace);
    }

    // Consecutive triangles must not turn back on each other, and no two others may cross
    // inside the slab; the first and the last share the start edge and are not compared.
    const size_t m = traces.size();
    // The comparison is negated so that a direction that is not a number is refused too. The faces
    // are already appended when these checks throw, so the list then still contains the rejected
    // band.
    for (size_t i = 0; i < m; ++i)
        if (!(traces[i].direction.dot(traces[(i + 1) % m].direction) > kOppositeDirections))
            throw DICOMError(kStackFoldMessage);
    for (size_t i = 0; i < m; ++i)
        for (size_t l = i + 2; l < m; ++l)
            if (!(i == 0 && l == m - 1) && traces[i].intersects(traces[l])) throw DICOMError(kStackFoldMessage);
}

}  // namespace varnholt
