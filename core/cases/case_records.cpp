/*
 * Makes new case records and turns them into JSON and back. The writer of a card calls the writers
 * of its versions and studies, a version those of its session and debriefs, and the readers
 * descend the same way. One DateCoding is handed down the whole tree, so a record must be read
 * with the coding it was written with. An exception from a nested reader passes straight up, so a
 * card is read whole or not at all.
 */
#include "cases/case_records.h"

#include <utility>

#include "simulator/json_fields.h"
#include "simulator/training_session_json.h"

namespace varnholt {

using nlohmann::json;
namespace field = json_fields;

namespace {

template <class Item, class Write>
json arrayOf(const std::vector<Item>& items, Write write) {
    // Starting from an explicit array makes an empty list come out as []; a default json value
    // would be null, which the readers of required lists do not expect.
    json array = json::array();
    for (const Item& item : items) array.push_back(write(item));
    return array;
}

template <class Read>
auto itemsOf(const json& array, Read read) {
    // The item type is whatever `read` returns for a json value. The call inside decltype is never
    // run; `array` only stands in for an argument, so `read` must return the same type for every
    // item.
    std::vector<decltype(read(array))> items;
    items.reserve(array.size());
    for (const json& item : array) items.push_back(read(item));
    return items;
}

/// The array member `key`, read item by item, or nothing when it is missing or null.
template <class Read>
auto optionalItems(const field::Members& object, std::string_view key, Read read)
    -> std::optional<decltype(itemsOf(json(), read))> {
    const json* member = object.optional(key);
    // Only a missing key or null gives nothing. An empty array gives an empty list that is
    // present, so the two states stay apart when a record is written and read again.
    if (!member) return std::nullopt;
    if (!member->is_array()) field::throwWrongType(key);
    return itemsOf(*member, read);
}

json linksJSON(const std::vector<CabinetLink>& links) {
    return arrayOf(links, [](const CabinetLink& link) { return toJSON(link); });
}

}  // namespace

AttemptReview AttemptReview::make(std::string comment, bool systemErrorReported) {
    return {UUID::random(), Timestamp::now(), std::move(comment), systemErrorReported};
}

DICOMAttachment DICOMAttachment::make(const UUID& caseID, std::string title, int64_t count, std::string studyUID,
                                      std::string patientID, std::optional<std::string> seriesUID) {
    // Filled in the order of the fields, not of the parameters: the series UID is the last
    // parameter but comes before the study UID here.
    return {UUID::random(),
            caseID,
            Timestamp::now(),
            std::move(title),
            count,
            std::move(seriesUID),
            std::move(studyUID),
            std::move(patientID)};
}

RehearsalAttempt RehearsalAttempt::make(int64_t number, std::string modelID) {
    // The clock is read once so that both dates of a new version are equal.
    const Timestamp now = Timestamp::now();
    RehearsalAttempt attempt;
    attempt.id = UUID::random();
    attempt.number = number;
    attempt.createdAt = now;
    attempt.updatedAt = now;
    attempt.modelID = std::move(modelID);
    return attempt;
}

// Side, root and level arrive in another order than the fields are declared. All three are plain
// strings, so the compiler does not notice swapped arguments.
PatientRehearsal PatientRehearsal::make(std::string fullName, std::string side, std::string root, std::string level,
                                        std::optional<std::string> diagnosisCode,
                                        std::optional<std::string> diagnosisTitle,
                                        std::optional<std::string> operationGoal,
                                        std::optional<std::string> directionID) {
    PatientRehearsal patient;
    patient.id = UUID::random();
    patient.fullName = std::move(fullName);
    patient.createdAt = Timestamp::now();
    patient.level = std::move(level);
    patient.side = std::move(side);
    patient.root = std::move(root);
    patient.diagnosisCode = std::move(diagnosisCode);
    patient.diagnosisTitle = std::move(diagnosisTitle);
    patient.operationGoal = std::move(operationGoal);
    patient.directionID = std::move(directionID);
    return patient;
}

// An id starting 1A2B3C4D gives "OB-1A2B3C4D". It is a label and no key: ids that share their
// first eight digits share the label.
std::string PatientRehearsal::pseudonym() const { return "OB-" + id.text().substr(0, 8); }

json toJSON(const AttemptReview& review, DateCoding dates) {
    return {{"id", review.id.text()},
            {"date", field::date(review.date, "date", dates)},
            {"comment", review.comment},
            {"systemErrorReported", review.systemErrorReported}};
}

AttemptReview attemptReviewFromJSON(const json& value, DateCoding dates) {
    const field::Members object(value, "review");
    // The braces fill the fields in declaration order and are evaluated from left to right, so
    // with several bad members the first one listed here is reported.
    return {object.uuid("id"), object.date("date", dates), object.text("comment"), object.flag("systemErrorReported")};
}

json toJSON(const DICOMAttachment& attachment, DateCoding dates) {
    json object = {{"id", attachment.id.text()},
                   {"caseID", attachment.caseID.text()},
                   {"createdAt", field::date(attachment.createdAt, "createdAt", dates)},
                   {"title", attachment.title},
                   {"count", attachment.count},
                   {"studyUID", attachment.studyUID},
                   {"sourcePatientID", attachment.sourcePatientID}};
    // Added only when set, so the key is left out altogether where there is no preferred series.
    if (attachment.preferredSeriesUID) object["preferredSeriesUID"] = *attachment.preferredSeriesUID;
    return object;
}

DICOMAttachment dicomAttachmentFromJSON(const json& value, DateCoding dates) {
    const field::Members object(value, "study");
    // The order must follow the struct: the optional series UID stands before the study UID and
    // the source patient ID. The last two are both strings, so swapping them would compile.
    return {object.uuid("id"),       object.uuid("caseID"),         object.date("createdAt", dates),
            object.text("title"),    object.integer("count"),       object.optionalText("preferredSeriesUID"),
            object.text("studyUID"), object.text("sourcePatientID")};
}

json toJSON(const RehearsalAttempt& attempt, DateCoding dates) {
    json object = {{"id", attempt.id.text()},
                   {"number", attempt.number},
                   {"createdAt", field::date(attempt.createdAt, "createdAt", dates)},
                   {"updatedAt", field::date(attempt.updatedAt, "updatedAt", dates)},
                   {"modelID", attempt.modelID},
                   {"session", toJSON(attempt.session, dates)},
                   {"reviews", arrayOf(attempt.reviews, [&](const AttemptReview& r) { return toJSON(r, dates); })}};
    // The test is for presence, not for content: a list that is set but empty is still written, as
    // [].
    if (attempt.studyIDs) object["studyIDs"] = arrayOf(*attempt.studyIDs, [](const UUID& id) { return id.text(); });
    if (attempt.cabinetLinks) object["cabinetLinks"] = linksJSON(*attempt.cabinetLinks);
    return object;
}

RehearsalAttempt rehearsalAttemptFromJSON(const json& value, DateCoding dates) {
    const field::Members object(value, "attempt");
    RehearsalAttempt attempt;
    attempt.id = object.uuid("id");
    attempt.number = object.integer("number");
    attempt.createdAt = object.date("createdAt", dates);
    attempt.updatedAt = object.date("updatedAt", dates);
    attempt.modelID = object.text("modelID");
    // A version without a session is unreadable; the initial session that `attempt` starts with is
    // no fallback.
    attempt.session = trainingSessionFromJSON(object.required("session"), dates);
    attempt.reviews =
        itemsOf(object.array("reviews"), [&](const json& item) { return attemptReviewFromJSON(item, dates); });
    // Items of an array have no key of their own, so the name of the list is passed along with
    // each id.
    attempt.studyIDs =
        optionalItems(object, "studyIDs", [](const json& item) { return field::uuid(item, "studyIDs"); });
    // Links hold no dates, so their reader is passed directly, without a lambda to carry the
    // coding.
    attempt.cabinetLinks = optionalItems(object, "cabinetLinks", cabinetLinkFromJSON);
    return attempt;
}

json toJSON(const PatientRehearsal& patient, DateCoding dates) {
    json object = {
        {"id", patient.id.text()},
        {"fullName", patient.fullName},
        {"createdAt", field::date(patient.createdAt, "createdAt", dates)},
        {"level", patient.level},
        {"side", patient.side},
        {"root", patient.root},
        {"attempts", arrayOf(patient.attempts, [&](const RehearsalAttempt& a) { return toJSON(a, dates); })}};
    if (patient.diagnosisCode) object["diagnosisCode"] = *patient.diagnosisCode;
    if (patient.diagnosisTitle) object["diagnosisTitle"] = *patient.diagnosisTitle;
    if (patient.operationGoal) object["operationGoal"] = *patient.operationGoal;
    if (patient.directionID) object["directionID"] = *patient.directionID;
    // A card that never had a study keeps no "studies" key, while one with an empty list keeps [].
    if (patient.studies)
        object["studies"] = arrayOf(*patient.studies, [&](const DICOMAttachment& s) { return toJSON(s, dates); });
    if (patient.cabinetLinks) object["cabinetLinks"] = linksJSON(*patient.cabinetLinks);
    return object;
}

PatientRehearsal patientRehearsalFromJSON(const json& value, DateCoding dates) {
    const field::Members object(value, "record");
    PatientRehearsal patient;
    patient.id = object.uuid("id");
    patient.fullName = object.text("fullName");
    patient.createdAt = object.date("createdAt", dates);
    patient.level = object.text("level");
    patient.side = object.text("side");
    patient.root = object.text("root");
    patient.diagnosisCode = object.optionalText("diagnosisCode");
    patient.diagnosisTitle = object.optionalText("diagnosisTitle");
    patient.operationGoal = object.optionalText("operationGoal");
    patient.directionID = object.optionalText("directionID");
    // Array order is kept, so versions come back in the order they were written; their numbers are
    // read as stored and not compared with their position.
    patient.attempts =
        itemsOf(object.array("attempts"), [&](const json& item) { return rehearsalAttemptFromJSON(item, dates); });
    patient.studies =
        optionalItems(object, "studies", [&](const json& item) { return dicomAttachmentFromJSON(item, dates); });
    patient.cabinetLinks = optionalItems(object, "cabinetLinks", cabinetLinkFromJSON);
    return patient;
}

}  // namespace varnholt
