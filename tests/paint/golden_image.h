#pragma once
// Golden images of the drawing suites: small PNGs under tests/paint/goldens, compared with
// what a test paints now within a stated tolerance.
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace varnholt::test {

/// Two pixels match when no channel (alpha included) differs by more than this.
inline constexpr int kGoldenChannelTolerance = 32;
/// An image matches its golden when at most this share of its pixels differ (a single
/// missing handle cross or caption changes more than this on the goldens' sizes).
inline constexpr double kGoldenPixelShare = 0.002;

void setUpdatingGoldens(bool updating);
bool updatingGoldens();

/// Whether `image` matches the golden `name` (without ".png"): same size in device pixels
/// and few enough differing pixels. When it does not, the painted image is written beside
/// the test binary under "golden-failures" for inspection. While updating, the golden is
/// rewritten and the comparison succeeds.
testing::AssertionResult matchesGolden(const QImage& image, const QString& name);

}  // namespace varnholt::test
