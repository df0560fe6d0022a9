// The training journal: the document built from the model, its export and the import
// that merges a journal's bookmarks back.
#include "shell/lab_model.h"

#include "platform/failure_text.h"
#include "shell/journal_file.h"
#include "simulator/data_coding.h"
#include "simulator/training_journal.h"

namespace varnholt {

namespace {

TrainingWorkspace journalOf(const TrainingSession& session, const std::vector<VideoBookmark>& bookmarks,
                            const PatientWorkspace& patients) {
    TrainingWorkspace journal;
    // Stamped at each call, so two journals built from an unchanged model can still differ in this
    // field.
    journal.exportedAt = Timestamp::now();
    journal.session = session;
    journal.bookmarks = bookmarks;
    journal.attempt = patients.anonymous();
    return journal;
}

}  // namespace

QByteArray LabModel::report() const {
    try {
        return QByteArray::fromStdString(encodeTrainingJournal(journalOf(session_, bookmarks_, *patients_)));
    } catch (const DataEncodingError&) {
        return {};
    }
}

bool LabModel::exportJournal(const QString& path) {
    try {
        // Encoding completes before the file is touched, so a document that cannot be encoded
        // leaves `path` alone.
        const std::string document = encodeTrainingJournal(journalOf(session_, bookmarks_, *patients_));
        writeJournalFile(path, QByteArray::fromStdString(document));
        return true;
    } catch (const DataEncodingError& error) {
        setStatus(QStringLiteral("Экспорт: ") + platform::errorText(error));
    } catch (const JournalFileError& error) {
        setStatus(QStringLiteral("Экспорт: ") + platform::errorText(error));
    }
    return false;
}

void LabModel::importNotes(const QString& path) {
    // Reading and merging work on local data and may throw; the model changes only after both
    // succeed.
    const QByteArray bytes = readJournalFile(path);
    std::vector<VideoBookmark> merged =
        mergeJournalBookmarks(bookmarks_, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // The count decides whether the list changed: 3 bookmarks merged into 5 notify once, while a
    // result of 3 keeps the current list silently. Saving and the switch to review follow either
    // way, and saveBookmarks() swallows an encoding failure, so that does not stop the switch.
    if (merged.size() != bookmarks_.size()) setBookmarks(std::move(merged));
    saveBookmarks();
    setSection(LabSection::review);
}

}  // namespace varnholt
