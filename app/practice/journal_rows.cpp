/*
 * Turns a session's journal and its video bookmarks into display-ready rows, and sums up progress
 * in one line. journalRows() walks both lists backwards and puts all bookmarks before all entries;
 * the small helpers turn stored ids into titles and times into local text. Nothing is sorted by
 * time, so newest first holds only if both lists were filled in order of time.
 */
#include "practice/journal_rows.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>

#include "platform/timestamp_time.h"
#include "platform/utf8_text.h"
#include "practice/practice_look.h"
#include "simulator/curriculum.h"
#include "theme/corvasse_theme.h"
#include "video/operative_media_controller.h"

namespace varnholt {

namespace {

const QString kSeparator = QStringLiteral(" · ");

QString toolText(const std::string& raw) {
    const std::optional<SurgicalTool> tool = surgicalToolNamed(raw);
    // Unknown names are shown as stored, so a record with an unfamiliar tool still gets a readable
    // row.
    return tool ? platform::utf8Text(title(*tool)) : QString::fromStdString(raw);
}

// The stage's Russian title; the stored text when it names no stage.
QString stageText(const std::string& id) {
    const TrainingStage* stage = Curriculum::stageNamed(id);
    return stage ? platform::utf8Text(stage->title) : QString::fromStdString(id);
}

QString timeOfDay(Timestamp moment, const QLocale& locale) {
    // Beyond what a date can hold the time is left out rather than made up.
    const std::optional<QDateTime> local = platform::localDateTime(moment);
    return local ? locale.toString(local->time(), QLocale::ShortFormat) : QString();
}

}  // namespace

QString journalSummary(const TrainingSession& session) {
    // Stage index 3 with 7 entries gives "3 из 12 этапов · 7 записей".
    return QStringLiteral("%1 из %2 этапов · %3 записей")
        .arg(session.clampedStageIndex())
        .arg(Curriculum::kStageCount)
        .arg(session.events.size());
}

std::vector<JournalRow> journalRows(const TrainingSession& session, const std::vector<VideoBookmark>& bookmarks,
                                    const QLocale& locale) {
    std::vector<JournalRow> rows;
    rows.reserve(bookmarks.size() + session.events.size());
    for (auto bookmark = bookmarks.rbegin(); bookmark != bookmarks.rend(); ++bookmark) {
        // The values follow the order of JournalRow's members: kind, id, symbol, colour, text,
        // detail, seconds.
        rows.push_back({JournalRow::Kind::bookmark, QString::fromStdString(bookmark->id.text()),
                        QStringLiteral("bookmark.fill"), CorvasseTheme::mint(), QString::fromStdString(bookmark->text),
                        QString::fromStdString(bookmark->sourceID) + kSeparator +
                            OperativeMediaController::format(bookmark->seconds) + kSeparator + toolText(bookmark->tool),
                        bookmark->seconds});
    }
    for (auto entry = session.events.rbegin(); entry != session.events.rend(); ++entry) {
        // Accepted entries get a mint check mark, the others an orange exclamation mark. The final
        // 0 is a filler, as an entry has no moment in a recording.
        rows.push_back({JournalRow::Kind::entry, QString::fromStdString(entry->id.text()),
                        entry->accepted ? QStringLiteral("checkmark.circle") : QStringLiteral("exclamationmark.circle"),
                        entry->accepted ? systemMint() : practiceOrange(), QString::fromStdString(entry->message),
                        stageText(entry->stage) + kSeparator + timeOfDay(entry->time, locale), 0});
    }
    return rows;
}

}  // namespace varnholt
