/*
 * Sends a batch of opened paths into the model. openFiles asks fileRoute about the first path,
 * then either hands that one path to the volume, journal or video import, or passes the whole
 * batch to the DICOM workspace. The volume, video and DICOM routes also switch the section; the
 * journal route changes none itself.
 */
#include "shell/file_routing.h"

#include <QFileInfo>
#include <QUrl>

#include <exception>
#include <filesystem>
#include <vector>

#include "platform/app_paths.h"
#include "shell/lab_model.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

void openInViewer(LabModel& model, const QStringList& paths) {
    std::vector<std::filesystem::path> locations;
    locations.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) locations.push_back(localPath(path));
    // The import starts before the viewer comes into view, so that the viewer, finding an
    // opening requested, does not open the teaching study in its place.
    model.dicom().open(std::move(locations));
    // Both calls are needed: the imaging section shows the DICOM screen only while its format is
    // "dicom".
    model.setSection(LabSection::imaging);
    model.setImagingFormat(QStringLiteral("dicom"));
}

}  // namespace

FileRoute fileRoute(const QString& path) {
    // A folder path may end in a slash, which leaves QFileInfo with an empty file name and no
    // suffix. Cut first, "scan.nii/" still takes the volume route; the size test keeps a lone "/"
    // whole.
    QString name = path;
    while (name.size() > 1 && name.endsWith(u'/')) name.chop(1);
    const QString extension = QFileInfo(name).suffix().toLower();
    if (extension == u"nii") return FileRoute::volume;
    if (extension == u"json") return FileRoute::journal;
    if (extension == u"mov" || extension == u"mp4" || extension == u"m4v") return FileRoute::video;
    return FileRoute::dicom;
}

void openVolume(LabModel& model, const QString& path) {
    model.setSection(LabSection::imaging);
    model.importVolume(path);
}

void openFiles(LabModel& model, const QStringList& paths) {
    if (paths.isEmpty()) return;
    const QString& first = paths.front();
    switch (fileRoute(first)) {
        case FileRoute::volume:
            openVolume(model, first);
            return;
        case FileRoute::journal:
            try {
                model.importNotes(first);
            } catch (const std::exception&) {
                model.setStatus(QString::fromUtf8(kJournalOpenFailure));
            }
            return;
        case FileRoute::video:
            model.setSection(LabSection::practice);
            // A relative path is resolved against the current folder, because a file URL needs a
            // full path.
            model.media()->openLocal(QUrl::fromLocalFile(QFileInfo(first).absoluteFilePath()));
            return;
        case FileRoute::dicom:
            openInViewer(model, paths);
            return;
    }
}

}  // namespace varnholt
