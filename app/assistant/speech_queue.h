#pragma once
// The queue in front of the speech engine, on the speech thread: the engine cancels what it
// is saying when it is handed a text while not ready, so each text waits here until the one
// before it has been spoken. The engine is made at the first text, on this object's thread.
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTextToSpeech>

#include <chrono>
#include <deque>
#include <functional>

class QTimer;

namespace varnholt {

/// Makes the speech engine as a child of `parent`; runs on the speech thread.
using SpeechEngineFactory = std::function<QTextToSpeech*(QObject* parent)>;

class SpeechQueue final : public QObject {
    Q_OBJECT

public:
    /// A text the engine has not begun within `beginLimit` is dropped (the engine's daemon
    /// gone, a text it has nothing to say for), so the texts behind it are not held for ever.
    SpeechQueue(SpeechEngineFactory factory, std::chrono::milliseconds beginLimit);

    /// Queues a text that is not blank; makes the engine first when there is none.
    void add(const QString& text);

signals:
    /// The engine was made and set to Russian; `voiceLocale` is its voice's.
    void engineMade(const QLocale& locale, const QLocale& voiceLocale);
    void engineStateChanged(QTextToSpeech::State state);
    /// A text has been spoken to the end, or the engine failed on it or never began it.
    void textEnded(const QString& text);

private:
    void makeEngine();
    void onState(QTextToSpeech::State state);
    void sayNext();
    void endCurrent();
    void onBeginLimit();

    SpeechEngineFactory factory_;
    QTimer* beginWatch_;  // runs from handing a text over until the engine begins it
    QTextToSpeech* engine_ = nullptr;
    std::deque<QString> queue_;
    QString current_;        // the text handed to the engine
    bool inFlight_ = false;  // a text was handed to the engine and has not ended
    bool started_ = false;   // ... and the engine has begun to speak it
};

}  // namespace varnholt
