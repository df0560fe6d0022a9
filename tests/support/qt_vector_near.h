#pragma once
// Qt's vectors compared within a distance, for the tests of the application's scenes (the
// core's tests have no Qt and do not include this).
#include <QVector2D>
#include <QVector3D>

#include <gtest/gtest.h>

namespace varnholt::test {

/// `actual` lies within `tolerance` of `expected` (their distance).
inline void expectNear(const QVector3D& actual, const QVector3D& expected, float tolerance) {
    EXPECT_LE(actual.distanceToPoint(expected), tolerance)
        << "(" << actual.x() << ", " << actual.y() << ", " << actual.z() << ") for (" << expected.x() << ", "
        << expected.y() << ", " << expected.z() << ")";
}
inline void expectNear(const QVector2D& actual, const QVector2D& expected, float tolerance) {
    EXPECT_LE(actual.distanceToPoint(expected), tolerance)
        << "(" << actual.x() << ", " << actual.y() << ") for (" << expected.x() << ", " << expected.y() << ")";
}

}  // namespace varnholt::test
