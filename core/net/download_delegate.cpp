/*
 * Decides what becomes of each response of a download: write it, follow its redirect or give up.
 * The hooks run inside the transfer: head() creates the writer for a 200, stores a redirect in
 * next_ or fails, and data() counts the chunks and passes them to the writer. Hooks must not
 * throw, so errors are kept in failure_ and a false return stops the transfer. After each transfer
 * the caller asks followRedirect(); once that is false, complete() throws the stored error or
 * finishes the file.
 */
#include "net/download_delegate.h"

#include "dicom/dicom_error.h"
#include "support/header_text.h"
#include "support/cancelled.h"

#include <string>

namespace varnholt {

namespace {

constexpr const char* kRedirectRefused = "Сервер вернул недопустимое перенаправление. Проверьте прямую ссылку.";
constexpr const char* kTooLarge = "Загрузка превышает 20 ГБ. Выберите отдельную серию.";
constexpr const char* kIncomplete = "Сервер вернул пустое или неполное исследование.";

std::exception_ptr error(const std::string& message) { return std::make_exception_ptr(DICOMError(message)); }

bool redirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool identityEncoding(const std::optional<std::string>& encoding) {
    if (!encoding) return true;
    return sameHeaderText(*encoding, "identity");
}

}  // namespace

DownloadDelegate::DownloadDelegate(std::filesystem::path output, DICOMURLDownload::Progress progress, ParsedURL source)
    : output_(std::move(output)), progress_(std::move(progress)), current_(std::move(source)) {}

// The hooks capture this, so the delegate must stay in place and outlive them.
TransferHooks DownloadDelegate::hooks(std::function<bool()> stopped) {
    return TransferHooks{
        [this](std::string_view address) { return mayConnect(address); },
        [this](const ResponseHead& response) { return head(response); },
        [this](std::span<const uint8_t> chunk) { return data(chunk); },
        std::move(stopped),
    };
}

bool DownloadDelegate::followRedirect() {
    if (failure_ || !next_) return false;
    current_ = std::move(*next_);
    // A moved-from optional still counts as holding a value; without the reset the same hop would
    // be followed again.
    next_.reset();
    return true;
}

// A direct link, and a redirect on the same host, go by the host as written. Only a
// redirect that left an outside host for another one is also held to the address
// actually connected to: it must not lead into the local network.
bool DownloadDelegate::mayConnect(std::string_view address) {
    if (!mustStayOutside_ || !localAddress(address)) return true;
    return fail(error(kRedirectRefused));
}

bool DownloadDelegate::head(const ResponseHead& response) {
    if (failure_) return false;
    const long status = response.status;
    if (redirectStatus(status) && response.location) return redirect(response);
    if (status == 200) {
        // Content-Length counts encoded bytes while data() counts decoded ones, so the two compare
        // only without an encoding.
        if (identityEncoding(response.contentEncoding)) expected_ = response.contentLength;
        if (expected_ > kMaxBytes) return fail(error(kTooLarge));
        try {
            writer_ = std::make_unique<DICOMResponseWriter>(response.contentType, output_);
        } catch (...) {
            return fail(std::current_exception());
        }
        return true;
    }
    if (status == 206) return fail(error("Сервер вернул часть исследования (HTTP 206). Нужна полная выдача."));
    if (status == 401 || status == 403) {
        return fail(error("Нет доступа к исследованию (HTTP " + std::to_string(status) +
                          "). Проверьте срок действия ссылки или откройте файл локально."));
    }
    return fail(error("Сервер не вернул исследование целиком (HTTP " + std::to_string(status) + ")."));
}

// The redirect is followed with a fresh request of our own (the redirect's body is
// not read), or refused.
bool DownloadDelegate::redirect(const ResponseHead& response) {
    ++redirects_;
    auto target = resolveURL(current_, *response.location);
    // The count already includes this redirect, so kMaxRedirects of them can be followed and the
    // next one is refused.
    if (redirects_ > kMaxRedirects || !target || !canRedirect(current_, *target)) {
        return fail(error(kRedirectRefused));
    }
    const std::string fromHost = urlHost(current_);
    // Nothing here clears the flag: after outside host A led to host B, later hops stay held to
    // it, even one back to A.
    if (!localHost(fromHost) && urlHost(*target) != fromHost) mustStayOutside_ = true;
    next_ = std::move(target);
    // False without a failure_: the transfer stops, and next_ tells followRedirect() to go on.
    return false;
}

bool DownloadDelegate::data(std::span<const uint8_t> chunk) {
    if (failure_ || !writer_) return true;
    received_ += static_cast<int64_t>(chunk.size());
    // Tested before writing, so the chunk that crosses the limit does not reach the disk; this
    // also covers bodies of undeclared length.
    if (received_ > kMaxBytes) return fail(error(kTooLarge));
    try {
        writer_->write(chunk);
    } catch (...) {
        return fail(std::current_exception());
    }
    const auto now = std::chrono::steady_clock::now();
    if (!lastProgress_ || now - *lastProgress_ >= std::chrono::milliseconds(100)) {
        lastProgress_ = now;
        report(received_, expected_);
    }
    // report() may just have stored an exception from the progress callback.
    return !failure_;
}

bool DownloadDelegate::fail(std::exception_ptr error) {
    failure_ = std::move(error);
    return false;
}

void DownloadDelegate::report(int64_t received, int64_t expected) {
    if (!progress_) return;
    try {
        progress_(received, expected);
    } catch (...) {
        fail(std::current_exception());
    }
}

void DownloadDelegate::complete(CURLcode result) {
    // Taken into a local, so the writer is gone on every way out, before the caller moves the
    // file.
    const std::unique_ptr<DICOMResponseWriter> writer = std::move(writer_);
    // Comes first, because a hook that stops the transfer also makes libcurl return an error,
    // which would hide the real cause.
    if (failure_) std::rethrow_exception(failure_);
    if (result == CURLE_ABORTED_BY_CALLBACK) throw Cancelled{};
    // A body that ends before its declared length is an incomplete study, not a
    // network fault.
    if (result == CURLE_PARTIAL_FILE) throw DICOMError(kIncomplete);
    if (result != CURLE_OK) {
        throw DICOMError("Не удалось получить исследование. Проверьте сеть и срок действия ссылки (код " +
                         std::to_string(static_cast<int>(result)) + ").");
    }
    if (!writer || received_ < 1 || (expected_ >= 0 && received_ != expected_)) throw DICOMError(kIncomplete);
    writer->finish();
    report(received_, received_);
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace varnholt
