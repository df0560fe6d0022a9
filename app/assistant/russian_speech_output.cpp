#include "assistant/russian_speech_output.h"

#include <QLocale>
#include <QVoice>

#include "assistant/production_dictation.h"

namespace varnholt {

RussianSpeechOutput::RussianSpeechOutput(QObject* parent) : QObject(parent) {}

// A text of blanks only is dropped: the engine would not report it as begun or ended, and
// the texts behind it would wait for ever.
void RussianSpeechOutput::speak(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    queue_.push_back(text);
    if (!engine_) makeEngine();
    sayNext();
}

void RussianSpeechOutput::makeEngine() {
    engine_ = new QTextToSpeech(QStringLiteral("speechd"), this);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    engine_->setLocale(russian);
    for (const QVoice& voice : engine_->availableVoices()) {
        if (voice.locale().language() == QLocale::Russian) {
            engine_->setVoice(voice);
            break;
        }
    }
    connect(engine_, &QTextToSpeech::stateChanged, this, &RussianSpeechOutput::onState);
}

// The engine reports Speaking when it begins a text and Ready when it has ended; a text
// that fails ends in Error. Until it begins, the engine still reads Ready.
void RussianSpeechOutput::onState(QTextToSpeech::State state) {
    if (state == QTextToSpeech::Speaking) {
        started_ = inFlight_;
        return;
    }
    if (inFlight_ && ((state == QTextToSpeech::Ready && started_) || state == QTextToSpeech::Error)) {
        inFlight_ = false;
        started_ = false;
    }
    sayNext();
}

void RussianSpeechOutput::sayNext() {
    if (inFlight_ || queue_.empty() || engine_->state() != QTextToSpeech::Ready) return;
    inFlight_ = true;
    started_ = false;
    const QString text = queue_.front();
    queue_.pop_front();
    engine_->say(text);
}

std::unique_ptr<SpeechOutput> russianSpeechOutput() { return std::make_unique<RussianSpeechOutput>(); }

}  // namespace varnholt
