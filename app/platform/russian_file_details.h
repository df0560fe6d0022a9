#pragma once
// The size and date columns of Qt's own file dialogs in Russian. Qt writes them in the
// system's language ("2 bytes", "12/28/26 11:58 PM" under the C locale); the program
// speaks Russian whatever the system's language, so a proxy between the dialog and its
// file system model writes them again.
#include <QIdentityProxyModel>
#include <QString>

class QDateTime;

namespace varnholt::platform {

/// The columns of a file system model, as Qt's file dialogs show them.
constexpr int kFileNameColumn = 0;
constexpr int kFileSizeColumn = 1;
constexpr int kFileKindColumn = 2;
constexpr int kFileTimeColumn = 3;
constexpr int kFileColumns = 4;

/// A count of bytes with the Russian plural of the word: "1 байт", "2 байта", "480 байт".
QString russianByteCount(qint64 bytes);
/// A file's size as the dialogs show it: "2 байта", "480 байт", "32,34 КиБ", "1,50 МиБ".
QString russianFileSize(qint64 bytes);
/// A modification time as the dialogs show it: "28.12.2026 23:58".
QString russianFileTime(const QDateTime& time);

/// Passes a QFileSystemModel through unchanged except for the displayed size of files
/// (kFileSizeColumn) and modification time (kFileTimeColumn).
class RussianFileDetails final : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace varnholt::platform
