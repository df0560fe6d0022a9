#pragma once
// The manual placement of the atlas in the field: a shift in field millimetres (applied
// last), rotations in degrees about the field x (tilt), y (twist) and z (roll) axes, and a
// uniform scale (applied first). Compared field by field, exactly.
#include "field/field_vector.h"

namespace varnholt {

struct FieldPose {
    double x = 0, y = 0, z = 0;
    double tilt = 0, twist = 0, roll = 0;
    double scale = 1;

    static FieldPose identity() { return {}; }
    /// Every shift and angle 0 and the scale 1.
    bool isIdentity() const { return *this == FieldPose{}; }
    /// qx(tilt) · qy(twist) · qz(roll), each half-angle computed in single precision with
    /// π taken as kFieldPi (3.1415925).
    FieldQuaternion rotation() const;

    friend bool operator==(const FieldPose&, const FieldPose&) = default;
};

}  // namespace varnholt
