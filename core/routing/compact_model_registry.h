#pragma once
// The registry of neurosurgical directions: which directions serve an ICD-10 code, by
// the code prefixes each direction lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

/// One direction; lists identify it by `id`.
struct NeurosurgicalDirection {
    std::string id;
    std::string title;     ///< Russian display title
    std::string goalHint;  ///< the goal of the operation, shown on the direction's card
    /// ICD-10 code prefixes served by the direction, compared exactly as written.
    std::vector<std::string> icdPrefixes;
    std::vector<std::string> keywords;  ///< read, not used
    std::vector<std::string> sourceURLs;
    std::int64_t adapterBudgetMiB = 0;  ///< target size limit of the direction's package
    std::string status;                 ///< read, not shown

    /// Whether the normalised `code` (ICD10Catalog::normalize) equals a prefix P, begins
    /// with P followed by ".", or — for a P ending in "-" — begins with P less that "-".
    bool matches(std::string_view code) const;
};

struct CompactModelRegistry {
    std::string schema;                      ///< read, not interpreted
    std::string referenceModel;              ///< read, not interpreted
    std::string referenceRevision;           ///< read, not interpreted
    std::string referenceArchitecture;       ///< read, not interpreted
    std::string referenceModelURL;           ///< read, not interpreted
    bool sharedServerBase = false;           ///< read, not interpreted
    bool referenceWeightsInstalled = false;  ///< read, not interpreted
    bool referenceRuntimeQualified = false;  ///< read, not interpreted
    bool specialistsTrained = false;         ///< read, not interpreted
    /// In file order: the order of the direction cards and of a code's candidates.
    std::vector<NeurosurgicalDirection> directions;

    /// The directions that match `code`, in registry order; possibly none.
    std::vector<NeurosurgicalDirection> candidates(std::string_view code) const;
};

/// One direction from its JSON object. Throws CatalogueError (routing/catalogue_json.h).
NeurosurgicalDirection decodeNeurosurgicalDirection(std::string_view json);
/// The registry in `json`. Throws CatalogueError.
CompactModelRegistry decodeCompactModelRegistry(std::string_view json);

}  // namespace varnholt
