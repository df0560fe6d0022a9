#pragma once
// Controller of the cabinet screen. For now a stand-in: it is created by the root model
// and starts disconnected; the cabinet feature replaces it with the real workspace.
#include <QObject>

namespace varnholt {

class CabinetWorkspace final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected CONSTANT)

public:
    CabinetWorkspace() = default;

    /// Signed in with the account's capabilities known; never, until the cabinet lands.
    bool connected() const { return false; }
};

}  // namespace varnholt
