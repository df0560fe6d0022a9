/*
 * Reads a file's bytes whole and writes them back unchanged through the private-file helpers.
 */
#include "canvas/dicom_png_document.h"

#include <QFile>
#include <QFileInfo>

#include <string_view>

#include "support/private_files.h"

namespace varnholt {

DICOMPNGDocument DICOMPNGDocument::read(const QString& path) {
    const QFileInfo info(path);
    // isFile follows symbolic links, so a link to a regular file is read while a directory gives
    // empty data.
    if (!info.isFile()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return {file.readAll()};
}

void DICOMPNGDocument::write(const QString& path, bool replace) const {
    const std::string target = QFile::encodeName(path).toStdString();
    // The view borrows the bytes of `data` without copying them, embedded zeros included.
    const std::string_view bytes(data.constData(), static_cast<size_t>(data.size()));
    if (replace)
        replaceWithPrivateFile(target, bytes, "cannot save the PNG image");
    else
        createWithPrivateFile(target, bytes, "cannot save the PNG image");
}

}  // namespace varnholt
