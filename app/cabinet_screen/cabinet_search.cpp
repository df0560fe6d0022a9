/*
 * Decides which entries a query leaves visible by lower-casing both sides in one locale and then
 * comparing exactly; the list filter asks the entry rule, which asks the text rule.
 */
#include "cabinet_screen/cabinet_search.h"

namespace varnholt {

bool cabinetTextMatches(const QString& text, const QString& query, const QLocale& locale) {
    if (query.isEmpty()) return true;
    return locale.toLower(text).contains(locale.toLower(query), Qt::CaseSensitive);
}

bool cabinetEntryMatches(const CabinetEntry& entry, const QString& query, const QLocale& locale) {
    if (query.isEmpty()) return true;
    // The joining space lets a query run across both parts: title "МРТ" with subtitle "Колено" is
    // found by "рт кол".
    const QString joined =
        QString::fromStdString(entry.title) + QLatin1Char(' ') + QString::fromStdString(entry.subtitle);
    return cabinetTextMatches(joined, query, locale);
}

// The result points into `items`, so it is valid only while that vector is neither changed nor
// destroyed.
std::vector<const CabinetEntry*> visibleCabinetEntries(const std::vector<CabinetEntry>& items, const QString& query,
                                                       const QLocale& locale) {
    std::vector<const CabinetEntry*> shown;
    shown.reserve(items.size());
    for (const CabinetEntry& entry : items)
        if (cabinetEntryMatches(entry, query, locale)) shown.push_back(&entry);
    return shown;
}

}  // namespace varnholt
