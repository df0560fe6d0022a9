// The default microphone through Qt Multimedia. Capture runs on a thread of its own, the
// audio thread: the source writes the device's samples into a tap sink there.
#include <QAudioSource>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include "assistant/production_dictation.h"
#include "assistant/tap_sink.h"

namespace varnholt {

namespace {

// The caller's thread drives start() and stop() and waits for each, while the source and sink are
// made, used and deleted on thread_. The tap sits in slot_, which the sink shares, so it can be
// installed before start() and stays through stop() until removeTap().
class QtMicrophone final : public AudioInput {
public:
    // The worker gets no parent, because Qt does not move an object that has one to another
    // thread.
    QtMicrophone() : worker_(new QObject) { worker_->moveToThread(&thread_); }
    ~QtMicrophone() override {
        stop();
        delete worker_;  // its thread has ended
    }

    AudioFormat inputFormat() const override {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) return {};
        const QAudioFormat format = device.preferredFormat();
        return {format.channelCount(), format.sampleRate()};
    }

    void installTap(int bufferFrames, AudioFormat, std::function<void(const AudioBuffer&)> tap) override {
        const std::lock_guard lock(slot_->mutex);
        // A size of 0 or less becomes 1. The format argument is not used: start() gives the sink
        // the device's preferred format.
        slot_->bufferFrames = std::max(bufferFrames, 1);
        slot_->tap = std::move(tap);
    }

    void removeTap() override {
        const std::lock_guard lock(slot_->mutex);
        slot_->tap = nullptr;
    }

    bool start() override {
        if (thread_.isRunning()) return true;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        const QAudioFormat format = device.preferredFormat();
        if (device.isNull() || !format.isValid() || format.bytesPerFrame() <= 0) return false;
        thread_.start();
        bool started = false;
        // Blocks until thread_ has run the lambda, so the locals captured by reference stay alive
        // and `started` is set on return. A call from thread_ itself would deadlock.
        QMetaObject::invokeMethod(
            worker_,
            [&] {
                sink_ = new TapSink(format, slot_);
                sink_->open(QIODevice::WriteOnly);
                source_ = new QAudioSource(device, format);
                source_->start(sink_);
                started = source_->error() == QAudio::NoError;
            },
            Qt::BlockingQueuedConnection);
        // After a failed start the thread still runs and both objects exist, so stop() clears them
        // as it does after a good one.
        if (!started) stop();
        return started;
    }

    void stop() override {
        if (!thread_.isRunning()) return;
        QMetaObject::invokeMethod(
            worker_,
            [this] {
                // The source goes before the sink, since it holds a pointer to the sink and writes
                // into it.
                source_->stop();
                delete source_;
                delete sink_;
                source_ = nullptr;
                sink_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
        // Comes after the blocking call, which needs the event loop that quit() ends.
        thread_.quit();
        thread_.wait();
    }

private:
    QThread thread_;
    QObject* worker_;                 // lives in thread_: the source and the sink are made there
    QAudioSource* source_ = nullptr;  // on thread_
    TapSink* sink_ = nullptr;         // on thread_
    std::shared_ptr<TapSlot> slot_ = std::make_shared<TapSlot>();
};

}  // namespace

std::unique_ptr<AudioInput> defaultMicrophone() { return std::make_unique<QtMicrophone>(); }

}  // namespace varnholt
