#include <QMetaObject>
#include <QPointer>

#include "assistant/assistant_status.h"
#include "assistant/corvasse_assistant.h"

namespace varnholt {

namespace {

/// The recognizer's reports of one dictation, handed to the UI thread. The relay is a plain
/// QObject on the assistant's thread that only the last copy of the handler deletes, so a
/// report posted from the recognizer's thread is safe even while the assistant is being
/// destroyed; whether the assistant still exists is asked only on its own thread.
RecognitionHandler uiThreadHandler(CorvasseAssistant* assistant,
                                   std::function<void(std::optional<RecognitionResult>, bool)> apply) {
    std::shared_ptr<QObject> relay(new QObject, [](QObject* object) { object->deleteLater(); });
    if (relay->thread() != assistant->thread()) relay->moveToThread(assistant->thread());
    return [relay, guard = QPointer<CorvasseAssistant>(assistant), apply = std::move(apply)](
               std::optional<RecognitionResult> result, bool error) {
        QMetaObject::invokeMethod(
            relay.get(),
            [guard, apply, result = std::move(result), error] {
                if (guard) apply(result, error);
            },
            Qt::QueuedConnection);
    };
}

}  // namespace

// Every start and every stop counts as a new dictation: a permission answer or a
// recognition report that belongs to an earlier one finds a different count and is dropped.
// So a start that waits for its answers gives way to a later start, and a stop ends a start
// still waiting as well as a running dictation.
void CorvasseAssistant::startRecording() {
    if (recording_) return;
    const uint64_t dictation = ++dictation_;
    const QPointer<CorvasseAssistant> self(this);
    const auto current = [self, dictation] { return self && self->dictation_ == dictation && !self->recording_; };
    permissions_->requestSpeechRecognition([self, current](bool granted) {
        if (!current()) return;
        if (!granted) {
            self->setStatus(QString::fromUtf16(assistant_status::kNoSpeechPermission));
            return;
        }
        self->permissions_->requestMicrophone([self, current](bool granted) {
            if (!current()) return;
            if (!granted) {
                self->setStatus(QString::fromUtf16(assistant_status::kNoMicrophonePermission));
                return;
            }
            self->beginRecording();
        });
    });
}

void CorvasseAssistant::beginRecording() {
    if (!recognizer_ || !recognizer_->available() || !recognizer_->supportsOnDeviceRecognition()) {
        setStatus(QString::fromUtf16(assistant_status::kNoLocalRecognition));
        return;
    }
    speechRequest_ = recognizer_->makeRequest();
    const AudioFormat format = audio_->inputFormat();
    if (format.channels <= 0 || format.sampleRate <= 0) {
        setStatus(QString::fromUtf16(assistant_status::kNoMicrophone));
        return;
    }
    audio_->installTap(1024, format, [request = speechRequest_](const AudioBuffer& buffer) {
        if (request) request->append(buffer);
    });
    hasTap_ = true;
    if (!audio_->start()) {
        stopRecording();
        setStatus(QString::fromUtf16(assistant_status::kMicrophoneFailed));
        return;
    }
    setRecording(true);
    setStatus(QString::fromUtf16(assistant_status::kDictating));
    const uint64_t dictation = dictation_;
    task_ = recognizer_->recognize(speechRequest_, uiThreadHandler(this, [this, dictation](auto result, bool error) {
                                       if (dictation_ == dictation && recording_)
                                           onRecognition(std::move(result), error);
                                   }));
}

void CorvasseAssistant::onRecognition(std::optional<RecognitionResult> result, bool error) {
    if (result) setTranscript(result->text);
    if (error || (result && result->final)) stopRecording();
}

void CorvasseAssistant::stopRecording() {
    ++dictation_;
    audio_->stop();
    if (hasTap_) {
        audio_->removeTap();
        hasTap_ = false;
    }
    if (speechRequest_) speechRequest_->endAudio();
    if (task_) task_->cancel();
    task_.reset();
    speechRequest_.reset();
    setRecording(false);
}

void CorvasseAssistant::speakLast() {
    for (auto message = messages_.rbegin(); message != messages_.rend(); ++message) {
        if (message->role == QStringView(kAssistantRole)) {
            speaker_->speak(message->text);
            return;
        }
    }
}

}  // namespace varnholt
