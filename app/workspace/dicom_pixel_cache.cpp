/*
 * Runs the work of a frame cache on one serial queue, so core_ needs no lock of its own. A request
 * moves its document and callbacks into a queued lambda, and the outcome goes back through a
 * Delivery built for the receiver. The count queries take the same queue but block the caller
 * until they have an answer.
 */
#include "workspace/dicom_pixel_cache.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/tasks/delivery.h"

namespace varnholt {

DICOMPixelCache::DICOMPixelCache(std::int64_t limit) : core_(limit) {}

void DICOMPixelCache::image(DICOMDocumentRef document, int frame, std::stop_token stop, QObject* receiver,
                            std::function<void(DICOMImage)> onImage, std::function<void(std::exception_ptr)> onError) {
    auto delivery = std::make_shared<platform::Delivery>(receiver);
    queue_.post([this, delivery, document = std::move(document), frame, stop = std::move(stop),
                 onImage = std::move(onImage), onError = std::move(onError)] {
        try {
            // The core takes a reference, so a null document must be caught here; thrown inside
            // the try, it reaches onError like a decoding failure.
            if (!document) throw std::invalid_argument("no document");
            DICOMImage image = core_.image(*document, frame, stop);
            delivery->send([image = std::move(image), onImage] {
                if (onImage) onImage(image);
            });
        } catch (...) {
            // The exception_ptr keeps the exception alive after this catch block ends, so onError
            // can rethrow it with its original type.
            delivery->send([error = std::current_exception(), onError] {
                if (onError) onError(error);
            });
        }
    });
}

void DICOMPixelCache::clear(QObject* receiver, std::function<void()> done) {
    auto delivery = std::make_shared<platform::Delivery>(receiver);
    queue_.post([this, delivery, done = std::move(done)] {
        core_.clear();
        delivery->send(done);
    });
}

std::int64_t DICOMPixelCache::bytes() {
    return queue_.runAndGet([this] { return core_.bytes(); });
}

std::size_t DICOMPixelCache::decodedFileCount() {
    return queue_.runAndGet([this] { return core_.decodedFileCount(); });
}

std::size_t DICOMPixelCache::frameCount() {
    return queue_.runAndGet([this] { return core_.frameCount(); });
}

}  // namespace varnholt
