// The real program started on the atlas section with --qa-atlas: with a path after it, the
// report of the scene it built replaces whatever file was there, private to the user; as
// the last argument, no report is written. (That every later rebuild writes it again is
// the view's own test.) Every run gets its own home, data, runtime and cache folders.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/program_home.h"
#include "spin_until.h"

namespace varnholt {
namespace {

const QString kProgram = QStringLiteral(VARNHOLT_PROGRAM);

class AtlasReportProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }
    void TearDown() override {
        process_.kill();
        process_.waitForFinished(5000);
    }

    void start(const QStringList& arguments) {
        process_.setProcessEnvironment(home_.environment());
        process_.setWorkingDirectory(home_.root());
        process_.start(kProgram, arguments);
        ASSERT_TRUE(process_.waitForStarted(10000));
    }
    /// Until the program listens for second starts: its window is up by then.
    bool started() {
        return test::spinUntil(
                   [&] {
                       return QFile::exists(home_.path("data/org.varnholt.Lantrel/.reveal-main-window.sock")) ||
                              process_.state() == QProcess::NotRunning;
                   },
                   30000) &&
               process_.state() == QProcess::Running;
    }

    test::ProgramHome home_;
    QProcess process_;
};

TEST_F(AtlasReportProgram, WritesTheReportOfTheSceneOverTheGivenFile) {
    const QString report = home_.path("atlas.json");
    QFile old(report);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a report");
    old.close();
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    start({"--section", "atlas", "--qa-atlas", "atlas.json"});  // relative to its working folder
    QJsonObject written;
    EXPECT_TRUE(test::spinUntil(
        [&] {
            QFile file(report);
            if (file.open(QIODevice::ReadOnly)) written = QJsonDocument::fromJson(file.readAll()).object();
            return !written.isEmpty();
        },
        30000))
        << process_.readAllStandardError().toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(report).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QStringList keys = written.keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"camera", "center", "error", "extent", "frame", "meshes", "vertices"}));
    EXPECT_EQ(written["meshes"].toInteger(-1), 5);  // the L5–S1 segment
    EXPECT_EQ(written["error"].toString(), QString());
}

TEST_F(AtlasReportProgram, WritesNothingWhenTheOptionStandsLast) {
    start({"--section", "atlas", "--qa-atlas"});
    ASSERT_TRUE(started()) << process_.readAllStandardError().toStdString();
    // The atlas builds its scene as the window comes up; give it time to write anything.
    test::spinUntil([] { return false; }, 2000);
    const QStringList entries = QDir(home_.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(entries, QStringList({"cache", "config", "data", "home", "runtime"}));
}

}  // namespace
}  // namespace varnholt
