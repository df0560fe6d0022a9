#include "video/operative_media_controller.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varnholt {

// Interim body: holds the fields; the player and the lookup are not driven yet.

OperativeMediaController::OperativeMediaController(std::unique_ptr<MediaPlayback> player, ReferenceLookup lookup,
                                                   QStringList arguments, QObject* parent)
    : QObject(parent),
      player_(std::move(player)),
      lookup_(std::move(lookup)),
      arguments_(std::move(arguments)),
      originalURL_(referenceStreamPage()) {}

OperativeMediaController::~OperativeMediaController() = default;

QStringList OperativeMediaController::defaultArguments() {
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

void OperativeMediaController::setZoom(double zoom) {
    if (zoom_ == zoom) return;
    zoom_ = zoom;
    emit zoomChanged();
}

void OperativeMediaController::releaseSecurityURL() { securityURL_.reset(); }

void OperativeMediaController::setAcceptsTestArguments(bool accepts) {
    if (acceptsTestArguments_ == accepts) return;
    acceptsTestArguments_ = accepts;
    emit acceptsTestArgumentsChanged();
}

void OperativeMediaController::load(const std::optional<SourceRecord>&, std::function<void()> done) {
    if (done) done();
}

void OperativeMediaController::openLocal(const QUrl&) {}

void OperativeMediaController::seek(double seconds) { setTime(std::max(0.0, std::min(duration_, seconds))); }

void OperativeMediaController::step(int) {}

void OperativeMediaController::setRate(float rate) {
    if (rate_ == rate) return;
    rate_ = rate;
    emit rateChanged();
}

void OperativeMediaController::toggle() {}

void OperativeMediaController::pause() {
    player_->pause();
    if (!playing_) return;
    playing_ = false;
    emit playingChanged();
}

QString OperativeMediaController::timeLabel() const {
    return format(time_) + QStringLiteral(" / ") + format(duration_);
}

void OperativeMediaController::setSourceID(const QString& sourceID) {
    if (sourceID_ == sourceID) return;
    sourceID_ = sourceID;
    emit sourceIDChanged();
}

void OperativeMediaController::setTime(double seconds) {
    // Bitwise comparison, so that NaN written over NaN counts as equal.
    if (std::memcmp(&time_, &seconds, sizeof seconds) == 0) return;
    time_ = seconds;
    emit timeChanged();
}

QString OperativeMediaController::format(double seconds) {
    // Whole seconds, held in a range where the minutes still fit the integer.
    constexpr double kLargest = 1e15;
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(std::min(seconds, kLargest)) : 0;
    const auto total = static_cast<long long>(whole);
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace varnholt
