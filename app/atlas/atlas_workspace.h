#pragma once
// The anatomy atlas workspace. For now a stand-in: created on the first read of
// LabModel::atlas(), it reads no atlas data yet.
#include <QObject>

namespace varnholt {

class AtlasWorkspace final : public QObject {
    Q_OBJECT

public:
    AtlasWorkspace() = default;
};

}  // namespace varnholt
