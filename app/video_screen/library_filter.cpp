/*
 * Decides what the library lists, without keeping anything between calls. The offered kinds are
 * gathered from the records themselves, and the list is made by putting each record through one
 * combined test of kind and text. The result points into the caller's catalogue instead of copying
 * it.
 */
#include "video_screen/library_filter.h"

#include <QLocale>

#include <set>
#include <string>

namespace varnholt {

QStringList libraryKinds(const std::vector<SourceRecord>& sources) {
    // UTF-8 bytes compare in the order of the code points they encode.
    std::set<std::string> kinds;
    // The set drops duplicates and sorts: "Статья", "Видео", "Статья" become "Видео", "Статья",
    // listed after kEveryKind.
    for (const SourceRecord& record : sources) kinds.insert(record.kind);
    QStringList list{kEveryKind};
    for (const std::string& kind : kinds) list.push_back(QString::fromStdString(kind));
    return list;
}

bool passesLibraryFilter(const SourceRecord& record, const QString& kind, const QString& query) {
    if (kind != kEveryKind && QString::fromStdString(record.kind) != kind) return false;
    if (query.isEmpty()) return true;
    const QLocale locale;
    // Because the fields are joined, a query may match across the end of one and the start of the
    // next.
    const QString joined =
        QString::fromStdString(record.title + ' ' + record.use + ' ' + record.id + ' ' + record.kind);
    return locale.toLower(joined).contains(locale.toLower(query));
}

std::vector<const SourceRecord*> filteredSources(const std::vector<SourceRecord>& sources, const QString& kind,
                                                 const QString& query) {
    std::vector<const SourceRecord*> passed;
    // The pointers hold only while `sources` lives and its elements are not moved.
    for (const SourceRecord& record : sources)
        if (passesLibraryFilter(record, kind, query)) passed.push_back(&record);
    return passed;
}

QString librarySummary(std::size_t shown, std::size_t total) {
    return QStringLiteral(
               "%1 из %2 · поиск и метаданные проверены 12.12.2026 · книги не прочитаны, видео не "
               "просмотрены полностью")
        .arg(shown)
        .arg(total);
}

}  // namespace varnholt
