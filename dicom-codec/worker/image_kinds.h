#pragma once
// What kind of image GDCM holds: the JPEG transfer syntaxes, and grey 16-bit words whose
// value lies in their low bits.
#include <cstddef>
#include <optional>

#include <gdcmImage.h>

namespace dicom_codec {

/// The JPEG syntaxes of ITU-T T.81: baseline, extended, progressive and lossless.
bool isItuJpeg(const gdcm::TransferSyntax& syntax);
/// Those, JPEG-LS and JPEG 2000: every syntax whose fragments end in an end-of-image marker.
bool isJpegFamily(const gdcm::TransferSyntax& syntax);

/// True when image's samples are grey (MONOCHROME1/2) 16-bit words, signed or unsigned,
/// whose value is their bitsStored low bits (high bit bitsStored − 1).
bool holdsGreyWords(const gdcm::Image& image);

/// samplesPerPixel × every dimension of image; nothing when a dimension is 0 or the
/// product exceeds kMaxSamples.
std::optional<size_t> sampleCountOf(const gdcm::Image& image, unsigned samplesPerPixel);

}  // namespace dicom_codec
