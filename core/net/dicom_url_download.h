#pragma once
// One single-use download of a study by HTTPS link or WADO-RS, and the URL policy
// (the local-network rule) of every server address the DICOM side contacts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string_view>

namespace varnholt {

class CurlTransfer;

class DICOMURLDownload final {
public:
    /// (received, expected); expected is -1 when the length is not declared.
    using Progress = std::function<void(int64_t received, int64_t expected)>;

    DICOMURLDownload() = default;
    DICOMURLDownload(const DICOMURLDownload&) = delete;
    DICOMURLDownload& operator=(const DICOMURLDownload&) = delete;

    /// HTTPS to any host, plain HTTP only to a local host; no login in the URL.
    /// Pure; any thread.
    static bool allowed(std::string_view url);

    /// Downloads url to destination (which must not exist): a file, or a folder of
    /// "%08d.dcm" parts for a multipart response. Throws DICOMError,
    /// std::filesystem::filesystem_error or Cancelled (also when stop is requested).
    /// progress runs on the calling thread, never concurrently with itself; on
    /// success its last call reports (received, received). Once per object.
    void fetch(std::string_view url, const std::filesystem::path& destination, const Progress& progress,
               std::stop_token stop = {});
    /// Callable from any thread at any time; idempotent.
    void cancel();

private:
    bool isCancelled();

    std::mutex lock_;                 // guards the three fields below
    bool started_ = false;            // fetch has been entered; never reset
    bool cancelled_ = false;          // cancel() or a stop request; never reset
    CurlTransfer* active_ = nullptr;  // the transfer of the running fetch
};

}  // namespace varnholt
