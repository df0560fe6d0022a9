#pragma once
// Keyrings for the tests of the case store: one that keeps its items in memory (and can be
// told to stop answering), and one that never answers. Both count the calls they get, so a
// test can tell that the keyring was not touched at all.
#include <QByteArray>
#include <QString>

#include <map>
#include <utility>

#include "platform/key_store.h"

namespace varnholt::test {

class MemoryKeyStore final : public KeyStore {
public:
    Reading read(const QString& service, const QString& account) override {
        ++reads;
        if (failing) return {Outcome::failed, {}};
        const auto found = items.find({service, account});
        if (found == items.end()) return {Outcome::notFound, {}};
        return {Outcome::found, found->second};
    }

    bool add(const QString& service, const QString& account, const QByteArray& secret) override {
        ++adds;
        if (failing) return false;
        return items.emplace(std::pair{service, account}, secret).second;
    }

    std::map<std::pair<QString, QString>, QByteArray> items;
    bool failing = false;  ///< every read fails and every add is refused
    int reads = 0;
    int adds = 0;
};

class FailingKeyStore final : public KeyStore {
public:
    Reading read(const QString&, const QString&) override {
        ++calls;
        return {Outcome::failed, {}};
    }
    bool add(const QString&, const QString&, const QByteArray&) override {
        ++calls;
        return false;
    }

    int calls = 0;
};

}  // namespace varnholt::test
