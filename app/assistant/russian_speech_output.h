#pragma once
// Speech through Qt's "speechd" engine, in Russian with the first Russian voice, on a
// thread of its own: making the engine waits for the speech daemon, a few seconds when it
// has to be started, and the window must not freeze meanwhile. The thread and the engine
// start at the first text; every text is spoken after the ones before it, none interrupted.
#include <QObject>
#include <QString>
#include <QTextToSpeech>

#include <chrono>

#include "assistant/speech_output.h"
#include "assistant/speech_queue.h"

class QThread;

namespace varnholt {

class RussianSpeechOutput final : public QObject, public SpeechOutput {
    Q_OBJECT

public:
    /// How long the end of the output waits for the speech thread.
    static constexpr std::chrono::milliseconds kEndWait{2000};
    /// How long a text may wait for the engine to begin it before it is dropped.
    static constexpr std::chrono::milliseconds kBeginLimit{10000};

    explicit RussianSpeechOutput(QObject* parent = nullptr);
    /// `factory` makes the engine on the speech thread.
    RussianSpeechOutput(SpeechEngineFactory factory, std::chrono::milliseconds endWait,
                        std::chrono::milliseconds beginLimit = kBeginLimit, QObject* parent = nullptr);
    /// Stops the speech thread and waits for it up to the end wait. A thread still held up
    /// (the daemon has not answered) is left to end by itself and then deletes its objects.
    ~RussianSpeechOutput() override;

    /// Hands the text to the speech thread and returns; a text of blanks only is dropped.
    void speak(const QString& text) override;

    /// Whether the speech thread runs (from the first text on).
    bool started() const { return thread_ != nullptr; }

signals:
    // From the speech thread, received on this object's thread.
    void engineMade(const QLocale& locale, const QLocale& voiceLocale);
    void engineStateChanged(QTextToSpeech::State state);
    void textEnded(const QString& text);

private:
    void start();

    SpeechEngineFactory factory_;
    std::chrono::milliseconds endWait_;
    std::chrono::milliseconds beginLimit_;
    QThread* thread_ = nullptr;     // owned; deletes itself when left running at the end
    SpeechQueue* queue_ = nullptr;  // lives on `thread_`, deleted there when it finishes
};

}  // namespace varnholt
