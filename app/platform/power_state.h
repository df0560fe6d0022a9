#pragma once
// Whether the system asks programs to save power: the power-saving profile is chosen, or
// the machine runs hot. Linux has no single switch for either.
//
// The profile is power-profiles-daemon's "ActiveProfile" on the system bus, read once and
// then followed through its PropertiesChanged signal; where no daemon answers, the files
// in which a profile is kept (the firmware's platform profile, the daemon's state file)
// are read instead. Running hot is read from the kernel's thermal zones. The monitor keeps
// the answer, so asking it costs nothing: the thermal zones and, without a daemon, the
// profile files are read again only every few seconds.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace varnholt::platform {

struct PowerProfileFiles {
    std::filesystem::path platformProfile = "/sys/firmware/acpi/platform_profile";
    std::filesystem::path profilesDaemonState = "/var/lib/power-profiles-daemon/state.ini";
};

/// True when either file says the power-saving profile is chosen; false when neither
/// exists or can be read ("not saving").
bool savePower(const PowerProfileFiles& files);

/// True when a thermal zone below `thermalRoot` (/sys/class/thermal) is at or above one of
/// its passive, hot or critical trip points: the kernel throttles, or is about to shut the
/// machine down. False when nothing can be read.
bool runningHot(const std::filesystem::path& thermalRoot = "/sys/class/thermal");

/// power-profiles-daemon on the bus.
inline constexpr char kPowerProfilesService[] = "net.hadess.PowerProfiles";
inline constexpr char kPowerProfilesPath[] = "/net/hadess/PowerProfiles";
inline constexpr char kPowerSaverProfile[] = "power-saver";

class PowerStateMonitor final : public QObject {
    Q_OBJECT
public:
    struct Sources {
        /// The bus the daemon is on; none: no daemon is asked.
        std::optional<QDBusConnection> bus;
        /// The profile where no daemon answers.
        std::function<bool()> profileFiles;
        std::function<bool()> runningHot;
        /// How often the thermal zones (and, without a daemon, the profile files) are read.
        std::chrono::milliseconds pollInterval{5000};
    };
    /// This machine's: the system bus, the profile files, /sys/class/thermal.
    static Sources systemSources();

    /// Reads everything once and starts following the changes.
    explicit PowerStateMonitor(Sources sources = systemSources(), QObject* parent = nullptr);

    /// The kept answer: the power-saving profile is chosen, or the machine runs hot.
    bool savingPower() const { return profileSaving_ || hot_; }

signals:
    /// The kept answer changed.
    void savingPowerChanged(bool saving);

private slots:
    void profilesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void askDaemon();
    void poll();
    /// Keeps the new readings and tells when the answer changed.
    void keep(bool profileSaving, bool hot);

    Sources sources_;
    QTimer poll_;
    bool daemonAnswered_ = false;
    bool profileSaving_ = false;
    bool hot_ = false;
};

}  // namespace varnholt::platform
