#pragma once
// What the cabinet screens use of the root model, bound by the shell: the cabinet
// workspace, the case store, the DICOM viewer as the cabinet sees it, the window's
// sections, the user's browser and the program's resources.
#include <QUrl>

#include "cabinet/cabinet_viewer.h"
#include "support/resource_locator.h"

namespace varnholt {

class CabinetWorkspace;
class PatientWorkspace;

class CabinetScreenModel {
public:
    virtual ~CabinetScreenModel() = default;

    virtual CabinetWorkspace& cabinet() = 0;
    virtual PatientWorkspace& patients() = 0;
    /// The DICOM viewer handed to every cabinet operation.
    virtual CabinetViewer viewer() = 0;

    /// Whether the window shows the cabinet section now.
    virtual bool cabinetShown() const = 0;
    // The window's sections; each does nothing when the section is shown already.
    virtual void showCabinet() = 0;
    /// The case screen ("Операции").
    virtual void showPatients() = 0;

    /// Opens an http or https address in the user's browser.
    virtual void openInBrowser(const QUrl& address) = 0;

    /// The data that ship with the program (the pain maps' atlas).
    virtual ResourceLocator resources() = 0;
};

}  // namespace varnholt
