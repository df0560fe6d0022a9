/*
 * Moves a training journal between disk and memory as raw bytes, without parsing them. Reading
 * checks the size on both sides of a bounded read, and writing leaves the replacement of the old
 * file to replaceWithPrivateFile. System and Qt failures come out as JournalFileError, while the
 * size check throws an error type of its own.
 */
#include "shell/journal_file.h"

#include <QFile>

#include <filesystem>
#include <system_error>

#include "simulator/training_journal.h"
#include "support/private_files.h"

namespace varnholt {

QByteArray readJournalFile(const QString& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path.toStdString(), error);
    // With an error_code, file_size reports a missing file here instead of throwing a filesystem
    // error that callers do not expect.
    if (error)
        throw JournalFileError(QStringLiteral("Не удалось узнать размер файла разбора: %1")
                                   .arg(QString::fromStdString(error.message()))
                                   .toStdString());
    checkTrainingJournalSize(size);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw JournalFileError(
            QStringLiteral("Не удалось открыть файл разбора: %1").arg(file.errorString()).toStdString());
    // Never more than the limit, even if the file grew after its size was read.
    const QByteArray bytes = file.read(static_cast<qint64>(kTrainingJournalSizeLimit));
    if (file.error() != QFileDevice::NoError)
        throw JournalFileError(
            QStringLiteral("Не удалось прочитать файл разбора: %1").arg(file.errorString()).toStdString());
    // A file that grew past the limit yields exactly the limit, 20 000 000 bytes, which the check
    // already refuses, so a cut journal is not returned.
    checkTrainingJournalSize(static_cast<uint64_t>(bytes.size()));
    return bytes;
}

void writeJournalFile(const QString& path, const QByteArray& bytes) {
    if (bytes.isEmpty()) throw JournalFileError("Журнал занятия пуст, файл не записан.");
    try {
        replaceWithPrivateFile(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                               "cannot write the journal");
    } catch (const std::system_error& error) {
        // Qt's description of the cause, in the language of the interface.
        throw JournalFileError(qt_error_string(error.code().value()).toStdString());
    }
}

}  // namespace varnholt
