#pragma once
// Small helpers of the field tests: readable vectors in failure messages, comparisons
// with a tolerance, and the smallest parts and contours the cases are built from.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "field/field_part.h"
#include "field/field_vector.h"
#include "reconstruction/mri_finding.h"

namespace varnholt {

inline void PrintTo(const FieldVector& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void expectNear(FieldVector actual, FieldVector expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << ::testing::PrintToString(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << ::testing::PrintToString(actual);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << ::testing::PrintToString(actual);
}

inline void expectNear(const FieldMatrix& actual, const FieldMatrix& expected, float tolerance = 1e-6f) {
    for (std::size_t column = 0; column < 3; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        expectNear(actual.columns[column], expected.columns[column], tolerance);
    }
}

/// A part whose every vertex has the same normal.
inline FieldPart flatPart(std::vector<FieldVector> vertices, std::vector<std::uint32_t> indices,
                          FieldVector normal = {0, 0, 1}) {
    FieldPart part;
    part.normals.assign(vertices.size(), normal);
    part.vertices = std::move(vertices);
    part.indices = std::move(indices);
    return part;
}

/// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) facing +z.
inline FieldPart unitTriangle() { return flatPart({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}); }

/// The unit square in z = 0 as the triangles (0, 1, 2) and (0, 2, 3), facing +z.
inline FieldPart unitSquare() { return flatPart({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}); }

/// A contour through patient points, in either winding.
inline MRIFinding contour(std::vector<DICOMVector> points) { return MRIFinding::build("1.2.3", std::move(points)); }

/// A square of side 10 mm in the axial patient plane z = height, corner (x, y).
inline std::vector<DICOMVector> axialSquare(double x, double y, double height) {
    return {{x, y, height}, {x + 10, y, height}, {x + 10, y + 10, height}, {x, y + 10, height}};
}

}  // namespace varnholt
