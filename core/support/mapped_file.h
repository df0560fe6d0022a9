#pragma once
// A whole file mapped read-only into memory, so that only the pages actually read are
// brought in; where the file cannot be mapped it is read whole instead. The bytes do not
// change while the value lives and may be read from any thread.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace varnholt {

class MappedFile {
public:
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    /// Throws std::system_error when the file cannot be opened or read (an empty file gives
    /// an empty span).
    static std::shared_ptr<const MappedFile> open(const std::filesystem::path& file);

    std::span<const std::byte> bytes() const { return bytes_; }

private:
    MappedFile() = default;

    std::span<const std::byte> bytes_;
    void* mapping_ = nullptr;  ///< the mmap region, or null when the bytes were read
    std::size_t mappedLength_ = 0;
    std::string copy_;  ///< the bytes, when they were read
};

}  // namespace varnholt
