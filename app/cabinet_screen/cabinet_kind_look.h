#pragma once
// How the cabinet screen names and marks each kind of list: the tab's label and the
// symbol shared by the tab, its rows and the empty right pane.
#include <QString>

#include "cabinet/cabinet_records.h"

namespace varnholt {

QString cabinetKindLabel(CabinetKind kind);
QString cabinetKindSymbol(CabinetKind kind);
/// The symbol of a list row: a shared pain map's own, else its kind's.
QString cabinetEntrySymbol(const CabinetEntry& entry);

}  // namespace varnholt
