#include "assistant/russian_speech_output.h"

#include <QDeadlineTimer>
#include <QThread>

#include "assistant/production_dictation.h"

namespace varnholt {
namespace {

QTextToSpeech* speechdEngine(QObject* parent) { return new QTextToSpeech(QStringLiteral("speechd"), parent); }

}  // namespace

RussianSpeechOutput::RussianSpeechOutput(QObject* parent)
    : RussianSpeechOutput(speechdEngine, kEndWait, kBeginLimit, parent) {}

RussianSpeechOutput::RussianSpeechOutput(SpeechEngineFactory factory, std::chrono::milliseconds endWait,
                                         std::chrono::milliseconds beginLimit, QObject* parent)
    : QObject(parent), factory_(std::move(factory)), endWait_(endWait), beginLimit_(beginLimit) {}

RussianSpeechOutput::~RussianSpeechOutput() {
    if (!thread_) return;
    thread_->requestInterruption();
    thread_->quit();
    // Connected before the wait, so that a thread finishing just after it still goes.
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    if (thread_->wait(QDeadlineTimer(endWait_))) delete thread_;  // its pending deletion with it
}

// A text of blanks only is dropped: the engine would not report it as begun or ended, and
// the texts behind it would wait for ever.
void RussianSpeechOutput::speak(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    if (!thread_) start();
    QMetaObject::invokeMethod(
        queue_, [queue = queue_, text] { queue->add(text); }, Qt::QueuedConnection);
}

void RussianSpeechOutput::start() {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("speech"));
    queue_ = new SpeechQueue(factory_, beginLimit_);
    queue_->moveToThread(thread_);
    connect(thread_, &QThread::finished, queue_, &QObject::deleteLater);
    connect(queue_, &SpeechQueue::engineMade, this, &RussianSpeechOutput::engineMade);
    connect(queue_, &SpeechQueue::engineStateChanged, this, &RussianSpeechOutput::engineStateChanged);
    connect(queue_, &SpeechQueue::textEnded, this, &RussianSpeechOutput::textEnded);
    thread_->start();
}

std::unique_ptr<SpeechOutput> russianSpeechOutput() { return std::make_unique<RussianSpeechOutput>(); }

}  // namespace varnholt
