// The Russian kinds of entries in Qt's own file dialogs: the root is a drive, folders and
// links to them are folders, a file is named by its last suffix in capitals or plainly,
// and a link that leads nowhere is a link.
#include "platform/file_kind_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace varnholt {
namespace {

TEST(FileKindNames, NameEveryKindOfEntryInRussian) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    for (const char* name : {"a.dcm", "SERIES.Dcm", "study.nii.gz", "README", ".profile", "name."}) {
        QFile file(root.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    ASSERT_TRUE(root.mkdir(QStringLiteral("series")));
    ASSERT_TRUE(root.mkdir(QStringLiteral("volume.d")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("series")), root.filePath(QStringLiteral("to-series"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("a.dcm")), root.filePath(QStringLiteral("to-a.dcm"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("gone")), root.filePath(QStringLiteral("to-gone"))));

    struct Case {
        QString path;
        QString kind;
    };
    const Case cases[] = {
        {QStringLiteral("/"), QStringLiteral("Диск")},
        {root.filePath(QStringLiteral("series")), QStringLiteral("Папка")},
        {root.filePath(QStringLiteral("volume.d")), QStringLiteral("Папка")},
        {root.filePath(QStringLiteral("to-series")), QStringLiteral("Папка")},
        {root.filePath(QStringLiteral("a.dcm")), QStringLiteral("Файл DCM")},
        {root.filePath(QStringLiteral("SERIES.Dcm")), QStringLiteral("Файл DCM")},
        {root.filePath(QStringLiteral("to-a.dcm")), QStringLiteral("Файл DCM")},
        {root.filePath(QStringLiteral("study.nii.gz")), QStringLiteral("Файл GZ")},
        {root.filePath(QStringLiteral("README")), QStringLiteral("Файл")},
        {root.filePath(QStringLiteral(".profile")), QStringLiteral("Файл")},
        {root.filePath(QStringLiteral("name.")), QStringLiteral("Файл")},
        {root.filePath(QStringLiteral("to-gone")), QStringLiteral("Ссылка")},
    };
    const platform::FileKindNames names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(names.type(QFileInfo(c.path)).toStdString(), c.kind.toStdString());
    }
}

}  // namespace
}  // namespace varnholt
