/*
 * Moves the clearing of unused high bits from GDCM to cleanUpWords. takeOverWordCleanUp must run
 * before decoding, and its returned record must reach cleanUpWords afterwards, because the image
 * then claims 16 stored bits.
 */
#include "worker/word_clean_up.h"

#include <bit>

#include "worker/image_kinds.h"
#include "worker/stored_words.h"

namespace dicom_codec {
std::optional<WordCleanUp> takeOverWordCleanUp(gdcm::Image& image) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    const unsigned bitsStored = format.GetBitsStored();
    if (!isItuJpeg(image.GetTransferSyntax()) || !holdsGreyWords(image) || bitsStored == 16 ||
        image.AreOverlaysInPixelData())
        return std::nullopt;
    // Recorded before the image's format is replaced below.
    const WordCleanUp cleanUp{bitsStored, format.GetPixelRepresentation() == 1};
    gdcm::PixelFormat wide = format;
    wide.SetBitsStored(16);
    image.SetPixelFormat(wide);
    return cleanUp;
}

void cleanUpWords(uint16_t* words, size_t count, const WordCleanUp& cleanUp) {
    // Passing the host's own byte order prevents a swap.
    storedWordsToSamples(reinterpret_cast<const char*>(words), count, std::endian::native == std::endian::big,
                         cleanUp.bitsStored, cleanUp.isSigned, words);
}

}  // namespace dicom_codec
