/*
 * Starts a file dialog in the remembered folder and stores a new one on confirmation.
 * keepDialogFolder reads the preference at once, but writes it when the dialog is accepted, so a
 * cancelled dialog changes nothing.
 */
#include "platform/dialog_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/preferences.h"

namespace varnholt::platform {

QString dialogStartFolder(const QSettings& preferences) {
    const QString remembered = preferences.value(QLatin1String(kDialogFolderKey)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    return QDir::homePath();
}

void rememberDialogFolder(QSettings& preferences, const QString& chosen) {
    if (chosen.isEmpty()) return;
    // absolutePath drops the last component: /a/b/c.dcm stores /a/b, and a picked folder /a/b
    // stores /a.
    preferences.setValue(QLatin1String(kDialogFolderKey), QFileInfo(chosen).absolutePath());
    preferences.sync();
}

void keepDialogFolder(QFileDialog& dialog, const QString& startFolder) {
    dialog.setDirectory(startFolder.isEmpty() ? dialogStartFolder(*userPreferences()) : startFolder);
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&dialog] {
        const QStringList chosen = dialog.selectedFiles();
        if (!chosen.isEmpty()) rememberDialogFolder(*userPreferences(), chosen.front());
    });
}

}  // namespace varnholt::platform
