#pragma once
// The record of one triangle of a band between two neighbouring slices, in the slices'
// common plane frame. The triangle's cross-section at height s (0 on the lower slice, 1 on
// the upper) is the segment that starts at (1 − s)·low + s·high and runs along `edge` for
// (1 − s)·|edge| when the consumed ring edge lies on the lower ring, or s·|edge| when it
// lies on the upper ring.
#include "reconstruction/plane_point.h"

namespace varnholt {

struct Trace {
    PlanePoint low;        // lower-ring end of the triangle's new spanning edge
    PlanePoint high;       // its upper-ring end
    PlanePoint direction;  // unit(edge)
    PlanePoint edge;       // the ring edge the triangle consumed, from the new vertex to the old one
    bool lowerEdge = false;

    /// True when the two cross-sections overlap at some height strictly inside the slab;
    /// contact on a ring itself (s = 0 or 1, as at a shared vertex) does not count.
    bool intersects(const Trace& other) const;

    friend bool operator==(const Trace&, const Trace&) = default;
};

}  // namespace varnholt
