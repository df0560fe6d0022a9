#pragma once
// The new-case form as values and its rules: when the diagnosis results show, what a
// picked result changes, how a new direction moves the level, when a card can be made,
// and making it in the case store.
#include <QString>

#include <string>

namespace varnholt {

class DiagnosisWorkspace;
class PatientWorkspace;

/// The root stored for a card whose direction is not a spine direction.
inline constexpr char kRootNotApplicable[] = "Не применимо";
/// The level the form shows while a direction that is not a spine direction is chosen.
inline constexpr char kLevelNotSet[] = "Не задана";
/// The level, side, root and direction of the one route the simulator runs.
inline constexpr char kRouteLevel[] = "L5–S1";
inline constexpr char kRouteSide[] = "Правая";
inline constexpr char kRouteRoot[] = "S1";
inline constexpr char kRouteDirection[] = "spine-decompression";
/// The longest full name a card takes, in user-visible characters.
inline constexpr int kFullNameLimit = 200;
/// The status after a card was made and saved.
inline constexpr char kCaseSavedStatus[] = "Карточка сохранена локально";

/// What the doctor has filled in; a new form starts on the simulator's route.
struct NewCaseForm {
    QString name;
    QString side = QString::fromUtf8(kRouteSide);
    QString root = QString::fromUtf8(kRouteRoot);
    QString level = QString::fromUtf8(kRouteLevel);
    QString diagnosisQuery;
    QString diagnosisCode;  ///< taken only from a pressed result
    QString goal;
    QString directionID = QString::fromUtf8(kRouteDirection);

    bool operator==(const NewCaseForm&) const = default;
};

/// A direction of the spine: its id begins with "spine".
bool isSpineDirection(const QString& directionID);

/// The results show unless the query is exactly the picked, non-empty code.
bool showsDiagnosisResults(const NewCaseForm& form);

/// A pressed result `code`: the code and the query become it, and the direction becomes
/// the code's first candidate in registry order, when the registry has one.
void pickDiagnosis(NewCaseForm& form, const QString& code, const DiagnosisWorkspace& diagnoses);

/// The level after the direction became `directionID`: "Не задана" for a direction that
/// is not of the spine; back to the route's level from "Не задана" for one that is; any
/// other level is kept.
QString levelForDirection(const QString& directionID, const QString& level);

/// Name and aim not blank, the query equal to the picked code, a catalogue that knows
/// the code, and a vault that takes writes.
bool canCreateCase(const NewCaseForm& form, const DiagnosisWorkspace& diagnoses, const PatientWorkspace& store);

/// Makes the card of `form`, appends and selects it and saves the store; a failed save
/// puts the previous cards back and selects the last of them. Nothing is made for a
/// blank or over-long name, an unavailable vault, no code or a blank aim. The name is
/// emptied whatever happened; the rest of the form stays.
void createCase(NewCaseForm& form, const DiagnosisWorkspace& diagnoses, PatientWorkspace& store);

}  // namespace varnholt
