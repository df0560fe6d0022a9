#pragma once
// The panel of the open rehearsal version under its row: the studies that version
// recorded, the doctor's debriefs oldest first, and then the screen's one debrief editor,
// which the panel holds while it is open but does not own.
#include <QWidget>

#include <vector>

#include "cases/case_records.h"

namespace varnholt {

class CaseScreenModel;
class DICOMCaseStudies;
class DebriefBlock;
class DebriefEditor;

class VersionPanel final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the panel.
    VersionPanel(CaseScreenModel& model, const PatientRehearsal& patient, const RehearsalAttempt& version,
                 QWidget* parent = nullptr);

    const UUID& versionID() const { return versionID_; }
    /// The same version after the store's records changed: the studies panel stays (a
    /// restore it runs goes on), the debriefs are shown anew.
    void setVersion(const PatientRehearsal& patient, const RehearsalAttempt& version);

    /// Shows `editor` at the panel's end, taking it from wherever it was.
    void holdEditor(DebriefEditor* editor);

    DICOMCaseStudies* studies() const { return studies_; }
    std::vector<DebriefBlock*> debriefs() const;

private:
    void showDebriefs(const std::vector<AttemptReview>& reviews);

    UUID versionID_;
    DICOMCaseStudies* studies_;
    QWidget* debriefs_;
};

}  // namespace varnholt
