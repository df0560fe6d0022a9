#pragma once
// The state and rules of the decoded-pixel cache, without threads: decoded multi-frame
// files by URL and single frames by frame key under one byte budget, evicted first in,
// first out (a hit does not refresh an entry), whole files before any frame.
// DICOMPixelCache drives one of these from its own serial queue.
#include <cstdint>
#include <deque>
#include <stop_token>
#include <string>
#include <unordered_map>

#include "dicom/dicom_decoded.h"
#include "dicom/dicom_document.h"
#include "dicom/dicom_image.h"

namespace varnholt {

class DICOMPixelCacheCore {
public:
    static constexpr std::int64_t kDefaultLimit = 75'497'472;  // 72 MiB

    explicit DICOMPixelCacheCore(std::int64_t limit = kDefaultLimit);

    /// The decoded frame `frame` of the file `document` describes. Throws Cancelled when
    /// `stop` is requested at one of its checkpoints, DICOMError when the file cannot be
    /// decoded or no longer holds the object the document was read from.
    DICOMImage image(const DICOMDocument& document, int frame, std::stop_token stop);
    void clear();

    /// "<url>#<frame>#<SOP Instance UID>" (nothing after the second "#" without a UID).
    static std::string frameKey(const DICOMDocument& document, int frame);

    std::int64_t bytes() const { return bytes_; }
    std::int64_t limit() const { return limit_; }
    std::size_t decodedFileCount() const { return values_.size(); }
    std::size_t frameCount() const { return frames_.size(); }
    bool holdsFile(const std::string& url) const { return values_.count(url) != 0; }
    bool holdsFrame(const std::string& key) const { return frames_.count(key) != 0; }

private:
    static std::int64_t cost(const DICOMDecoded& decoded);
    static std::int64_t cost(const DICOMImage& image);
    /// Makes room for n bytes, oldest files first, then oldest frames, and counts them;
    /// false (nothing changed) when n alone exceeds the budget.
    bool reserve(std::int64_t n);

    std::unordered_map<std::string, DICOMDecoded> values_;  // by file URL
    std::unordered_map<std::string, DICOMImage> frames_;    // by frame key
    std::deque<std::string> order_;
    std::deque<std::string> frameOrder_;
    std::int64_t bytes_ = 0;
    std::int64_t limit_;
};

}  // namespace varnholt
