#pragma once
// The link sheet's side-by-side identity of the chosen case card ("Карточка") and of the
// open study ("Из DICOM"), for the doctor to compare, in two columns of equal width.
#include "theme/rounded_panel.h"

class QLabel;

namespace varnholt {

class LineLimitedLabel;
struct LinkSource;
struct PatientRehearsal;

class LinkIdentityBox final : public RoundedPanel {
    Q_OBJECT

public:
    explicit LinkIdentityBox(const LinkSource& source, QWidget* parent = nullptr);

    /// The card shown in the case column; null: none chosen.
    void setPatient(const PatientRehearsal* patient);
    /// The card's aim, in at most three lines.
    LineLimitedLabel* goal() const { return goal_; }

private:
    QLabel* noCard_;
    QWidget* card_;
    QLabel* fullName_;
    QLabel* pseudonym_;
    QLabel* diagnosis_;
    LineLimitedLabel* goal_;
};

}  // namespace varnholt
