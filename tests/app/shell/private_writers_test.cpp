// Everything the program writes is for this user only: each file it writes ends with
// permissions 0600 and each folder it makes 0700, whatever the umask, also where an
// earlier version left them open to others.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lab_fixture.h"
#include "platform/preferences.h"
#include "platform/app_paths.h"
#include "platform/process_lock.h"

namespace varnholt {
namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(localPath(path).c_str(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

/// What one writer wrote: the file, and the folder it made (empty when the folder is the
/// user's own choice, as for a journal saved where the user asked).
struct Written {
    QString file;
    QString folder;
};

/// Writes a file as an earlier version did: in a folder open to others, readable by all.
void writeOpenToOthers(const QString& folder, const QString& name, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(localPath(folder).c_str(), 0755), 0);
    QFile file(folder + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(localPath(file.fileName()).c_str(), 0644), 0);
}

class PrivateWritersTest : public testing::Test {
protected:
    void SetUp() override { umask_ = ::umask(022); }
    void TearDown() override {
        ::umask(umask_);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    /// The user's preferences store with its root moved to `configFolder`.
    static std::unique_ptr<QSettings> preferencesIn(const QString& configFolder) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder);
        return platform::userPreferences();
    }

    QString path(const char* name) const { return root_.filePath(QString::fromUtf8(name)); }

    QTemporaryDir root_;
    test::LabFolder lab_;
    mode_t umask_ = 022;
};

TEST_F(PrivateWritersTest, FilesAre0600AndFolders0700) {
    const struct {
        const char* name;
        std::function<Written()> write;
    } writers[] = {
        {"JournalExport",
         [&] {
             EXPECT_TRUE(QDir().mkpath(path("new")));
             EXPECT_TRUE(lab_.start()->exportJournal(path("new/journal.json")));
             return Written{path("new/journal.json"), {}};
         }},
        {"JournalExportOverAnOlderFile",
         [&] {
             writeOpenToOthers(path("exports"), QStringLiteral("journal.json"), "older journal");
             EXPECT_TRUE(lab_.start()->exportJournal(path("exports/journal.json")));
             return Written{path("exports/journal.json"), {}};
         }},
        {"FirstPreferences",
         [&] {
             const auto preferences = preferencesIn(path("config"));
             preferences->setValue(QStringLiteral("videoBookmarks"), QByteArray("[]"));
             preferences->sync();
             EXPECT_EQ(preferences->status(), QSettings::NoError);
             const QFileInfo file(preferences->fileName());
             EXPECT_EQ(file.absolutePath(), path("config/org.varnholt.Lantrel"));
             return Written{file.absoluteFilePath(), file.absolutePath()};
         }},
        {"PreferencesOfAnEarlierVersion",
         [&] {
             writeOpenToOthers(path("old-config/org.varnholt.Lantrel"), QStringLiteral("preferences.conf"),
                               "[General]\nlastTrainingSession=kept\n");
             const auto preferences = preferencesIn(path("old-config"));
             preferences->setValue(QStringLiteral("videoBookmarks"), QByteArray("[]"));
             preferences->sync();
             EXPECT_EQ(preferences->value(QStringLiteral("lastTrainingSession")).toString(), QStringLiteral("kept"));
             const QFileInfo file(preferences->fileName());
             return Written{file.absoluteFilePath(), file.absolutePath()};
         }},
        {"SupportFolderAndLock",
         [&] {
             const QString support = path("data/org.varnholt.Lantrel");
             const LockAttempt attempt = lockMainProcess(localPath(support));
             EXPECT_EQ(attempt.outcome, LockOutcome::held);
             if (attempt.descriptor >= 0) ::close(attempt.descriptor);
             return Written{support + QStringLiteral("/.main-process.lock"), support};
         }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const Written written = writer.write();
        EXPECT_EQ(modeOf(written.file), 0600u);
        if (!written.folder.isEmpty()) {
            EXPECT_EQ(modeOf(written.folder), 0700u);
        }
        // Nothing is left beside the file: no temporary or lock file.
        const QStringList beside = QDir(QFileInfo(written.file).absolutePath())
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(beside, QStringList{QFileInfo(written.file).fileName()});
    }
}

}  // namespace
}  // namespace varnholt
