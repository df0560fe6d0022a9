// The real program asked to stop by the system: `kill`, Ctrl+C in its terminal and a
// terminal that goes away end it as closing its window does, so that the study it had
// unpacked from an archive leaves the scratch folder with it. Only a program started
// under nohup keeps ignoring hangups.
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include "program_home.h"
#include "spin_until.h"
#include "test_paths.h"

namespace varnholt {

namespace {

struct StopCase {
    const char* name;
    int signal;
    /// The program starts with the signal ignored, as a background job of a script starts
    /// with SIGINT ignored and a program under nohup with SIGHUP ignored.
    bool ignoredAtStart = false;
    bool ends = true;
};

void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }

class StopSignal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, QuitsLikeAClosedWindowAndLeavesNoStudyBehind) {
    const test::ProgramHome home;
    ASSERT_TRUE(home.isValid());
    const QString archive = home.path("study.zip");
    ASSERT_EQ(QProcess::execute(
                  "/usr/bin/python3",
                  {"-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').write(sys.argv[2], 'unpacked.dcm')",
                   archive, QString::fromStdString(pydicomTestFile("CT_small.dcm").string())}),
              0);

    QProcess program;
    program.setProcessEnvironment(home.environment());
    if (GetParam().ignoredAtStart)
        program.setChildProcessModifier([signal = GetParam().signal] { ::signal(signal, SIG_IGN); });
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VARNHOLT_PROGRAM), {QStringLiteral("--dicom"), archive});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(test::spinUntil([&] { return home.scratchHolds("unpacked.dcm"); }, 30000))
        << "the archive was not unpacked";

    ASSERT_GT(program.processId(), 0) << "the program ended";
    ::kill(static_cast<pid_t>(program.processId()), GetParam().signal);
    if (!GetParam().ends) {
        EXPECT_FALSE(program.waitForFinished(3000)) << "the program ended";
        EXPECT_TRUE(home.scratchHolds("unpacked.dcm"));
        program.kill();
        program.waitForFinished(10000);
        return;
    }
    const bool ended = program.waitForFinished(10000);
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(home.scratchHolds("unpacked.dcm"));
    // The process's own folder went too, not only the study in it.
    EXPECT_TRUE(QDir(home.scratchBase()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, StopSignal,
                         ::testing::Values(StopCase{"SIGTERM", SIGTERM}, StopCase{"SIGINT", SIGINT},
                                           StopCase{"SIGHUP", SIGHUP}, StopCase{"SIGINTIgnoredAtStart", SIGINT, true},
                                           StopCase{"SIGTERMIgnoredAtStart", SIGTERM, true},
                                           StopCase{"SIGHUPUnderNohupIsIgnored", SIGHUP, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace varnholt
