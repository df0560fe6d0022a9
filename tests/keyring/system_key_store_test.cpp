// The system keyring, run by run_with_keyring.sh: on a private session bus with an unlocked
// GNOME Keyring, on one whose Secret Service never answers, and without any session bus.
#include "platform/system_key_store.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace varnholt::platform {
namespace {

// Checks that SystemKeyStore stores and reads secrets through the session's Secret Service, and
// that it reports failure when the service is absent or silent. The three groups of tests need
// different session buses, so one process cannot pass them all; guards on DBUS_SESSION_BUS_ADDRESS
// catch a run with or without a bus by mistake. Tests in each group also call filesInHome to show
// that no secret was written to a file instead, which requires a home folder that starts out
// empty.
constexpr char kService[] = "Varnholt keyring test";

/// The regular files below the home folder (the keyring daemon's own files excepted).
QStringList filesInHome() {
    const QString keyrings = QDir::home().filePath(".local/share/keyrings");
    QStringList files;
    // Without Hidden the search would skip dot files and dot folders, where a fallback file would
    // most likely lie.
    QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The added slash limits the exception to the folder's contents; a neighbour such as
        // keyrings-old is still reported.
        if (!file.startsWith(keyrings + '/')) files << file;
    }
    return files;
}

QByteArray binarySecret() {
    QByteArray secret(32, '\0');
    // Gives 32 different bytes, starting with 0 and passing 127 at i = 4 (148), so a store that
    // treats the secret as C text or UTF-8 would damage it.
    for (int i = 0; i < secret.size(); ++i) secret[i] = static_cast<char>(i * 37 % 256);
    return secret;
}

class SystemKeyStoreOnKeyring : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            << "run through tests/keyring/run_with_keyring.sh";
    }
    // New for each test, but the keyring behind it is shared and nothing is deleted, so each test
    // adds under its own account name.
    SystemKeyStore store;
};

TEST_F(SystemKeyStoreOnKeyring, AddedItemReadsBackByteForByte) {
    const QByteArray secret = binarySecret();
    ASSERT_TRUE(store.add(kService, "added", secret));

    const KeyStore::Reading reading = store.read(kService, "added");
    EXPECT_EQ(reading.outcome, KeyStore::Outcome::found);
    EXPECT_EQ(reading.secret, secret);
    EXPECT_EQ(filesInHome(), QStringList{}) << "a secret went beside the keyring";
}

TEST_F(SystemKeyStoreOnKeyring, SecondAddLeavesTheFirstSecret) {
    ASSERT_TRUE(store.add(kService, "twice", "first"));
    EXPECT_FALSE(store.add(kService, "twice", "second"));

    const KeyStore::Reading reading = store.read(kService, "twice");
    EXPECT_EQ(reading.outcome, KeyStore::Outcome::found);
    EXPECT_EQ(reading.secret, "first");
}

TEST_F(SystemKeyStoreOnKeyring, MissingItemReadsNotFound) {
    ASSERT_TRUE(store.add(kService, "present", "secret"));
    struct Case {
        const char* service;
        const char* account;
    };
    // Each case differs from the stored item in one part only, so matching by service alone or by
    // account alone would be noticed.
    for (const Case& c : {Case{kService, "absent"}, Case{"Another service", "present"}}) {
        const KeyStore::Reading reading = store.read(c.service, c.account);
        EXPECT_EQ(reading.outcome, KeyStore::Outcome::notFound) << c.service << " / " << c.account;
        EXPECT_TRUE(reading.secret.isEmpty());
    }
}

TEST(SystemKeyStoreWithoutBus, FailsAndWritesNothing) {
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run through tests/keyring/run_with_keyring.sh";
    SystemKeyStore store;

    EXPECT_FALSE(store.add(kService, "account", "secret"));
    const KeyStore::Reading reading = store.read(kService, "account");
    EXPECT_EQ(reading.outcome, KeyStore::Outcome::failed);
    EXPECT_TRUE(reading.secret.isEmpty());
    EXPECT_EQ(filesInHome(), QStringList{}) << "a secret went into the home folder";
}

/// Takes every call and never answers.
class SilentObject final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt that the call was handled, so no error reply is sent and the caller
    // is left waiting. With false the caller would get an error at once and the time limit would
    // go untested.
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

TEST(SystemKeyStoreOnSilentService, NoAnswerInTimeIsAFailure) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        << "run through tests/keyring/run_with_keyring.sh";
    QDBusConnection bus = QDBusConnection::sessionBus();
    SilentObject silent;
    // SubPath also routes calls on child paths to the silent object. It is registered before the
    // name, so no caller can find the service without it.
    ASSERT_TRUE(bus.registerVirtualObject("/org/freedesktop/secrets", &silent, QDBusConnection::SubPath));
    // Fails if another process owns the name, so no keyring daemon may hold it on this bus.
    ASSERT_TRUE(bus.registerService("org.freedesktop.secrets"));
    SystemKeyStore store(std::chrono::milliseconds(300));

    const KeyStore::Reading reading = store.read(kService, "account");
    EXPECT_EQ(reading.outcome, KeyStore::Outcome::failed);
    EXPECT_FALSE(store.add(kService, "account", "secret"));
    EXPECT_EQ(filesInHome(), QStringList{});
    // The shared connection outlives this test while silent is a local variable, so it is detached
    // first.
    bus.unregisterObject("/org/freedesktop/secrets", QDBusConnection::UnregisterTree);
}

}  // namespace
}  // namespace varnholt::platform
