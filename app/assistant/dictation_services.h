#pragma once
// What dictation needs of the machine, behind small interfaces: the two permissions, a
// recognizer of Russian speech on the device, and the microphone's audio. The program's
// own implementations are in production_dictation.h; tests put fakes in their place.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace varnholt {

/// The two questions asked before dictation. An answer may come at once or later, on the
/// UI thread; `answer` gets true when granted.
class DictationPermissions {
public:
    virtual ~DictationPermissions() = default;
    virtual void requestSpeechRecognition(std::function<void(bool granted)> answer) = 0;
    virtual void requestMicrophone(std::function<void(bool granted)> answer) = 0;
};

/// The input's native format.
struct AudioFormat {
    int channels = 0;
    int sampleRate = 0;
};

/// One captured buffer: interleaved samples as floats.
struct AudioBuffer {
    AudioFormat format;
    std::span<const float> samples;
};

/// The audio of one dictation, fed by the tap and read by the recognizer. Any thread.
class RecognitionRequest {
public:
    virtual ~RecognitionRequest() = default;
    virtual void append(const AudioBuffer& buffer) = 0;
    virtual void endAudio() = 0;
};

/// What the recognizer reports: the best transcription so far, final or partial.
struct RecognitionResult {
    QString text;
    bool final = false;
};

/// Called on a thread of the recognizer's, with a result, an error, or both.
using RecognitionHandler = std::function<void(std::optional<RecognitionResult> result, bool error)>;

/// A running recognition; cancelling it ends the reports.
class RecognitionTask {
public:
    virtual ~RecognitionTask() = default;
    virtual void cancel() = 0;
};

/// A recognizer for the locale "ru-RU".
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    virtual bool available() const = 0;
    virtual bool supportsOnDeviceRecognition() const = 0;
    /// A new request that must be recognized on the device and reports partial results.
    virtual std::shared_ptr<RecognitionRequest> makeRequest() = 0;
    virtual std::unique_ptr<RecognitionTask> recognize(std::shared_ptr<RecognitionRequest> request,
                                                       RecognitionHandler handler) = 0;
};

/// The microphone: its input bus 0 with a tap on it.
class AudioInput {
public:
    virtual ~AudioInput() = default;
    /// The input's format; no channels or a rate of 0 when there is no usable input.
    virtual AudioFormat inputFormat() const = 0;
    /// `tap` gets every captured buffer of about `bufferFrames` frames, on the audio thread.
    virtual void installTap(int bufferFrames, AudioFormat format, std::function<void(const AudioBuffer&)> tap) = 0;
    virtual void removeTap() = 0;
    /// Prepares and starts capture; false when it does not start.
    virtual bool start() = 0;
    virtual void stop() = 0;
};

}  // namespace varnholt
