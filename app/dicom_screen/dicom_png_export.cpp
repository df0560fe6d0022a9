/*
 * Produces the PNG bytes of the active pane and, apart from that, asks where to put them. The
 * dialog is handed finished bytes, so what it saves stays the same even if the workspace shows
 * something else by the time a name is chosen. From the dialog's closing handler they pass through
 * savePNG to DICOMPNGDocument, which writes the file. Failures are not returned in detail: the
 * workspace's error line gets either the fixed not-ready sentence or one built by saveFailure from
 * the error number.
 */
#include "dicom_screen/dicom_png_export.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>

#include <cerrno>
#include <system_error>

#include "canvas/dicom_png_document.h"
#include "platform/dialog_folder.h"
#include "platform/russian_file_listing.h"
#include "workspace/dicom_graphics.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

std::optional<QByteArray> encodeActivePNG(DICOMWorkspace& workspace) {
    workspace.stopCine();
    // Reports and yields nullopt in one step, so that no early return below can leave without
    // setting the error line.
    const auto notReady = [&] {
        workspace.reportError(kExportNotReady);
        return std::nullopt;
    };
    if (workspace.rendering() || workspace.busy()) return notReady();
    const DICOMPaneRef pane = workspace.pane(workspace.activePanel());
    if (!pane || pane->loading()) return notReady();
    const std::optional<DICOMImage> image = workspace.activeImage();
    if (!image) return notReady();
    // In MPR and 3D the image is the reslice or the rendering; the display settings are
    // still the active pane's.
    const auto presented = image->presentedRGBA(pane->window(), pane->inverted(), pane->flipHorizontal(),
                                                pane->flipVertical(), pane->rotation());
    if (!presented) return notReady();
    const std::optional<QImage> bitmap = DICOMGraphics::bitmap(presented->rgba, presented->width, presented->height);
    if (!bitmap) return notReady();
    QByteArray png;
    // The buffer writes straight into `png` through the pointer, so the array must be declared
    // first and outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(*bitmap)) return notReady();
    return png;
}

// The number is compared with errno constants. ENOSPC, for example, gives "Снимок не сохранён: на
// диске не хватает места."; the causes carry no full stop because the frame sentence adds it.
QString saveFailure(int error) {
    QString cause;
    switch (error) {
        case EEXIST:
            cause = QStringLiteral("файл с таким именем уже есть");
            break;
        case EACCES:
        case EPERM:
            cause = QStringLiteral("нет прав на запись в эту папку");
            break;
        case ENOENT:
        case ENOTDIR:
            cause = QStringLiteral("папка не найдена");
            break;
        case ENOSPC:
        case EDQUOT:
            cause = QStringLiteral("на диске не хватает места");
            break;
        case EROFS:
            cause = QStringLiteral("диск доступен только для чтения");
            break;
        case EISDIR:
            cause = QStringLiteral("под этим именем уже есть папка");
            break;
        case ELOOP:
            cause = QStringLiteral("имя указывает на символическую ссылку");
            break;
        case ENAMETOOLONG:
            cause = QStringLiteral("слишком длинное имя файла");
            break;
        default:
            // Qt's own words, translated by its catalogue where it has them.
            cause = qt_error_string(error);
            break;
    }
    return QStringLiteral("Снимок не сохранён: %1.").arg(cause);
}

void savePNG(DICOMWorkspace& workspace, const QByteArray& png, const QString& path, bool existed) {
    try {
        DICOMPNGDocument{png}.write(path, existed);
    } catch (const std::system_error& error) {
        workspace.reportError(saveFailure(error.code().value()));
    }
}

QFileDialog* presentPNGSaveDialog(QWidget* parent, DICOMWorkspace& workspace, QByteArray png,
                                  std::function<void()> finished) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("Сохранить снимок PNG"));
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Qt's own dialog: its question before replacing a file is what `existed` relies on.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    platform::useRussianFileListing(*dialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setMimeTypeFilters(DICOMPNGDocument::contentTypes());
    dialog->setDefaultSuffix(QStringLiteral("png"));
    platform::keepDialogFolder(*dialog);
    dialog->selectFile(kExportFileName);
    // Becomes null if the workspace is destroyed while the dialog is open; the save is then
    // skipped, but `finished` still runs.
    QPointer<DICOMWorkspace> target(&workspace);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, target, png = std::move(png), finished = std::move(finished)](int result) {
                         const QStringList files = dialog->selectedFiles();
                         // A file found here is one the dialog has already asked about, so its
                         // existence is passed on as leave to replace it.
                         if (target && result == QDialog::Accepted && !files.isEmpty())
                             savePNG(*target, png, files.front(), QFileInfo::exists(files.front()));
                         if (finished) finished();
                     });
    // Returns at once without waiting for an answer; the outcome arrives in the handler above.
    dialog->open();
    return dialog;
}

}  // namespace varnholt
