#pragma once
// Reading texts aloud: every text handed over is spoken after the ones before it, none
// interrupted.
#include <QString>

namespace varnholt {

class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    /// Queues `text`, in Russian with a Russian voice when the machine has one.
    virtual void speak(const QString& text) = 0;
};

}  // namespace varnholt
