#include "routing/compact_model_registry.h"

#include "routing/catalogue_json.h"
#include "routing/icd10_catalog.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

bool matchesPrefix(std::string_view code, std::string_view prefix) {
    if (code == prefix) return true;
    if (code.starts_with(prefix) && code.substr(prefix.size()).starts_with('.')) return true;
    return prefix.ends_with('-') && code.starts_with(prefix.substr(0, prefix.size() - 1));
}

NeurosurgicalDirection directionOf(const Json& value) {
    using namespace catalogue_json;
    const Json& members = object(value);
    NeurosurgicalDirection direction;
    direction.id = text(members, "id");
    direction.title = text(members, "title");
    direction.goalHint = text(members, "goalHint");
    direction.icdPrefixes = texts(members, "icdPrefixes");
    direction.keywords = texts(members, "keywords");
    direction.sourceURLs = texts(members, "sourceURLs");
    direction.adapterBudgetMiB = integer(members, "adapterBudgetMiB");
    direction.status = text(members, "status");
    return direction;
}

}  // namespace

bool NeurosurgicalDirection::matches(std::string_view code) const {
    const std::string normal = ICD10Catalog::normalize(code);
    for (const std::string& prefix : icdPrefixes)
        if (matchesPrefix(normal, prefix)) return true;
    return false;
}

std::vector<NeurosurgicalDirection> CompactModelRegistry::candidates(std::string_view code) const {
    std::vector<NeurosurgicalDirection> found;
    for (const NeurosurgicalDirection& direction : directions)
        if (direction.matches(code)) found.push_back(direction);
    return found;
}

NeurosurgicalDirection decodeNeurosurgicalDirection(std::string_view json) {
    return directionOf(catalogue_json::parse(json));
}

CompactModelRegistry decodeCompactModelRegistry(std::string_view json) {
    using namespace catalogue_json;
    const Json document = parse(json);
    const Json& root = object(document);
    CompactModelRegistry registry;
    registry.schema = text(root, "schema");
    registry.referenceModel = text(root, "referenceModel");
    registry.referenceRevision = text(root, "referenceRevision");
    registry.referenceArchitecture = text(root, "referenceArchitecture");
    registry.referenceModelURL = text(root, "referenceModelURL");
    registry.sharedServerBase = flag(root, "sharedServerBase");
    registry.referenceWeightsInstalled = flag(root, "referenceWeightsInstalled");
    registry.referenceRuntimeQualified = flag(root, "referenceRuntimeQualified");
    registry.specialistsTrained = flag(root, "specialistsTrained");
    for (const Json& item : array(root, "directions")) registry.directions.push_back(directionOf(item));
    return registry;
}

}  // namespace varnholt
