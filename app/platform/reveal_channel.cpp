/*
 * Carries a list of file paths from a second start to the running instance over a local socket.
 * The sending side uses plain system calls under one deadline, while the receiving side lives in
 * the Qt event loop. Both share the one-line message format and the path rule, so a change to
 * either must suit both ends. The receiver checks the peer's user before it reads, takes one line
 * per connection and emits a signal if that line parses.
 */
#include "platform/reveal_channel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/app_paths.h"

namespace varnholt {

namespace {

using Clock = std::chrono::steady_clock;

// One byte stays reserved for the terminating zero.
constexpr std::size_t kSocketPathCapacity = sizeof(sockaddr_un::sun_path) - 1;
// Counted from the moment a connection is accepted; arriving data does not restart it.
constexpr int kConnectionIdleMs = 5000;

/// Milliseconds left until `deadline`, at least 0.
int remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool waitWritable(int descriptor, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{descriptor, POLLOUT, 0};
        // The remaining time is computed anew on each round, so a signal that interrupts the wait
        // cannot extend the deadline.
        const int ready = ::poll(&entry, 1, remaining(deadline));
        // An error or hang-up also wakes poll; without POLLOUT it counts as failure.
        if (ready > 0) return (entry.revents & POLLOUT) != 0;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

/// Whether the peer of the connected local socket `descriptor` runs as this user.
bool peerIsThisUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return length == sizeof credentials && credentials.uid == ::geteuid();
}

}  // namespace

QString revealSocketPath(const QString& supportFolder) {
    const QString inSupport = supportFolder + u'/' + QLatin1String(kRevealSocketName);
    // The limit applies to encoded bytes, not characters: in UTF-8 a Cyrillic letter takes two, so
    // a path may be too long although its character count fits.
    if (!supportFolder.isEmpty() &&
        static_cast<std::size_t>(QFile::encodeName(inSupport).size()) <= kSocketPathCapacity)
        return inSupport;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + QLatin1String(kApplicationID) +
           QStringLiteral(".reveal-main-window");
}

QByteArray revealMessage(const QStringList& files) {
    // Compact output has no line breaks, and one inside a file name is escaped, so the final '\n'
    // is the single end mark the reader can rely on.
    return QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> parseRevealMessage(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QStringList files;
    for (const QJsonValue& value : document.array()) {
        // One element of another type rejects the whole message. An empty array is valid and gives
        // an empty list: come forward, open nothing.
        if (!value.isString()) return std::nullopt;
        files.append(value.toString());
    }
    return files;
}

bool sendReveal(const QString& socketPath, const QStringList& files, std::chrono::milliseconds timeout) {
    // Connecting and sending draw on this one deadline, so the timeout bounds their waits together
    // rather than each separately.
    const Clock::time_point deadline = Clock::now() + timeout;
    const QByteArray path = QFile::encodeName(socketPath);
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) > kSocketPathCapacity) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) return false;
    bool connected = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && (errno == EAGAIN || errno == EINPROGRESS) && waitWritable(descriptor, deadline)) {
        int error = 0;
        socklen_t length = sizeof error;
        // Becoming writable does not prove success; SO_ERROR holds the result of a connect that
        // finished later.
        connected = ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    bool sent = false;
    if (connected) {
        const QByteArray message = revealMessage(files);
        qsizetype offset = 0;
        while (offset < message.size()) {
            // A send may take part of the message, so the offset advances by what was accepted.
            // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would by
            // default end the process.
            const ssize_t written = ::send(descriptor, message.constData() + offset,
                                           static_cast<std::size_t>(message.size() - offset), MSG_NOSIGNAL);
            if (written > 0) {
                offset += written;
            } else if (written < 0 && errno == EINTR) {
                continue;
            } else if (written < 0 && errno == EAGAIN && waitWritable(descriptor, deadline)) {
                continue;
            } else {
                break;
            }
        }
        sent = offset == message.size();
    }
    ::close(descriptor);
    // True means the system accepted every byte, not that the running instance has read or acted
    // on them.
    return sent;
}

RevealServer::RevealServer(QObject* parent) : QObject(parent) {
    // The option must be set before listening, since it governs the permissions the socket is
    // created with.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &RevealServer::acceptPending);
}

bool RevealServer::listen(const QString& socketPath) {
    // A socket file outlives a crashed process and would make listening fail as already in use.
    // Removal does not ask whether somebody still listens, which is why the caller must hold the
    // lock.
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void RevealServer::acceptPending() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A connection that says nothing for a while is dropped.
        QTimer::singleShot(kConnectionIdleMs, socket, [socket] { socket->abort(); });
        // Aborting an open connection also emits this signal, so timeout, oversized input and
        // normal completion share one way of deletion.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Data may arrive in pieces; without a '\n' the bytes stay buffered until the next
            // signal, up to the limit of 1,048,576.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kRevealMessageLimit) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kRevealMessageLimit);
            // The line is already copied and deletion is deferred to the event loop, so closing
            // first is harmless and the sender need not wait for the slots.
            socket->disconnectFromServer();
            if (const auto files = parseRevealMessage(line)) emit revealRequested(*files);
        });
    }
}

}  // namespace varnholt
