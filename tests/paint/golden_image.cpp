/*
 * Compares a painted image with a stored PNG pixel by pixel, or overwrites that PNG when updating
 * is switched on. The switch is shared by the whole process, so it has to be set before the first
 * comparison runs. A failed comparison of size or pixels also saves the painted image and names
 * its folder in the message.
 */
#include "golden_image.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdlib>

namespace varnholt::test {

namespace {

bool updating = false;

QString goldenPath(const QString& name) { return QStringLiteral(VARNHOLT_GOLDEN_DIR "/") + name + ".png"; }

}  // namespace

void setUpdatingGoldens(bool value) { updating = value; }
bool updatingGoldens() { return updating; }

testing::AssertionResult matchesGolden(const QImage& painted, const QString& name) {
    // Both images are brought to one 32-bit format without premultiplied alpha, because the loop
    // below reads their rows as QRgb.
    const QImage image = painted.convertToFormat(QImage::Format_ARGB32);
    // Returns before any golden is loaded, so a new one can be created this way.
    if (updating) {
        if (!image.save(goldenPath(name), "PNG"))
            return testing::AssertionFailure() << "cannot write " << name.toStdString();
        return testing::AssertionSuccess();
    }
    const QImage golden = QImage(goldenPath(name)).convertToFormat(QImage::Format_ARGB32);
    // A lambda, so that the folder and the picture are written only when a failure message calls
    // it.
    const auto keep = [&] {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/golden-failures");
        QDir().mkpath(folder);
        image.save(folder + "/" + name + ".png", "PNG");
        return folder.toStdString();
    };
    if (golden.isNull()) return testing::AssertionFailure() << "no golden " << name.toStdString();
    if (golden.size() != image.size())
        return testing::AssertionFailure()
               << name.toStdString() << ": size " << image.width() << "x" << image.height() << ", golden "
               << golden.width() << "x" << golden.height() << " (painted image in " << keep() << ")";
    qint64 differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(golden.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                    std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            if (d > kGoldenChannelTolerance) ++differing;
        }
    }
    // A 75 × 75 image has 5625 pixels and 0.002 of them is 11.25, so 11 differing pixels pass and
    // 12 fail.
    const double share = static_cast<double>(differing) / (static_cast<double>(image.width()) * image.height());
    if (share > kGoldenPixelShare)
        return testing::AssertionFailure()
               << name.toStdString() << ": " << differing << " pixels differ (painted image in " << keep() << ")";
    return testing::AssertionSuccess();
}

}  // namespace varnholt::test
