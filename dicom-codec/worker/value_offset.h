#pragma once
// Where an element's value starts in a file, for checks against the file's size.
#include <cstdint>
#include <optional>
#include <string>

#include <gdcmReader.h>
#include <gdcmTag.h>

namespace dicom_codec {

/// The file offset of the value of the top-level element tag, found by reading path
/// again up to that element without its value; nothing when the reader cannot tell.
std::optional<uint64_t> valueOffset(const char* path, const gdcm::Tag& tag);

/// Where the value of the element that reader stopped at starts (after ReadUpToTag with
/// that element skipped); nothing when the reader cannot tell.
std::optional<uint64_t> stoppedValueOffset(const gdcm::Reader& reader);

/// One file being decoded, with where its Pixel Data value starts as the header read
/// found it: the checks against the file's size ask here instead of reading it again.
class StoredFile {
public:
    StoredFile(std::string path, std::optional<uint64_t> pixelDataOffset)
        : path_(std::move(path)), pixelDataOffset_(pixelDataOffset) {}

    const char* path() const { return path_.c_str(); }
    /// The file offset of the value of the top-level element tag: the recorded one for
    /// Pixel Data, any other read from the file.
    std::optional<uint64_t> valueOffset(const gdcm::Tag& tag) const;

private:
    std::string path_;
    std::optional<uint64_t> pixelDataOffset_;
};

}  // namespace dicom_codec
