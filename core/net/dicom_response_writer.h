#pragma once
// Streams one download body to disk: a single DICOM file or ZIP archive, or a
// multipart/related WADO-RS body whose DICOM parts become "%08d.dcm" files.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnholt {

class DICOMResponseWriter final {
public:
    /// Decides the mode from the Content-Type (empty when absent) and creates the
    /// output file or folder. Throws DICOMError or std::filesystem::filesystem_error.
    DICOMResponseWriter(std::string_view contentType, std::filesystem::path output);
    ~DICOMResponseWriter();
    DICOMResponseWriter(const DICOMResponseWriter&) = delete;
    DICOMResponseWriter& operator=(const DICOMResponseWriter&) = delete;

    /// Writes the next chunk of the body to disk. Throws DICOMError as soon as the body
    /// is known to be no study or a broken multipart body, or a file error.
    void write(std::span<const uint8_t> data);
    /// Called once after the last chunk: checks that the body was complete and, for a
    /// single file, that it is a ZIP archive or a DICOM object. Throws like write.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace varnholt
