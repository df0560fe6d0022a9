#include "cases/diagnosis_workspace.h"

// Interim: the loading and the search come with the diagnosis workspace's own work.
namespace varnholt {

DiagnosisWorkspace::DiagnosisWorkspace(const ResourceBundle&, QObject* parent) : QObject(parent) {}

std::vector<DiagnosisChoice> DiagnosisWorkspace::search(const QString&) const { return {}; }

}  // namespace varnholt
