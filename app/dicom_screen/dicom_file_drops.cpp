/*
 * Turns drag and drop events of the screen into one open request to the workspace. An event filter
 * catches them, so the screen needs no drop handlers of its own; takes() answers while the drag
 * moves, and dropFiles() decides again at the drop and passes on the paths found by
 * droppedLocations().
 */
#include "dicom_screen/dicom_file_drops.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QWidget>

#include "workspace/dicom_workspace.h"

namespace varnholt {

// Given a local folder, a web link and a local file, the result holds two paths, the folder first.
std::vector<std::filesystem::path> droppedLocations(const QList<QUrl>& urls) {
    std::vector<std::filesystem::path> locations;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) locations.emplace_back(QFile::encodeName(path).toStdString());
    }
    return locations;
}

bool dropFiles(const QMimeData& data, bool busy, bool field,
               const std::function<void(std::vector<std::filesystem::path>)>& open) {
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty() || busy || field) return false;
    open(droppedLocations(urls));
    return true;
}

DICOMFileDrops::DICOMFileDrops(DICOMWorkspace* workspace, QWidget* screen) : QObject(screen), workspace_(workspace) {
    screen->setAcceptDrops(true);
    screen->installEventFilter(this);
}

// Uses the same three conditions as dropFiles(), so the pointer's answer during the drag agrees
// with the drop; change both together.
bool DICOMFileDrops::takes(const QMimeData& data) const {
    return !data.urls().isEmpty() && !workspace_->busy() && !workspace_->showField();
}

bool DICOMFileDrops::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // No highlight while a drag hovers: only whether it would be taken.
            if (takes(*drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The state is read afresh, since an import may have started while the drag hovered.
            const bool accepted = dropFiles(
                *drop->mimeData(), workspace_->busy(), workspace_->showField(),
                [this](std::vector<std::filesystem::path> locations) { workspace_->open(std::move(locations)); });
            if (accepted)
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace varnholt
