#pragma once
// The rotation of a NIfTI-1 qform quaternion (a, b, c, d), the standard NIfTI-1 formula.
// Each reader computes a, b, c and d by its own rules before it asks for the rotation.
#include <array>

namespace varnholt {

/// Row by row.
using NiftiRotation = std::array<std::array<double, 3>, 3>;

inline NiftiRotation niftiQuaternionRotation(double a, double b, double c, double d) {
    return {{{a * a + b * b - c * c - d * d, 2 * (b * c - a * d), 2 * (b * d + a * c)},
             {2 * (b * c + a * d), a * a + c * c - b * b - d * d, 2 * (c * d - a * b)},
             {2 * (b * d - a * c), 2 * (c * d + a * b), a * a + d * d - b * b - c * c}}};
}

}  // namespace varnholt
