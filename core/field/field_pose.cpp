#include "field/field_pose.h"

namespace varnholt {

namespace {

/// The rotation by `degrees` about a field axis, its angle in single precision.
FieldQuaternion axisRotation(double degrees, FieldVector axis) {
    return FieldQuaternion::rotation(static_cast<float>(degrees) * kFieldPi / 180, axis);
}

}  // namespace

FieldQuaternion FieldPose::rotation() const {
    return axisRotation(tilt, {1, 0, 0}) * axisRotation(twist, {0, 1, 0}) * axisRotation(roll, {0, 0, 1});
}

}  // namespace varnholt
