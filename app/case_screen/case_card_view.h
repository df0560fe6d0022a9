#pragma once
// The selected case card on the right of the case screen: its name and name-free line
// with the tile "Новая версия", the diagnosis, the aim, the tiles to the materials, the
// DICOM viewer and the direction's model, the cabinet block, the studies sealed into the
// card and the note on what a version keeps. One view follows whichever card is
// selected; its studies panel stays the same across cards, so a running restore is
// not lost when the records change.
#include <QWidget>

#include "cases/case_records.h"

class QLabel;
class QVBoxLayout;

namespace varnholt {

class ActionIcon;
class CaseScreenModel;
class DICOMCaseStudies;
class SymbolLabel;

class CaseCardView final : public QWidget {
    Q_OBJECT

public:
    /// `model` must outlive the view.
    CaseCardView(CaseScreenModel& model, const PatientRehearsal& patient, QWidget* parent = nullptr);

    /// Shows `patient` (another card, or the same one after the records changed).
    void setPatient(const PatientRehearsal& patient);

    QLabel* nameLine() const { return name_; }
    QLabel* summaryLine() const { return summary_; }
    QLabel* diagnosisLine() const { return diagnosis_; }
    SymbolLabel* goalLine() const { return goal_; }
    ActionIcon* newVersionTile() const { return newVersion_; }
    ActionIcon* materialsTile() const { return materials_; }
    ActionIcon* dicomTile() const { return dicom_; }
    ActionIcon* directionTile() const { return direction_; }
    QWidget* cabinetBlock() const { return cabinet_; }
    DICOMCaseStudies* studies() const { return studies_; }

private:
    QWidget* makeHeader();
    QWidget* makeTiles();

    CaseScreenModel& model_;
    QVBoxLayout* column_;
    QLabel* name_;
    QLabel* summary_;
    ActionIcon* newVersion_;
    QLabel* diagnosis_;
    SymbolLabel* goal_;
    ActionIcon* materials_;
    ActionIcon* dicom_;
    ActionIcon* direction_;
    QWidget* cabinetHolder_;
    QWidget* cabinet_ = nullptr;
    UUID cabinetCardID_;  ///< the card `cabinet_` was made for
    DICOMCaseStudies* studies_;
};

/// The diagnosis line: the code or "МКБ-10 не задан", " · ", then the title or nothing.
QString diagnosisLineText(const PatientRehearsal& patient);
/// The aim, or "Цель вмешательства не задана".
QString goalLineText(const PatientRehearsal& patient);

}  // namespace varnholt
