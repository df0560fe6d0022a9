#pragma once
// Reading and writing training journal files. A journal is read whole only when it is
// smaller than the size limit; it is written atomically, so a failed save leaves any
// earlier file as it was and never an empty or half-written one.
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace varnholt {

/// A journal file that cannot be read or written; what() is a Russian sentence.
class JournalFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The bytes of the journal at `path`. Throws JournalFileError when its size or content
/// cannot be read, TrainingJournalError(tooLarge) when it has 20 000 000 bytes or more
/// (checked before reading, and again while reading in case the file grew).
QByteArray readJournalFile(const QString& path);

/// Writes `bytes` to `path` through a temporary file that replaces it only when complete;
/// the file is readable by this user only (0600). Throws JournalFileError, also for empty
/// `bytes` (a journal document is never empty).
void writeJournalFile(const QString& path, const QByteArray& bytes);

}  // namespace varnholt
