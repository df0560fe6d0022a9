#include "workspace/dicom_import_job.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace varnholt {

namespace {

// Signals the waiting worker when the posted report is destroyed: after it has run, or
// unrun when Qt drops it because the application is going away.
struct ReportDone {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool done = false;
};

struct ReportSignal {
    std::shared_ptr<ReportDone> state;
    ~ReportSignal() {
        {
            std::lock_guard lock(state->mutex);
            state->done = true;
        }
        state->changed.notify_all();
    }
};

// Runs `call` on the main thread while `target` lives, and returns once it has run
// there, or once `stop` is requested.
void callOnMainThread(const QPointer<QObject>& target, std::function<void()> call, const std::stop_token& stop) {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() == application->thread()) {
        if (target) call();
        return;
    }
    auto state = std::make_shared<ReportDone>();
    {
        auto signal = std::make_shared<ReportSignal>(state);
        // The target is only looked at on the main thread, where it lives.
        QMetaObject::invokeMethod(
            application,
            [signal, target, call = std::move(call)] {
                if (target) call();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, stop, [&] { return state->done; });
}

}  // namespace

DICOMImport::Progress progressOnMainThread(QObject* receiver, std::function<void(int, int)> report,
                                           std::stop_token stop) {
    QPointer<QObject> target(receiver);
    return [target, report = std::move(report), stop](int done, int total) {
        callOnMainThread(
            target, [report, done, total] { report(done, total); }, stop);
    };
}

IntakeReports intakeReportsOnMainThread(QObject* receiver, std::function<void(const IntakeReport&)> report,
                                        std::stop_token stop) {
    QPointer<QObject> target(receiver);
    return [target, report = std::move(report), stop](const IntakeReport& value) {
        callOnMainThread(
            target, [report, value] { report(value); }, stop);
    };
}

}  // namespace varnholt
