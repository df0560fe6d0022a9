// The labels of all meshes of the catalogue, built at once against the terminology.
#include <string_view>
#include <unordered_map>

#include "atlas/anatomy_atlas.h"

namespace varnholt {

std::map<std::string, AnatomyLabel> AnatomyAtlas::labels(const AnatomyTerminology& terminology) const {
    // emplace keeps the first entry of a repeated id.
    std::unordered_map<std::string_view, const AnatomyConcept*> conceptsByID;
    for (const AnatomyConcept& each : concepts) conceptsByID.emplace(each.id, &each);
    AnatomyLabel::TermIndex terms;
    for (const AnatomyTerm& each : terminology.items) terms.emplace(each.id, &each);

    std::map<std::string, AnatomyLabel> result;
    for (const AnatomyMesh& mesh : meshes) {
        const auto found = conceptsByID.find(mesh.conceptID);
        if (found == conceptsByID.end()) continue;
        result.insert_or_assign(mesh.id, AnatomyLabel(mesh, *found->second, terms));
    }
    return result;
}

}  // namespace varnholt
