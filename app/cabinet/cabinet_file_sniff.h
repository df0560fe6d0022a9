#pragma once
// What a single received cabinet file is, told by its first bytes rather than its name:
// a PDF or a photo the cabinet previews itself, or anything else, which goes to the DICOM
// viewer. Only a PDF is read whole, and only up to its limit; a photo is decoded as an
// upright thumbnail.
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace varnholt {

/// The largest PDF the cabinet previews.
inline constexpr std::int64_t kLargestPreviewPDF = 64'000'000;
/// The longest side of a photo preview.
inline constexpr int kLargestPhotoSide = 4096;
/// How many leading bytes tell a kind.
inline constexpr std::size_t kSniffedBytes = 8;

enum class ReceivedKind { pdf, photo, other };

/// The kind of a file beginning with `head` ("%PDF-", a JPEG's FF D8 FF, the PNG signature).
ReceivedKind receivedKind(std::string_view head);

/// The photo in `file`, turned as its orientation says, its longest side at most
/// kLargestPhotoSide; a null image when it cannot be decoded.
QImage photoThumbnail(const std::filesystem::path& file);

/// A single received file's preview: the document or the photo, or neither (the viewer's).
struct ReceivedPreview {
    std::optional<QByteArray> pdf;
    std::optional<QImage> photo;
};

/// Throws SessionError: tooLarge for a PDF over kLargestPreviewPDF, invalidResponse for a
/// photo that cannot be decoded; std::runtime_error or std::filesystem::filesystem_error
/// when the file cannot be opened, read or measured.
ReceivedPreview previewOf(const std::filesystem::path& file);

}  // namespace varnholt
