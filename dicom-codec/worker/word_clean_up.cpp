#include "worker/word_clean_up.h"

#include <bit>

#include "worker/stored_words.h"

namespace dicom_codec {
namespace {

bool isItuJpeg(const gdcm::TransferSyntax& syntax) {
    using TS = gdcm::TransferSyntax;
    switch (syntax) {
        case TS::JPEGBaselineProcess1:
        case TS::JPEGExtendedProcess2_4:
        case TS::JPEGExtendedProcess3_5:
        case TS::JPEGSpectralSelectionProcess6_8:
        case TS::JPEGFullProgressionProcess10_12:
        case TS::JPEGLosslessProcess14:
        case TS::JPEGLosslessProcess14_1:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<WordCleanUp> takeOverWordCleanUp(gdcm::Image& image) {
    const gdcm::PixelFormat& format = image.GetPixelFormat();
    using PI = gdcm::PhotometricInterpretation;
    const PI::PIType pi = image.GetPhotometricInterpretation();
    const unsigned bitsStored = format.GetBitsStored();
    const bool qualifies = isItuJpeg(image.GetTransferSyntax()) && format.GetSamplesPerPixel() == 1 &&
                           format.GetBitsAllocated() == 16 && bitsStored >= 1 && bitsStored < 16 &&
                           format.GetHighBit() + 1u == bitsStored && format.GetPixelRepresentation() <= 1 &&
                           (pi == PI::MONOCHROME1 || pi == PI::MONOCHROME2) && !image.AreOverlaysInPixelData();
    if (!qualifies) return std::nullopt;
    const WordCleanUp cleanUp{bitsStored, format.GetPixelRepresentation() == 1};
    gdcm::PixelFormat wide = format;
    wide.SetBitsStored(16);
    image.SetPixelFormat(wide);
    return cleanUp;
}

void cleanUpWords(uint16_t* words, size_t count, const WordCleanUp& cleanUp) {
    storedWordsToSamples(reinterpret_cast<const char*>(words), count, std::endian::native == std::endian::big,
                         cleanUp.bitsStored, cleanUp.isSigned, words);
}

}  // namespace dicom_codec
