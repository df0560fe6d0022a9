// The channel between a second start and the running instance: the message format, the
// socket's place and permissions, and a real round trip over the socket.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/app_paths.h"
#include "platform/reveal_channel.h"
#include "spin_until.h"

namespace varnholt {
namespace {

using namespace std::chrono_literals;

// The newline ends a message, so one inside a path has to be escaped. The paths also cover
// Cyrillic letters, spaces, quotes, a backslash and an empty text.
TEST(RevealMessage, PathsSurviveTheOneLineFormat) {
    const QStringList paths{QStringLiteral("/home/врач/исследование 1/IM0001.dcm"), QStringLiteral("/tmp/a\nb"),
                            QStringLiteral("/tmp/\"quoted\" \\ name"), QString()};
    const QByteArray message = revealMessage(paths);
    ASSERT_TRUE(message.endsWith('\n'));
    // With "/tmp/a\nb" among the paths, a count of 1 shows that the path's own newline was not
    // sent as it is.
    EXPECT_EQ(message.count('\n'), 1);
    EXPECT_EQ(parseRevealMessage(message), paths);
    // No paths is a valid message that reads back as an empty list, which is different from a
    // refused one.
    EXPECT_EQ(parseRevealMessage(revealMessage({})), QStringList());
}

TEST(RevealMessage, AnythingButAnArrayOfTextsIsRefused) {
    // One wrong element refuses the whole list: "a" beside null is not passed on alone.
    for (const char* line : {"", "not json", "{\"a\":1}", "[1]", "[\"a\", null]", "\"a\""})
        EXPECT_FALSE(parseRevealMessage(QByteArray(line))) << line;
}

TEST(RevealSocketPath, LivesInTheSupportFolderWhenItFitsASocketAddress) {
    EXPECT_EQ(revealSocketPath(QStringLiteral("/home/u/.local/share/org.varnholt.Lantrel")),
              QStringLiteral("/home/u/.local/share/org.varnholt.Lantrel/.reveal-main-window.sock"));
    // 6 + 90 + 21 makes 117 characters before the socket's own name is added, more than the 108
    // bytes Linux has for a socket address, so another place must be chosen.
    const QString deep = QStringLiteral("/home/") + QString(90, u'd') + QStringLiteral("/org.varnholt.Lantrel");
    const QString fallback = revealSocketPath(deep);
    EXPECT_FALSE(fallback.startsWith(deep));
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/org.varnholt.Lantrel.reveal-main-window")));
    // Even without a support folder there is a path to use.
    EXPECT_FALSE(revealSocketPath(QString()).isEmpty());
}

// Each test has its own folder and thus its own socket, so a server in one test cannot answer for
// another.
class RevealChannel : public testing::Test {
protected:
    QString socketPath() const { return root_.filePath(QStringLiteral(".reveal-main-window.sock")); }
    QTemporaryDir root_;
};

TEST_F(RevealChannel, ASecondStartsFilesReachTheRunningInstance) {
    RevealServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QSignalSpy reveals(&server, &RevealServer::revealRequested);
    const QStringList files{QStringLiteral("/data/study/IM0001.dcm"), QStringLiteral("/data/другое.zip")};
    ASSERT_TRUE(sendReveal(socketPath(), files, 1000ms));
    // A successful send is not yet an arrival, so the signal is waited for, up to five seconds.
    ASSERT_TRUE(test::spinUntil([&] { return reveals.count() == 1; }, 5000));
    EXPECT_EQ(reveals.takeFirst().at(0).toStringList(), files);

    // Without files the request still brings the window forward.
    ASSERT_TRUE(sendReveal(socketPath(), {}, 1000ms));
    // takeFirst() removed the earlier signal, so a count of 1 again means a new one.
    ASSERT_TRUE(test::spinUntil([&] { return reveals.count() == 1; }, 5000));
    EXPECT_TRUE(reveals.takeFirst().at(0).toStringList().isEmpty());
}

TEST_F(RevealChannel, TheSocketIsForThisUserOnly) {
    RevealServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    struct stat info {};
    // lstat looks at the entry itself, so a link to a socket would not pass.
    ASSERT_EQ(::lstat(localPath(socketPath()).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // 077 covers group and others; the owner's bits are left open.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(RevealChannel, ASocketLeftBehindByADeadInstanceIsReplaced) {
    // A bound socket whose process is gone: the file stays, nobody listens.
    const QByteArray path = QFile::encodeName(socketPath());
    // Made with plain socket calls because nothing must tidy up: closing a bound socket leaves its
    // file in place.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    // The file exists but nobody accepts, so sending fails. Binding to an existing path fails too,
    // so listen() has to get the old file out of the way.
    EXPECT_FALSE(sendReveal(socketPath(), {}, 200ms));

    RevealServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QSignalSpy reveals(&server, &RevealServer::revealRequested);
    ASSERT_TRUE(sendReveal(socketPath(), {QStringLiteral("/x")}, 1000ms));
    EXPECT_TRUE(test::spinUntil([&] { return reveals.count() == 1; }, 5000));
}

TEST_F(RevealChannel, NobodyListeningIsAnsweredAtOnce) {
    // The running instance has not finished starting: the second start gives up without
    // waiting out its time.
    const auto started = std::chrono::steady_clock::now();
    // There is not even a socket file here. The time allowed is 5000 ms and the limit below is
    // 4000 ms, so a sender that waited its time out would fail the test.
    EXPECT_FALSE(sendReveal(socketPath(), {QStringLiteral("/x")}, 5000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4000ms);
}

TEST_F(RevealChannel, GarbageAndSilentConnectionsAnnounceNothing) {
    RevealServer server;
    ASSERT_TRUE(server.listen(socketPath()));
    QSignalSpy reveals(&server, &RevealServer::revealRequested);
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    // The first text is a complete line but no list; the second is a proper list whose connection
    // closes before the newline, like a message cut short.
    for (const QByteArray& bytes : {QByteArray("{\"not\":\"a list\"}\n"), QByteArray("[\"no newline\"]")}) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // A short write would test another message than the one meant.
        ASSERT_EQ(::write(client, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
        ::close(client);
    }
    // A proper request after them still arrives, alone.
    ASSERT_TRUE(sendReveal(socketPath(), {QStringLiteral("/after")}, 1000ms));
    ASSERT_TRUE(test::spinUntil([&] { return reveals.count() >= 1; }, 5000));
    // The condition is never true, so this waits the full 200 ms and gives a late signal from the
    // earlier connections time to show up before the count is checked.
    test::spinUntil([] { return false; }, 200);
    ASSERT_EQ(reveals.count(), 1);
    EXPECT_EQ(reveals.at(0).at(0).toStringList(), QStringList{QStringLiteral("/after")});
}

}  // namespace
}  // namespace varnholt
