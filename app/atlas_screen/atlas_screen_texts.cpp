/*
 * Turns atlas records and directions into the Russian lines and symbol names that the screen
 * shows. The functions keep no state and depend only on their arguments. Text from the records
 * passes through atlasText, and viewText joins the title and the kind of a direction.
 */
#include "atlas_screen/atlas_screen_texts.h"

#include <QStringList>

#include "atlas/anatomy_atlas.h"
#include "platform/utf8_text.h"

namespace varnholt {

QString atlasText(std::string_view utf8) { return platform::utf8Text(utf8); }

QString termCountLine(std::size_t shown) { return QString::number(shown) + QStringLiteral(" из 7 111 терминов TA2"); }

QString structureCountLine(std::size_t shown, std::size_t total) {
    return QString::number(shown) + QStringLiteral(" из ") + QString::number(total) +
           QStringLiteral(" геометрических объектов");
}

QString coverageLine(std::int64_t meshesLinked) {
    return QStringLiteral("С термином TA2 · ") + QString::number(meshesLinked) + QStringLiteral(" сеток");
}

// The label may be null, for a mesh without one. Joining a list puts the separator between two
// present parts only, so a mesh with an id and no side shows just the id, and one with neither
// gives an empty text.
QString structureIdentifiers(const AnatomyMesh& mesh, const AnatomyLabel* label) {
    QStringList parts;
    if (!mesh.conceptID.empty()) parts << atlasText(mesh.conceptID);
    if (label && !label->side.empty()) parts << atlasText(label->side);
    return parts.join(QStringLiteral(" · "));
}

QString termReference(const AnatomyTerm& term) {
    return atlasText(term.id) + QStringLiteral(" · часть ") + QString::number(term.part) + QStringLiteral(", стр. ") +
           QString::number(term.page);
}

// The title is the enum's raw text itself, so a change to that value changes what the screen
// shows.
QString projectionTitle(AtlasProjection projection) { return atlasText(rawValue(projection)); }

QString projectionSymbol(AtlasProjection projection) {
    // There is no default case, so compilers can warn of a direction that was added but not
    // handled. The two axial directions leave the switch for the return below it.
    switch (projection) {
        case AtlasProjection::posterior:
        case AtlasProjection::anterior:
            return QStringLiteral("rectangle.portrait");
        case AtlasProjection::right:
        case AtlasProjection::left:
            return QStringLiteral("rectangle.lefthalf.inset.filled");
        case AtlasProjection::superior:
        case AtlasProjection::inferior:
            break;
    }
    return QStringLiteral("rectangle");
}

QString projectionKind(AtlasProjection projection) {
    switch (projection) {
        case AtlasProjection::posterior:
        case AtlasProjection::anterior:
            return QStringLiteral("Фронтальная проекция");
        case AtlasProjection::right:
        case AtlasProjection::left:
            return QStringLiteral("Сагиттальная проекция");
        case AtlasProjection::superior:
        case AtlasProjection::inferior:
            break;
    }
    return QStringLiteral("Аксиальная проекция");
}

QString viewText(AtlasProjection projection) {
    return projectionTitle(projection) + QStringLiteral(" · ") + projectionKind(projection);
}

// A notice in plain prose has neither scheme nor host and gives nothing. QUrl lowers the scheme's
// case while parsing, so "HTTPS" passes the comparison too.
std::optional<QUrl> licenseAddress(const std::string& licenseNotice) {
    const QUrl address(atlasText(licenseNotice), QUrl::StrictMode);
    const QString scheme = address.scheme();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return address;
}

}  // namespace varnholt
