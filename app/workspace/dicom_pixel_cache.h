#pragma once
// Decoded frames of the open study, kept under a 72 MiB budget. All state lives on the
// cache's own serial queue: requests run one after the other, so a second request for a
// frame that the first is decoding finds it stored. Answers come on the receiver's thread.
#include <QObject>
#include <cstdint>
#include <exception>
#include <functional>
#include <stop_token>

#include "dicom/dicom_document.h"
#include "dicom/dicom_image.h"
#include "platform/tasks/serial_queue.h"
#include "workspace/dicom_pixel_cache_core.h"

namespace varnholt {

class DICOMPixelCache {
public:
    explicit DICOMPixelCache(std::int64_t limit = DICOMPixelCacheCore::kDefaultLimit);
    DICOMPixelCache(const DICOMPixelCache&) = delete;
    DICOMPixelCache& operator=(const DICOMPixelCache&) = delete;

    /// Decodes (or finds) frame `frame` of the document's file on the cache's queue and
    /// answers on the receiver's thread. Cancelled (when `stop` is requested) and
    /// DICOMError arrive in onError. No answer when the receiver is gone.
    void image(DICOMDocumentRef document, int frame, std::stop_token stop, QObject* receiver,
               std::function<void(DICOMImage)> onImage, std::function<void(std::exception_ptr)> onError);
    /// Empties the cache; `done` runs on the receiver's thread afterwards (may be empty).
    void clear(QObject* receiver, std::function<void()> done);

    // Synchronous looks at the state, for tests: they wait for the queue.
    std::int64_t bytes();
    std::size_t decodedFileCount();
    std::size_t frameCount();

private:
    DICOMPixelCacheCore core_;
    platform::SerialQueue queue_;  // last: joined before the core goes away
};

}  // namespace varnholt
