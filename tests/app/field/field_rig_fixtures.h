#pragma once
// Small parts and contours shared by the rig's tests, and the comparison of Qt's vectors.
#include <vector>

#include "field/field_part.h"
#include "reconstruction/mri_finding.h"
#include "support/qt_vector_near.h"

namespace varnholt::test {

/// One triangle in field millimetres with a unit normal at every corner.
inline FieldPart trianglePart(FieldVector a = {-10, 20, 30}, FieldVector b = {12, -4, 6}, FieldVector c = {3, 9, -15}) {
    return {{a, b, c}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {0, 1, 2}};
}

/// A 10 mm square in the axial patient plane z = 5, drawn counter-clockwise.
inline MRIFinding axialSquare() { return MRIFinding::build("1.2.3", {{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}); }

}  // namespace varnholt::test
