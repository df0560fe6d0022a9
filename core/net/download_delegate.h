#pragma once
// The decisions of one download on its transfer thread: which connections,
// redirects and responses are accepted, where the body goes, progress, and how the
// transfer's end becomes a result. Used by DICOMURLDownload only.
#include "net/curl_transfer.h"
#include "net/dicom_response_writer.h"
#include "net/dicom_url_download.h"
#include "net/url_policy.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

namespace varnholt {

class DownloadDelegate final {
public:
    static constexpr int kMaxRedirects = 8;
    static constexpr int64_t kMaxBytes = 20'000'000'000;

    DownloadDelegate(std::filesystem::path output, DICOMURLDownload::Progress progress, ParsedURL source);

    /// The hooks of every request of this download; stopped reports cancellation.
    TransferHooks hooks(std::function<bool()> stopped);
    /// The URL to request now.
    CURLU* currentURL() const { return current_.url.get(); }
    /// After a request ended: moves on to an accepted redirect, if there was one.
    bool followRedirect();
    /// After the last request ended with result: returns when the body is complete
    /// and written, else throws the download's error (or Cancelled).
    void complete(CURLcode result);

private:
    bool mayConnect(std::string_view address);
    bool head(const ResponseHead& head);
    bool redirect(const ResponseHead& head);
    bool data(std::span<const uint8_t> chunk);
    bool fail(std::exception_ptr error);
    void report(int64_t received, int64_t expected);

    std::filesystem::path output_;
    DICOMURLDownload::Progress progress_;
    ParsedURL current_;
    std::optional<ParsedURL> next_;
    /// Set once a redirect from a host outside the local network has led to another
    /// host: from then on every connection must stay outside the local network,
    /// whatever the names resolve to.
    bool mustStayOutside_ = false;
    std::unique_ptr<DICOMResponseWriter> writer_;
    std::exception_ptr failure_;
    int redirects_ = 0;
    int64_t received_ = 0;
    int64_t expected_ = -1;
    std::optional<std::chrono::steady_clock::time_point> lastProgress_;
};

}  // namespace varnholt
