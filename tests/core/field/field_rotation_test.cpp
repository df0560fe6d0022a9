// Field space and its rotations: the mapping between patient and field coordinates, the
// pose's rotation about the field axes in their order, and the quaternion's algebra.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/field/field_test_geometry.h"
#include "field/field_pose.h"
#include "field/field_vector.h"

namespace varnholt {

namespace {

TEST(FieldSpace, MapsPatientPointsAndDirectionsBothWays) {
    const DICOMVector center{10, -20, 30};
    // The offset from the centre is (1, 2, 3). Field x is the negated patient x, field y the
    // patient z and field z the patient y, hence (-1, 3, 2). Whole numbers this small are exact in
    // float, so the tolerance is 0.
    const FieldVector field = fieldPoint({11, -18, 33}, center);
    expectNear(field, {-1, 3, 2}, 0);
    const DICOMVector back = patientPoint(field, center);
    EXPECT_EQ(back, DICOMVector(11, -18, 33));
    // Directions change axes in the same way but take no centre.
    expectNear(fieldDirection({1, 2, 3}), {-1, 3, 2}, 0);
    EXPECT_EQ(patientDirection({-1, 3, 2}), DICOMVector(1, 2, 3));
}

TEST(PoseRotation, TurnsAboutTheFieldAxesTiltFirstOnTheLeft) {
    // Roll then tilt: the roll takes (1, 0, 0) to (0, 1, 0) and the tilt takes that to (0, 0, 1).
    // In the other order the tilt would leave (1, 0, 0) alone and the result would be (0, 1, 0),
    // so the row fails if the factors are swapped.
    const struct {
        const char* name;
        FieldPose pose;
        FieldVector input, expected;
    } cases[] = {
        {"tilt 90 turns the head axis to the back", {.tilt = 90}, {0, 1, 0}, {0, 0, 1}},
        {"twist 90 turns the back axis to the right", {.twist = 90}, {0, 0, 1}, {1, 0, 0}},
        {"roll 90 turns the right axis to the head", {.roll = 90}, {1, 0, 0}, {0, 1, 0}},
        // qx · qz: the roll acts first, then the tilt.
        {"roll then tilt", {.tilt = 90, .roll = 90}, {1, 0, 0}, {0, 0, 1}},
        {"twist then tilt", {.tilt = 90, .twist = 90}, {0, 0, 1}, {1, 0, 0}},
        {"tilt -45",
         {.tilt = -45},
         {0, 1, 0},
         {0, std::numbers::sqrt2_v<float> / 2, -std::numbers::sqrt2_v<float> / 2}},
        {"identity", {}, {0.3f, -0.4f, 0.5f}, {0.3f, -0.4f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldQuaternion q = c.pose.rotation();
        EXPECT_NEAR(q.lengthSquared(), 1, 1e-6f);
        expectNear(q.rotate(c.input), c.expected);
    }
}

TEST(Quaternion, ComposesInvertsAndNormalises) {
    const FieldQuaternion a = FieldQuaternion::rotation(0.7f, {0, 0.6f, 0.8f});
    const FieldQuaternion b = FieldQuaternion::rotation(-1.9f, {1, 0, 0});
    const FieldVector v{0.2f, -1.5f, 3};
    // The right factor of a product acts first.
    expectNear((a * b).rotate(v), a.rotate(b.rotate(v)), 1e-5f);
    expectNear((a * a.inverse()).rotate(v), v, 1e-5f);

    // Squared length 0.25 + 1 + 4 + 9 = 14.25: the conjugate alone would give a product of w =
    // 14.25, so the inverse has to divide by it.
    const FieldQuaternion scaled{0.5f, -1, 2, 3};
    const FieldQuaternion product = scaled * scaled.inverse();
    EXPECT_NEAR(product.w, 1, 1e-6f);
    EXPECT_NEAR(product.x * product.x + product.y * product.y + product.z * product.z, 0, 1e-12f);
    EXPECT_NEAR(scaled.normalized().lengthSquared(), 1, 1e-6f);
    // A zero quaternion has no inverse; the identity stands in for a division by zero.
    EXPECT_EQ(FieldQuaternion({0, 0, 0, 0}).inverse(), FieldQuaternion::identity());
}

}  // namespace

}  // namespace varnholt
