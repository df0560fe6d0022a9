#include "workspace/dicom_cine_clock.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

namespace varnholt {

namespace {
constexpr double kSlowestRate = 1;
constexpr double kPowerSavingRate = 8;
}  // namespace

std::chrono::nanoseconds cineWait(double framesPerSecond, bool savingPower) {
    double rate = framesPerSecond >= kSlowestRate ? framesPerSecond : kSlowestRate;  // NaN too
    if (savingPower) rate = std::min(rate, kPowerSavingRate);
    const std::chrono::duration<double> seconds(1.0 / rate);
    return std::chrono::round<std::chrono::nanoseconds>(seconds);
}

DICOMCineClock DICOMCineClock::timer() {
    return DICOMCineClock{[](std::chrono::nanoseconds wait, QObject* context, Wake wake) {
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait);
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(wake));
    }};
}

}  // namespace varnholt
