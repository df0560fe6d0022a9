/*
 * Names the attribute keys as compile-time text constants, so that lookups elsewhere share one
 * spelling. Keys are compared as text, which means a constant must match the stored key character
 * for character. The list ascends by key; with fixed-width lower-case hex, numeric order and text
 * order are the same.
 */
#pragma once
// The attributes the program reads, by name. A key is group then element as eight
// lower-case hex digits, the form DICOMTags is keyed by.
#include <string_view>

namespace varnholt {

namespace tag_key {

inline constexpr std::string_view kSpecificCharacterSet = "00080005";
// Part of the series key together with the echo number and temporal position: documents that
// differ in one of them land in different series.
inline constexpr std::string_view kImageType = "00080008";
// Grouping uses this to recognise a second copy of the same image within a series.
inline constexpr std::string_view kSOPInstanceUID = "00080018";
inline constexpr std::string_view kStudyDate = "00080020";
inline constexpr std::string_view kModality = "00080060";
inline constexpr std::string_view kManufacturer = "00080070";
inline constexpr std::string_view kStudyDescription = "00081030";
// The last digit must stay a lower-case e; "0008103E" would be a different key.
inline constexpr std::string_view kSeriesDescription = "0008103e";
inline constexpr std::string_view kDerivationDescription = "00082111";
inline constexpr std::string_view kPatientName = "00100010";
inline constexpr std::string_view kPatientID = "00100020";
inline constexpr std::string_view kIssuerOfPatientID = "00100021";
inline constexpr std::string_view kPatientBirthDate = "00100030";
inline constexpr std::string_view kPatientSex = "00100040";
inline constexpr std::string_view kAnatomicalOrientationType = "00102210";
inline constexpr std::string_view kSliceThickness = "00180050";
inline constexpr std::string_view kEchoNumbers = "00180086";
inline constexpr std::string_view kProtocolName = "00181030";
inline constexpr std::string_view kStudyInstanceUID = "0020000d";
inline constexpr std::string_view kSeriesInstanceUID = "0020000e";
// Read as an integer to order the series, so 9 comes before 10.
inline constexpr std::string_view kSeriesNumber = "00200011";
inline constexpr std::string_view kInstanceNumber = "00200013";
inline constexpr std::string_view kImagePositionPatient = "00200032";
inline constexpr std::string_view kImageOrientationPatient = "00200037";
inline constexpr std::string_view kFrameOfReferenceUID = "00200052";
inline constexpr std::string_view kTemporalPositionIdentifier = "00200100";
inline constexpr std::string_view kPhotometricInterpretation = "00280004";
inline constexpr std::string_view kNumberOfFrames = "00280008";
inline constexpr std::string_view kRows = "00280010";
inline constexpr std::string_view kColumns = "00280011";
inline constexpr std::string_view kPixelSpacing = "00280030";
inline constexpr std::string_view kPixelRepresentation = "00280103";
inline constexpr std::string_view kPixelPaddingValue = "00280120";
inline constexpr std::string_view kPixelPaddingRangeLimit = "00280121";
inline constexpr std::string_view kWindowCenter = "00281050";
inline constexpr std::string_view kWindowWidth = "00281051";
inline constexpr std::string_view kRescaleIntercept = "00281052";
// Real-world value = intercept + slope × stored: slope 1 and intercept -1024 turn a stored 1064
// into 40.
inline constexpr std::string_view kRescaleSlope = "00281053";
inline constexpr std::string_view kRescaleType = "00281054";
inline constexpr std::string_view kVOILUTFunction = "00281056";

}  // namespace tag_key

}  // namespace varnholt
