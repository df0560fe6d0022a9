// The real program as a user meets it: one instance per user. A second start hands its
// files to the running instance and ends with status 0; a crashed instance leaves files
// behind that do not block the next start; a lock that cannot be taken ends with status 1.
// Every run gets its own home, data, runtime and cache folders.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>

#include "program_home.h"
#include "spin_until.h"
#include "test_paths.h"

namespace varnholt {

namespace {

const QString kProgram = QStringLiteral(VARNHOLT_PROGRAM);

class SecondStart : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }

    void TearDown() override {
        for (QProcess* process : started_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    QString path(const QString& name) const { return home_.path(name); }
    QString socketPath() const { return path("data/org.varnholt.Lantrel/.reveal-main-window.sock"); }

    /// Starts the program and waits until it listens for second starts.
    QProcess* startFirst() {
        QFile::remove(socketPath());
        QProcess* process = start({});
        const bool listening = varnholt::test::spinUntil(
            [&] { return QFileInfo(socketPath()).exists() || process->state() == QProcess::NotRunning; }, 30000);
        EXPECT_TRUE(listening && process->state() == QProcess::Running)
            << process->readAllStandardError().toStdString();
        return process;
    }

    QProcess* start(const QStringList& arguments, const QProcessEnvironment* environment = nullptr) {
        auto* process = new QProcess;
        started_.push_back(process);
        process->setProcessEnvironment(environment ? *environment : home_.environment());
        process->setWorkingDirectory(home_.root());
        process->start(kProgram, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    /// Runs a second start to its end; its exit status, or -1 when it did not end in time.
    int runToEnd(const QStringList& arguments, const QProcessEnvironment* environment = nullptr) {
        QProcess* process = start(arguments, environment);
        if (!process->waitForFinished(15000)) return -1;
        return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    }

    bool scratchHolds(const QString& name) const { return home_.scratchHolds(name); }

    test::ProgramHome home_;
    std::vector<QProcess*> started_;
};

TEST_F(SecondStart, HandsItsFileToTheRunningInstanceAndEnds) {
    // An archive: the running instance that opens it unpacks it into its scratch folder,
    // where the test can see that the file arrived.
    const QString archive = path("handed-over.zip");
    ASSERT_EQ(QProcess::execute(
                  "/usr/bin/python3",
                  {"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').write(sys.argv[2], 'handed-over.dcm')",
                   archive, QString::fromStdString(pydicomTestFile("CT_small.dcm").string())}),
              0);
    QProcess* first = startFirst();
    ASSERT_FALSE(scratchHolds("handed-over.dcm"));

    // Relative to the second start's working folder: the running instance gets it absolute.
    EXPECT_EQ(runToEnd({"handed-over.zip"}), 0);
    EXPECT_TRUE(varnholt::test::spinUntil([&] { return scratchHolds("handed-over.dcm"); }, 30000));
    EXPECT_EQ(first->state(), QProcess::Running);

    // A start without files only brings the window forward, and ends as well.
    EXPECT_EQ(runToEnd({}), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SecondStart, ACrashedInstanceDoesNotBlockTheNextStart) {
    QProcess* crashed = startFirst();
    // A program that already ended has no process number: kill(0) would end this whole
    // process group, the test run with it.
    ASSERT_GT(crashed->processId(), 0);
    ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(path("data/org.varnholt.Lantrel/.main-process.lock")));
    ASSERT_TRUE(QFileInfo(socketPath()).exists());  // left behind as well

    // The next start is the running instance again: it takes the lock, replaces the old
    // socket and reaches second starts.
    QProcess* next = start({});
    EXPECT_FALSE(next->waitForFinished(3000));
    EXPECT_EQ(next->state(), QProcess::Running);
    EXPECT_EQ(runToEnd({}), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(SecondStart, ALockThatCannotBeTakenEndsWithStatusOne) {
    // The support folder's parent is a plain file. Without a display the alert cannot be
    // shown; the reason goes to standard error and the status is 1.
    QFile blocker(path("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment environment = home_.environment();
    environment.insert("XDG_DATA_HOME", path("blocked/data"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    QProcess* process = start({}, &environment);
    ASSERT_TRUE(process->waitForFinished(15000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 1);
    EXPECT_TRUE(process->readAllStandardError().contains("single-instance lock"));
}

}  // namespace

}  // namespace varnholt
