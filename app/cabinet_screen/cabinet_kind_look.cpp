/*
 * Maps each kind of cabinet list, and a single entry, to a fixed label or symbol name.
 */
#include "cabinet_screen/cabinet_kind_look.h"

namespace varnholt {

namespace {
const QString kPainMapSymbol = QStringLiteral("figure.stand");
}

QString cabinetKindLabel(CabinetKind kind) {
    switch (kind) {
        case CabinetKind::patients: return QStringLiteral("Пациенты и боль");
        case CabinetKind::charts: return QStringLiteral("Карты");
        case CabinetKind::plans: return QStringLiteral("Подготовка");
        case CabinetKind::projects: return QStringLiteral("Исследования");
    }
    // Reached only by a value outside the listed kinds. Without a default case, compilers can warn
    // when a new kind is missing above.
    return {};
}

QString cabinetKindSymbol(CabinetKind kind) {
    switch (kind) {
        case CabinetKind::patients: return kPainMapSymbol;
        case CabinetKind::charts: return QStringLiteral("heart.text.square");
        case CabinetKind::plans: return QStringLiteral("checklist");
        case CabinetKind::projects: return QStringLiteral("books.vertical");
    }
    return {};
}

// A grant outranks the kind, so such an entry keeps the pain map symbol in whichever list it
// appears.
QString cabinetEntrySymbol(const CabinetEntry& entry) {
    return entry.grantID ? kPainMapSymbol : cabinetKindSymbol(entry.kind);
}

}  // namespace varnholt
