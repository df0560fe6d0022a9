#include "workspace/lightbox_tile.h"

#include <algorithm>
#include <cmath>

#include "workspace/dicom_graphics.h"

namespace varnholt {

std::optional<LightboxTile> LightboxTile::make(const DICOMImage& image, const DICOMWindow& window, bool inverted,
                                               int limit) {
    if (limit < 1) return std::nullopt;
    std::optional<QImage> bitmap = DICOMGraphics::bitmap(image.rgba(window, inverted), image.width, image.height);
    if (!bitmap) return std::nullopt;
    const int longest = std::max(image.width, image.height);
    if (longest <= limit) return LightboxTile{std::move(*bitmap)};

    // Each side keeps at least one pixel, so a very thin image still gives a tile.
    const double scale = static_cast<double>(limit) / longest;
    const auto side = [&](int length) { return std::clamp(static_cast<int>(std::lround(length * scale)), 1, limit); };
    QImage tile =
        bitmap->scaled(side(image.width), side(image.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (tile.isNull()) return std::nullopt;
    return LightboxTile{std::move(tile)};
}

}  // namespace varnholt
