#pragma once
// The save dialogs of the program's documents: Qt's own dialog (so that it speaks the
// interface's language through Qt's catalogue and asks before replacing a file),
// window-modal, returning at once; the chosen path arrives on the event loop. It opens in
// the folder last used (dialog_folder.h).
#include <QFileDialog>
#include <QString>

#include <functional>

namespace varnholt::platform {

/// Opens a dialog titled `title` over `parent` that proposes `fileName`, lists the files
/// `nameFilter` names (e.g. "NIfTI (*.nii)") and adds `suffix` to a name typed without
/// one. When it closes, `closed` (when given) runs however the dialog ended, then `save`
/// with the chosen path when the user confirmed. The dialog deletes itself.
QFileDialog* presentSaveDialog(QWidget* parent, const QString& title, const QString& fileName,
                               const QString& nameFilter, const QString& suffix,
                               std::function<void(const QString& path)> save, std::function<void()> closed = {});

/// The same for JSON documents: keeps the extension ".json".
QFileDialog* presentJSONSaveDialog(QWidget* parent, const QString& title, const QString& fileName,
                                   std::function<void(const QString& path)> save, std::function<void()> closed = {});

}  // namespace varnholt::platform
