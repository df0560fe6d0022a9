#pragma once
// The ICD-10 catalogue and the registry of neurosurgical directions. For now a
// stand-in: created on the first read of LabModel::diagnoses(), it reads nothing yet.
#include <QObject>

namespace varnholt {

class DiagnosisWorkspace final : public QObject {
    Q_OBJECT

public:
    DiagnosisWorkspace() = default;
};

}  // namespace varnholt
