// The patient-specific geometry record: required keys, optional reviewers, never clinical.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "simulator/data_coding.h"
#include "simulator/patient_case_manifest.h"

namespace varnholt {

namespace {

using nlohmann::json;

// One reviewer is set and the other is not, so a single round trip covers both forms. The values
// are given by position and must follow the order of the members.
const PatientCaseManifest kManifest{
    "P-017", "L5–S1", "левая", "S1", "ab12", true, "Хирург", std::nullopt, {"сосуд", "шванное ложе"}};

TEST(SimulatorCaseManifest, RoundTripsAndWritesOnlySetReviewers) {
    const json written = toJSON(kManifest);
    EXPECT_EQ(written["surgeonReviewer"], "Хирург");
    // An unset reviewer is left out of the document altogether, not written as null.
    EXPECT_FALSE(written.contains("radiologyReviewer"));
    EXPECT_EQ(patientCaseManifestFromJSON(written), kManifest);
    // The answer is no even with the geometry marked verified and a surgeon named.
    EXPECT_FALSE(kManifest.canUseForClinicalRehearsal());
}

TEST(SimulatorCaseManifest, ReviewersMayBeMissingOrNull) {
    json document = toJSON(kManifest);
    // One reviewer is erased and the other set to null, since both forms must read as unset.
    document.erase("surgeonReviewer");
    document["radiologyReviewer"] = nullptr;
    const PatientCaseManifest read = patientCaseManifestFromJSON(document);
    EXPECT_FALSE(read.surgeonReviewer);
    EXPECT_FALSE(read.radiologyReviewer);
    EXPECT_FALSE(read.canUseForClinicalRehearsal());
}

TEST(SimulatorCaseManifest, RefusesMissingKeysAndWrongTypes) {
    for (const char* key :
         {"pseudonym", "level", "side", "root", "geometrySHA256", "sourceGeometryVerified", "unknownStructures"}) {
        // A fresh document for each key ensures that exactly one is missing when the decoder
        // refuses it.
        json document = toJSON(kManifest);
        document.erase(key);
        EXPECT_THROW(patientCaseManifestFromJSON(document), DataDecodingError) << key;
    }
    json document = toJSON(kManifest);
    // Optional covers only a missing or null value; a value of the wrong type is still refused.
    document["surgeonReviewer"] = 7;
    EXPECT_THROW(patientCaseManifestFromJSON(document), DataDecodingError);
    // Starts again from the valid record, because the bad reviewer above would cause a refusal by
    // itself.
    document = toJSON(kManifest);
    document["sourceGeometryVerified"] = "true";
    EXPECT_THROW(patientCaseManifestFromJSON(document), DataDecodingError);
    EXPECT_THROW(patientCaseManifestFromJSON(json::array()), DataDecodingError);
}

}  // namespace

}  // namespace varnholt
