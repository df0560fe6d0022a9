#pragma once
// A contour as a polygon in its own plane: the simplicity test, the winding and the
// ear-clipping triangulation of a finding. Every tolerance is relative: τ times the
// Chebyshev length of the edge concerned, so the tests do not depend on the unit of
// the coordinates (a finding passes its vertices scaled by the contour's size).
#include <cstdint>
#include <vector>

namespace varnholt {

struct FindingPoint {
    double x = 0, y = 0;
    friend bool operator==(const FindingPoint&, const FindingPoint&) = default;
};

struct FindingPolygon {
    std::vector<FindingPoint> points;
    double tolerance = 1e-10;

    /// +1 for a counter-clockwise outline, −1 for a clockwise one. Throws DICOMError with
    /// the degenerate-contour sentence for an empty polygon, a zero-length edge or no
    /// area, and with the self-intersection sentence when two edges cross or touch or the
    /// outline turns back along a line.
    int winding() const;

    /// Ear clipping: n − 2 triangles as vertex indices, three per triangle, in the order
    /// the ears were cut and in the outline's own turning direction. Each scan takes the
    /// first strictly convex corner whose triangle holds no other remaining vertex, not
    /// even on its border. Throws what winding() throws, and the degenerate-contour
    /// sentence when a scan finds no ear.
    std::vector<uint32_t> triangulate() const;
};

}  // namespace varnholt
