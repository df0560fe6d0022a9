#include "platform/system_key_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>
#include <optional>

namespace varnholt::platform {
namespace {

struct JobEnd {
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

/// Starts the job and waits for its end; none when the keyring did not answer in time.
/// The job deletes itself once it ends, also after the wait has given up on it: the
/// keyring's late answer still reaches the job, so it must outlive this call.
std::optional<JobEnd> finish(QKeychain::Job* job, std::chrono::milliseconds timeout) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);

    std::optional<JobEnd> end;
    QEventLoop loop;
    // The loop is the connection's context: a job that ends after the wait reports to no one.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&end, &loop](QKeychain::Job* finished) {
        JobEnd result{finished->error(), {}};
        if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) result.data = reading->binaryData();
        end = std::move(result);
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    // Clicks and keys wait: the window must not act while it waits for the keyring.
    if (!end) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return end;
}

}  // namespace

KeyStore::Reading SystemKeyStore::read(const QString& service, const QString& account) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    const std::optional<JobEnd> end = finish(job, timeout_);
    if (!end) return {};
    switch (end->error) {
        case QKeychain::NoError:
            return {Outcome::found, end->data};
        case QKeychain::EntryNotFound:
            return {Outcome::notFound, {}};
        default:
            return {};
    }
}

bool SystemKeyStore::add(const QString& service, const QString& account, const QByteArray& secret) {
    if (read(service, account).outcome != Outcome::notFound) return false;
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    const std::optional<JobEnd> end = finish(job, timeout_);
    return end && end->error == QKeychain::NoError;
}

}  // namespace varnholt::platform
