#pragma once
// The assistant's machine services for screen tests: a recognizer and a microphone that
// always work and report nothing until the test says so, and a speaker that only counts.
// `services()` hands them over; the test keeps pointers to drive them.
#include <memory>
#include <vector>

#include "assistant/corvasse_assistant.h"

namespace varnholt::test {

struct FakeRecognition final : RecognitionTask {
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

struct FakeRequest final : RecognitionRequest {
    void append(const AudioBuffer&) override {}
    void endAudio() override {}
};

/// A Russian recognizer on the device; `report` sends what the running task recognized.
struct FakeRecognizer final : SpeechRecognizer {
    bool available() const override { return true; }
    bool supportsOnDeviceRecognition() const override { return true; }
    std::shared_ptr<RecognitionRequest> makeRequest() override { return std::make_shared<FakeRequest>(); }
    std::unique_ptr<RecognitionTask> recognize(std::shared_ptr<RecognitionRequest>,
                                               RecognitionHandler handler) override {
        this->handler = std::move(handler);
        return std::make_unique<FakeRecognition>();
    }
    void report(const QString& text, bool final = false) {
        if (handler) handler(RecognitionResult{text, final}, false);
    }
    RecognitionHandler handler;
};

struct FakeMicrophone final : AudioInput {
    AudioFormat inputFormat() const override { return {1, 16000}; }
    void installTap(int, AudioFormat, std::function<void(const AudioBuffer&)>) override {}
    void removeTap() override {}
    bool start() override {
        running = true;
        return true;
    }
    void stop() override { running = false; }
    bool running = false;
};

struct FakeSpeaker final : SpeechOutput {
    void speak(const QString& text) override { spoken->push_back(text); }
    std::shared_ptr<std::vector<QString>> spoken = std::make_shared<std::vector<QString>>();
};

struct FakeAssistantServices {
    FakeRecognizer* recognizer = nullptr;
    FakeMicrophone* microphone = nullptr;
    std::shared_ptr<std::vector<QString>> spoken;

    /// The fakes for one assistant, with `network`.
    AssistantServices services(AssistantNetwork network = {}) {
        AssistantServices result;
        result.network = std::move(network);
        auto recognizerFake = std::make_unique<FakeRecognizer>();
        auto microphoneFake = std::make_unique<FakeMicrophone>();
        auto speakerFake = std::make_unique<FakeSpeaker>();
        recognizer = recognizerFake.get();
        microphone = microphoneFake.get();
        spoken = speakerFake->spoken;
        result.recognizer = std::move(recognizerFake);
        result.audio = std::move(microphoneFake);
        result.speaker = std::move(speakerFake);
        return result;
    }
};

}  // namespace varnholt::test
