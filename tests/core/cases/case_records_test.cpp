// The JSON of the case records: which keys each record requires, which it may leave out
// or null, nothing against an empty list, upper-case identifiers, whole-second dates; and
// the assessment, verdict, pseudonym and name-free extract computed from them.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cases/attempt_assessment.h"
#include "cases/case_records.h"
#include "simulator/data_coding.h"

namespace varnholt {

namespace {

using nlohmann::json;

// Writing and reading have to be given the same coding, so every test that deals with dates takes
// it from here.
constexpr DateCoding kISO = DateCoding::iso8601;

// A case with every optional field set. The key tests below depend on this: they first assert that
// a key is present in the JSON, so a new optional field has to be filled here before it can be
// listed there.
PatientRehearsal fullCase() {
    PatientRehearsal patient = PatientRehearsal::make("Иванов Иван", "Правая", "S1", "L5–S1", "M51.1", "Грыжа диска",
                                                      "Декомпрессия", "spine-decompression");
    RehearsalAttempt attempt = RehearsalAttempt::make(1, "spine-decompression");
    // The blanks around the comment are deliberate input: the round-trip test expects them back,
    // which shows that reviews are not trimmed.
    attempt.reviews.push_back(AttemptReview::make("  Хорошо  ", true));
    const DICOMAttachment study =
        DICOMAttachment::make(patient.id, "МРТ", 3, "1.2.3", "PID-7", std::optional<std::string>("1.2.3.4"));
    attempt.studyIDs = std::vector<UUID>{study.id};
    const CabinetLink link{"fingerprint", CabinetKind::plans, "plan-9"};
    attempt.cabinetLinks = std::vector<CabinetLink>{link};
    // The list receives a copy, so whatever the attempt should carry has to be set before this
    // line; later changes to `attempt` would not reach the patient.
    patient.attempts.push_back(attempt);
    patient.studies = std::vector<DICOMAttachment>{study};
    patient.cabinetLinks = std::vector<CabinetLink>{link};
    return patient;
}

/// Where a key lives in the JSON of fullCase().
enum class Place { patient, attempt, review, study, link };

// Returns a reference into the given JSON, so changes made through it alter the stored case
// itself. It takes the first element of each list, and fullCase() supplies exactly one of each.
// For a link that is the patient's own, not the equal one held by the attempt.
json& objectAt(json& patient, Place place) {
    switch (place) {
        case Place::patient:
            return patient;
        case Place::attempt:
            return patient["attempts"][0];
        case Place::review:
            return patient["attempts"][0]["reviews"][0];
        case Place::study:
            return patient["studies"][0];
        case Place::link:
            return patient["cabinetLinks"][0];
    }
    // Every enumerator has returned by now; this line gives the function a result for a value
    // outside the enumeration.
    return patient;
}

struct KeyCase {
    Place place;
    const char* key;
};

class CaseRecordRequiredKey : public testing::TestWithParam<KeyCase> {};

// A missing key and an explicit null have to be refused alike. A fault deep inside, in a review or
// a link, makes the whole case unreadable; no record is dropped quietly.
TEST_P(CaseRecordRequiredKey, MissingOrNullMakesTheCaseUnreadable) {
    for (const bool asNull : {false, true}) {
        // Built anew for each round, because the round before has already damaged its copy.
        json stored = toJSON(fullCase(), kISO);
        json& object = objectAt(stored, GetParam().place);
        // Without this check a misspelt key would test nothing: erasing it would change nothing,
        // and setting it to null would only add an unknown key.
        ASSERT_TRUE(object.contains(GetParam().key));
        if (asNull)
            object[GetParam().key] = nullptr;
        else
            object.erase(GetParam().key);
        EXPECT_THROW(patientRehearsalFromJSON(stored, kISO), DataDecodingError) << "null: " << asNull;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, CaseRecordRequiredKey,
                         testing::Values(KeyCase{Place::patient, "id"}, KeyCase{Place::patient, "fullName"},
                                         KeyCase{Place::patient, "createdAt"}, KeyCase{Place::patient, "level"},
                                         KeyCase{Place::patient, "side"}, KeyCase{Place::patient, "root"},
                                         KeyCase{Place::patient, "attempts"}, KeyCase{Place::attempt, "id"},
                                         KeyCase{Place::attempt, "number"}, KeyCase{Place::attempt, "createdAt"},
                                         KeyCase{Place::attempt, "updatedAt"}, KeyCase{Place::attempt, "modelID"},
                                         KeyCase{Place::attempt, "session"}, KeyCase{Place::attempt, "reviews"},
                                         KeyCase{Place::review, "id"}, KeyCase{Place::review, "date"},
                                         KeyCase{Place::review, "comment"},
                                         KeyCase{Place::review, "systemErrorReported"}, KeyCase{Place::study, "id"},
                                         KeyCase{Place::study, "caseID"}, KeyCase{Place::study, "createdAt"},
                                         KeyCase{Place::study, "title"}, KeyCase{Place::study, "count"},
                                         KeyCase{Place::study, "studyUID"}, KeyCase{Place::study, "sourcePatientID"},
                                         KeyCase{Place::link, "account"}, KeyCase{Place::link, "kind"},
                                         KeyCase{Place::link, "id"}));

class CaseRecordOptionalKey : public testing::TestWithParam<KeyCase> {};

// The opposite rule to the required keys: missing and null both read as nothing. The case is then
// written again, and the key must be absent, so a null that came in does not go out as null.
TEST_P(CaseRecordOptionalKey, MissingOrNullReadsAsNothingAndIsNotWritten) {
    for (const bool asNull : {false, true}) {
        json stored = toJSON(fullCase(), kISO);
        json& object = objectAt(stored, GetParam().place);
        ASSERT_TRUE(object.contains(GetParam().key));
        if (asNull)
            object[GetParam().key] = nullptr;
        else
            object.erase(GetParam().key);
        const PatientRehearsal read = patientRehearsalFromJSON(stored, kISO);
        json rewritten = toJSON(read, kISO);
        // The place is looked up again in the rewritten JSON, since the earlier reference points
        // into the damaged input and says nothing about what was written.
        EXPECT_FALSE(objectAt(rewritten, GetParam().place).contains(GetParam().key)) << "null: " << asNull;
    }
}

// "studies" is also optional but is missing from these rows, since an empty list means something
// different there; a test of its own covers it.
INSTANTIATE_TEST_SUITE_P(
    Keys, CaseRecordOptionalKey,
    testing::Values(KeyCase{Place::patient, "diagnosisCode"}, KeyCase{Place::patient, "diagnosisTitle"},
                    KeyCase{Place::patient, "operationGoal"}, KeyCase{Place::patient, "directionID"},
                    KeyCase{Place::patient, "cabinetLinks"}, KeyCase{Place::attempt, "studyIDs"},
                    KeyCase{Place::attempt, "cabinetLinks"}, KeyCase{Place::study, "preferredSeriesUID"}));

TEST(CaseRecords, FullCaseRoundTripsFieldByField) {
    const PatientRehearsal patient = fullCase();
    const json stored = toJSON(patient, kISO);
    // Goes through text and back, so the values also have to survive serialising and not just the
    // conversion to JSON objects.
    const PatientRehearsal read = patientRehearsalFromJSON(json::parse(stored.dump()), kISO);
    // Comparing JSON avoids a false difference, as dates lose their fractions when written. It
    // cannot notice a field that is never written, though, because both sides would lack it; the
    // direct comparisons that follow cover some of those.
    EXPECT_EQ(toJSON(read, kISO), stored);
    EXPECT_EQ(read.id, patient.id);
    EXPECT_EQ(read.attempts.at(0).reviews.at(0).comment, "  Хорошо  ");
    EXPECT_EQ(read.studies->at(0).preferredSeriesUID, "1.2.3.4");
    EXPECT_EQ(read.cabinetLinks->at(0), (CabinetLink{"fingerprint", CabinetKind::plans, "plan-9"}));
}

// An absent list and an empty one are two states, and both must survive a round trip: no value
// writes no key, an empty vector writes []. Merging them would lose the difference on the first
// save.
TEST(CaseRecords, NoStudiesAndAnEmptyListOfStudiesStayApart) {
    PatientRehearsal patient = fullCase();
    patient.studies.reset();
    const json without = toJSON(patient, kISO);
    EXPECT_FALSE(without.contains("studies"));
    EXPECT_FALSE(patientRehearsalFromJSON(without, kISO).studies.has_value());

    patient.studies = std::vector<DICOMAttachment>{};
    const json empty = toJSON(patient, kISO);
    EXPECT_EQ(empty.at("studies"), json::array());
    const PatientRehearsal read = patientRehearsalFromJSON(empty, kISO);
    ASSERT_TRUE(read.studies.has_value());
    EXPECT_TRUE(read.studies->empty());
}

TEST(CaseRecords, IdentifiersAreWrittenUpperCaseAndReadInEitherCase) {
    PatientRehearsal patient = fullCase();
    // Set after fullCase() has built the study, whose caseID therefore still holds the former id.
    // The test later writes the new one into the JSON by hand, in lower case.
    patient.id = *UUID::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4");
    json stored = toJSON(patient, kISO);
    EXPECT_EQ(stored.at("id"), "0A1B2C3D-4E5F-4A6B-8C7D-9E0FA1B2C3D4");
    stored["id"] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4";
    stored["studies"][0]["caseID"] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4";
    const PatientRehearsal read = patientRehearsalFromJSON(stored, kISO);
    EXPECT_EQ(read.id, patient.id);
    EXPECT_EQ(read.studies->at(0).caseID, patient.id);

    // Ignoring case does not extend to other spellings: the same digits in braces are refused.
    stored["id"] = "{0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4}";
    EXPECT_THROW(patientRehearsalFromJSON(stored, kISO), DataDecodingError);
}

TEST(CaseRecords, DatesAreWrittenAsISOTextWithWholeSeconds) {
    PatientRehearsal patient = fullCase();
    // The fraction is cut off and not rounded: .75 would round up to 09:30:01, but the text must
    // say 09:30:00, and reading it gives 1743499800 exactly.
    patient.createdAt = Timestamp::fromUnixSeconds(1743499800.75);  // 2025-04-01T09:30:00.75Z
    const json stored = toJSON(patient, kISO);
    EXPECT_EQ(stored.at("createdAt"), "2025-04-01T09:30:00Z");
    EXPECT_EQ(patientRehearsalFromJSON(stored, kISO).createdAt, Timestamp::fromUnixSeconds(1743499800));
}

TEST(CaseRecords, AKindOfCabinetLinkOutsideTheFourIsRefused) {
    json stored = toJSON(fullCase(), kISO);
    // Kinds are matched by exact spelling. A capital letter is enough to make the value unknown,
    // and an unknown kind fails the case and is not replaced by a default.
    stored["cabinetLinks"][0]["kind"] = "Plans";
    EXPECT_THROW(patientRehearsalFromJSON(stored, kISO), DataDecodingError);
}

TEST(CaseRecords, NewRecordsStartEmpty) {
    // The arguments are three plain texts after the name, in the order side, root, level, so the
    // compiler cannot notice a swap. The checks that follow pin that order.
    const PatientRehearsal patient = PatientRehearsal::make("Пациент", "Левая", "L5", "L4–L5");
    EXPECT_EQ(patient.side, "Левая");
    EXPECT_EQ(patient.root, "L5");
    EXPECT_EQ(patient.level, "L4–L5");
    EXPECT_TRUE(patient.attempts.empty());
    EXPECT_FALSE(patient.studies.has_value());
    EXPECT_FALSE(patient.cabinetLinks.has_value());

    const RehearsalAttempt attempt = RehearsalAttempt::make(4, "model");
    // Both dates must be equal at birth, which would fail if the clock were read separately for
    // each. A difference between them can then be taken as a later change.
    EXPECT_EQ(attempt.createdAt, attempt.updatedAt);
    EXPECT_EQ(attempt.session, TrainingSession{});
    EXPECT_NE(attempt.id, RehearsalAttempt::make(4, "model").id);
}

TEST(CaseRecords, PseudonymIsOBAndTheFirstGroupOfTheIdentifier) {
    PatientRehearsal patient = fullCase();
    // The pseudonym depends on the id alone, in upper case whatever the input: the first group,
    // 0a1b2c3d, becomes "OB-0A1B2C3D". No name enters into it.
    patient.id = *UUID::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0fa1b2c3d4");
    EXPECT_EQ(patient.pseudonym(), "OB-0A1B2C3D");
    for (int round = 0; round < 20; ++round) {
        const std::string pseudonym = PatientRehearsal::make("x", "y", "z", "w").pseudonym();
        // Three characters for "OB-" and eight hex digits make 11. The search then starts at index
        // 3, because the "O" of the prefix is not a hex digit and would be found at once.
        ASSERT_EQ(pseudonym.size(), 11u);
        EXPECT_EQ(pseudonym.find_first_not_of("0123456789ABCDEF", 3), std::string::npos) << pseudonym;
    }
}

// The stage index put into a session, with the completed count and the route flag expected from
// it.
struct StageCase {
    int64_t stageIndex;
    int64_t completed;
    bool routeCompleted;
};

TEST(AttemptAssessmentOfSession, StagesAreCappedAtTwelveAndTheRouteEndsAfterEleven) {
    // The index serves as the count of stages done: 11 leaves the route open, 12 ends it. An index
    // of 14 still reports 12, so the completed count does not exceed the total.
    for (const StageCase& row :
         {StageCase{0, 0, false}, StageCase{11, 11, false}, StageCase{12, 12, true}, StageCase{14, 12, true}}) {
        TrainingSession session;
        session.stageIndex = row.stageIndex;
        const AttemptAssessment assessment = assessSession(session);
        EXPECT_EQ(assessment.completedStages, row.completed) << row.stageIndex;
        EXPECT_EQ(assessment.routeCompleted, row.routeCompleted) << row.stageIndex;
        EXPECT_EQ(assessment.totalStages, 12);
    }
}

TEST(AttemptAssessmentOfSession, CountsRejectedAndRecordedEntries) {
    TrainingSession session;
    EXPECT_EQ(assessSession(session).rejectedActions, 0);
    EXPECT_EQ(assessSession(session).recordedActions, 0);
    // The flag decides and the action's name plays no part: "a" appears once accepted and once
    // refused, and both count as recorded. Two of the three are refused, so the counts are 2 and
    // 3.
    session.events = {SessionEvent::make("a", "ok", true), SessionEvent::make("a", "no", false),
                      SessionEvent::make("b", "no", false)};
    EXPECT_EQ(assessSession(session).rejectedActions, 2);
    EXPECT_EQ(assessSession(session).recordedActions, 3);
}

TEST(AttemptAssessmentOfSession, TitleFollowsTheFirstRuleThatHolds) {
    // One session is changed step by step and never reset, so each new title must win over
    // conditions that still hold. The order of precedence is critical incident, finished route,
    // ended session, unfinished. At the last step the session is ended and at stage 12, and the
    // incident still decides the title.
    TrainingSession session;
    EXPECT_EQ(assessmentTitle(assessSession(session)), "Репетиция не завершена");
    session.ended = true;
    EXPECT_EQ(assessmentTitle(assessSession(session)), "Сессия завершена до конца маршрута");
    session.stageIndex = 12;
    EXPECT_EQ(assessmentTitle(assessSession(session)), "Учебные этапы отмечены; требуется разбор врача");
    // A complication alone is not critical: venous bleeding leaves the flag off, while the dural
    // tear set next turns it on.
    session.complication = Complication::venousBleeding;
    EXPECT_FALSE(assessSession(session).criticalIncident);
    session.complication = Complication::duralTear;
    EXPECT_TRUE(assessSession(session).criticalIncident);
    EXPECT_EQ(assessmentTitle(assessSession(session)), "Маршрут остановлен: требуется разбор события");
    // Even with all twelve stages reached, the assessment does not certify competence.
    EXPECT_FALSE(clinicalCompetenceCertified(assessSession(session)));
}

TEST(AnonymousAttemptOfCase, CarriesNoNameNoTitleNoDateAndLeavesOutMissingTexts) {
    // The short form leaves the diagnosis code, goal and direction unset, so their keys have to be
    // absent from the extract and not null. The title is filled in on the next line to show that
    // it is left out even when there is one.
    PatientRehearsal patient = PatientRehearsal::make("Иванов Иван", "Правая", "S1", "L5–S1");
    patient.diagnosisTitle = "Грыжа диска";
    const RehearsalAttempt attempt = RehearsalAttempt::make(2, "spine-decompression");
    const AnonymousAttempt extract = anonymousAttempt(patient, attempt);
    EXPECT_EQ(extract.caseID, patient.id);
    EXPECT_EQ(extract.attemptID, attempt.id);
    EXPECT_EQ(extract.number, 2);
    const json stored = toJSON(extract);
    for (const char* key : {"diagnosisCode", "operationGoal", "directionID", "fullName", "diagnosisTitle", "createdAt"})
        EXPECT_FALSE(stored.contains(key)) << key;
    // Searches the whole text, so the surname would be found under any key. This works because
    // dump() writes UTF-8 as it is by default; with escaped output the search would find nothing
    // and prove nothing.
    EXPECT_EQ(stored.dump().find("Иванов"), std::string::npos);
}

}  // namespace

}  // namespace varnholt
