#pragma once
// What the journal screen lists: one row per video bookmark, then one per entry of the
// session's journal, each list newest first, and the line that says how far the session
// has come.
#include <QColor>
#include <QLocale>
#include <QString>

#include <vector>

#include "simulator/training_session.h"
#include "simulator/video_bookmark.h"

namespace varnholt {

struct JournalRow {
    enum class Kind { bookmark, entry };

    Kind kind = Kind::entry;
    QString id;          ///< the bookmark's or the entry's id
    QString symbol;      ///< "bookmark.fill", "checkmark.circle" or "exclamationmark.circle"
    QColor colour;       ///< of the symbol
    QString text;        ///< the note or the message
    QString detail;      ///< the second line
    double seconds = 0;  ///< a bookmark's moment in the recording
};

/// "N из 12 этапов · M записей": the stages done (the stage index, never more than the
/// route has) and the number of journal entries.
QString journalSummary(const TrainingSession& session);

/// The rows: bookmarks newest first, then the session's entries newest first. A
/// bookmark's second line is "source · mm:ss · instrument" (the instrument's title, or
/// the stored text when it names no instrument); an entry's is "stage · time of day": the
/// stage's title (the stored id when it names no stage) and the time in `locale`'s short
/// time format, local time.
std::vector<JournalRow> journalRows(const TrainingSession& session, const std::vector<VideoBookmark>& bookmarks,
                                    const QLocale& locale);

}  // namespace varnholt
