/*
 * Wraps RGBA bytes in a QImage, either by taking over the vector or by copying it row by row. Both
 * ways first check the size against the byte count, because QImage cannot check the length of a
 * raw buffer.
 */
#include "workspace/dicom_graphics.h"

#include <cstring>

namespace varnholt {

namespace {

bool fits(const std::vector<std::uint8_t>& rgba, int width, int height) {
    // Widened before multiplying: 30000 × 4 × 30000 is 3600000000, too large for a 32-bit int.
    return width > 0 && height > 0 && static_cast<std::int64_t>(rgba.size()) == std::int64_t{width} * 4 * height;
}

// Receives the vector object itself, not its data pointer.
void release(void* bytes) { delete static_cast<std::vector<std::uint8_t>*>(bytes); }

}  // namespace

std::optional<QImage> DICOMGraphics::bitmap(std::vector<std::uint8_t>&& rgba, int width, int height) {
    if (!fits(rgba, width, height)) return std::nullopt;
    auto* owned = new std::vector<std::uint8_t>(std::move(rgba));
    // Rows of width × 4 bytes are 4-byte aligned, as QImage wants; the bitmap frees the
    // bytes when its last copy goes.
    QImage bitmap(owned->data(), width, height, std::int64_t{width} * 4, QImage::Format_RGBA8888, release, owned);
    // A null image has not taken over the vector, so it is deleted here.
    if (bitmap.isNull()) {
        delete owned;
        return std::nullopt;
    }
    return bitmap;
}

std::optional<QImage> DICOMGraphics::bitmap(const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (!fits(rgba, width, height)) return std::nullopt;
    const std::int64_t rowBytes = std::int64_t{width} * 4;
    QImage bitmap(width, height, QImage::Format_RGBA8888);
    if (bitmap.isNull()) return std::nullopt;  // allocation refused
    for (int y = 0; y < height; ++y) {
        std::memcpy(bitmap.scanLine(y), rgba.data() + rowBytes * y, static_cast<size_t>(rowBytes));
    }
    return bitmap;
}

}  // namespace varnholt
