/*
 * Converts a case manifest to a JSON object and back under the same key names. Reading goes
 * through field::Members, so a missing or mistyped required member throws and no partly filled
 * manifest is returned.
 */
#include "simulator/patient_case_manifest.h"

#include "simulator/json_fields.h"

namespace varnholt {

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
    // An unset reviewer leaves its key out instead of writing null; optionalText() reads that back
    // as unset, so the round trip keeps the value equal.
    if (manifest.surgeonReviewer) object["surgeonReviewer"] = *manifest.surgeonReviewer;
    if (manifest.radiologyReviewer) object["radiologyReviewer"] = *manifest.radiologyReviewer;
    return object;
}

PatientCaseManifest patientCaseManifestFromJSON(const json& value) {
    const field::Members object(value, "manifest");
    // The values are matched to the struct by position, so this order must follow the field
    // declarations: swapping two of the texts would still compile and silently exchange them.
    return {object.text("pseudonym"),
            object.text("level"),
            object.text("side"),
            object.text("root"),
            object.text("geometrySHA256"),
            object.flag("sourceGeometryVerified"),
            object.optionalText("surgeonReviewer"),
            object.optionalText("radiologyReviewer"),
            object.texts("unknownStructures")};
}

}  // namespace varnholt
