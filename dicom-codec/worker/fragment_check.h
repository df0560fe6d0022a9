#pragma once
// GDCM reads encapsulated Pixel Data cut short by the end of the file as if it were
// whole (the missing bytes zero-filled), and its JPEG decoders fill a cut stream with
// grey and report success. This check refuses such files before anything is decoded.
#include <string_view>

#include <gdcmImage.h>
#include <gdcmSequenceOfFragments.h>

#include "worker/value_offset.h"

namespace dicom_codec {

/// The file offset just past the last fragment, as the item lengths say, of fragments
/// whose value starts at valueStart (before the sequence delimiter).
uint64_t fragmentsEnd(uint64_t valueStart, const gdcm::SequenceOfFragments& fragments);

/// True when stream, after any trailing padding bytes (00 or FF), ends with the
/// FF D9 marker that closes JPEG, JPEG-LS and JPEG 2000 codestreams.
bool endsWithEndOfImage(std::string_view stream);

/// Throws "Transfer syntax could not be decoded" when image (read from file) has
/// encapsulated Pixel Data whose items run past the end of the file, or a JPEG-family
/// transfer syntax whose last fragment does not end with FF D9. Other images pass.
void checkEncapsulatedFragments(const StoredFile& file, const gdcm::Image& image);

}  // namespace dicom_codec
