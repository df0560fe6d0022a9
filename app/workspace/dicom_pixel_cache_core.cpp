/*
 * Looks up a frame, decodes it on a miss and keeps the result within a byte budget. Single-frame
 * files go straight from the decoder to a frame, while files of several frames are decoded whole
 * and kept, so that their other frames need no second read. Both kinds of entry share bytes_, and
 * each map has a deque that records insertion order for eviction. Space is reserved before an
 * entry is inserted, so the two steps must stay paired.
 */
#include "workspace/dicom_pixel_cache_core.h"

#include <optional>

#include "dicom/dicom_error.h"
#include "dicom/dicom_tag_keys.h"
#include "support/cancelled.h"

namespace varnholt {

namespace {

constexpr const char* kMediaChanged = "Носитель изменился. Откройте исследование снова.";

}  // namespace

DICOMPixelCacheCore::DICOMPixelCacheCore(std::int64_t limit) : limit_(limit) {}

// The UID is part of the key so that another object listed under the same URL does not hit a frame
// of the earlier one.
std::string DICOMPixelCacheCore::frameKey(const DICOMDocument& document, int frame) {
    return document.url + "#" + std::to_string(frame) + "#" +
           std::string(document.tag(tag_key::kSOPInstanceUID).value_or(""));
}

std::int64_t DICOMPixelCacheCore::cost(const DICOMDecoded& decoded) {
    return static_cast<std::int64_t>(decoded.sampleBytes());
}

// Counts four bytes per value: 512 × 512 values cost 1,048,576 bytes. An image without values
// costs nothing.
std::int64_t DICOMPixelCacheCore::cost(const DICOMImage& image) {
    return image.values ? static_cast<std::int64_t>(image.values->size()) * 4 : 0;
}

DICOMImage DICOMPixelCacheCore::image(const DICOMDocument& document, int frame, std::stop_token stop) {
    throwIfStopped(stop);
    const std::string key = frameKey(document, frame);
    // A hit returns here without reading the file or running the object check below.
    if (const auto stored = frames_.find(key); stored != frames_.end()) return stored->second;

    // The file must still be the object the study listed, also when it came from memory:
    // both without a SOP Instance UID, or both with the same one.
    const auto checkSameObject = [&](const DICOMDocument& read) {
        if (read.tag(tag_key::kSOPInstanceUID) != document.tag(tag_key::kSOPInstanceUID))
            throw DICOMError(kMediaChanged);
    };

    const auto storedFile = values_.find(document.url);
    DICOMImage image;
    if (storedFile == values_.end() && document.frameCount() < 2) {
        // A file of one frame is not kept: its frame is made straight from the decoder.
        image = DICOMDecoded::readFrameOf(document, frame, [&](const DICOMDocument& read) {
            throwIfStopped(stop);
            checkSameObject(read);
        });
    } else {
        // A copy (the samples are shared): storing the frame below may evict this very file.
        const DICOMDecoded decoded =
            storedFile != values_.end() ? storedFile->second : DICOMDecoded::readFileOf(document);
        throwIfStopped(stop);
        checkSameObject(decoded.document);
        // The first test keeps a file that is already stored from being charged twice. When
        // reserve refuses, the decoded file serves this one frame and is then dropped.
        if (storedFile == values_.end() && reserve(cost(decoded))) {
            values_.emplace(document.url, decoded);
            order_.push_back(document.url);
        }
        image = decoded.image(frame);
    }
    // A stop seen here loses only the frame; a file stored above stays for later requests.
    throwIfStopped(stop);
    if (reserve(cost(image))) {
        frames_.emplace(key, image);
        frameOrder_.push_back(key);
    }
    return image;
}

bool DICOMPixelCacheCore::reserve(std::int64_t n) {
    // Without this test an oversized entry would empty the whole cache and still not fit. An entry
    // of exactly limit_ bytes is accepted.
    if (n > limit_) return false;
    // With a limit of 100, 90 bytes held and n = 30, entries go until at most 70 bytes remain.
    while (bytes_ + n > limit_) {
        if (!order_.empty()) {
            const auto found = values_.find(order_.front());
            order_.pop_front();
            if (found != values_.end()) {
                bytes_ -= cost(found->second);
                values_.erase(found);
            }
        } else if (!frameOrder_.empty()) {
            const auto found = frames_.find(frameOrder_.front());
            frameOrder_.pop_front();
            if (found != frames_.end()) {
                bytes_ -= cost(found->second);
                frames_.erase(found);
            }
        } else {
            break;
        }
    }
    // The bytes are counted before the caller inserts, so each true answer must be followed by
    // storing an entry of that same cost, or the total drifts from the maps.
    bytes_ += n;
    return true;
}

void DICOMPixelCacheCore::clear() {
    values_.clear();
    frames_.clear();
    order_.clear();
    frameOrder_.clear();
    bytes_ = 0;
}

}  // namespace varnholt
