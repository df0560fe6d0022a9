#pragma once
// The assistant screen over an assistant of the test's own: preferences in a folder of the
// test, fake dictation and speech, and the service a loopback stand-in the test scripts.
// The screen's context is recorded, so that a test sees what was asked with.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "assistant/corvasse_assistant.h"
#include "assistant_screen/assistant_fakes.h"
#include "assistant_screen/assistant_view.h"
#include "loopback_http_server.h"
#include "spin_until.h"
#include "theme/action_icon.h"
#include "typed_text.h"

namespace varnholt::test {

/// An OpenAI-compatible chat reply carrying `content`.
inline ScriptedReply chatReply(const std::string& content, std::chrono::milliseconds delay = {}) {
    const std::string body = R"({"choices":[{"message":{"role":"assistant","content":")" + content + R"("}}]})";
    ScriptedReply reply{
        replyHead(200, {"Content-Type: application/json", "Content-Length: " + std::to_string(body.size())}), body};
    if (delay.count() > 0) {
        // The head at once, the body's second half after the delay.
        reply.chunkSize = body.size() / 2 + 1;
        reply.chunkDelay = delay;
    }
    return reply;
}

struct AssistantScreen : ::testing::Test {
    QTemporaryDir folder;
    std::unique_ptr<QSettings> preferences =
        std::make_unique<QSettings>(folder.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
    LoopbackHTTPServer service;
    FakeAssistantServices fakes;
    std::unique_ptr<CorvasseAssistant> assistant;
    QStringList queries;
    std::unique_ptr<AssistantView> view;

    /// Starts the assistant (its endpoint the stand-in) and shows its screen.
    void start() {
        AssistantNetwork network;
        network.checkStall = std::chrono::seconds(5);
        network.sendStall = std::chrono::seconds(5);
        assistant = std::make_unique<CorvasseAssistant>(*preferences, fakes.services(network));
        assistant->setEndpoint(QString::fromStdString(service.url("")));
        view = std::make_unique<AssistantView>(*assistant, [this](const QString& query) {
            queries << query;
            return QStringLiteral("контекст: ") + query;
        });
        view->resize(1100, 820);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        view.reset();
        assistant.reset();
    }

    /// Types `text` into the editor as the doctor does.
    void type(const QString& text) { test::type(view->editor(), text); }
    void press(ActionIcon* tile) {
        ASSERT_TRUE(tile->isEnabled()) << tile->title().toStdString();
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    /// Sends the editor's text and waits for the answer or the failure.
    void sendAndWait() {
        press(view->sendButton());
        ASSERT_TRUE(spinUntil([&] { return !assistant->busy(); }));
    }
};

}  // namespace varnholt::test
