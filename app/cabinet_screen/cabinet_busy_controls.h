#pragma once
// The cabinet's transfer controls are disabled while a job of the workspace runs, so that
// no second transfer can start from the screen.
class QWidget;

namespace varnholt {

class CabinetWorkspace;

/// Enables `control` exactly while `cabinet` is not busy, now and from here on.
void disableWhileBusy(QWidget* control, CabinetWorkspace& cabinet);

}  // namespace varnholt
