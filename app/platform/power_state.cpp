/*
 * Answers whether power should be saved from two readings: the chosen power profile and the
 * thermal zones. The free functions read files and take whatever they cannot read as a no. The
 * monitor takes both readings in its constructor, then follows the profile through the daemon's
 * replies and signals and the temperature through a timer. Once the daemon has answered, the
 * profile files are no longer read. Later readings go through keep(), which emits the signal only
 * when the combined answer changes.
 */
#include "platform/power_state.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace varnholt::platform {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // For a blank, "ab" and a newline, first is 1 and the last non-blank is at 2, so 2 - 1 + 1 = 2
    // characters are kept.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

/// The first line of a file without its blanks; empty when there is none.
std::string readLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return std::string(trimmed(line));
}

bool platformProfileSavesPower(const std::filesystem::path& file) { return readLine(file) == "low-power"; }

/// The daemon keeps its choice in a key file: a "[State]" group with "Profile=<name>".
bool profilesDaemonSavesPower(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    bool inState = false;
    while (std::getline(in, line)) {
        const std::string_view text = trimmed(line);
        if (text.starts_with('[')) {
            // Any other group header clears the flag, so a "Profile" key outside "[State]" is
            // passed over.
            inState = text == "[State]";
            continue;
        }
        const auto equals = text.find('=');
        if (inState && equals != std::string_view::npos && trimmed(text.substr(0, equals)) == "Profile")
            return trimmed(text.substr(equals + 1)) == kPowerSaverProfile;
    }
    return false;
}

}  // namespace

bool savePower(const PowerProfileFiles& files) {
    return platformProfileSavesPower(files.platformProfile) || profilesDaemonSavesPower(files.profilesDaemonState);
}

namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char kActiveProfile[] = "ActiveProfile";

/// The first line of a sysfs file as a whole number, when it holds one.
std::optional<long long> readNumber(const std::filesystem::path& file) {
    const std::string text = readLine(file);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole line must be the number: "45000" is taken, while "45 C" leaves a rest and an empty
    // line is an error, and both give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// Whether one zone's temperature reached a trip point at which the kernel throttles
/// (passive) or is about to shut down (hot, critical). Disabled trips (0 or below) do not count.
bool zoneRunsHot(const std::filesystem::path& zone) {
    const std::optional<long long> temperature = readNumber(zone / "temp");
    if (!temperature) return false;
    // The first number without a type file ends the search. A trip of another kind, or one whose
    // limit cannot be read, is only skipped.
    for (int trip = 0;; ++trip) {
        const std::filesystem::path type = zone / ("trip_point_" + std::to_string(trip) + "_type");
        std::error_code error;
        if (!std::filesystem::exists(type, error)) return false;
        const std::string kind = readLine(type);
        if (kind != "passive" && kind != "hot" && kind != "critical") continue;
        const std::optional<long long> limit = readNumber(zone / ("trip_point_" + std::to_string(trip) + "_temp"));
        // Reaching the limit is enough: 95000 against a limit of 95000 counts as hot, 94999 does
        // not.
        if (limit && *limit > 0 && *temperature >= *limit) return true;
    }
}

}  // namespace

bool runningHot(const std::filesystem::path& thermalRoot) {
    std::error_code error;
    // With the error_code overloads a folder that cannot be opened or read further ends the loop
    // instead of throwing.
    for (std::filesystem::directory_iterator it(thermalRoot, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().starts_with("thermal_zone") && zoneRunsHot(it->path())) return true;
    return false;
}

PowerStateMonitor::Sources PowerStateMonitor::systemSources() {
    return {.bus = QDBusConnection::systemBus(),
            .profileFiles = [] { return savePower(PowerProfileFiles{}); },
            .runningHot = [] { return runningHot(); }};
}

PowerStateMonitor::PowerStateMonitor(Sources sources, QObject* parent) : QObject(parent), sources_(std::move(sources)) {
    profileSaving_ = sources_.profileFiles ? sources_.profileFiles() : false;
    hot_ = sources_.runningHot ? sources_.runningHot() : false;
    if (sources_.bus && sources_.bus->isConnected()) {
        // Qt follows the service's owner, so the changes arrive also from a daemon that
        // starts later.
        sources_.bus->connect(kPowerProfilesService, kPowerProfilesPath, kPropertiesInterface, "PropertiesChanged",
                              this, SLOT(profilesChanged(QString, QVariantMap, QStringList)));
        // Asked after the signal is connected, so that a change made in between still arrives.
        askDaemon();
    }
    poll_.setInterval(sources_.pollInterval);
    connect(&poll_, &QTimer::timeout, this, &PowerStateMonitor::poll);
    poll_.start();
}

void PowerStateMonitor::askDaemon() {
    QDBusMessage get =
        QDBusMessage::createMethodCall(kPowerProfilesService, kPowerProfilesPath, kPropertiesInterface, "Get");
    get << QString(kPowerProfilesService) << QString(kActiveProfile);
    // The call does not block: until the reply comes, the reading from the files stands. The
    // monitor is the watcher's parent and the connection's context, so no reply reaches a monitor
    // already destroyed.
    auto* watcher = new QDBusPendingCallWatcher(sources_.bus->asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) return;  // no daemon: the files stay the source
        daemonAnswered_ = true;
        keep(reply.value().variant().toString() == kPowerSaverProfile, hot_);
    });
}

void PowerStateMonitor::profilesChanged(const QString& interface, const QVariantMap& changed,
                                        const QStringList& invalidated) {
    if (interface != kPowerProfilesService) return;
    if (const auto profile = changed.find(kActiveProfile); profile != changed.end()) {
        daemonAnswered_ = true;
        keep(profile->toString() == kPowerSaverProfile, hot_);
    } else if (invalidated.contains(kActiveProfile)) {
        // The signal can name a property as changed without giving its value, which then has to be
        // fetched.
        askDaemon();
    }
}

void PowerStateMonitor::poll() {
    const bool hot = sources_.runningHot ? sources_.runningHot() : hot_;
    // The condition of the choice is the whole "&&" expression: the files are read only while the
    // daemon has not answered and a reader is set. Otherwise the kept value is passed back
    // unchanged.
    const bool profileSaving = !daemonAnswered_ && sources_.profileFiles ? sources_.profileFiles() : profileSaving_;
    keep(profileSaving, hot);
}

void PowerStateMonitor::keep(bool profileSaving, bool hot) {
    // Taken before the fields change, to compare the combined answers. If the profile already
    // saves power and a zone turns hot, the answer is true before and after, and nothing is
    // emitted.
    const bool was = savingPower();
    profileSaving_ = profileSaving;
    hot_ = hot;
    if (savingPower() != was) emit savingPowerChanged(savingPower());
}

}  // namespace varnholt::platform
