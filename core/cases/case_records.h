#pragma once
// The records of the patient cases: a case card with its rehearsal versions, the doctor's
// debriefs and the studies sealed into it. Plain values, safe to copy to any thread.
//
// JSON: keys equal the field names; UUIDs are written upper-case and read in either case;
// an optional field that holds nothing is left out and reads back as nothing when absent
// or null; a missing required key makes the record unreadable (DataDecodingError).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cases/cabinet_link_coding.h"
#include "simulator/data_coding.h"
#include "simulator/timestamp.h"
#include "simulator/training_session.h"
#include "support/uuid_value.h"

namespace varnholt {

/// One debrief of a rehearsal version by the doctor.
struct AttemptReview {
    UUID id;
    Timestamp date;
    std::string comment;  ///< exactly as typed
    bool systemErrorReported = false;

    /// New id, dated now.
    static AttemptReview make(std::string comment, bool systemErrorReported);
};

/// One DICOM study sealed into a case; names one sealed archive (dicom_archive.h).
struct DICOMAttachment {
    UUID id;  ///< names the archive folder and salts the archive key
    UUID caseID;
    Timestamp createdAt;
    std::string title;
    int64_t count = 0;  ///< DICOM files sealed; archives accept 1 to 50 000
    std::optional<std::string> preferredSeriesUID;
    std::string studyUID;
    std::string sourcePatientID;  ///< empty for files without a Patient ID

    /// New id, made now.
    static DICOMAttachment make(const UUID& caseID, std::string title, int64_t count, std::string studyUID,
                                std::string patientID, std::optional<std::string> seriesUID);
};

/// One rehearsal version of a case.
struct RehearsalAttempt {
    UUID id;
    int64_t number = 0;  ///< 1-based, shown to the doctor
    Timestamp createdAt;
    Timestamp updatedAt;
    std::string modelID;
    TrainingSession session;
    std::vector<AttemptReview> reviews;
    std::optional<std::vector<UUID>> studyIDs;
    std::optional<std::vector<CabinetLink>> cabinetLinks;

    /// New id, made and updated now, a session in its initial state, no reviews.
    static RehearsalAttempt make(int64_t number, std::string modelID);
};

/// One case card.
struct PatientRehearsal {
    UUID id;
    std::string fullName;
    Timestamp createdAt;
    std::string level;
    std::string side;
    std::string root;
    std::optional<std::string> diagnosisCode;
    std::optional<std::string> diagnosisTitle;
    std::optional<std::string> operationGoal;
    std::optional<std::string> directionID;
    std::vector<RehearsalAttempt> attempts;
    std::optional<std::vector<DICOMAttachment>> studies;   ///< nothing until the first study
    std::optional<std::vector<CabinetLink>> cabinetLinks;  ///< nothing until the first link

    /// New id, made now, no versions, no studies, no links. Note the argument order.
    static PatientRehearsal make(std::string fullName, std::string side, std::string root, std::string level,
                                 std::optional<std::string> diagnosisCode = std::nullopt,
                                 std::optional<std::string> diagnosisTitle = std::nullopt,
                                 std::optional<std::string> operationGoal = std::nullopt,
                                 std::optional<std::string> directionID = std::nullopt);

    /// "OB-" and the first eight hex digits of the id: the name-free label of the patient.
    std::string pseudonym() const;
};

nlohmann::json toJSON(const AttemptReview& review, DateCoding dates);
AttemptReview attemptReviewFromJSON(const nlohmann::json& value, DateCoding dates);
nlohmann::json toJSON(const DICOMAttachment& attachment, DateCoding dates);
DICOMAttachment dicomAttachmentFromJSON(const nlohmann::json& value, DateCoding dates);
nlohmann::json toJSON(const RehearsalAttempt& attempt, DateCoding dates);
RehearsalAttempt rehearsalAttemptFromJSON(const nlohmann::json& value, DateCoding dates);
nlohmann::json toJSON(const PatientRehearsal& patient, DateCoding dates);
PatientRehearsal patientRehearsalFromJSON(const nlohmann::json& value, DateCoding dates);

}  // namespace varnholt
