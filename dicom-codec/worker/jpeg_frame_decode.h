#pragma once
// One grey JPEG or JPEG-LS frame decoded by GDCM's codec for the stream's own sample
// precision, into the caller's buffer. Image::GetBuffer picks its JPEG decoder from the
// pixel format and tries the others on a mismatch (each try reading the stream again), and
// passes the decoded samples through a chain of stream buffers before the last copy out;
// here the precision is read from the stream's frame header first, the bits above the stored
// ones of JPEG words are cleared in one pass after decoding (as word_clean_up.h does), and
// JPEG-LS is decoded straight into the buffer.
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
/// (anything but one grey frame of 8 or 16 bits allocated in JPEG or JPEG-LS, a stream
/// whose precision is not one of GDCM's three JPEG decoders', overlays or unused bits to
/// clear in the samples) and when the codec fails. Image::GetBuffer is then the way.
bool decodeJpegFrameInto(const gdcm::Image& image, char* out, size_t length);

}  // namespace dicom_codec
