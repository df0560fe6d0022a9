#pragma once
// Small parts, contours and comparisons shared by the rig's tests.
#include <QVector2D>
#include <QVector3D>

#include <gtest/gtest.h>

#include <vector>

#include "field/field_part.h"
#include "reconstruction/mri_finding.h"

namespace varnholt::test {

/// One triangle in field millimetres with a unit normal at every corner.
inline FieldPart trianglePart(FieldVector a = {-10, 20, 30}, FieldVector b = {12, -4, 6}, FieldVector c = {3, 9, -15}) {
    return {{a, b, c}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0, 1, 2}};
}

/// A 10 mm square in the axial patient plane z = 5, drawn counter-clockwise.
inline MRIFinding axialSquare() { return MRIFinding::build("1.2.3", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}); }

inline void expectNear(const QVector3D& actual, const QVector3D& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}
inline void expectNear(const QVector2D& actual, const QVector2D& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

}  // namespace varnholt::test
