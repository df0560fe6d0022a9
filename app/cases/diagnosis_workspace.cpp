/*
 * Holds the loaded catalogues and passes each change through a setter that stores the value before
 * emitting its signal, so a slot reads the new state.
 */
#include "cases/diagnosis_workspace.h"

#include <QByteArray>

#include <utility>

#include "cases/diagnosis_catalogues.h"

namespace varnholt {

DiagnosisWorkspace::DiagnosisWorkspace(const ResourceBundle& resources, QObject* parent) : QObject(parent) {
    DiagnosisCatalogues loaded = loadDiagnosisCatalogues(resources);
    // Nobody can be connected during construction, so these signals go unheard; users read the
    // values first and connect for later changes.
    if (loaded.catalog) setCatalog(std::move(loaded.catalog));
    if (loaded.models) setModels(std::move(loaded.models));
    setError(std::move(loaded.error));
}

std::vector<DiagnosisChoice> DiagnosisWorkspace::search(const QString& query) const {
    if (!catalog_ || query.isEmpty()) return {};
    // Must stay a named variable: the view handed to the search points into it.
    const QByteArray utf8 = query.toUtf8();
    return searchDiagnoses(*catalog_, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void DiagnosisWorkspace::setCatalog(std::optional<ICD10Catalog> catalog) {
    catalog_ = std::move(catalog);
    emit catalogChanged();
}

void DiagnosisWorkspace::setModels(std::optional<CompactModelRegistry> models) {
    models_ = std::move(models);
    emit modelsChanged();
}

void DiagnosisWorkspace::setError(std::optional<QString> error) {
    if (error == error_) return;
    error_ = std::move(error);
    emit errorChanged();
}

}  // namespace varnholt
