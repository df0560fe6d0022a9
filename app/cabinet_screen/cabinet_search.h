#pragma once
// The search rule of the cabinet's lists: an entry is shown when its title, one space and
// its subtitle contain the query, letter case aside in the given locale. The query is used
// exactly as typed (nothing trimmed) and letters are never folded to others (ё is not е).
#include <QLocale>
#include <QString>
#include <vector>

#include "cabinet/cabinet_records.h"

namespace varnholt {

/// Whether `text` holds `query` with letter case ignored in `locale`; an empty query is
/// held by every text.
bool cabinetTextMatches(const QString& text, const QString& query, const QLocale& locale);

/// Whether `entry` is shown for `query`.
bool cabinetEntryMatches(const CabinetEntry& entry, const QString& query, const QLocale& locale);

/// The entries of `items` shown for `query`, in their order.
std::vector<const CabinetEntry*> visibleCabinetEntries(const std::vector<CabinetEntry>& items, const QString& query,
                                                       const QLocale& locale);

}  // namespace varnholt
