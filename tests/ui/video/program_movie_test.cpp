// The real program started on a movie file with the automated-check options: once the
// file is ready it seeks, plays and writes its state report.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

#include "shell/program_home.h"
#include "spin_until.h"
#include "support/test_movie.h"

namespace varnholt {
namespace {

// Launches the program with a generated clip, waits for its state report, stops the program, then
// checks the report. The clip lasts 130 s so that the seek to 120 s lands inside it with time left
// to play.
TEST(ProgramMovie, PlaysTheFileNamedAtLaunchAndReportsItsState) {
    const test::ProgramHome home;
    ASSERT_TRUE(home.isValid());
    const QString clip = home.path("operation.mp4");
    test::makeTestMovie(clip.toStdString(), {.seconds = 130, .width = 160, .height = 90, .framesPerSecond = 10});
    const QString report = home.path("state.json");

    QProcess program;
    program.setProcessEnvironment(home.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The report is named by a relative path on the command line, so the working directory decides
    // where it lands.
    program.setWorkingDirectory(home.root());
    program.start(QStringLiteral(VARNHOLT_PROGRAM),
                  {QStringLiteral("--movie"), clip, QStringLiteral("--seek"), QStringLiteral("120"),
                   QStringLiteral("--qa-play"), QStringLiteral("--qa-state"), QStringLiteral("state.json")});
    ASSERT_TRUE(program.waitForStarted(10000));
    // QFile gives size 0 for a file that does not exist, so this waits through both a missing and
    // an empty report.
    const bool written = test::spinUntil([&] { return QFile(report).size() > 0; }, 60000);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    // The program is ended before the first check that can leave the test, so a missing report
    // does not leave it running.
    if (!program.waitForFinished(10000)) program.kill();
    ASSERT_TRUE(written) << "no state report";
    EXPECT_EQ(program.exitCode(), 0);

    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QJsonObject state = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(state.value("sourceID").toString(), "LOCAL");
    EXPECT_EQ(state.value("readyToPlay"), QJsonValue(true));
    EXPECT_EQ(state.value("player").toString(), "AVPlayer");
    // Compared as a JSON value, since toBool() would turn a missing key into false and pass.
    EXPECT_EQ(state.value("syntheticFrame"), QJsonValue(false));
    EXPECT_NEAR(state.value("durationSeconds").toDouble(), 130, 0.2);
    // Pretty-printed, the keys in sorted order.
    qsizetype last = -1;
    for (const char* key : {"durationSeconds", "player", "readyToPlay", "sourceID", "syntheticFrame"}) {
        // The four-space indent matches a key of the outermost object. A missing key gives -1,
        // which is not greater than `last`, so it fails too.
        const qsizetype at = text.indexOf(QByteArray("\n    \"") + key + "\": ");
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

}  // namespace
}  // namespace varnholt
