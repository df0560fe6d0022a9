/*
 * Decides what the new-case form may do and turns its values into a stored card. The functions
 * keep no state: they work on the form passed in, look codes up in the diagnosis workspace and
 * write to the patient workspace. pickDiagnosis can move the direction but leaves the level alone,
 * so a caller has to apply levelForDirection after it. createCase makes its own checks before it
 * touches the store.
 */
#include "case_screen/new_case_rules.h"

#include <string_view>
#include <utility>
#include <vector>

#include "cases/diagnosis_workspace.h"
#include "cases/patient_workspace.h"
#include "platform/grapheme_text.h"
#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

/// `text` without white space and line breaks at its ends, as UTF-8.
std::string trimmed(const QString& text) { return std::string(trimmedUnicode(text.toStdString())); }

}  // namespace

bool isSpineDirection(const QString& directionID) { return directionID.startsWith(QLatin1String("spine")); }

bool showsDiagnosisResults(const NewCaseForm& form) {
    return form.diagnosisCode.isEmpty() || form.diagnosisQuery != form.diagnosisCode;
}

void pickDiagnosis(NewCaseForm& form, const QString& code, const DiagnosisWorkspace& diagnoses) {
    form.diagnosisCode = code;
    // Equal query and code hide the results and satisfy the equality test in canCreateCase;
    // editing the query afterwards undoes both.
    form.diagnosisQuery = code;
    if (!diagnoses.models()) return;
    const std::vector<NeurosurgicalDirection> candidates = diagnoses.models()->candidates(code.toStdString());
    if (!candidates.empty()) form.directionID = QString::fromStdString(candidates.front().id);
}

QString levelForDirection(const QString& directionID, const QString& level) {
    // The earlier level is not remembered: "L4–L5" becomes "Не задана" here, and a later spine
    // direction gives "L5–S1".
    if (!isSpineDirection(directionID)) return QString::fromUtf8(kLevelNotSet);
    if (level == QString::fromUtf8(kLevelNotSet)) return QString::fromUtf8(kRouteLevel);
    return level;
}

bool canCreateCase(const NewCaseForm& form, const DiagnosisWorkspace& diagnoses, const PatientWorkspace& store) {
    // With nothing picked, query and code are both empty and so equal; the catalogue test is what
    // asks for a real code.
    return !trimmed(form.name).empty() && !trimmed(form.goal).empty() && form.diagnosisQuery == form.diagnosisCode &&
           diagnoses.catalog() && diagnoses.catalog()->isDiagnosisCode(form.diagnosisCode.toStdString()) &&
           store.vaultAvailable();
}

void createCase(NewCaseForm& form, const DiagnosisWorkspace& diagnoses, PatientWorkspace& store) {
    const std::string name = trimmed(form.name);
    // Cleared before the checks, so every return below leaves the name empty; the trimmed copy
    // above is what the card gets.
    form.name.clear();
    if (name.empty() || platform::graphemeCount(QString::fromStdString(name)) > kFullNameLimit ||
        !store.vaultAvailable() || form.diagnosisCode.isEmpty() || trimmed(form.goal).empty())
        return;

    const std::string code = form.diagnosisCode.toStdString();
    // Only the card gets the substitute; the form keeps its root for a later spine direction.
    const QString root = isSpineDirection(form.directionID) ? form.root : QString::fromUtf8(kRootNotApplicable);
    std::string title;
    if (diagnoses.catalog()) title = diagnoses.catalog()->title(code).value_or(std::string());
    PatientRehearsal card =
        PatientRehearsal::make(name, form.side.toStdString(), root.toStdString(), form.level.toStdString(), code,
                               std::move(title), form.goal.toStdString(), form.directionID.toStdString());
    const UUID id = card.id;

    // Kept whole for the rollback below, since setRecords replaces the full list.
    std::vector<PatientRehearsal> previous = store.records();
    std::vector<PatientRehearsal> records = previous;
    records.push_back(std::move(card));
    store.setRecords(std::move(records));
    store.setSelectedID(id);
    store.setActiveAttemptID(std::nullopt);
    if (store.save()) {
        store.setStatus(QString::fromUtf8(kCaseSavedStatus));
        return;
    }
    // Read before `previous` is moved from on the next line.
    const std::optional<UUID> last = previous.empty() ? std::nullopt : std::optional<UUID>(previous.back().id);
    store.setRecords(std::move(previous));
    store.setSelectedID(last);
    store.setActiveAttemptID(std::nullopt);
}

}  // namespace varnholt
