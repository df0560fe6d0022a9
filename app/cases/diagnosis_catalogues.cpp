/*
 * Decodes two JSON resources in a row, filling one result as it goes, and turns a CatalogueError
 * into a text. Each part is assigned only once decoded, so whatever came before a failure survives
 * in the result.
 */
#include "cases/diagnosis_catalogues.h"

#include <QByteArray>
#include <QFile>

#include <stdexcept>
#include <string_view>

#include "platform/failure_text.h"
#include "routing/catalogue_json.h"
#include "support/file_error_texts.h"

namespace varnholt {

namespace {

/// The whole resource "<name>.json"; CatalogueError when it is missing or unreadable.
QByteArray readResource(const ResourceBundle& resources, const QString& name) {
    const std::optional<QString> path = resources.path(name, u"json");
    if (!path) throw CatalogueError(file_text::kNoSuchFile);
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) throw CatalogueError(file_text::kFileUnreadable);
    QByteArray bytes = file.readAll();
    // readAll reports failure only through error(); its bytes alone do not tell a failed read from
    // a short or empty file.
    if (file.error() != QFileDevice::NoError) throw CatalogueError(file_text::kFileUnreadable);
    return bytes;
}

// Copies nothing, so it is valid only while `bytes` lives; a temporary passed here lasts until the
// whole decoding statement ends.
std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<std::size_t>(bytes.size())}; }

}  // namespace

DiagnosisCatalogues loadDiagnosisCatalogues(const ResourceBundle& resources) {
    DiagnosisCatalogues loaded;
    try {
        loaded.catalog = decodeICD10Catalog(view(readResource(resources, QStringLiteral("icd10-ru"))));
        loaded.models = decodeCompactModelRegistry(view(readResource(resources, QStringLiteral("compact-models"))));
    } catch (const CatalogueError& error) {
        loaded.error = platform::errorText(error);
    }
    return loaded;
}

}  // namespace varnholt
