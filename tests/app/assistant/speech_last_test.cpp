// Reading the last answer aloud, with the answers coming from a loopback chat service.
#include <QSettings>
#include <gtest/gtest.h>

#include "assistant_stand_in.h"
#include "dictation_fakes.h"

namespace varnholt {
namespace {

// Drives an assistant against a loopback service and records what it would say. Each test asks
// questions through ask(), which runs them to the end, then calls speakLast() and compares the
// shared `spoken` list with the texts expected. The list and the service are declared before the
// assistant, so they outlive it on teardown.
class SpeakLastTest : public ::testing::Test {
protected:
    SpeakLastTest() {
        AssistantServices services;
        services.network = {std::chrono::seconds(2), std::chrono::seconds(2)};
        services.speaker = std::make_unique<test::FakeSpeaker>(spoken);
        assistant = std::make_unique<CorvasseAssistant>(folder.preferences(), std::move(services));
        assistant->setEndpoint(service.endpoint());
    }

    /// Asks a question that the service answers with `answer`, or fails to answer (500).
    void ask(const QString& question, const std::optional<std::string>& answer) {
        // The handler is replaced before each question. A failed ASSERT here returns from ask()
        // only, so the calling test runs on.
        service.onOpenAIChat(answer ? test::jsonReply(test::openAIAnswer(*answer)) : test::jsonReply("{}", 500));
        ASSERT_TRUE(test::sendToEnd(*assistant, question));
    }

    test::AssistantStandIn service;
    test::AssistantFolder folder;
    std::shared_ptr<std::vector<QString>> spoken = std::make_shared<std::vector<QString>>();
    std::unique_ptr<CorvasseAssistant> assistant;
};

TEST_F(SpeakLastTest, ReadsTheLastAnswerAndQueuesItAgain) {
    ask(QStringLiteral("Первый вопрос"), "Первый ответ");
    ask(QStringLiteral("Второй вопрос"), std::nullopt);
    assistant->speakLast();
    EXPECT_EQ(*spoken, std::vector<QString>{QStringLiteral("Первый ответ")});

    ask(QStringLiteral("Третий вопрос"), "Второй ответ");
    // Three questions and two answers: the failed question stays in the conversation without a
    // reply, and speakLast() passes over it.
    ASSERT_EQ(assistant->messages().size(), 5u);
    assistant->speakLast();
    assistant->speakLast();
    EXPECT_EQ(*spoken, (std::vector<QString>{QStringLiteral("Первый ответ"), QStringLiteral("Второй ответ"),
                                             QStringLiteral("Второй ответ")}));
}

TEST_F(SpeakLastTest, SaysNothingWithoutAnAnswer) {
    assistant->speakLast();
    EXPECT_TRUE(spoken->empty());

    ask(QStringLiteral("Вопрос"), std::nullopt);
    ask(QStringLiteral("Ещё вопрос"), std::nullopt);
    // Only the two questions are there, so speakLast() finds no answer to read.
    ASSERT_EQ(assistant->messages().size(), 2u);
    assistant->speakLast();
    EXPECT_TRUE(spoken->empty());
}

}  // namespace
}  // namespace varnholt
