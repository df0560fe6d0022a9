// The stand-in of the reference recording that the build writes into the resource bundle:
// found under its name, 8:40 long, small, and with a picture that changes as it runs (its
// running time is drawn into it), as ffprobe and ffmpeg read the file.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/reference_recording.h"

namespace varnholt {
namespace {

/// Runs `program` with `arguments`; its standard output, or nothing when it fails.
std::optional<QByteArray> output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

/// The grey picture of `file` at `seconds`, 64 × 36 bytes.
std::optional<QByteArray> pictureAt(const QString& file, double seconds) {
    return output(QStringLiteral("/usr/bin/ffmpeg"),
                  {"-v", "error", "-nostdin", "-ss", QString::number(seconds, 'f', 3), "-i", file, "-frames:v", "1",
                   "-vf", "scale=64:36", "-pix_fmt", "gray", "-f", "rawvideo", "-"});
}

TEST(ReferenceRecordingStandIn, IsAnEightFortyLowResolutionClipThatShowsItsRunningTime) {
    const std::optional<QString> file = referenceRecordingStandIn(ResourceBundle(QStringLiteral(VARNHOLT_BUNDLE_DIR)));
    ASSERT_TRUE(file.has_value());

    const std::optional<QByteArray> probe = output(
        QStringLiteral("/usr/bin/ffprobe"),
        {"-v", "error", "-show_entries", "format=duration:stream=codec_type,codec_name,width,height,avg_frame_rate",
         "-of", "default=noprint_wrappers=1", *file});
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(QString::fromUtf8(*probe).split(u'\n', Qt::SkipEmptyParts),
              QStringList({"codec_name=h264", "codec_type=video", "width=426", "height=240", "avg_frame_rate=25/1",
                           "duration=520.000000"}));

    // The running time is drawn into the picture: a moment reads back the same picture
    // every time, and another moment a different one.
    const std::optional<QByteArray> early = pictureAt(*file, 269.75), again = pictureAt(*file, 269.75),
                                    later = pictureAt(*file, 510.91);
    ASSERT_TRUE(early && again && later);
    EXPECT_EQ(early->size(), 64 * 36);
    EXPECT_EQ(*early, *again);
    EXPECT_NE(*early, *later);
}

TEST(ReferenceRecordingStandIn, IsNothingWhereTheBundleLacksIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(referenceRecordingStandIn(ResourceBundle(folder.path())), std::nullopt);
}

}  // namespace
}  // namespace varnholt
