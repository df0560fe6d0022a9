// The speech queue's hold on the engine: a text the engine never begins, and a text it
// fails on, let the next one be said. The engine is Qt's with an engine name that does not
// exist, so it says nothing and reports nothing by itself; its state changes are emitted
// here as the engine would emit them.
#include <QElapsedTimer>
#include <QTextToSpeech>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "assistant/speech_queue.h"
#include "spin_until.h"

namespace varnholt {
namespace {

using test::spinUntil;

struct SilentEngine {
    QTextToSpeech* engine = nullptr;

    SpeechEngineFactory factory() {
        return [this](QObject* parent) { return engine = new QTextToSpeech(QStringLiteral("no-such-engine"), parent); };
    }
};

TEST(SpeechQueue, ATextTheEngineNeverBeginsIsDroppedAtTheLimitAndTheNextIsSaid) {
    SilentEngine silent;
    SpeechQueue queue(silent.factory(), std::chrono::milliseconds(200));
    std::vector<QString> ended;
    QObject::connect(&queue, &SpeechQueue::textEnded, [&](const QString& text) { ended.push_back(text); });
    QElapsedTimer timer;
    timer.start();
    queue.add(QStringLiteral("..."));
    queue.add(QStringLiteral("Второй ответ."));
    ASSERT_TRUE(spinUntil([&] { return ended.size() == 2; }, 5000)) << "ended " << ended.size();
    EXPECT_GE(timer.elapsed(), 300) << "each text waited for its limit";
    EXPECT_EQ(ended, (std::vector<QString>{QStringLiteral("..."), QStringLiteral("Второй ответ.")}));
}

TEST(SpeechQueue, AnErrorDropsTheTextAndABegunTextIsNotDropped) {
    SilentEngine silent;
    SpeechQueue queue(silent.factory(), std::chrono::milliseconds(200));
    std::vector<QString> ended;
    QObject::connect(&queue, &SpeechQueue::textEnded, [&](const QString& text) { ended.push_back(text); });
    queue.add(QStringLiteral("Первый ответ."));
    queue.add(QStringLiteral("Второй ответ."));
    ASSERT_NE(silent.engine, nullptr);

    emit silent.engine->stateChanged(QTextToSpeech::Error);
    EXPECT_EQ(ended, (std::vector<QString>{QStringLiteral("Первый ответ.")}));

    // The second text was handed over; once begun it waits for its end however long it speaks.
    emit silent.engine->stateChanged(QTextToSpeech::Speaking);
    test::settle(500);
    EXPECT_EQ(ended.size(), 1u);
    emit silent.engine->stateChanged(QTextToSpeech::Ready);
    EXPECT_EQ(ended, (std::vector<QString>{QStringLiteral("Первый ответ."), QStringLiteral("Второй ответ.")}));
}

}  // namespace
}  // namespace varnholt
