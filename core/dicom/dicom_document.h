#pragma once
// One DICOM object without its pixels: where it came from, every short attribute as
// decoded, trimmed text (keys are eight lower-case hex digits, group then element),
// the per-frame functional-group values and, for a DICOMDIR, the referenced file IDs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dicom/dicom_geometry.h"
#include "dicom/dicom_tags.h"

struct dcb_document;  // the codec bridge's handle (dicom_codec.h)

namespace varnholt {

struct DICOMDocument {
    std::string url;  // absolute file URL (support/file_url.h)
    DICOMTags tags;
    std::vector<DICOMTags> frameTags;
    std::vector<std::string> references;
    // The same file as a path (support/file_url.h absoluteFilePath), kept from the read
    // so the file can be opened again; empty for a document made from text alone.
    std::filesystem::path path;

    /// Reads one file's metadata through the codec. Throws DICOMError on failure, with the
    /// sentence codecFailureSentence gives for the codec's message.
    static DICOMDocument read(const std::filesystem::path& file);
    /// Turns the open codec handle of file into a document (the handle stays open).
    /// Throws DICOMError("В DICOM отсутствуют метаданные") when the handle has no metadata.
    static DICOMDocument parse(const std::filesystem::path& file, const dcb_document* handle);
    /// The same from file's metadata text as the codec gave it.
    static DICOMDocument parse(const std::filesystem::path& file, std::string_view metadata);
    /// The same from the codec's metadata text. Malformed JSON, a missing "tags",
    /// "frames" or "references" member or a member of the wrong type throws DICOMError
    /// with the JSON library's message.
    static DICOMDocument parseMetadata(std::string url, std::string_view metadata);

    /// Specific Character Set term → the iconv name of its encoding ("US-ASCII" for an
    /// absent or empty term and "ISO_IR 6"), or nothing for a term not understood or a
    /// converter iconv does not have.
    static std::optional<std::string> encoding(std::optional<std::string_view> term);
    /// "1\2.5" → {1, 2.5}; any unreadable or non-finite piece gives an empty list.
    static std::vector<double> numbers(std::optional<std::string_view> text);

    /// The document's attributes overlaid with one frame's functional-group values.
    DICOMTags attributes(int frame) const;
    /// The value of one attribute, or nothing when absent.
    std::optional<std::string_view> tag(std::string_view key) const;

    /// Rows and Columns read as integers; 0 when absent or not an integer. Values
    /// beyond the range of int are clamped to it.
    int rows() const;
    int columns() const;
    int frameCount() const;
    bool isImage() const;
    std::string studyID() const;
    std::string seriesID() const;
    std::string patientName() const;
    std::string modality() const;
    std::string description() const;

    /// The plane of one frame, or nothing (see DICOMGeometry::fromTags).
    std::optional<DICOMGeometry> geometry(int frame) const;

    friend bool operator==(const DICOMDocument&, const DICOMDocument&) = default;
};

/// Documents are immutable and shared between frames, series and caches.
using DICOMDocumentRef = std::shared_ptr<const DICOMDocument>;

/// An optional sign followed by decimal digits, fitting a signed 64-bit integer.
std::optional<int64_t> parseDICOMInteger(std::string_view text);

}  // namespace varnholt
