// The real program started before its X server listens, as beside a fresh Xvfb: it waits
// for the display and comes up; a display that never answers ends it with status 1 and a
// message, never with Qt's abort.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "program_home.h"
#include "spin_until.h"

namespace varnholt {

namespace {

/// A display number from `first` on that no X server on this machine uses now; the
/// search starts at a place of its own in each test process.
QString freeDisplay(int first) {
    constexpr int kRange = 200;
    const int offset = static_cast<int>(QCoreApplication::applicationPid() % kRange);
    for (int step = 0; step < kRange; ++step) {
        const int number = first + (offset + step) % kRange;
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return {};
}

class LateDisplay : public ::testing::Test {
protected:
    void TearDown() override {
        for (QProcess* process : {&program_, &server_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(5000);
        }
    }

    /// Starts the program on `display`, where nothing listens yet.
    void startProgram(const QString& display) {
        QProcessEnvironment environment = home_.environment();
        environment.insert("DISPLAY", display);
        environment.remove("WAYLAND_DISPLAY");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program_.setProcessEnvironment(environment);
        program_.start(QStringLiteral(VARNHOLT_PROGRAM), {});
        ASSERT_TRUE(program_.waitForStarted(10000));
        // The single-instance lock is taken just before the application connects.
        ASSERT_TRUE(test::spinUntil([&] { return QFileInfo::exists(lockFile()); }, 30000));
    }

    QString lockFile() const { return home_.path("data/org.varnholt.Lantrel/.main-process.lock"); }
    QString socketFile() const { return home_.path("data/org.varnholt.Lantrel/.reveal-main-window.sock"); }

    test::ProgramHome home_;
    QProcess program_;
    QProcess server_;
};

TEST_F(LateDisplay, AServerThatStartsAfterTheProgramIsWaitedFor) {
    const QString display = freeDisplay(420);
    ASSERT_FALSE(display.isEmpty());
    startProgram(display);
    // Long past the moment Qt would have given up on the display.
    ASSERT_FALSE(program_.waitForFinished(700)) << program_.readAllStandardError().toStdString();

    server_.start(QStringLiteral("Xvfb"), {display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server_.waitForStarted(10000));
    // Once connected, the program builds its window and then listens for second starts.
    EXPECT_TRUE(test::spinUntil(
        [&] { return QFileInfo::exists(socketFile()) || program_.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(program_.state(), QProcess::Running) << program_.readAllStandardError().toStdString();
}

TEST_F(LateDisplay, ADisplayThatNeverAnswersEndsTheStartWithStatusOne) {
    // Apart from the numbers the other test starts servers on.
    const QString display = freeDisplay(620);
    ASSERT_FALSE(display.isEmpty());
    startProgram(display);
    ASSERT_TRUE(program_.waitForFinished(30000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 1);
    EXPECT_TRUE(
        program_.readAllStandardError().contains(("the X display \"" + display + "\" does not answer").toUtf8()));
}

}  // namespace

}  // namespace varnholt
