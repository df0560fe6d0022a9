#pragma once
// GDCM clears (or sign-extends) the bits above the stored ones of decoded words sample by
// sample through streams, which costs a JPEG frame about a tenth of its decode. For grey
// 16-bit JPEG frames whose values lie in the low bits and whose words carry no overlay,
// GDCM is told every bit is stored, and the same clean-up is done here in one pass over
// the decoded words.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <gdcmImage.h>

namespace dicom_codec {

/// The clean-up left to cleanUpWords: the image's own bits stored and sign.
struct WordCleanUp {
    unsigned bitsStored;
    bool isSigned;
};

/// When image qualifies, widens its pixel format to 16 bits stored (so that GDCM does no
/// clean-up of its own) and returns the clean-up to do after decoding; nothing otherwise,
/// with image unchanged.
std::optional<WordCleanUp> takeOverWordCleanUp(gdcm::Image& image);

/// Clears or sign-extends the bits above the stored ones of count host-order words.
void cleanUpWords(uint16_t* words, size_t count, const WordCleanUp& cleanUp);

}  // namespace dicom_codec
