#include "platform/russian_file_details.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

#include <iterator>

#include "platform/timestamp_time.h"

namespace varnholt::platform {

QString russianByteCount(qint64 bytes) {
    // Qt's own unit has one form only ("байты").
    const qint64 units = bytes < 0 ? -bytes : bytes;
    const bool few = units % 10 >= 2 && units % 10 <= 4 && (units % 100 < 12 || units % 100 > 14);
    return russianLocale().toString(bytes) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
}

QString russianFileSize(qint64 bytes) {
    // Qt's own form keeps the English "KiB" and, through its catalogue, "байты".
    if (bytes < 1024 && bytes > -1024) return russianByteCount(bytes);
    static const char* const kUnits[] = {"КиБ", "МиБ", "ГиБ", "ТиБ", "ПиБ", "ЭиБ"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while ((value >= 1024 || value <= -1024) && unit + 1 < int(std::size(kUnits))) {
        value /= 1024;
        ++unit;
    }
    return russianLocale().toString(value, 'f', 2) + QLatin1Char(' ') + QString::fromUtf8(kUnits[unit]);
}

QString russianFileTime(const QDateTime& time) { return russianLocale().toString(time, QLocale::ShortFormat); }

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
