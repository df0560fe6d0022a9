/*
 * Makes display bitmaps and small tiles away from the caller's thread, on one serial queue. Each
 * request moves its inputs into a lambda, computes there and hands the result to a Delivery, which
 * carries it to the receiver. Bitmaps go through core_ and may be stored, whereas tiles share only
 * the queue. Since clearing and counting use that queue too, they cannot overlap a render.
 */
#include "workspace/dicom_raster_cache.h"

#include <memory>
#include <utility>

#include "platform/tasks/delivery.h"

namespace varnholt {

DICOMRasterCache::DICOMRasterCache(std::int64_t limit) : core_(limit) {}

void DICOMRasterCache::image(QString key, DICOMImage image, DICOMWindow window, bool inverted, std::stop_token stop,
                             QObject* receiver, std::function<void(std::optional<QImage>)> done) {
    // Built before the post, so the queued lambda carries the Delivery and no receiver pointer of
    // its own.
    auto delivery = std::make_shared<platform::Delivery>(receiver);
    queue_.post([this, delivery, key = std::move(key), image = std::move(image), window, inverted,
                 stop = std::move(stop), done = std::move(done)] {
        std::optional<QImage> bitmap = core_.image(key, image, window, inverted, stop);
        delivery->send([bitmap = std::move(bitmap), done] {
            if (done) done(bitmap);
        });
    });
}

void DICOMRasterCache::preview(DICOMImage image, std::optional<DICOMWindow> window, bool inverted, int limit,
                               std::stop_token stop, QObject* receiver,
                               std::function<void(std::optional<LightboxTile>)> done) {
    auto delivery = std::make_shared<platform::Delivery>(receiver);
    // The lambda captures no `this` because the core's preview is static and leaves the cached
    // bitmaps alone.
    queue_.post(
        [delivery, image = std::move(image), window, inverted, limit, stop = std::move(stop), done = std::move(done)] {
            std::optional<LightboxTile> tile = DICOMRasterCacheCore::preview(image, window, inverted, limit, stop);
            delivery->send([tile = std::move(tile), done] {
                if (done) done(tile);
            });
        });
}

void DICOMRasterCache::clear(QObject* receiver, std::function<void()> done) {
    auto delivery = std::make_shared<platform::Delivery>(receiver);
    // Clearing takes its turn in the queue: a render already running finishes first, and its
    // bitmap is then dropped with the others.
    queue_.post([this, delivery, done = std::move(done)] {
        core_.clear();
        delivery->send(done);
    });
}

std::int64_t DICOMRasterCache::bytes() {
    return queue_.runAndGet([this] { return core_.bytes(); });
}

std::size_t DICOMRasterCache::count() {
    return queue_.runAndGet([this] { return core_.count(); });
}

}  // namespace varnholt
