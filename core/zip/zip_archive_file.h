#pragma once
// The archive opened for reading, with reads that never pass its end.
#include <cstdint>
#include <filesystem>
#include <string>

namespace varnholt {

namespace DICOMZIP {

class ArchiveFile {
public:
    /// Opens the file (no link followed) and takes its size by seeking to the end;
    /// failures throw DICOMError("ZIP должен быть обычным локальным файлом").
    explicit ArchiveFile(const std::filesystem::path& path);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    uint64_t size() const { return size_; }

    /// count bytes at offset; "ZIP обрезан" when they pass the end, fewer arrive or the
    /// read fails.
    std::string read(uint64_t offset, uint64_t count) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace DICOMZIP

}  // namespace varnholt
