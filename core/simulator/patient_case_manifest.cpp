#include "simulator/patient_case_manifest.h"

#include "simulator/json_fields.h"

using nlohmann::json;
namespace field = json_fields;

json toJSON(const PatientCaseManifest& manifest) {
    json object = {{"pseudonym", manifest.pseudonym},
                   {"level", manifest.level},
                   {"side", manifest.side},
                   {"root", manifest.root},
                   {"geometrySHA256", manifest.geometrySHA256},
                   {"sourceGeometryVerified", manifest.sourceGeometryVerified},
                   {"unknownStructures", manifest.unknownStructures}};
    if (manifest.surgeonReviewer) object["surgeonReviewer"] = *manifest.surgeonReviewer;
    if (manifest.radiologyReviewer) object["radiologyReviewer"] = *manifest.radiologyReviewer;
    return object;
}

PatientCaseManifest patientCaseManifestFromJSON(const json& value) {
    const json& object = field::object(value, "manifest");
    PatientCaseManifest manifest;
    manifest.pseudonym = field::text(field::required(object, "pseudonym"), "pseudonym");
    manifest.level = field::text(field::required(object, "level"), "level");
    manifest.side = field::text(field::required(object, "side"), "side");
    manifest.root = field::text(field::required(object, "root"), "root");
    manifest.geometrySHA256 = field::text(field::required(object, "geometrySHA256"), "geometrySHA256");
    manifest.sourceGeometryVerified =
        field::flag(field::required(object, "sourceGeometryVerified"), "sourceGeometryVerified");
    if (const json* reviewer = field::optional(object, "surgeonReviewer"))
        manifest.surgeonReviewer = field::text(*reviewer, "surgeonReviewer");
    if (const json* reviewer = field::optional(object, "radiologyReviewer"))
        manifest.radiologyReviewer = field::text(*reviewer, "radiologyReviewer");
    manifest.unknownStructures =
        field::texts(field::required(object, "unknownStructures"), "unknownStructures");
    return manifest;
}
