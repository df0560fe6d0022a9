#pragma once
// The ICD-10 catalogue and the registry of neurosurgical directions for the life of the
// process: read once from the resource bundle when the workspace is made (on the first
// read of LabModel::diagnoses()), with the first failure kept as the platform words it,
// and the diagnosis search of the case card. UI thread only.
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "platform/resource_bundle.h"
#include "routing/compact_model_registry.h"
#include "routing/diagnosis_search.h"
#include "routing/icd10_catalog.h"

namespace varnholt {

class DiagnosisWorkspace final : public QObject {
    Q_OBJECT

public:
    /// Loads both catalogues from `resources` at once; never fails (see error()).
    explicit DiagnosisWorkspace(const ResourceBundle& resources, QObject* parent = nullptr);

    /// Absent until loaded and when loading it failed.
    const std::optional<ICD10Catalog>& catalog() const { return catalog_; }
    /// Absent until loaded and when loading it or the catalogue failed.
    const std::optional<CompactModelRegistry>& models() const { return models_; }
    /// The description of the first loading failure; absent when both loaded.
    const std::optional<QString>& error() const { return error_; }

    /// At most kMaximumDiagnosisChoices codes for the query as typed; none without a
    /// catalogue or for an empty query.
    std::vector<DiagnosisChoice> search(const QString& query) const;

signals:
    /// On every assignment of the catalogue or the registry.
    void catalogChanged();
    void modelsChanged();
    /// Only when the text changes.
    void errorChanged();

private:
    // Each assignment notifies as its signal says.
    void setCatalog(std::optional<ICD10Catalog> catalog);
    void setModels(std::optional<CompactModelRegistry> models);
    void setError(std::optional<QString> error);

    std::optional<ICD10Catalog> catalog_;
    std::optional<CompactModelRegistry> models_;
    std::optional<QString> error_;
};

}  // namespace varnholt
