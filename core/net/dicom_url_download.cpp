/*
 * Fetches a study into a private staging folder and moves it into place only when it is complete
 * and not cancelled. fetch() checks the link and the destination, then has CurlTransfer and
 * DownloadDelegate run one request per redirect hop until none is left. cancel() reaches it from
 * other threads through cancelled_ and active_, both under lock_; fetch() must not hold that lock
 * during a transfer, because the polling hook takes it.
 */
#include "net/dicom_url_download.h"

#include "net/curl_transfer.h"
#include "dicom/dicom_error.h"
#include "net/download_delegate.h"
#include "net/url_policy.h"
#include "support/cancelled.h"
#include "support/private_files.h"
#include "support/uuid_value.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace varnholt {

namespace {

namespace fs = std::filesystem;

constexpr auto kResourceTimeLimit = std::chrono::seconds(7200);

/// Deletes the staging folder on every way out; a failure to delete is ignored.
struct StagingFolder {
    fs::path path;
    ~StagingFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

bool DICOMURLDownload::allowed(std::string_view url) {
    const auto parsed = parseURL(url);
    return parsed && allowedURL(*parsed);
}

void DICOMURLDownload::cancel() {
    const std::lock_guard guard(lock_);
    cancelled_ = true;
    // Held under the lock: the transfer cannot go away meanwhile.
    if (active_ != nullptr) active_->wake();
}

bool DICOMURLDownload::isCancelled() {
    const std::lock_guard guard(lock_);
    return cancelled_;
}

void DICOMURLDownload::fetch(std::string_view url, const fs::path& destination, const Progress& progress,
                             std::stop_token stop) {
    auto source = parseURL(url);
    if (!source || !allowedURL(*source)) {
        throw DICOMError("Нужна HTTPS-ссылка без логина и пароля. HTTP доступен только для локального сервера.");
    }
    std::error_code statusError;
    // symlink_status does not follow links, so a dangling link counts as taken; a path whose
    // status cannot be read is refused too.
    if (!destination.has_filename() ||
        fs::symlink_status(destination, statusError).type() != fs::file_type::not_found) {
        throw DICOMError("Выберите свободный путь для загрузки исследования.");
    }
    {
        const std::lock_guard guard(lock_);
        if (started_) throw DICOMError("Эта загрузка уже запускалась.");
        if (cancelled_) throw Cancelled{};
        started_ = true;
    }
    throwIfStopped(stop);
    // A stop requested by now runs cancel() inside this constructor, so lock_ must be free here.
    const std::stop_callback onStop(stop, [this] { cancel(); });

    const fs::path parent = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
    // Beside the destination, because a rename cannot cross file systems.
    const StagingFolder staging{parent / (".dicom-" + UUID::random().text())};
    createPrivateFolder(staging.path, "mkdir");
    const fs::path payload = staging.path / "payload";

    CurlTransfer transfer;
    {
        const std::lock_guard guard(lock_);
        active_ = &transfer;
    }
    // Declared after transfer and so destroyed before it: cancel() cannot find a pointer to a
    // transfer that is gone.
    struct ActiveCleared {
        DICOMURLDownload& download;
        ~ActiveCleared() {
            const std::lock_guard guard(download.lock_);
            download.active_ = nullptr;
        }
    } const activeCleared{*this};

    DownloadDelegate delegate(payload, progress, std::move(*source));
    const TransferHooks hooks = delegate.hooks([this] { return isCancelled(); });
    const auto deadline = std::chrono::steady_clock::now() + kResourceTimeLimit;
    CURLcode result;
    do {
        // One deadline covers all hops: if the first takes 10 s, the next gets 7190 s.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        result = transfer.get(delegate.currentURL(), hooks, left);
    } while (delegate.followRedirect());
    delegate.complete(result);

    throwIfStopped(stop);
    // Under the lock: a cancel either comes first and nothing is moved, or after.
    const std::lock_guard guard(lock_);
    if (cancelled_) throw Cancelled{};
    // RENAME_NOREPLACE makes this fail, not overwrite, if something has appeared at the
    // destination since the check at the start.
    if (renameat2(AT_FDCWD, payload.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
        throw fs::filesystem_error("renameat2", payload, destination, std::error_code(errno, std::system_category()));
    }
}

}  // namespace varnholt
