#pragma once
// The files a download body writer creates: private from the start, never
// an existing name, never through a symbolic link. Errors are
// std::filesystem::filesystem_error with the system's error code.
#include <cstdint>
#include <filesystem>
#include <span>

namespace varnholt {

class ResponseFile final {
public:
    /// Creates a new file with permissions 0600 (O_EXCL, O_NOFOLLOW) and opens it for writing.
    explicit ResponseFile(const std::filesystem::path& path);
    ~ResponseFile();
    ResponseFile(ResponseFile&& other) noexcept;
    ResponseFile& operator=(ResponseFile&&) = delete;
    ResponseFile(const ResponseFile&) = delete;
    ResponseFile& operator=(const ResponseFile&) = delete;

    /// Writes every byte (short writes and interruptions are continued).
    void write(std::span<const uint8_t> data);
    /// Closes the descriptor; a failure is thrown, the descriptor is released either way.
    void close();

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace varnholt
