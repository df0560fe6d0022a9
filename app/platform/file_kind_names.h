#pragma once
// The kinds of entries that Qt's own file dialogs show in their "Тип" column, in Russian
// whatever the system's language. Qt's Russian catalogue has no words for the kinds it
// names itself ("Folder", "Drive", "Shortcut"), and the descriptions of the system's type
// database follow the system's language, so the dialogs name every kind here instead.
#include <QFileIconProvider>
#include <QString>

class QFileInfo;

namespace varnholt::platform {

/// The kind of `info`: "Диск" for a file system's root, "Папка" for a folder (or a link to
/// one), "Файл DCM" for a file with the last suffix "dcm" (in capitals), "Файл" for a file
/// without one, "Ссылка" for a link that leads nowhere.
QString fileKindName(const QFileInfo& info);

/// Qt's own icons, with the kinds of fileKindName(). Its answers depend on the entry
/// alone, so the dialogs' listing threads may ask it at the same time.
class FileKindNames final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

}  // namespace varnholt::platform
