#pragma once
// The state and rules of the display-bitmap cache, without threads: bitmaps by an opaque
// key under one byte budget (height × bytes per row each), evicted first in, first out.
// DICOMRasterCache drives one of these from its own serial queue.
#include <QHash>
#include <QImage>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <stop_token>

#include "dicom/dicom_image.h"
#include "dicom/dicom_window.h"
#include "workspace/lightbox_tile.h"

namespace varnholt {

class DICOMRasterCacheCore {
public:
    static constexpr std::int64_t kDefaultLimit = 33'554'432;  // 32 MiB

    explicit DICOMRasterCacheCore(std::int64_t limit);

    /// The bitmap of `image` through `window`, inverted or not: the stored one under `key`,
    /// else rendered and stored (served unstored when it alone exceeds the budget). None
    /// when `stop` is requested or no bitmap can be made; then nothing is stored.
    std::optional<QImage> image(const QString& key, const DICOMImage& image, const DICOMWindow& window, bool inverted,
                                std::stop_token stop);
    /// A tile through `window`, or the image's own default window, or its automatic window;
    /// longest side at most `limit`. Reads and stores nothing. None when stopped.
    static std::optional<LightboxTile> preview(const DICOMImage& image, std::optional<DICOMWindow> window,
                                               bool inverted, int limit, std::stop_token stop);
    void clear();

    static std::int64_t cost(const QImage& bitmap);

    std::int64_t bytes() const { return bytes_; }
    std::int64_t limit() const { return limit_; }
    std::size_t count() const { return static_cast<std::size_t>(values_.size()); }
    bool holds(const QString& key) const { return values_.contains(key); }

private:
    QHash<QString, QImage> values_;
    std::deque<QString> order_;
    std::int64_t bytes_ = 0;
    std::int64_t limit_;
};

}  // namespace varnholt
