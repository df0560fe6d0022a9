/*
 * Moves points and directions between patient and field space by swapping y with z and negating x;
 * points also shift by the centre.
 */
#include "field/field_vector.h"

namespace varnholt {

FieldVector fieldPoint(const DICOMVector& patient, const DICOMVector& center) {
    // The centre is subtracted before the narrowing to float, so the float only has to hold the
    // offset.
    return fieldDirection(patient - center);
}

FieldVector fieldDirection(const DICOMVector& patient) {
    return {static_cast<float>(-patient.x), static_cast<float>(patient.z), static_cast<float>(patient.y)};
}

DICOMVector patientPoint(const FieldVector& field, const DICOMVector& center) {
    return center + patientDirection(field);
}

DICOMVector patientDirection(const FieldVector& field) {
    return {-static_cast<double>(field.x), static_cast<double>(field.z), static_cast<double>(field.y)};
}

}  // namespace varnholt
