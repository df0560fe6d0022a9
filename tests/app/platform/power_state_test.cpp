/*
 * Tests how the decision to save power is made from profile files, thermal trip points and a power
 * profiles daemon on D-Bus. savePower and runningHot read small trees written into a temporary
 * folder, so the state of the machine plays no part. PowerStateMonitor is given its bus, its two
 * readers and its poll interval; the tests change what the readers return and run the event loop
 * until savingPower follows. The last test plays the daemon on a private bus and skips where that
 * bus cannot be started.
 */
#include "platform/power_state.h"

#include <QSignalSpy>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "spin_until.h"

namespace varnholt {

namespace {

using varnholt::platform::PowerProfileFiles;
using varnholt::platform::PowerStateMonitor;
using varnholt::platform::runningHot;
using varnholt::platform::savePower;
using varnholt::test::spinUntil;

TEST(PowerState, ReadsThePowerProfileWhereOneIsKept) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    const struct {
        const char* name;
        // No value means that the file is not written at all; an empty string makes an empty file.
        std::optional<std::string> platformProfile;
        std::optional<std::string> daemonState;
        bool saving;
    } cases[] = {
        {"no profile anywhere", std::nullopt, std::nullopt, false},
        {"firmware low-power", "low-power\n", std::nullopt, true},
        {"firmware balanced", "balanced\n", std::nullopt, false},
        {"firmware low-power-ish name", "low-power-plus\n", std::nullopt, false},
        {"daemon power-saver", std::nullopt, "[State]\nDriver=placeholder\nProfile=power-saver\n", true},
        {"daemon balanced", std::nullopt, "[State]\nDriver=placeholder\nProfile=balanced\n", false},
        {"daemon key in another group", std::nullopt, "[Other]\nProfile=power-saver\n[State]\nProfile=balanced\n",
         false},
        {"daemon with blanks and CR", std::nullopt, "[State]\r\n Profile = power-saver \r\n", true},
        {"either says saving", "balanced\n", "[State]\nProfile=power-saver\n", true},
        {"empty files", "", "", false},
    };
    // The value has to match as a whole: "low-power" with its line end counts, "low-power-plus"
    // does not. In the daemon's file only Profile under [State] counts, with blanks and a CR
    // around it ignored. One source that says saving is enough, even if the other says balanced.
    for (const auto& row : cases) {
        // Row names serve as folder names, so they must be unique and free of slashes.
        const std::filesystem::path dir = root / row.name;
        std::filesystem::create_directory(dir);
        const PowerProfileFiles files{dir / "platform_profile", dir / "state.ini"};
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // savePower reads it.
        if (row.platformProfile) std::ofstream(files.platformProfile) << *row.platformProfile;
        if (row.daemonState) std::ofstream(files.profilesDaemonState) << *row.daemonState;
        EXPECT_EQ(savePower(files), row.saving) << row.name;
    }
}

TEST(PowerState, RunsHotAtAPassiveHotOrCriticalTripPoint) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path root = folder.path().toStdString();
    struct Trip {
        std::string type;
        std::string temperature;
    };
    const struct {
        const char* name;
        std::string temperature;  // millidegrees, as the kernel writes it
        std::vector<Trip> trips;
        bool hot;
    } cases[] = {
        {"below every trip", "45000\n", {{"active", "40000"}, {"passive", "90000"}, {"critical", "105000"}}, false},
        {"at the passive trip", "90000\n", {{"passive", "90000"}, {"critical", "105000"}}, true},
        {"above the hot trip", "101000\n", {{"hot", "100000"}}, true},
        {"above the critical trip", "120000\n", {{"critical", "105000"}}, true},
        {"only an active (fan) trip passed", "60000\n", {{"active", "40000"}}, false},
        {"a disabled trip", "30000\n", {{"passive", "0"}}, false},
        {"unreadable temperature", "", {{"critical", "1000"}}, false},
    };
    for (const auto& row : cases) {
        const std::filesystem::path thermal = root / row.name;
        const std::filesystem::path zone = thermal / "thermal_zone0";
        std::filesystem::create_directories(zone);
        // Has no temperature or trip files and must not disturb the search for zones.
        std::filesystem::create_directories(thermal / "cooling_device0");  // not a zone
        std::ofstream(zone / "temp") << row.temperature;
        // Type and temperature of a trip are tied together only by the number in the two file
        // names.
        for (size_t i = 0; i < row.trips.size(); ++i) {
            std::ofstream(zone / ("trip_point_" + std::to_string(i) + "_type")) << row.trips[i].type << "\n";
            std::ofstream(zone / ("trip_point_" + std::to_string(i) + "_temp")) << row.trips[i].temperature << "\n";
        }
        EXPECT_EQ(runningHot(thermal), row.hot) << row.name;
    }
    // A machine without the thermal folder is simply not hot; it is no error.
    EXPECT_FALSE(runningHot(root / "missing"));
}

