#pragma once
// Speech through Qt's "speechd" engine, in Russian with the first Russian voice, behind a
// queue of its own: the engine cancels what it is saying when it is handed a text while
// not ready, so each text waits here until the one before it has been spoken. The engine
// (and with it the speech daemon) starts at the first text; making it waits for the
// daemon, a few seconds when it has to be started.
#include <QObject>
#include <QString>
#include <QTextToSpeech>

#include <deque>

#include "assistant/speech_output.h"

namespace varnholt {

class RussianSpeechOutput final : public QObject, public SpeechOutput {
    Q_OBJECT

public:
    explicit RussianSpeechOutput(QObject* parent = nullptr);

    void speak(const QString& text) override;

    /// The engine; null before the first text.
    QTextToSpeech* engine() const { return engine_; }
    /// Texts not yet spoken to the end, the one being spoken included.
    qsizetype unfinished() const { return qsizetype(queue_.size()) + (inFlight_ ? 1 : 0); }

private:
    void makeEngine();
    void onState(QTextToSpeech::State state);
    void sayNext();

    QTextToSpeech* engine_ = nullptr;
    std::deque<QString> queue_;
    bool inFlight_ = false;  // a text was handed to the engine and has not ended
    bool started_ = false;   // ... and the engine has begun to speak it
};

}  // namespace varnholt
