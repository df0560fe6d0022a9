#pragma once
// A point or direction in the DICOM patient system, millimetres (LPS: x to the
// patient's left, y posterior, z superior).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace varnholt {

struct DICOMVector {
    double x = 0, y = 0, z = 0;

    DICOMVector() = default;
    DICOMVector(double x, double y, double z) : x(x), y(y), z(z) {}
    /// Exactly three finite values give a vector.
    static std::optional<DICOMVector> fromValues(const std::vector<double>& values);
    static DICOMVector zero() { return {}; }
    /// Unit vector along x, y or z; a smaller index counts as 0, a larger one as 2.
    static DICOMVector axis(int index);

    friend DICOMVector operator+(DICOMVector a, DICOMVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend DICOMVector operator-(DICOMVector a, DICOMVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend DICOMVector operator*(DICOMVector a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend DICOMVector operator/(DICOMVector a, double d) { return {a.x / d, a.y / d, a.z / d}; }
    friend bool operator==(const DICOMVector&, const DICOMVector&) = default;

    double dot(DICOMVector o) const { return x * o.x + y * o.y + z * o.z; }
    DICOMVector cross(DICOMVector o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double length() const;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    /// The zero vector when the length is 0 or not finite.
    DICOMVector unit() const;
    std::vector<double> values() const { return {x, y, z}; }
    /// Right-handed rotation about an axis through the origin (Rodrigues).
    DICOMVector rotated(DICOMVector around, double radians) const;
    /// Patient-direction letters ("AL", "I", …) of the components above 0.15.
    std::string orientation() const;
};

void to_json(nlohmann::json& json, const DICOMVector& vector);
void from_json(const nlohmann::json& json, DICOMVector& vector);

}  // namespace varnholt
