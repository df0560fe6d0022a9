#pragma once
// Display bitmaps of shown frames under a byte budget (the workspace gives 32 MiB), and
// the lightbox and thumbnail tiles, made on the cache's own serial queue. Answers come on
// the receiver's thread; none when the request's stop was requested.
#include <QImage>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

#include "dicom/dicom_image.h"
#include "dicom/dicom_window.h"
#include "platform/tasks/serial_queue.h"
#include "workspace/dicom_raster_cache_core.h"
#include "workspace/lightbox_tile.h"

namespace varnholt {

class DICOMRasterCache {
public:
    explicit DICOMRasterCache(std::int64_t limit = DICOMRasterCacheCore::kDefaultLimit);
    DICOMRasterCache(const DICOMRasterCache&) = delete;
    DICOMRasterCache& operator=(const DICOMRasterCache&) = delete;

    /// The bitmap under `key` (the canvas's pixel key), rendered and stored on a miss.
    void image(QString key, DICOMImage image, DICOMWindow window, bool inverted, std::stop_token stop,
               QObject* receiver, std::function<void(std::optional<QImage>)> done);
    /// A tile of at most `limit` pixels on its longest side; without a window the image's
    /// own default window, else its automatic window. Stores nothing.
    void preview(DICOMImage image, std::optional<DICOMWindow> window, bool inverted, int limit, std::stop_token stop,
                 QObject* receiver, std::function<void(std::optional<LightboxTile>)> done);
    /// Drops every bitmap; `done` runs on the receiver's thread afterwards (may be empty).
    void clear(QObject* receiver, std::function<void()> done);

    // Synchronous looks at the state, for tests: they wait for the queue.
    std::int64_t bytes();
    std::size_t count();

private:
    DICOMRasterCacheCore core_;
    platform::SerialQueue queue_;  // last: joined before the core goes away
};

}  // namespace varnholt
