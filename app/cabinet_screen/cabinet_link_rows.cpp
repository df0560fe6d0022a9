/*
 * Reduces a case's stored links to those of one account and its permitted lists, titles them, and
 * turns an opened row back into a cabinet entry. Both conversions ask linkGrantID, so a link with
 * a grant is titled as a pain map and takes that grant along when opened.
 */
#include "cabinet_screen/cabinet_link_rows.h"

#include <algorithm>

#include "cabinet_screen/cabinet_kind_look.h"

namespace varnholt {

namespace {

constexpr int kShownIDLength = 6;

// The grant is asked before the kind. An id ending in "c3d4e5" gives "Карта боли · c3d4e5"; one
// shorter than six characters appears whole.
QString linkTitle(const CabinetLink& link) {
    const QString name = linkGrantID(link) ? QStringLiteral("Карта боли") : cabinetKindLabel(link.kind);
    const QString id = QString::fromStdString(link.id);
    return name + QStringLiteral(" · ") + id.right(kShownIDLength);
}

}  // namespace

std::vector<CabinetLinkRow> cabinetLinkRows(const std::optional<std::vector<CabinetLink>>& links,
                                            std::string_view subject, const std::vector<CabinetKind>& tabs) {
    std::vector<CabinetLinkRow> rows;
    if (!links) return rows;
    for (const CabinetLink& link : *links) {
        if (!belongsTo(link, subject)) continue;
        if (std::find(tabs.begin(), tabs.end(), link.kind) == tabs.end()) continue;
        rows.push_back({link, linkTitle(link), cabinetKindSymbol(link.kind)});
    }
    return rows;
}

CabinetEntry cabinetLinkEntry(const CabinetLinkRow& row) {
    return {row.link.id, row.link.kind, row.title.toStdString(), "Связано с операцией", linkGrantID(row.link)};
}

}  // namespace varnholt
