#pragma once
// Our own RLE Lossless decoder for samples wider than one byte. GDCM 3.0 puts the byte
// segments of multi-byte colour samples together in the wrong order; decoding the
// segments here keeps every multi-byte RLE image on one code path.
#include <cstddef>
#include <string>
#include <vector>

#include <gdcmImage.h>

namespace dicom_codec {

/// True when image is RLE Lossless with more than 8 bits allocated per sample.
bool decodesRleItself(const gdcm::Image& image);

/// Decodes one RLE frame (64-byte header, then PackBits segments: per sample, most
/// significant byte first) into pixelCount interleaved little-endian samples of
/// bytesPerSample bytes, appended to out. Throws "Transfer syntax could not be decoded"
/// when the header, a segment offset or a segment's length does not fit the frame.
void decodeRleFrame(const std::string& frame, size_t pixelCount, unsigned samplesPerPixel, size_t bytesPerSample,
                    std::vector<char>& out);

/// A copy of image (see decodesRleItself) whose Pixel Data is the decoded frames,
/// uncompressed explicit VR little endian, components interleaved.
gdcm::SmartPointer<gdcm::Image> withRleDecoded(const gdcm::Image& image);

}  // namespace dicom_codec
