#pragma once
// One rehearsal version in the list of a case card: "Версия N" with the day it was made,
// the verdict of its session, its counters and the model it ran with. The whole row is a
// list row of the theme; the open version's row lies on a mint ground, the others on a
// faint white one.
#include <QStringList>

#include "cases/case_records.h"
#include "simulator/anonymous_attempt.h"
#include "simulator/timestamp.h"
#include "theme/ground_button.h"

class QLabel;

namespace varnholt {

class SymbolLabel;

class VersionRow final : public GroundButton {
    Q_OBJECT

public:
    VersionRow(const RehearsalAttempt& version, QWidget* parent = nullptr);

    const UUID& versionID() const { return versionID_; }
    /// New texts for the same version, e.g. after the simulator recorded into it.
    void setVersion(const RehearsalAttempt& version);

    /// The row of the open version (mint ground).
    bool isOpen() const { return open_; }
    void setOpen(bool open);

    /// The texts in reading order: title, date, verdict, counters, model.
    QStringList texts() const;

private:
    UUID versionID_;
    bool open_ = false;
    SymbolLabel* title_;
    QLabel* date_;
    QLabel* verdict_;
    QLabel* counters_;
    QLabel* model_;
};

/// "C/T этапов · R записей · J событий/отклонений", the numbers in plain digits.
QString versionCounters(const AttemptAssessment& assessment);

/// The day of `moment` as the Russian short date ("05.03.2026"), in local time.
QString versionDate(Timestamp moment);

}  // namespace varnholt
