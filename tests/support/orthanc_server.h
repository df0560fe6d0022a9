#pragma once
// A real DICOMweb server for tests: Debian's Orthanc with its DICOMweb plugin, started on
// 127.0.0.1 at a free port with its storage in a test folder, and stopped by its process
// id when the object goes.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace varnholt {

class OrthancServer {
public:
    /// Whether Orthanc and its DICOMweb plugin are installed.
    static bool installed();

    /// Starts the server; its configuration, storage and log live in `folder`.
    explicit OrthancServer(const std::filesystem::path& folder);
    ~OrthancServer();
    OrthancServer(const OrthancServer&) = delete;
    OrthancServer& operator=(const OrthancServer&) = delete;

    /// Waits until the REST API answers; false when the server ended or never answered.
    bool waitUntilReady() const;
    /// "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path) const;
    /// What the server wrote to its log.
    std::string log() const;
    /// Stores one DICOM file through the REST API; false unless it answered 200.
    bool upload(const std::filesystem::path& file) const;

private:
    uint16_t port_;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

/// A plain request to a REST API: (status, body); status 0 when no answer came.
std::pair<long, std::string> restRequest(const std::string& url, const std::string* postBody = nullptr);

}  // namespace varnholt
