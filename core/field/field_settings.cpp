/*
 * Answers two questions about a render request from its fields alone: which colour a layer gets
 * and which axes span the section plane.
 */
#include "field/field_settings.h"

namespace varnholt {

FieldColor FieldSettings::color(const FieldLayer& layer) const {
    if (!layer.isMask()) return layer.tint();
    // 137 shares no factor with 360, so labels below 360 all get different hues: label 3 gives 411
    // % 360 = 51.
    if (maskRevision) return FieldColor::hsb(((layer.label * 137) % 360) / 360.0, 0.63, 0.95);
    if (reviewDisc == layer.label) return kSystemOrange;
    return layer.tint();
}

FieldMatrix FieldSettings::basis() const {
    if (findingSection && finding) return fieldBasis(*finding);
    switch (plane) {
        case DICOMPlane::axial:
            return {{FieldVector{1, 0, 0}, FieldVector{0, 0, -1}, FieldVector{0, 1, 0}}};
        case DICOMPlane::coronal:
            return FieldMatrix::identity();
        case DICOMPlane::sagittal:
            return {{FieldVector{0, 0, -1}, FieldVector{0, 1, 0}, FieldVector{1, 0, 0}}};
    }
    return FieldMatrix::identity();
}

}  // namespace varnholt
