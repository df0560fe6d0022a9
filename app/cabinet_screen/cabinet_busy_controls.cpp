/*
 * Sets a control's enabled state from the workspace's busy flag immediately, then again on each
 * busyChanged while both objects exist.
 */
#include "cabinet_screen/cabinet_busy_controls.h"

#include <QWidget>

#include "cabinet/cabinet_workspace.h"

namespace varnholt {

void disableWhileBusy(QWidget* control, CabinetWorkspace& cabinet) {
    control->setEnabled(!cabinet.busy());
    QObject::connect(&cabinet, &CabinetWorkspace::busyChanged, control,
                     [control, &cabinet] { control->setEnabled(!cabinet.busy()); });
}

}  // namespace varnholt
