/*
 * Computes on patient-space vectors: checked construction from number lists, length, unit vector,
 * rotation, direction letters and JSON. The methods share no state and return new values; rotated
 * relies on unit, which relies on length.
 */
#include "dicom/dicom_vector.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

namespace varnholt {

std::optional<DICOMVector> DICOMVector::fromValues(const std::vector<double>& values) {
    // The size test comes first, so the indexing below cannot run past the end; one NaN or
    // infinity rejects the whole list.
    if (values.size() != 3 || !std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    return DICOMVector(values[0], values[1], values[2]);
}

DICOMVector DICOMVector::axis(int index) {
    switch (std::clamp(index, 0, 2)) {
        case 0:
            return {1, 0, 0};
        case 1:
            return {0, 1, 0};
        default:
            return {0, 0, 1};
    }
}

double DICOMVector::length() const { return std::sqrt(dot(*this)); }

DICOMVector DICOMVector::unit() const {
    const double size = length();
    // Squares that overflow make the length infinite, so a huge finite vector also gives zero.
    if (size == 0 || !std::isfinite(size)) return zero();
    return {x / size, y / size, z / size};
}

DICOMVector DICOMVector::rotated(DICOMVector around, double radians) const {
    const DICOMVector k = around.unit();
    const double cosine = std::cos(radians), sine = std::sin(radians);
    // Turning (1,0,0) about z by 90° leaves only the cross term, (0,1,0).
    return *this * cosine + k.cross(*this) * sine + k * (k.dot(*this) * (1 - cosine));
}

std::string DICOMVector::orientation() const {
    struct Axis {
        double magnitude;
        char letter;
    };
    std::array<Axis, 3> axes = {{
        {std::abs(x), x >= 0 ? 'L' : 'R'},
        {std::abs(y), y >= 0 ? 'P' : 'A'},
        {std::abs(z), z >= 0 ? 'S' : 'I'},
    }};
    // Equal magnitudes keep x, y, z order. (0.6, -0.8, 0.1) gives "AL": A for 0.8, L for 0.6, and
    // 0.1 is dropped.
    std::stable_sort(axes.begin(), axes.end(), [](const Axis& a, const Axis& b) { return a.magnitude > b.magnitude; });
    std::string label;
    for (const auto& axis : axes)
        if (axis.magnitude > 0.15) label.push_back(axis.letter);
    return label;
}

void to_json(nlohmann::json& json, const DICOMVector& vector) {
    json = {{"x", vector.x}, {"y", vector.y}, {"z", vector.z}};
}

void from_json(const nlohmann::json& json, DICOMVector& vector) {
    vector = {json.at("x").get<double>(), json.at("y").get<double>(), json.at("z").get<double>()};
}

}  // namespace varnholt
