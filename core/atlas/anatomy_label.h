#pragma once
// The label a mesh of the atlas is shown with: its concept's TA2 term with qualifier and
// finger or toe, the body side, the source identifiers with the term's printed place, how
// the link was made, and a lower-case text to search.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "atlas/anatomy_terminology.h"

namespace varnholt {

struct AnatomyMesh;
struct AnatomyConcept;

struct AnatomyLabel {
    /// Terms by id (the first of repeated ids).
    using TermIndex = std::unordered_map<std::string_view, const AnatomyTerm*>;

    /// The Latin text of a concept without a primary TA2 term, and of a mesh without label.
    static constexpr std::string_view unlinked = "Латинский термин требует сверки";

    std::string latin;
    std::string side;                 ///< "Справа · Dexter", or empty
    std::string source;               ///< "FMA… · TA2:… · ч. 2, с. 45 · …"
    std::string method;               ///< how the mesh was linked to TA2, in Russian
    std::optional<AnatomyTerm> term;  ///< the primary term, when the terminology has it
    std::string searchable;           ///< lower-cased (Unicode) search text

    AnatomyLabel(const AnatomyMesh& mesh, const AnatomyConcept& anatomyConcept, const TermIndex& terms);

    /// Every whitespace-separated word of the lower-cased query occurs in `searchable`;
    /// a query without words matches.
    bool matches(std::string_view query) const;

    /// The sentence for a concept's `terminologyMapping` (exact, case-sensitive).
    static std::string_view methodText(std::string_view terminologyMapping);

    friend bool operator==(const AnatomyLabel&, const AnatomyLabel&) = default;
};

}  // namespace varnholt
