#pragma once

namespace varnholt {

// The three sentences the download body writer fails with (besides file-system errors).
namespace ResponseWriterMessage {

/// The body is something other than a study (a web page, JSON, not DICOM or ZIP).
inline constexpr const char* kNotAStudy =
    "Вместо исследования получены другие данные. Проверьте прямую ссылку на DICOM, ZIP или WADO-RS.";
/// A broken or unsupported multipart body.
inline constexpr const char* kBrokenMultipart =
    "Неполный или некорректный ответ DICOMweb. Нужна выдача WADO-RS с DICOM-объектами.";
/// One DICOM file over 1 024 000 000 bytes.
inline constexpr const char* kFileTooLarge = "Один файл DICOM превышает лимит 1 024 МБ.";

}  // namespace ResponseWriterMessage

}  // namespace varnholt
