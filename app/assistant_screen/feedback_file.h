#pragma once
// Writing the exported comment queue to the file the doctor chose: the whole document at
// once, so that the file is either the new document or stays as it was.
#include <QByteArray>
#include <QString>

namespace varnholt {

/// The name the export dialog proposes.
inline constexpr char16_t kFeedbackFileName[] = u"Ombrisk Lantrel-feedback";

/// Writes `document` to `path` atomically, with the default permissions of a new file;
/// false, with nothing written, when the document is empty or the file cannot be written.
bool writeFeedbackFile(const QString& path, const QByteArray& document);

}  // namespace varnholt
