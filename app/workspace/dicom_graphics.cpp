#include "workspace/dicom_graphics.h"

#include <cstring>

namespace varnholt {

std::optional<QImage> DICOMGraphics::bitmap(const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const std::int64_t rowBytes = std::int64_t{width} * 4;
    if (static_cast<std::int64_t>(rgba.size()) != rowBytes * height) return std::nullopt;
    QImage bitmap(width, height, QImage::Format_RGBA8888);
    if (bitmap.isNull()) return std::nullopt;  // allocation refused
    for (int y = 0; y < height; ++y) {
        std::memcpy(bitmap.scanLine(y), rgba.data() + rowBytes * y, static_cast<size_t>(rowBytes));
    }
    return bitmap;
}

}  // namespace varnholt
