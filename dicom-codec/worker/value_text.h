#pragma once
// The text of an element's value as GDCM's string filter writes it, for the value
// representations whose rule is plain, without the filter's dictionary look-ups:
// - character values: the bytes up to the first NUL;
// - US, SS, UL, SL, FL, FD and AT values of a little-endian data set: each value in turn,
//   joined by "\", integers in decimal, floating point as printf's "%g", tags as
//   "(gggg,eeee)" in lower-case hex; no text when the length is not a whole number of values.
// Anything else (no VR recorded, other representations, big-endian numbers) is left to
// the filter.
#include <string>
#include <string_view>

#include <gdcmVR.h>

namespace dicom_codec {

/// Writes the text of value, stored as vr, at the end of out and returns true; returns
/// false, with out unchanged, when vr is not one of those above.
bool appendValueText(std::string& out, gdcm::VR::VRType vr, std::string_view value, bool littleEndian);

}  // namespace dicom_codec
