#pragma once
// How a second start reaches the running instance: a local socket in a per-user private
// folder. The running instance listens; a second start connects, writes one line (a
// JSON array of the absolute paths of its file arguments) and ends. Connections from
// another user are refused by their peer credentials.
#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace varnholt {

/// The socket's name in the support folder.
inline constexpr char kRevealSocketName[] = ".reveal-main-window.sock";
/// Longest message a running instance reads (larger ones are dropped).
inline constexpr qsizetype kRevealMessageLimit = 1 << 20;

/// "<supportFolder>/.reveal-main-window.sock" when it fits a socket address, else
/// "<runtime folder>/org.varnholt.Lantrel.reveal-main-window".
QString revealSocketPath(const QString& supportFolder);

/// One line: a compact JSON array of the paths, then '\n'.
QByteArray revealMessage(const QStringList& files);
/// The paths of one message line (with or without its '\n'); nothing when it is no
/// JSON array of texts.
std::optional<QStringList> parseRevealMessage(const QByteArray& line);

/// Connects to `socketPath` and writes the message of `files`, giving up after `timeout`.
/// False when nobody listens (the running instance has not finished starting) or the
/// time ran out. Plain POSIX: no Qt application object is needed.
bool sendReveal(const QString& socketPath, const QStringList& files, std::chrono::milliseconds timeout);

/// The running instance's end of the channel.
class RevealServer final : public QObject {
    Q_OBJECT

public:
    explicit RevealServer(QObject* parent = nullptr);

    /// Replaces a socket file left behind at `socketPath` and listens there, readable and
    /// writable by this user only. Only the holder of the single-instance lock calls it.
    bool listen(const QString& socketPath);

signals:
    /// A second start asked this instance to come forward and open `files`.
    void revealRequested(const QStringList& files);

private:
    void acceptPending();

    QLocalServer server_;
};

}  // namespace varnholt
