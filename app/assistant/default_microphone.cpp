// The default microphone through Qt Multimedia. Capture runs on a thread of its own, the
// audio thread: the source writes the device's samples into a sink there, which cuts them
// into buffers of the tap's size, turns them into floats and hands them to the tap.
#include <QAudioSource>
#include <QByteArray>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include <mutex>
#include <vector>

#include "assistant/production_dictation.h"

namespace varnholt {

namespace {

/// The tap, shared between the UI thread that sets and removes it and the audio thread.
struct TapSlot {
    std::mutex mutex;
    int bufferFrames = 1024;
    std::function<void(const AudioBuffer&)> tap;
};

/// Takes what the source captures and feeds the tap buffers of `bufferFrames` frames.
class TapSink final : public QIODevice {
public:
    TapSink(const QAudioFormat& format, std::shared_ptr<TapSlot> slot) : format_(format), slot_(std::move(slot)) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override {
        pending_.append(data, size);
        const std::lock_guard lock(slot_->mutex);
        const qsizetype chunk = qsizetype(slot_->bufferFrames) * format_.bytesPerFrame();
        qsizetype used = 0;
        for (; pending_.size() - used >= chunk; used += chunk) {
            samples_.resize(size_t(slot_->bufferFrames) * format_.channelCount());
            const char* frame = pending_.constData() + used;
            for (size_t i = 0; i < samples_.size(); ++i)
                samples_[i] = format_.normalizedSampleValue(frame + i * format_.bytesPerSample());
            if (slot_->tap) slot_->tap({{format_.channelCount(), format_.sampleRate()}, samples_});
        }
        pending_.remove(0, used);
        return size;
    }

private:
    QAudioFormat format_;
    std::shared_ptr<TapSlot> slot_;
    QByteArray pending_;
    std::vector<float> samples_;
};

class QtMicrophone final : public AudioInput {
public:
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
        if (!started) stop();
        return started;
    }

    void stop() override {
        if (!thread_.isRunning()) return;
        QMetaObject::invokeMethod(
            worker_,
            [this] {
                source_->stop();
                delete source_;
                delete sink_;
                source_ = nullptr;
                sink_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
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
