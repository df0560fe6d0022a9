#pragma once
// What the library lists: the kinds to choose from and the records that pass the kind and
// the search text, with the summary line that counts them.
#include <QString>
#include <QStringList>

#include <vector>

#include "simulator/source_record.h"

namespace varnholt {

/// The kind that stands for every kind.
inline const QString kEveryKind = QStringLiteral("Все");

/// "Все", then each kind of `sources` once, in the order of their characters (not the
/// locale's collation).
QStringList libraryKinds(const std::vector<SourceRecord>& sources);

/// The kind test and the text test: the kind is "Все" or equal; the query is empty or
/// found, ignoring letter case in the user's locale, in title, use, id and kind joined by
/// single spaces. The query is taken as typed, spaces and all.
bool passesLibraryFilter(const SourceRecord& record, const QString& kind, const QString& query);

/// The records that pass, in catalogue order.
std::vector<const SourceRecord*> filteredSources(const std::vector<SourceRecord>& sources, const QString& kind,
                                                 const QString& query);

/// "N из M · поиск и метаданные проверены …".
QString librarySummary(std::size_t shown, std::size_t total);

}  // namespace varnholt
