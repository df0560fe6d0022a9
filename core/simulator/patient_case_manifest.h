#pragma once
// A record describing a patient-specific geometry case. Never usable for clinical rehearsal.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnholt {

struct PatientCaseManifest {
    std::string pseudonym;
    std::string level;
    std::string side;
    std::string root;
    std::string geometrySHA256;
    bool sourceGeometryVerified = false;
    std::optional<std::string> surgeonReviewer;
    std::optional<std::string> radiologyReviewer;
    std::vector<std::string> unknownStructures;

    /// Always false.
    bool canUseForClinicalRehearsal() const { return false; }

    friend bool operator==(const PatientCaseManifest&, const PatientCaseManifest&) = default;
};

/// The reviewers are written only when set and may be missing or null on reading.
nlohmann::json toJSON(const PatientCaseManifest& manifest);
PatientCaseManifest patientCaseManifestFromJSON(const nlohmann::json& value);

}  // namespace varnholt
