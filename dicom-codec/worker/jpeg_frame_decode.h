#pragma once
// One grey JPEG or JPEG-LS frame decoded into the caller's buffer. Image::GetBuffer picks
// its JPEG decoder from the pixel format, so a 12-bit stream in 16-bit words is first tried
// with another decoder, which fails; and it passes the decoded samples through a chain of
// stream buffers before its last copy out. Here the precision is read from the stream's
// frame header, GDCM's decoder of that precision writes straight into the buffer, and the
// bits above the stored ones of words are cleared in one pass afterwards (as
// word_clean_up.h does); JPEG-LS goes through GDCM's codec decoding into a given buffer.
#include <cstddef>
#include <optional>
#include <string_view>

#include <gdcmImage.h>

namespace dicom_codec {

/// The sample precision of the first frame header (SOFn) of an ITU-T T.81 stream; nothing
/// when the stream does not start with its start-of-image marker or no frame header is
/// found inside it.
std::optional<unsigned> jpegFramePrecision(std::string_view stream);

/// Decodes image into out, exactly length bytes, and returns true, giving the bytes
/// Image::GetBuffer gives; false (out then holds anything) for any image it does not handle
/// (anything but one grey frame of 8 or 16 bits allocated in JPEG or JPEG-LS; a JPEG stream
/// whose precision is not one of GDCM's three JPEG decoders'; overlays in the samples;
/// unused bits in anything but grey words) and when the codec fails or finds a pixel format
/// other than the image's. Image::GetBuffer is then the way.
bool decodeJpegFrameInto(const gdcm::Image& image, char* out, size_t length);

}  // namespace dicom_codec
