#pragma once
// The triangle mesh of one layer of the 3D field, in field space (millimetres): one unit
// normal per vertex and three 32-bit indices per triangle. Every operation is a pure
// function that keeps the winding of its input and polls the stop token every 12 288
// indices, ending with Cancelled when it is requested. An input that breaks the mesh rules,
// or a result that would reach 2³² vertices, ends it with FieldPartError before anything
// is read or written out of range.
#include <cstdint>
#include <stdexcept>
#include <stop_token>
#include <vector>

#include "dicom/dicom_vector.h"
#include "field/field_vector.h"

namespace varnholt {

struct AnatomyGeometry;
struct FieldSettings;
struct MRIContourStack;

/// A part whose arrays break the mesh rules (normals not one per vertex, an index count
/// not a multiple of three, an index out of range, 2³² vertices or more).
class FieldPartError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct FieldPart {
    std::vector<FieldVector> vertices;
    std::vector<FieldVector> normals;
    std::vector<std::uint32_t> indices;

    bool hasTriangles() const { return !indices.empty(); }
    /// Throws FieldPartError when the part breaks the mesh rules.
    void check() const;

    /// The part as the request shows it: an atlas part placed by the scope (as loaded in
    /// `atlas`; by the registration in `overlay` when there is one; else by the manual
    /// pose), then every part clipped at the section plane while `cut` is set.
    FieldPart display(const FieldSettings& settings, bool atlas, std::stop_token stop = {}) const;
    /// The mesh on the side where dot(normal, p) ≤ offset, triangles cut along the plane;
    /// the same arrays when nothing lies beyond it.
    FieldPart clipped(FieldVector normal, float offset, std::stop_token stop = {}) const;
    /// One 1-to-4 subdivision with curved, bounded edge midpoints; the receiver is
    /// unchanged when it ends with Cancelled.
    void refineMuscle(std::stop_token stop = {});

    /// One atlas mesh about the reference centre (atlas millimetres): positions welded
    /// exactly, mapped to field space, angle-weighted normals; refined once for a muscle.
    static FieldPart reference(const AnatomyGeometry& geometry, FieldVector center, bool muscle,
                               std::stop_token stop = {});
    /// Ribbons 0.26 mm wide along every edge of every contour of the stack, in each
    /// contour's plane, about the field centre.
    static FieldPart outlines(const MRIContourStack& stack, const DICOMVector& center);

    friend bool operator==(const FieldPart&, const FieldPart&) = default;
};

}  // namespace varnholt
