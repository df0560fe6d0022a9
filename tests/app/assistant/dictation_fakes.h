#pragma once
// Stand-ins for what dictation and speech use of the machine. Each fake is owned by the
// assistant; what it sees and what the test scripts lives in a log the test keeps, so that
// it outlives the assistant.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "assistant/dictation_services.h"
#include "assistant/speech_output.h"

namespace varnholt::test {

/// Permissions that answer at once with the scripted answer, or, when `answerLater`, keep
/// the question for the test to answer.
struct PermissionLog {
    bool speechGranted = true;
    bool microphoneGranted = true;
    bool answerLater = false;
    int speechAsked = 0;
    int microphoneAsked = 0;
    std::vector<std::function<void(bool)>> waiting;  // questions not yet answered, in order
};

class FakePermissions final : public DictationPermissions {
public:
    explicit FakePermissions(std::shared_ptr<PermissionLog> log) : log_(std::move(log)) {}
    void requestSpeechRecognition(std::function<void(bool)> answer) override {
        ++log_->speechAsked;
        ask(std::move(answer), log_->speechGranted);
    }
    void requestMicrophone(std::function<void(bool)> answer) override {
        ++log_->microphoneAsked;
        ask(std::move(answer), log_->microphoneGranted);
    }

private:
    void ask(std::function<void(bool)> answer, bool granted) {
        if (log_->answerLater)
            log_->waiting.push_back(std::move(answer));
        else
            answer(granted);
    }
    std::shared_ptr<PermissionLog> log_;
};

/// A request that counts the samples appended to it, from whatever thread.
class FakeRequest final : public RecognitionRequest {
public:
    void append(const AudioBuffer& buffer) override { samples += buffer.samples.size(); }
    void endAudio() override { ended = true; }
    std::atomic<size_t> samples{0};
    std::atomic<bool> ended{false};
};

class FakeTask final : public RecognitionTask {
public:
    explicit FakeTask(std::shared_ptr<std::atomic<int>> cancelled) : cancelled_(std::move(cancelled)) {}
    void cancel() override { ++*cancelled_; }

private:
    std::shared_ptr<std::atomic<int>> cancelled_;
};

/// A recognizer whose reports the test sends from a thread of its own, as a real one does.
struct RecognizerLog {
    bool available = true;
    bool onDevice = true;
    int requestsMade = 0;
    std::vector<std::shared_ptr<FakeRequest>> requests;
    std::vector<RecognitionHandler> handlers;  // one per recognition started
    std::shared_ptr<std::atomic<int>> cancelled = std::make_shared<std::atomic<int>>(0);

    /// Calls the handler of recognition `index` (the last by default) on another thread.
    void report(std::optional<RecognitionResult> result, bool error = false, std::optional<size_t> index = {}) {
        RecognitionHandler handler = handlers.at(index.value_or(handlers.size() - 1));
        std::thread([&] { handler(result, error); }).join();
    }
};

class FakeRecognizer final : public SpeechRecognizer {
public:
    explicit FakeRecognizer(std::shared_ptr<RecognizerLog> log) : log_(std::move(log)) {}
    bool available() const override { return log_->available; }
    bool supportsOnDeviceRecognition() const override { return log_->onDevice; }
    std::shared_ptr<RecognitionRequest> makeRequest() override {
        ++log_->requestsMade;
        return log_->requests.emplace_back(std::make_shared<FakeRequest>());
    }
    std::unique_ptr<RecognitionTask> recognize(std::shared_ptr<RecognitionRequest>,
                                               RecognitionHandler handler) override {
        log_->handlers.push_back(std::move(handler));
        return std::make_unique<FakeTask>(log_->cancelled);
    }

private:
    std::shared_ptr<RecognizerLog> log_;
};

/// A microphone of a scripted format whose start may fail; `capture` plays the audio
/// thread and hands the tap one buffer.
struct AudioLog {
    AudioFormat format{1, 16000};
    bool startSucceeds = true;
    int tapsInstalled = 0;
    int tapsRemoved = 0;
    int tapFrames = 0;
    AudioFormat tapFormat;
    int started = 0;
    int stopped = 0;
    std::function<void(const AudioBuffer&)> tap;

    void capture(size_t frames) {
        std::vector<float> samples(frames * size_t(format.channels), 0.25f);
        std::thread([&] { tap({format, samples}); }).join();
    }
};

class FakeAudioInput final : public AudioInput {
public:
    explicit FakeAudioInput(std::shared_ptr<AudioLog> log) : log_(std::move(log)) {}
    AudioFormat inputFormat() const override { return log_->format; }
    void installTap(int bufferFrames, AudioFormat format, std::function<void(const AudioBuffer&)> tap) override {
        ++log_->tapsInstalled;
        log_->tapFrames = bufferFrames;
        log_->tapFormat = format;
        log_->tap = std::move(tap);
    }
    void removeTap() override {
        ++log_->tapsRemoved;
        log_->tap = nullptr;
    }
    bool start() override {
        ++log_->started;
        return log_->startSucceeds;
    }
    void stop() override { ++log_->stopped; }

private:
    std::shared_ptr<AudioLog> log_;
};

/// A speaker that keeps every text it is handed.
class FakeSpeaker final : public SpeechOutput {
public:
    explicit FakeSpeaker(std::shared_ptr<std::vector<QString>> spoken) : spoken_(std::move(spoken)) {}
    void speak(const QString& text) override { spoken_->push_back(text); }

private:
    std::shared_ptr<std::vector<QString>> spoken_;
};

}  // namespace varnholt::test
