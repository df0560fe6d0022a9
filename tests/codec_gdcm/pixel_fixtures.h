/*
 * Builds an image data set from a layout and raw bytes without checking one against the other, so
 * that tests can also describe images with too few bytes.
 */
#pragma once
// Small uncompressed images for the pixel decoding tests.
#include <string>

#include "support/dicom_writer.h"

namespace varnholt {

/// An image data set with the given layout and raw Pixel Data bytes.
inline DicomTestDataSet pixelImage(int rows, int columns, int samples, const std::string& photometric,
                                   int bitsAllocated, int bitsStored, int pixelRepresentation,
                                   const std::string& pixels, int frames = 1) {
    DicomTestDataSet d;
    d.set(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.set(0x0008, 0x0018, "UI", "1.2.826.0.1.3680043.10.1");
    d.set(0x0028, 0x0002, "US", le16(static_cast<uint16_t>(samples)));
    d.set(0x0028, 0x0004, "CS", photometric);
    // Planar Configuration applies to images with several samples per pixel; 0 means interleaved.
    if (samples > 1) d.set(0x0028, 0x0006, "US", le16(0));
    if (frames != 1) d.set(0x0028, 0x0008, "IS", std::to_string(frames));
    d.set(0x0028, 0x0010, "US", le16(static_cast<uint16_t>(rows)));
    d.set(0x0028, 0x0011, "US", le16(static_cast<uint16_t>(columns)));
    d.set(0x0028, 0x0100, "US", le16(static_cast<uint16_t>(bitsAllocated)));
    d.set(0x0028, 0x0101, "US", le16(static_cast<uint16_t>(bitsStored)));
    // High Bit counts from 0: 12 stored bits end at bit 11.
    d.set(0x0028, 0x0102, "US", le16(static_cast<uint16_t>(bitsStored - 1)));
    d.set(0x0028, 0x0103, "US", le16(static_cast<uint16_t>(pixelRepresentation)));
    // Packed 12-bit pixels also count as words here.
    d.set(0x7FE0, 0x0010, bitsAllocated > 8 ? "OW" : "OB", pixels);
    return d;
}

// The low half goes first, which keeps all eight bytes little endian.
inline std::string le64(uint64_t value) {
    return le32(static_cast<uint32_t>(value)) + le32(static_cast<uint32_t>(value >> 32));
}

}  // namespace varnholt
