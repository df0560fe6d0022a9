/*
 * Serves rendered bitmaps by key and evicts the oldest insertions when a new one would pass the
 * byte limit. values_ holds the bitmaps, order_ their insertion order and bytes_ their summed
 * cost, so the three must change together. Tiles are computed from their arguments alone.
 */
#include "workspace/dicom_raster_cache_core.h"

#include "workspace/dicom_graphics.h"

namespace varnholt {

DICOMRasterCacheCore::DICOMRasterCacheCore(std::int64_t limit) : limit_(limit) {}

std::int64_t DICOMRasterCacheCore::cost(const QImage& bitmap) {
    return std::int64_t{bitmap.height()} * bitmap.bytesPerLine();
}

std::optional<QImage> DICOMRasterCacheCore::image(const QString& key, const DICOMImage& image,
                                                  const DICOMWindow& window, bool inverted, std::stop_token stop) {
    // Tested before the lookup, so a stopped request gets nothing even when its bitmap is stored.
    if (stop.stop_requested()) return std::nullopt;
    if (const auto stored = values_.constFind(key); stored != values_.constEnd()) return *stored;

    std::optional<QImage> bitmap = DICOMGraphics::bitmap(image.rgba(window, inverted), image.width, image.height);
    if (!bitmap || stop.stop_requested()) return std::nullopt;
    // Stored in the format the painter draws fastest: a scaled drawing of any other
    // format converts every pixel again at every paint.
    bitmap->convertTo(QImage::Format_ARGB32_Premultiplied);

    // Measured after the conversion, since the format decides the bytes per row and eviction later
    // subtracts the cost of the stored bitmap.
    const std::int64_t size = cost(*bitmap);
    if (size > limit_) return bitmap;  // served, not stored, nothing evicted for it
    // A 512 × 512 bitmap at four bytes per pixel costs 1,048,576 bytes, so 32 of them fill the
    // default limit and the next one evicts the oldest.
    while (bytes_ + size > limit_ && !order_.empty()) {
        const auto oldest = values_.find(order_.front());
        order_.pop_front();
        if (oldest != values_.end()) {
            bytes_ -= cost(*oldest);
            values_.erase(oldest);
        }
    }
    // The lookup above missed, so the key is new and enters order_ once.
    order_.push_back(key);
    values_.insert(key, *bitmap);
    bytes_ += size;
    return bitmap;
}

std::optional<LightboxTile> DICOMRasterCacheCore::preview(const DICOMImage& image, std::optional<DICOMWindow> window,
                                                          bool inverted, int limit, std::stop_token stop) {
    if (stop.stop_requested()) return std::nullopt;
    const DICOMWindow chosen = window ? *window : image.defaultWindow ? *image.defaultWindow : image.autoWindow();
    return LightboxTile::make(image, chosen, inverted, limit);
}

void DICOMRasterCacheCore::clear() {
    values_.clear();
    order_.clear();
    bytes_ = 0;
}

}  // namespace varnholt
