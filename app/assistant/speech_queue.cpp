#include "assistant/speech_queue.h"

#include <QThread>
#include <QTimer>
#include <QVoice>

namespace varnholt {
namespace {

// The output asks its thread to stop when it ends; a text is not begun after that.
bool ending() { return QThread::currentThread()->isInterruptionRequested(); }

}  // namespace

// The timer is a child, so it moves to the speech thread with the queue.
SpeechQueue::SpeechQueue(SpeechEngineFactory factory, std::chrono::milliseconds beginLimit)
    : factory_(std::move(factory)), beginWatch_(new QTimer(this)) {
    beginWatch_->setSingleShot(true);
    beginWatch_->setInterval(beginLimit);
    connect(beginWatch_, &QTimer::timeout, this, &SpeechQueue::onBeginLimit);
}

void SpeechQueue::add(const QString& text) {
    queue_.push_back(text);
    if (!engine_) makeEngine();
    sayNext();
}

// Making the engine connects to the speech daemon, and starts it when it does not run: this
// can take seconds, which is why it happens on this thread.
void SpeechQueue::makeEngine() {
    engine_ = factory_(this);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    engine_->setLocale(russian);
    for (const QVoice& voice : engine_->availableVoices()) {
        if (voice.locale().language() == QLocale::Russian) {
            engine_->setVoice(voice);
            break;
        }
    }
    connect(engine_, &QTextToSpeech::stateChanged, this, &SpeechQueue::onState);
    emit engineMade(engine_->locale(), engine_->voice().locale());
}

// The engine reports Speaking when it begins a text and Ready when it has ended; a text
// that fails ends in Error. Until it begins, the engine still reads Ready.
void SpeechQueue::onState(QTextToSpeech::State state) {
    emit engineStateChanged(state);
    if (state == QTextToSpeech::Speaking) {
        started_ = inFlight_;
        beginWatch_->stop();
        return;
    }
    if (inFlight_ && ((state == QTextToSpeech::Ready && started_) || state == QTextToSpeech::Error)) endCurrent();
    sayNext();
}

void SpeechQueue::onBeginLimit() {
    if (!inFlight_ || started_) return;
    endCurrent();
    sayNext();
}

void SpeechQueue::endCurrent() {
    inFlight_ = false;
    started_ = false;
    beginWatch_->stop();
    emit textEnded(current_);
}

// An engine in Error is handed the next text all the same: the failure was the last text's,
// and a text it cannot begin either is dropped at the begin limit.
void SpeechQueue::sayNext() {
    if (inFlight_ || queue_.empty() || ending()) return;
    const QTextToSpeech::State state = engine_->state();
    if (state != QTextToSpeech::Ready && state != QTextToSpeech::Error) return;
    inFlight_ = true;
    started_ = false;
    current_ = queue_.front();
    queue_.pop_front();
    beginWatch_->start();
    engine_->say(current_);
}

}  // namespace varnholt
