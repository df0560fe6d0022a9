#include "workspace/lightbox_tile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "workspace/dicom_graphics.h"

namespace varnholt {

namespace {

/// `full` redrawn at w × h pixels with smooth (area-averaging) reduction, RGB with the
/// fourth byte ignored; none when the bitmap cannot be allocated.
std::optional<QImage> reduced(const QImage& full, int w, int h) {
    QImage target =
        full.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGBX8888);
    if (target.isNull()) return std::nullopt;
    return target;
}

}  // namespace

std::optional<LightboxTile> LightboxTile::make(const DICOMImage& image, const DICOMWindow& window, bool inverted,
                                               int limit) {
    if (limit < 1) return std::nullopt;
    std::optional<QImage> bitmap = DICOMGraphics::bitmap(image.rgba(window, inverted), image.width, image.height);
    if (!bitmap) return std::nullopt;

    LightboxTile tile;
    const std::int64_t longest = std::max(bitmap->width(), bitmap->height());
    if (limit < longest) {
        // The product first, then a truncating division: both sides shrink by one factor.
        const auto side = [&](int length) {
            return static_cast<int>(std::max<std::int64_t>(1, std::int64_t{length} * limit / longest));
        };
        std::optional<QImage> small = reduced(*bitmap, side(bitmap->width()), side(bitmap->height()));
        if (!small) return std::nullopt;
        tile.image = std::move(*small);
    } else {
        tile.image = std::move(*bitmap);
    }

    tile.ratio = (image.columnSpacing * image.width) / (image.rowSpacing * image.height);
    if (!std::isfinite(tile.ratio) || tile.ratio <= 0) return std::nullopt;
    if (image.geometry) {
        tile.column = image.geometry->column;
        tile.row = image.geometry->row;
        tile.superiorAtBottom = tile.row->z > std::max(std::abs(tile.row->x), std::abs(tile.row->y));
    }
    return tile;
}

}  // namespace varnholt
