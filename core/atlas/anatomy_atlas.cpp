/*
 * Turns the catalogue's JSON text into an atlas of plain values and answers simple questions about
 * its meshes. Decoding hands a callback to the JSON helper; the callback walks the root object and
 * passes each mesh, each concept and the coverage block to a function that copies the fields out
 * one by one. Meshes and concepts refer to each other by id only, and no step here checks that
 * those ids resolve.
 */
#include "atlas/anatomy_atlas.h"

#include "atlas/atlas_json.h"

namespace varnholt {

namespace {

AnatomyCoverage coverageOf(const StrictJson& value) {
    AnatomyCoverage coverage;
    coverage.version = value["version"].text();
    coverage.sha256 = value["sha256"].text();
    coverage.conceptsLinked = value["conceptsLinked"].integer();
    coverage.meshesLinked = value["meshesLinked"].integer();
    coverage.meshesLinkedWithSide = value["meshesLinkedWithSide"].integer();
    coverage.distinctPrimaryTerms = value["distinctPrimaryTerms"].integer();
    // The keys here are method names from the data, not a fixed set. emplace keeps an entry that
    // already exists, so a repeated name would retain its first count.
    for (const auto& [method, count] : value["primaryMethods"].members())
        coverage.primaryMethods.emplace(method, count.integer());
    return coverage;
}

AnatomyConcept conceptOf(const StrictJson& value) {
    AnatomyConcept linked;
    linked.id = value["id"].text();
    linked.english = value["english"].text();
    linked.latin = value["latin"].text();
    linked.russian = value["russian"].text();
    linked.terminologyMapping = value["terminologyMapping"].text();
    linked.meshIDs = value["meshIDs"].texts();
    linked.taID = value.optionalText("taID");
    linked.sideID = value.optionalText("sideID");
    linked.qualifier = value.optionalText("qualifier");
    linked.contextID = value.optionalText("contextID");
    linked.digitID = value.optionalText("digitID");
    linked.matchedEnglish = value.optionalText("matchedEnglish");
    linked.sourceField = value.optionalText("sourceField");
    return linked;
}

AnatomyMesh meshOf(const StrictJson& value) {
    AnatomyMesh mesh;
    mesh.id = value["id"].text();
    mesh.conceptID = value["conceptID"].text();
    mesh.english = value["english"].text();
    mesh.latin = value["latin"].text();
    mesh.russian = value["russian"].text();
    mesh.sourceSHA256 = value["sourceSHA256"].text();
    mesh.conceptIDs = value["conceptIDs"].texts();
    mesh.vertexOffset = value["vertexOffset"].integer();
    mesh.indexOffset = value["indexOffset"].integer();
    mesh.vertexCount = value["vertexCount"].integer();
    mesh.indexCount = value["indexCount"].integer();
    mesh.bounds = atlas_json::box(value["bounds"]);
    mesh.lumbosacral = value["lumbosacral"].flag();
    return mesh;
}

}  // namespace

AtlasPoint AnatomyMesh::center() const {
    AtlasPoint middle{};
    // Half the sum on each axis, so the order of the two corners does not matter: 10 and 30 give
    // 20.
    for (std::size_t axis = 0; axis < 3; ++axis) middle[axis] = (bounds[0][axis] + bounds[1][axis]) / 2.0f;
    return middle;
}

AnatomyAtlas AnatomyAtlas::decode(std::string_view json) {
    return atlas_json::decode(json, [](const StrictJson& root) {
        AnatomyAtlas atlas;
        atlas.schema = root["schema"].text();
        atlas.version = root["version"].text();
        atlas.attribution = root["attribution"].text();
        atlas.license = root["license"].text();
        atlas.licenseNotice = root["licenseNotice"].text();
        atlas.source = root["source"].text();
        atlas.coordinateSystem = root["coordinateSystem"].text();
        atlas.archiveSHA256 = root["archiveSHA256"].text();
        atlas.binarySHA256 = root["binarySHA256"].text();
        // Appending keeps file order, which decides which mesh a lookup finds when an id repeats.
        for (const StrictJson& item : root["meshes"].elements()) atlas.meshes.push_back(meshOf(item));
        for (const StrictJson& item : root["concepts"].elements()) atlas.concepts.push_back(conceptOf(item));
        atlas.limitations = root["limitations"].texts();
        // The block as a whole may be absent, but once present its fields are read as required
        // ones.
        if (const std::optional<StrictJson> coverage = root.optional("terminology"))
            atlas.terminology = coverageOf(*coverage);
        return atlas;
    });
}

// Scans linearly, so looking up many ids costs ids times meshes. The pointer refers into `meshes`
// and dangles once that vector reallocates or the atlas is destroyed.
const AnatomyMesh* AnatomyAtlas::mesh(std::string_view id) const {
    for (const AnatomyMesh& candidate : meshes)
        if (candidate.id == id) return &candidate;
    return nullptr;
}

}  // namespace varnholt
