#pragma once

namespace varnholt {

// A point or offset of the operative field in metres, in single precision.
struct Point3 {
    float x = 0;
    float y = 0;
    float z = 0;

    /// Euclidean distance computed in single precision: differences other − this,
    /// squares summed in the order x, y, z, then the square root. NaN in, NaN out.
    float distance(const Point3& other) const;

    friend bool operator==(const Point3&, const Point3&) = default;
};

}  // namespace varnholt