// The monitor reads its sources when it starts and then only on its own schedule: asking
// it, as every render and cine tick does, reads nothing.
TEST(PowerState, MonitorKeepsTheAnswerAndRefreshesItOnItsSchedule) {
    // Declared before the monitor, as its readers hold references to them and must not outlive
    // them.
    int profileReads = 0, thermalReads = 0;
    bool profile = false, hot = false;
    PowerStateMonitor monitor(PowerStateMonitor::Sources{.bus = std::nullopt,
                                                         .profileFiles =
                                                             [&] {
                                                                 ++profileReads;
                                                                 return profile;
                                                             },
                                                         .runningHot =
                                                             [&] {
                                                                 ++thermalReads;
                                                                 return hot;
                                                             },
                                                         .pollInterval = std::chrono::milliseconds(20)});
    // No event loop has run yet, so these first readings were made by the constructor itself.
    EXPECT_EQ(profileReads, 1);
    EXPECT_EQ(thermalReads, 1);
    hot = true;
    // The source already says hot, but the event loop stands still during these calls, so the old
    // answer must remain. A growing count would mean that asking reads the sources.
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(monitor.savingPower());
    EXPECT_EQ(profileReads, 1);
    EXPECT_EQ(thermalReads, 1);
    EXPECT_TRUE(spinUntil([&] { return monitor.savingPower(); }, 5000));  // the next poll
    hot = false;
    EXPECT_TRUE(spinUntil([&] { return !monitor.savingPower(); }, 5000));
    // Heat is off by now, so a true answer can come only from the profile.
    profile = true;  // no daemon: the profile files are polled too
    EXPECT_TRUE(spinUntil([&] { return monitor.savingPower(); }, 5000));
}

