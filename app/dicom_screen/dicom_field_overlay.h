#pragma once
// The 3D field over the DICOM screen: while the workspace shows its field, the field
// screen made by the program around (DICOMBrowserHooks::fieldScreen) covers the whole
// screen and the viewer beneath takes no input; a new study generation gets a new field
// screen, and closing the field removes it. A screen that has no field screen to show
// closes the field at once rather than leave the viewer refusing input for no visible
// reason.
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <vector>

namespace varnholt {

class DICOMWorkspace;

class DICOMFieldOverlay final : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    /// Lays the field screens made by `make` over `screen`; `viewer` are the parts of the
    /// screen that take no input meanwhile. `workspace` and `screen` must outlive it.
    DICOMFieldOverlay(DICOMWorkspace* workspace, QWidget* screen, std::vector<QWidget*> viewer, Factory make);

    /// The field screen while it is shown, else null.
    QWidget* fieldScreen() const { return fieldScreen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void remove();

    DICOMWorkspace* workspace_;
    QWidget* screen_;
    std::vector<QWidget*> viewer_;
    Factory make_;
    QPointer<QWidget> fieldScreen_;
    QUuid generation_;
};

}  // namespace varnholt
