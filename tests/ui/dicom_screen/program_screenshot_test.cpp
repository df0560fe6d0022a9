// The whole program started on the teaching study: its window on the display must show
// the phantom's middle slice. The test finds the drawn image on a grab of the screen (the
// only area where the canvas's black margin gives way to the phantom's non-black pixels)
// and probes a disc, a vertebral body and the air in front of the body.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "lesson_screen.h"
#include "spin_until.h"

namespace varnholt {
namespace {

constexpr int kPhantomColumns = 448;
constexpr int kPhantomRows = 402;

/// The rectangle of the drawn phantom: the horizontal run of non-black pixels, bounded by
/// black on both sides, that most rows share, and the rows that have it.
std::optional<QRect> drawnImage(const QImage& shot) {
    const auto dark = [&](int x, int y) { return (shot.pixel(x, y) & 0xFFFFFF) == 0; };
    std::map<std::pair<int, int>, int> runs;
    std::vector<std::pair<int, int>> rowRun(shot.height(), {-1, -1});
    for (int y = 0; y < shot.height(); ++y) {
        int best = 0;
        for (int x = 1; x < shot.width(); ++x) {
            if (!dark(x - 1, y) || dark(x, y)) continue;
            int end = x;
            while (end + 1 < shot.width() && !dark(end + 1, y)) ++end;
            if (end + 1 < shot.width() && end - x + 1 > best) {
                best = end - x + 1;
                rowRun[y] = {x, end};
            }
            x = end;
        }
        if (best >= 200) ++runs[rowRun[y]];
    }
    if (runs.empty()) return std::nullopt;
    const auto common =
        std::max_element(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (common->second < 200) return std::nullopt;
    int top = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        if (rowRun[y] == common->first) {
            if (top < 0) top = y;
            bottom = y;
        }
    return QRect(QPoint(common->first.first, top), QPoint(common->first.second, bottom));
}

/// Where a voxel of the middle slice is drawn: the image fills `image`, head up.
QPoint drawnAt(const QRect& image, const test::PhantomSpot& spot) {
    const double sx = image.width() / double(kPhantomColumns);
    const double sy = image.height() / double(kPhantomRows);
    return {image.left() + int((spot.column + 0.5) * sx), image.top() + int((kPhantomRows - 1 - spot.row + 0.5) * sy)};
}

struct Probe {
    int disc = -1, body = -1, air = -1;
    bool showsPhantom() const { return disc > body + 25 && body > air + 60 && air >= 0 && air < 16; }
};

Probe probe(const QImage& shot, const QRect& image) {
    return {test::grey(shot, drawnAt(image, test::kDiscL3L4)), test::grey(shot, drawnAt(image, test::kBodyL3)),
            test::grey(shot, drawnAt(image, test::kAirInFront))};
}

TEST(Program, StartsOnTheTeachingStudyAndShowsItsMiddleSlice) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(name).toLower());
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VARNHOLT_PROGRAM), {QStringLiteral("--dicom-lesson")});
    ASSERT_TRUE(program.waitForStarted(10000));

    QImage shot;
    std::optional<QRect> image;
    Probe seen;
    const bool shown = test::spinUntil(
        [&] {
            if (program.state() != QProcess::Running) return true;
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            image = drawnImage(shot);
            if (!image) return false;
            seen = probe(shot, *image);
            return seen.showsPhantom();
        },
        90000);

    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended with status " << program.exitCode();
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(image) << "no drawn image found on the screen";
    // The phantom is wider than tall in millimetres and keeps its proportions.
    EXPECT_NEAR(image->width() / double(image->height()), (448 * 0.875) / (402 * 0.875), 0.02);
    EXPECT_TRUE(shown) << "disc " << seen.disc << ", body " << seen.body << ", air " << seen.air;
}

}  // namespace
}  // namespace varnholt
