#pragma once
// The cabinet block of a case card: the way from the card to the Ombrisk cabinets and
// their pain maps. While no cabinet account can be connected it is the one button that
// opens the cabinet section.
class QWidget;

namespace varnholt {

class LabModel;
struct PatientRehearsal;

/// A new block for `patient` under `parent`; `model` must outlive it.
QWidget* makeCaseCabinetBlock(LabModel* model, const PatientRehearsal& patient, QWidget* parent);

}  // namespace varnholt
