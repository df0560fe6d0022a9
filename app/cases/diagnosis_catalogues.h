#pragma once
// Reading the ICD-10 catalogue and the registry of neurosurgical directions from the
// resource bundle, once, with the failure kept as the platform words it.
#include <QString>

#include <optional>

#include "platform/resource_bundle.h"
#include "routing/compact_model_registry.h"
#include "routing/icd10_catalog.h"

namespace varnholt {

struct DiagnosisCatalogues {
    std::optional<ICD10Catalog> catalog;
    /// Absent also when the catalogue failed: it is then not read.
    std::optional<CompactModelRegistry> models;
    /// The description of the first failure; absent when both loaded.
    std::optional<QString> error;
};

/// Reads "icd10-ru.json", then "compact-models.json", from `resources`. The first
/// failure stops: a missing file, a file that cannot be read, or one that does not
/// decode. A catalogue that loaded is kept when the registry fails. Never throws.
DiagnosisCatalogues loadDiagnosisCatalogues(const ResourceBundle& resources);

}  // namespace varnholt
