// The quaternion of a section basis gives the rotation Qt's own conversion gives, in each
// of the four branches of the conversion (a quaternion and its negative are one rotation).
#include <QGenericMatrix>
#include <QQuaternion>

#include <gtest/gtest.h>

#include "field/field_vector.h"

namespace varnholt {
namespace {

enum class Branch { trace, x, y, z };

/// The branch the conversion takes for a rotation matrix m (m[i][j] component j of column i).
Branch branchOf(const FieldMatrix& basis) {
    const float xx = basis.columns[0].x, yy = basis.columns[1].y, zz = basis.columns[2].z;
    if (xx + yy + zz >= 0) return Branch::trace;
    if (xx >= yy && xx >= zz) return Branch::x;
    return yy >= zz ? Branch::y : Branch::z;
}

TEST(BasisQuaternion, MatchesQtsConversionUpToSignInEveryBranch) {
    const struct {
        Branch branch;
        QQuaternion rotation;
    } cases[] = {
        {Branch::trace, QQuaternion::fromAxisAndAngle(1, 2, 3, 57)},
        {Branch::x, QQuaternion::fromAxisAndAngle(1, 0.2f, 0.1f, 166)},
        {Branch::y, QQuaternion::fromAxisAndAngle(0.2f, 1, -0.1f, 171)},
        {Branch::z, QQuaternion::fromAxisAndAngle(-0.1f, 0.2f, 1, 163)},
        {Branch::x, QQuaternion::fromAxisAndAngle(1, 1, 0, 180)},
    };
    for (const auto& c : cases) {
        const QMatrix3x3 matrix = c.rotation.toRotationMatrix();
        FieldMatrix basis;
        for (int column = 0; column < 3; ++column)
            basis.columns[static_cast<std::size_t>(column)] = {matrix(0, column), matrix(1, column), matrix(2, column)};
        ASSERT_EQ(branchOf(basis), c.branch);

        const FieldQuaternion ours = FieldQuaternion::fromBasis(basis);
        const QQuaternion qt = QQuaternion::fromRotationMatrix(matrix);
        const float sign =
            ours.w * qt.scalar() + ours.x * qt.x() + ours.y * qt.y() + ours.z * qt.z() < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(ours.x, sign * qt.x(), 1e-6f) << static_cast<int>(c.branch);
        EXPECT_NEAR(ours.y, sign * qt.y(), 1e-6f) << static_cast<int>(c.branch);
        EXPECT_NEAR(ours.z, sign * qt.z(), 1e-6f) << static_cast<int>(c.branch);
        EXPECT_NEAR(ours.w, sign * qt.scalar(), 1e-6f) << static_cast<int>(c.branch);
    }
}

}  // namespace
}  // namespace varnholt
