#pragma once
// File drops on the DICOM screen: files and folders dragged from the file manager go to
// the workspace's import in one request. Only local files and folders are taken: a link
// dragged from a web browser never reaches the import, which would otherwise bypass the
// download's address rules. Drops are refused while an import runs or the 3D field is
// shown.
#include <QList>
#include <QObject>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <vector>

class QMimeData;
class QWidget;

namespace varnholt {

class DICOMWorkspace;

/// The local files and folders among `urls`, in their order; other URLs are left out.
std::vector<std::filesystem::path> droppedLocations(const QList<QUrl>& urls);

/// One drop of `data`: refused (false) when it carries no URLs, while `busy` or while the
/// 3D field is shown (`field`); otherwise accepted, and `open` receives the dropped local
/// files and folders in one list, an empty one when none of them is local.
bool dropFiles(const QMimeData& data, bool busy, bool field,
               const std::function<void(std::vector<std::filesystem::path>)>& open);

/// Makes `screen` a drop target for files and folders that opens them in `workspace`; it
/// lives as long as the screen.
class DICOMFileDrops final : public QObject {
    Q_OBJECT

public:
    DICOMFileDrops(DICOMWorkspace* workspace, QWidget* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takes(const QMimeData& data) const;

    DICOMWorkspace* workspace_;
};

}  // namespace varnholt
