#pragma once
// A point or direction in the plane of a source slice, millimetres or shape units.
#include <cmath>

namespace varnholt {

struct PlanePoint {
    double x = 0, y = 0;

    friend PlanePoint operator+(PlanePoint a, PlanePoint b) { return {a.x + b.x, a.y + b.y}; }
    friend PlanePoint operator-(PlanePoint a, PlanePoint b) { return {a.x - b.x, a.y - b.y}; }
    friend PlanePoint operator*(PlanePoint a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(const PlanePoint&, const PlanePoint&) = default;

    double dot(PlanePoint o) const { return x * o.x + y * o.y; }
    /// The z component of the 3-D cross product: positive when o lies counter-clockwise.
    double cross(PlanePoint o) const { return x * o.y - y * o.x; }
    double length() const { return std::hypot(x, y); }
    /// The zero vector when the length is 0 or not finite.
    PlanePoint unit() const {
        const double size = length();
        if (size == 0 || !std::isfinite(size)) return {};
        return {x / size, y / size};
    }
    /// Turned by +90°.
    PlanePoint turned() const { return {-y, x}; }
};

}  // namespace varnholt
