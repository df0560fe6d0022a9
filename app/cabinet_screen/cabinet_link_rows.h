#pragma once
// The rows of a case card's cabinet links: the links made under the signed-in account
// whose kind the account may list, in stored order, each with its title and symbol and
// the entry it opens.
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "cabinet/cabinet_link.h"

namespace varnholt {

struct CabinetLinkRow {
    CabinetLink link;
    /// The name ("Карта боли" for a shared pain map, else the kind's) with the last six
    /// characters of the id.
    QString title;
    /// The kind's symbol, also for a pain map.
    QString symbol;
    friend bool operator==(const CabinetLinkRow&, const CabinetLinkRow&) = default;
};

/// The rows shown for `links` (none when absent) under the account `subject`, whose roles
/// allow the lists `tabs`.
std::vector<CabinetLinkRow> cabinetLinkRows(const std::optional<std::vector<CabinetLink>>& links,
                                            std::string_view subject, const std::vector<CabinetKind>& tabs);

/// The entry the cabinet selects when `row` is opened.
CabinetEntry cabinetLinkEntry(const CabinetLinkRow& row);

}  // namespace varnholt
