#include <cmath>

#include "field/field_part.h"
#include "field/field_part_rules.h"
#include "field/field_settings.h"
#include "reconstruction/mri_contour_stack.h"

namespace varnholt {

namespace {

/// Half the width of a ribbon, mm.
constexpr float kHalfWidth = 0.13f;

/// Appends one flat quad from `from` to `to` across `side`, facing `normal`.
void appendQuad(FieldPart& part, FieldVector from, FieldVector to, FieldVector side, FieldVector normal) {
    const std::uint32_t base = nextVertexIndex(part.vertices.size());
    nextVertexIndex(part.vertices.size() + 3);  // the quad's last vertex must have an index too
    part.vertices.insert(part.vertices.end(), {from - side, from + side, to + side, to - side});
    part.normals.insert(part.normals.end(), 4, normal);
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

FieldPart FieldPart::outlines(const MRIContourStack& stack, const DICOMVector& center) {
    FieldPart part;
    for (const MRIFinding& contour : stack.contours) {
        const FieldVector normal = fieldBasis(contour).columns[2];
        std::vector<FieldVector> points;
        points.reserve(contour.points.size());
        for (const DICOMVector& point : contour.points) points.push_back(fieldPoint(point, center));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const FieldVector from = points[i], to = points[(i + 1) % points.size()];
            const FieldVector side = (to - from).cross(normal);
            const float length = side.length();
            if (!(length > 1e-7f)) continue;
            appendQuad(part, from, to, side / length * kHalfWidth, normal);
        }
    }
    return part;
}

}  // namespace varnholt