// Listeners hear of a change of the answer once, and not of readings that leave it as it was.
TEST(PowerState, MonitorTellsOnlyChangesOfTheAnswer) {
    bool profile = false, hot = false;
    int thermalReads = 0;
    PowerStateMonitor monitor(PowerStateMonitor::Sources{.bus = std::nullopt,
                                                         .profileFiles = [&] { return profile; },
                                                         .runningHot =
                                                             [&] {
                                                                 ++thermalReads;
                                                                 return hot;
                                                             },
                                                         .pollInterval = std::chrono::milliseconds(10)});
    // Connected after the monitor is built, so the first reading is not among the counted changes.
    QSignalSpy changes(&monitor, &PowerStateMonitor::savingPowerChanged);
    hot = true;
    ASSERT_TRUE(spinUntil([&] { return changes.count() == 1; }, 5000));
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    // Both flags change before the event loop runs again, so no poll can find the two false
    // together, and the answer stays true while its reason changes.
    profile = true;  // still saving: nothing to tell
    hot = false;
    const int readsBefore = thermalReads;
    // An unchanged count proves something only if polls took place with the new values, so the
    // test waits for three more readings before it looks.
    ASSERT_TRUE(spinUntil([&] { return thermalReads >= readsBefore + 3; }, 5000));  // a few polls
    EXPECT_EQ(changes.count(), 1);
    profile = false;
    ASSERT_TRUE(spinUntil([&] { return changes.count() == 2; }, 5000));
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

/// power-profiles-daemon as a test plays it: answers Get of "ActiveProfile" and sends
/// PropertiesChanged when told to.
class FakeProfilesDaemon final : public QDBusVirtualObject {
public:
    explicit FakeProfilesDaemon(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Only the member name is looked at, not which property is asked for. False leaves other
        // calls unhandled, and they do not enter the count.
        if (message.member() != "Get") return false;
        ++gets;
        // Get answers with a variant by the D-Bus standard, so the string is wrapped; sent bare it
        // would have another signature.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(profile))));
        return true;
    }
    void change(const QString& next) {
        // Stored before the signal goes out, so a Get sent in response to it would already find
        // the new value.
        profile = next;
        QDBusMessage signal = QDBusMessage::createSignal(platform::kPowerProfilesPath,
                                                         "org.freedesktop.DBus.Properties", "PropertiesChanged");
        // The three arguments of PropertiesChanged are the interface, the changed properties with
        // their values, and the names of those changed without a value. The service's name stands
        // here for the interface too. As the new value is sent along, a listener has no need to
        // ask again.
        signal << QString(platform::kPowerProfilesService) << QVariantMap{{"ActiveProfile", next}} << QStringList{};
        bus_.send(signal);
    }

    QString profile = "power-saver";
    int gets = 0;

private:
    QDBusConnection bus_;
};

// A private bus with a daemon on it: the profile is asked once, then followed through the
// daemon's change signals, and the files are no longer read.
TEST(PowerState, MonitorFollowsTheProfilesDaemonOnTheBus) {
    QProcess busDaemon;
    // Without forking the bus stays the child of this process, so terminate reaches it. It prints
    // its address to standard output, where the test picks it up.
    busDaemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!busDaemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
    // Waits for a whole line, since half an address would not connect.
    ASSERT_TRUE(spinUntil([&] { return busDaemon.canReadLine(); }, 5000));
    const QString address = QString::fromUtf8(busDaemon.readLine()).trimmed();
    {
        // Service and client have a connection each, so calls and signals really travel over the
        // bus as they do between two programs.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(address, "power-profiles-daemon");
        QDBusConnection clientBus = QDBusConnection::connectToBus(address, "power-state-monitor");
        ASSERT_TRUE(serviceBus.isConnected() && clientBus.isConnected());
        FakeProfilesDaemon daemon(serviceBus);
        // The object is in place before the name is claimed, so whoever finds the service can
        // already ask it.
        ASSERT_TRUE(serviceBus.registerVirtualObject(platform::kPowerProfilesPath, &daemon));
        ASSERT_TRUE(serviceBus.registerService(platform::kPowerProfilesService));

        int fileReads = 0;
        // The files always say no and heat is off, so a true answer below can come only from the
        // daemon.
        PowerStateMonitor monitor(PowerStateMonitor::Sources{.bus = clientBus,
                                                             .profileFiles =
                                                                 [&] {
                                                                     ++fileReads;
                                                                     return false;
                                                                 },
                                                             .runningHot = [] { return false; },
                                                             .pollInterval = std::chrono::milliseconds(20)});
        EXPECT_TRUE(spinUntil([&] { return monitor.savingPower(); }, 5000));
        EXPECT_EQ(daemon.gets, 1);
        // The answer has to follow the signal alone: the count of Get calls checked at the end is
        // still 1.
        daemon.change("balanced");
        EXPECT_TRUE(spinUntil([&] { return !monitor.savingPower(); }, 5000));
        daemon.change("power-saver");
        EXPECT_TRUE(spinUntil([&] { return monitor.savingPower(); }, 5000));
        // Readings made before the daemon answered are allowed, so the count is compared from here
        // on and not with zero.
        const int readsWithDaemon = fileReads;
        QElapsedTimer wait;
        wait.start();
        // 100 ms cover about five poll intervals of 20 ms, enough for a poll of the files to show
        // up.
        spinUntil([&] { return wait.elapsed() > 100; });
        EXPECT_EQ(fileReads, readsWithDaemon);  // the daemon answers: the files are not polled
        EXPECT_EQ(daemon.gets, 1);
        // Taken off the connection while the daemon object still exists; it is destroyed at the
        // end of this block.
        serviceBus.unregisterObject(platform::kPowerProfilesPath);
    }
    // Qt keeps named connections until they are disconnected, and closes them only when no
    // QDBusConnection refers to them any more. That is why the objects above live in a block that
    // has ended by now.
    QDBusConnection::disconnectFromBus("power-profiles-daemon");
    QDBusConnection::disconnectFromBus("power-state-monitor");
    busDaemon.terminate();
    // The process is waited for so that its QProcess is not destroyed while the bus still runs.
    busDaemon.waitForFinished(5000);
}

}  // namespace

}  // namespace varnholt
