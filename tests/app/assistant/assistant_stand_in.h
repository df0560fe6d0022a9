#pragma once
// A chat-model service on the loopback interface for the assistant's tests: the two model
// lists and the two chat paths of both APIs behind an endpoint path of its own ("/lm"),
// answered with scripted replies, every request recorded. Also the assistant built over a
// preferences file in a temporary folder, with short stall limits.
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assistant/corvasse_assistant.h"
#include "spin_until.h"
#include "loopback_http_server.h"

namespace varnholt::test {

/// A reply of `status` with a JSON body.
inline ScriptedReply jsonReply(const std::string& body, int status = 200) {
    return {replyHead(status, {"Content-Type: application/json", "Content-Length: " + std::to_string(body.size())}),
            body};
}

/// A reply that sends all but the last byte of its body at once and the last after `pause`.
inline ScriptedReply slowReply(const std::string& body, std::chrono::milliseconds pause) {
    ScriptedReply reply{replyHead(200, {"Content-Type: application/json"}), body};
    reply.chunkSize = body.size() > 1 ? body.size() - 1 : 1;
    reply.chunkDelay = pause;
    return reply;
}

/// A reply that sends all but the last byte of its body at once and the last when `release`
/// becomes true.
inline ScriptedReply heldReply(const std::string& body, std::shared_ptr<const std::atomic<bool>> release) {
    ScriptedReply reply = slowReply(body, std::chrono::milliseconds(0));
    reply.release = std::move(release);
    return reply;
}

/// A reply that falls silent after its head and the first byte of its body.
inline ScriptedReply stallingReply(const std::string& body) {
    ScriptedReply reply{replyHead(200, {"Content-Type: application/json"}), body};
    reply.chunkSize = 1;
    reply.chunkDelay = std::chrono::seconds(8);
    return reply;
}

/// The model lists and answers as the two APIs write them.
inline std::string openAIModels(const std::vector<std::string>& names) {
    nlohmann::json data = nlohmann::json::array();
    for (const std::string& name : names) data.push_back({{"id", name}, {"object", "model"}});
    return nlohmann::json{{"object", "list"}, {"data", data}}.dump();
}
inline std::string ollamaModels(const std::vector<std::string>& names) {
    nlohmann::json models = nlohmann::json::array();
    for (const std::string& name : names) models.push_back({{"name", name}, {"size", 1}});
    return nlohmann::json{{"models", models}}.dump();
}
inline std::string openAIAnswer(const std::string& text) {
    return nlohmann::json{{"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", text}}}}}}}
        .dump();
}
inline std::string ollamaAnswer(const std::string& text) {
    return nlohmann::json{{"message", {{"role", "assistant"}, {"content", text}}}, {"done", true}}.dump();
}

class AssistantStandIn {
public:
    static constexpr char kPrefix[] = "/lm";

    /// "http://127.0.0.1:PORT/lm".
    QString endpoint() const { return QString::fromStdString(server_.url(kPrefix)); }

    void onOpenAIModels(ScriptedReply reply) { server_.on(std::string(kPrefix) + "/v1/models", std::move(reply)); }
    void onOllamaModels(ScriptedReply reply) { server_.on(std::string(kPrefix) + "/api/tags", std::move(reply)); }
    void onOpenAIChat(ScriptedReply reply) {
        server_.on(std::string(kPrefix) + "/v1/chat/completions", std::move(reply));
    }
    void onOllamaChat(ScriptedReply reply) { server_.on(std::string(kPrefix) + "/api/chat", std::move(reply)); }

    std::vector<RecordedRequest> requests() const { return server_.requests(); }
    /// The body of the last request, parsed.
    nlohmann::json lastBody() const {
        const auto all = requests();
        EXPECT_FALSE(all.empty());
        return all.empty() ? nlohmann::json() : nlohmann::json::parse(all.back().body, nullptr, false);
    }

private:
    LoopbackHTTPServer server_;
};

/// A loopback port where nothing listens any more.
inline uint16_t closedLoopbackPort() {
    const LoopbackHTTPServer gone;
    return gone.port();
}

/// The private-network address the tests give as an endpoint the rule refuses. The tests'
/// assistants connect it to a closed loopback port: should the rule ever let it through,
/// the test still sends nothing to the private network.
inline constexpr char kRefusedPrivateHost[] = "172.16.0.5:1234";

/// A preferences file in a temporary folder, and assistants over it.
class AssistantFolder {
public:
    AssistantFolder() { EXPECT_TRUE(root_.isValid()); }

    QString preferencesFile() const { return root_.filePath(QStringLiteral("preferences.ini")); }
    QString path(const QString& name) const { return root_.filePath(name); }
    QSettings& preferences() { return *preferences_; }

    /// A new assistant over the file, as at a new start, with 1-s stall limits (or `network`);
    /// connections to kRefusedPrivateHost go to a closed loopback port.
    std::unique_ptr<CorvasseAssistant> start(AssistantNetwork network = {std::chrono::seconds(1),
                                                                         std::chrono::seconds(1)}) {
        network.test.connectTo.push_back(std::string(kRefusedPrivateHost) +
                                         ":127.0.0.1:" + std::to_string(closedLoopbackPort()));
        AssistantServices services;
        services.network = network;
        return std::make_unique<CorvasseAssistant>(*preferences_, std::move(services));
    }

    /// Reopens the preferences from the file, as a new process would.
    void reopen() {
        preferences_->sync();
        preferences_ = std::make_unique<QSettings>(preferencesFile(), QSettings::IniFormat);
    }

private:
    QTemporaryDir root_;
    std::unique_ptr<QSettings> preferences_ =
        std::make_unique<QSettings>(root_.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
};

/// Runs a check or a send to its end.
inline bool checkToEnd(CorvasseAssistant& assistant) {
    bool finished = false;
    const auto connection = QObject::connect(&assistant, &CorvasseAssistant::checkFinished, [&] { finished = true; });
    assistant.check();
    const bool ended = spinUntil([&] { return finished; });
    QObject::disconnect(connection);
    return ended;
}
inline bool sendToEnd(CorvasseAssistant& assistant, const QString& question, const QString& context = {}) {
    bool finished = false;
    const auto connection = QObject::connect(&assistant, &CorvasseAssistant::sendFinished, [&] { finished = true; });
    assistant.setTranscript(question);
    assistant.send(context);
    const bool ended = spinUntil([&] { return finished; });
    QObject::disconnect(connection);
    return ended;
}

}  // namespace varnholt::test
