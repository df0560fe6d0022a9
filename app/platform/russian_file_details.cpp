#include "platform/russian_file_details.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

namespace varnholt::platform {

namespace {

QLocale russian() { return QLocale(QLocale::Russian, QLocale::Russia); }

}  // namespace

QString russianFileSize(qint64 bytes) { return russian().formattedDataSize(bytes); }

QString russianFileTime(const QDateTime& time) { return russian().toString(time, QLocale::ShortFormat); }

QVariant RussianFileDetails::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || role != Qt::DisplayRole || (index.column() != kFileSizeColumn && index.column() != kFileTimeColumn))
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kFileTimeColumn) return russianFileTime(files->lastModified(source));
    // Folders and drives have no size of their own; Qt leaves their cell empty too.
    if (files->isDir(source)) return QString();
    return russianFileSize(files->size(source));
}

}  // namespace varnholt::platform
