#pragma once
// Secrets kept by the system keyring, one item per service and account. An item is
// added once and never replaced: a reader that finds no item decides for itself whether
// it may make one.
#include <QByteArray>
#include <QString>

namespace varnholt {

class KeyStore {
public:
    enum class Outcome {
        found,     ///< the item exists; `secret` holds its data
        notFound,  ///< the keyring answered and has no such item
        failed,    ///< no answer (no keyring, locked, refused, timed out)
    };
    struct Reading {
        Outcome outcome = Outcome::failed;
        QByteArray secret;
    };

    virtual ~KeyStore() = default;
    /// Reads the item; blocks until the keyring answers.
    virtual Reading read(const QString& service, const QString& account) = 0;
    /// Adds the item. False when it could not be added, or an item already exists (its
    /// data is left as it is).
    virtual bool add(const QString& service, const QString& account, const QByteArray& secret) = 0;
};

}  // namespace varnholt
