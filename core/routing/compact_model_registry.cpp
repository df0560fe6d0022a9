/*
 * Reads the registry of directions from JSON and picks those whose prefix lists cover a given
 * ICD-10 code. Both decoders build a direction through directionOf, so a lone object and an
 * element of "directions" follow the same rules. A lookup runs from candidates through matches to
 * matchesPrefix, and the typed code is normalised on the way while the stored prefixes are not.
 */
#include "routing/compact_model_registry.h"

#include "routing/catalogue_json.h"
#include "routing/icd10_catalog.h"

namespace varnholt {

namespace {

// The full stop test keeps a category from swallowing longer codes: "M51" takes "M51" and "M51.1"
// but not "M510". A trailing "-" is an open prefix: "M5-" takes "M51.1", and "M51.-" takes "M51.1"
// but not the bare "M51".
bool matchesPrefix(std::string_view code, std::string_view prefix) {
    if (code == prefix) return true;
    if (code.starts_with(prefix) && code.substr(prefix.size()).starts_with('.')) return true;
    return prefix.ends_with('-') && code.starts_with(prefix.substr(0, prefix.size() - 1));
}

NeurosurgicalDirection directionOf(const StrictJson& members) {
    NeurosurgicalDirection direction;
    direction.id = members["id"].text();
    direction.title = members["title"].text();
    direction.goalHint = members["goalHint"].text();
    direction.icdPrefixes = members["icdPrefixes"].texts();
    direction.keywords = members["keywords"].texts();
    direction.sourceURLs = members["sourceURLs"].texts();
    direction.adapterBudgetMiB = members["adapterBudgetMiB"].integer();
    direction.status = members["status"].text();
    return direction;
}

}  // namespace

bool NeurosurgicalDirection::matches(std::string_view code) const {
    // Normalising yields capitals and full stops, so a prefix stored as "m51" or "M51,1" would
    // match nothing.
    const std::string normal = ICD10Catalog::normalize(code);
    for (const std::string& prefix : icdPrefixes)
        if (matchesPrefix(normal, prefix)) return true;
    return false;
}

// Returns copies, so the result stays valid after the registry changes or goes away.
std::vector<NeurosurgicalDirection> CompactModelRegistry::candidates(std::string_view code) const {
    std::vector<NeurosurgicalDirection> found;
    for (const NeurosurgicalDirection& direction : directions)
        if (direction.matches(code)) found.push_back(direction);
    return found;
}

NeurosurgicalDirection decodeNeurosurgicalDirection(std::string_view json) {
    return decodeCatalogue(json, directionOf);
}

CompactModelRegistry decodeCompactModelRegistry(std::string_view json) {
    return decodeCatalogue(json, [](const StrictJson& root) {
        CompactModelRegistry registry;
        registry.schema = root["schema"].text();
        registry.referenceModel = root["referenceModel"].text();
        registry.referenceRevision = root["referenceRevision"].text();
        registry.referenceArchitecture = root["referenceArchitecture"].text();
        registry.referenceModelURL = root["referenceModelURL"].text();
        registry.sharedServerBase = root["sharedServerBase"].flag();
        registry.referenceWeightsInstalled = root["referenceWeightsInstalled"].flag();
        registry.referenceRuntimeQualified = root["referenceRuntimeQualified"].flag();
        registry.specialistsTrained = root["specialistsTrained"].flag();
        // Directions are appended without comparing ids, so two entries with one id would both be
        // kept and both be offered as candidates.
        for (const StrictJson& item : root["directions"].elements()) registry.directions.push_back(directionOf(item));
        return registry;
    });
}

}  // namespace varnholt
