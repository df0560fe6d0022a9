/*
 * Keeps the values the screens read in step with a player by two routes: commands write the fields
 * at once, and a repeating timer then overwrites time, length and play state with what the player
 * reports. The reference recording goes through an asynchronous lookup before its stream is
 * installed, while a record with another id and a usable address shows that page and gives up the
 * player's item. A generation counter ties a lookup's answer to the load that asked, so a late
 * answer changes no field. When an item becomes ready, launch arguments may seek, start it and
 * write a state file.
 */
#include "video/operative_media_controller.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "video/catalogue_address.h"

namespace varnholt {
namespace {

/// Bitwise equality, so that NaN written over NaN counts as equal.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// The argument that follows the first `option`, if there is one.
std::optional<QString> optionValue(const QStringList& arguments, const QString& option) {
    // With the arguments "app", "--seek", "12" the option sits at 1 and 2 is below the size 3, so
    // "12" comes back; an option in last place has no value.
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
    return arguments[at + 1];
}

}  // namespace

OperativeMediaController::OperativeMediaController(std::unique_ptr<MediaPlayback> player, ReferenceLookup lookup,
                                                   QStringList arguments, QObject* parent)
    : QObject(parent),
      player_(std::move(player)),
      lookup_(std::move(lookup)),
      arguments_(std::move(arguments)),
      originalURL_(referenceStreamPage()) {
    connect(player_.get(), &MediaPlayback::statusChanged, this, &OperativeMediaController::itemStatusChanged);
    reportTimer_.setInterval(kReportIntervalMs);
    connect(&reportTimer_, &QTimer::timeout, this, &OperativeMediaController::report);
    reportTimer_.start();
}

OperativeMediaController::~OperativeMediaController() {
    // The player goes first, and tells this controller nothing on its way.
    reportTimer_.stop();
    player_->disconnect(this);
    // Declared before the other members, the player would otherwise be destroyed last, after the
    // timer and fields its signals lead to.
    player_.reset();
}

// QCoreApplication::arguments() needs an application object, so without one the list is empty and
// no hook finds its option.
QStringList OperativeMediaController::defaultArguments() {
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

void OperativeMediaController::report() {
    const double position = player_->position();
    // An unknown position is NaN and shows as 0.
    setTime(std::isfinite(position) ? position : 0);
    if (player_->hasItem()) {
        const double length = player_->itemDuration();
        // An item still opening has no length yet; the previous value, at first kInitialDuration,
        // stays until a real one arrives.
        if (std::isfinite(length) && length > 0) setDuration(length);
    }
    // Read from the player because playback can stop by itself, as at the end of the item, without
    // a call to pause().
    setPlaying(player_->rate() > 0);
}

void OperativeMediaController::load(const std::optional<SourceRecord>& source, std::function<void()> done) {
    // Taken before anything else, so that the answer to an earlier lookup is already outdated
    // while this load changes the fields.
    const unsigned generation = ++generation_;
    releaseSecurityURL();
    pause();
    setError(std::nullopt);
    setLoading(true);
    setSourceID(source ? QString::fromStdString(source->id) : kReferenceSourceID);
    setTitle(source ? QString::fromStdString(source->title) : kReferenceTitle);

    // Compares the id just stored, so a record that carries the reference id takes the same route
    // as no record at all.
    if (sourceID_ == kReferenceSourceID) {
        setOriginalURL(referenceStreamPage());
        setPublisherPage(std::nullopt);
        // The old item stays in the paused player until the stream is found.
        if (!lookup_) {
            setError(kSourceUnavailable);
            setLoading(false);
            if (done) done();
            return;
        }
        // The lookup may answer after the controller is gone, hence the guarded pointer; in that
        // case done is not called either.
        lookup_(originalURL_, [self = QPointer(this), generation, done = std::move(done)](std::optional<QUrl> stream) {
            if (!self) return;
            // Overtaken by a later load or local file: that one owns the fields now.
            if (generation == self->generation_) {
                if (stream)
                    self->install(*stream);
                else
                    self->setError(kSourceUnavailable);
                // Loading ends once the address is known, not when the item can play; a later
                // failure to open arrives through itemStatusChanged.
                self->setLoading(false);
            }
            // Runs for an overtaken load too, so its caller is not left waiting.
            if (done) done();
        });
        return;
    }

    // Another catalogue video: the screen shows the publisher's page, the player nothing.
    if (const std::optional<QUrl> page = catalogueAddress(source->url)) {
        setOriginalURL(*page);
        setPublisherPage(*page);
        player_->removeItem();
    }
    setLoading(false);
    if (done) done();
}

void OperativeMediaController::install(const QUrl& url) {
    pause();
    // Shows the start at once instead of the old item's position until the next report.
    setTime(0);
    player_->setItem(url);
}

void OperativeMediaController::itemStatusChanged() {
    switch (player_->status()) {
        case MediaPlayback::ItemStatus::failed:
            setError(kNotPlayable);
            break;
        case MediaPlayback::ItemStatus::ready:
            // Runs for every item that becomes ready, not just the first, as long as the switch is
            // on.
            if (acceptsTestArguments_) runTestHooks();
            break;
        case MediaPlayback::ItemStatus::none:
        case MediaPlayback::ItemStatus::pending:
            break;
    }
}

void OperativeMediaController::openLocal(const QUrl& url) {
    // Makes the answer to a lookup still under way count as overtaken, so it cannot replace this
    // file.
    ++generation_;
    releaseSecurityURL();
    // Files need no access grant here; the field keeps which file the controller holds.
    securityURL_ = url;
    setSourceID(kLocalSourceID);
    setTitle(kLocalTitle);
    setOriginalURL(url);
    setPublisherPage(std::nullopt);
    install(url);
    // Cleared after the install, so that a message left by the previous recording does not stay
    // beside the new file.
    setError(std::nullopt);
    // A load still waiting for the network is overtaken and will not end itself.
    setLoading(false);
}

void OperativeMediaController::seek(double seconds) {
    // NaN would slip through the comparisons of min and max, so it is refused before the clamp.
    if (std::isnan(seconds)) return;
    // With a duration of 629, a request for 700 becomes 629 and one for -5 becomes 0.
    const double target = std::max(0.0, std::min(duration_, seconds));
    player_->seek(target);
    setTime(target);
}

void OperativeMediaController::step(int frames) {
    // The player's own step does not pause, and running playback would carry the picture past the
    // chosen frame.
    pause();
    if (player_->hasItem()) player_->step(frames);
}

void OperativeMediaController::setRate(float rate) {
    if (rate_ != rate) {
        rate_ = rate;
        emit rateChanged();
    }
    // While paused the rate is just kept; toggle() passes it to the player on the next start.
    if (playing_) player_->setRate(rate);
}

void OperativeMediaController::toggle() {
    // Asks the player rather than playing_, which can lag by up to one report interval after
    // playback ends by itself.
    if (player_->rate() > 0) {
        pause();
    } else {
        player_->play(rate_);
        // Shown without waiting for the timer; the next report replaces it with the player's real
        // state.
        setPlaying(true);
    }
}

void OperativeMediaController::pause() {
    player_->pause();
    setPlaying(false);
}

void OperativeMediaController::runTestHooks() {
    // The seek comes before the start, so playback begins from the requested position. Text that
    // is not a number is ignored.
    if (const std::optional<QString> value = optionValue(arguments_, QStringLiteral("--seek"))) {
        bool number = false;
        const double seconds = value->toDouble(&number);
        if (number) seek(seconds);
    }
    // Toggling starts playback here because install() left the item paused.
    if (arguments_.contains(QStringLiteral("--qa-play"))) toggle();
    if (const std::optional<QString> path = optionValue(arguments_, QStringLiteral("--qa-state"))) {
        const double length = player_->itemDuration();
        const QJsonObject state{
            {QStringLiteral("sourceID"), sourceID_},
            {QStringLiteral("readyToPlay"), true},
            {QStringLiteral("durationSeconds"), std::isfinite(length) ? QJsonValue(length) : QJsonValue(0)},
            {QStringLiteral("player"), QStringLiteral("AVPlayer")},
            {QStringLiteral("syntheticFrame"), false},
        };
        // QJsonObject keeps its keys sorted; a file that cannot be written is left as it was.
        QSaveFile file(*path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(state).toJson(QJsonDocument::Indented));
            file.commit();
        }
    }
}

QString OperativeMediaController::timeLabel() const {
    return format(time_) + QStringLiteral(" / ") + format(duration_);
}

QString OperativeMediaController::format(double seconds) {
    // Whole seconds, held in a range where the minutes still fit the integer.
    constexpr double kLargest = 1e15;
    // Finiteness is tested first, and the cap keeps the conversion to long long within range,
    // since converting a larger double would be undefined.
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(std::min(seconds, kLargest)) : 0;
    const auto total = static_cast<long long>(whole);
    // 3725.9 seconds are cut to 3725, giving 62 minutes and 5 seconds, "62:05". Two digits are a
    // minimum width, so 6000 seconds read "100:00".
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

// Setters: each stores an equal value silently and notifies only a change.

void OperativeMediaController::setZoom(double zoom) {
    if (same(zoom_, zoom)) return;
    zoom_ = zoom;
    emit zoomChanged();
}

// Clears the field alone: no signal is sent, and an item already installed stays in the player.
void OperativeMediaController::releaseSecurityURL() { securityURL_.reset(); }

void OperativeMediaController::setAcceptsTestArguments(bool accepts) {
    if (acceptsTestArguments_ == accepts) return;
    acceptsTestArguments_ = accepts;
    emit acceptsTestArgumentsChanged();
}

// load() chooses its branch by this field, so it has to be set before that test.
void OperativeMediaController::setSourceID(const QString& value) {
    if (sourceID_ == value) return;
    sourceID_ = value;
    emit sourceIDChanged();
}

void OperativeMediaController::setTitle(const QString& value) {
    if (title_ == value) return;
    title_ = value;
    emit titleChanged();
}

void OperativeMediaController::setOriginalURL(const QUrl& value) {
    if (originalURL_ == value) return;
    originalURL_ = value;
    emit originalURLChanged();
}

void OperativeMediaController::setPublisherPage(const std::optional<QUrl>& value) {
    if (publisherPage_ == value) return;
    publisherPage_ = value;
    emit publisherPageChanged();
}

void OperativeMediaController::setLoading(bool value) {
    if (loading_ == value) return;
    loading_ = value;
    emit loadingChanged();
}

void OperativeMediaController::setError(const std::optional<QString>& value) {
    if (error_ == value) return;
    error_ = value;
    emit errorChanged();
}

// Called by every report, so the comparison keeps a paused player from notifying at each tick.
void OperativeMediaController::setTime(double value) {
    if (same(time_, value)) return;
    time_ = value;
    emit timeChanged();
}

void OperativeMediaController::setDuration(double value) {
    if (same(duration_, value)) return;
    duration_ = value;
    emit durationChanged();
}

// Written both by commands and by the timer; a report that merely confirms a command sends no
// second signal.
void OperativeMediaController::setPlaying(bool value) {
    if (playing_ == value) return;
    playing_ = value;
    emit playingChanged();
}

}  // namespace varnholt
