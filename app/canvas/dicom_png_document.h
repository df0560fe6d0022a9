#pragma once
// The file document in which the DICOM screen saves the active image as PNG: the bytes of
// one PNG file, read from a file as they stand and written to a new private file unchanged.
// It does no encoding of its own.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace varnholt {

struct DICOMPNGDocument {
    QByteArray data;

    /// The content types it reads and writes: PNG only.
    static QStringList contentTypes() { return {QStringLiteral("image/png")}; }
    /// The regular contents of the file at `path`; empty data when it is no regular file
    /// or cannot be read.
    static DICOMPNGDocument read(const QString& path);
    /// Writes `data` unchanged to `path` as a file with permissions 0600, whole or not at
    /// all; an existing file there is replaced only when `replace` says the user agreed.
    /// Throws std::system_error (EEXIST for an existing file without `replace`).
    void write(const QString& path, bool replace) const;
};

}  // namespace varnholt
