#include "assistant/corvasse_assistant.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assistant/assistant_endpoint.h"
#include "assistant/assistant_exchange.h"
#include "assistant/assistant_protocol.h"
#include "assistant/assistant_status.h"
#include "platform/tasks/background.h"
#include "platform/utf8_text.h"

// The model check and the question: the request is made here on the UI thread, the
// exchange runs on the pool, and its outcome is applied here again.
namespace varnholt {

namespace {

using Reply = std::optional<AssistantResponse>;

/// Runs one exchange on the pool, reads its answer there with `read` (nothing on any
/// failure) and hands only the outcome to `done` on the assistant's thread: an answer may
/// be megabytes of JSON, whose parsing and freeing must not hold up the window. The URL
/// travels in a shared pointer: the job must be copyable.
template <class Outcome>
void exchangeInBackground(QObject* receiver, const platform::TaskHandle& lifetime, ParsedURL url,
                          AssistantRequest request, std::function<Outcome(const Reply&)> read,
                          std::function<void(Outcome)> done) {
    auto target = std::make_shared<const ParsedURL>(std::move(url));
    platform::runInBackground<Outcome>(
        receiver, platform::TaskHandle::make(lifetime.token()),
        [target, request = std::move(request), read](std::stop_token stop) {
            return read(exchangeWithAssistant(*target, request, stop));
        },
        [done](Outcome outcome) { done(std::move(outcome)); },
        [done, read](std::exception_ptr) { done(read(std::nullopt)); });
}

enum class ModelCheck { found, missing, unavailable };

}  // namespace

void CorvasseAssistant::check() {
    setBusy(true);
    persistConfig();
    const AssistantProtocol protocol = assistantProtocol(protocolName_.toStdString());
    const std::string modelID = modelID_.toStdString();
    const auto finish = [this](const char16_t* status) {
        setStatus(QString::fromUtf16(status));
        setBusy(false);
        emit checkFinished();
    };

    std::optional<ParsedURL> url = assistantURL(endpoint_.toStdString(), modelListPath(protocol));
    if (!url) {
        finish(assistant_status::kUnavailable);
        return;
    }
    exchangeInBackground<ModelCheck>(
        this, lifetime_, std::move(*url), AssistantRequest{std::nullopt, network_.checkStall, network_.test},
        [protocol, modelID](const Reply& reply) {
            const auto names = reply && reply->status == 200 ? modelListNames(reply->body, protocol) : std::nullopt;
            if (!names) return ModelCheck::unavailable;
            return std::find(names->begin(), names->end(), modelID) != names->end() ? ModelCheck::found
                                                                                    : ModelCheck::missing;
        },
        [finish](ModelCheck outcome) {
            finish(outcome == ModelCheck::found     ? assistant_status::kModelFound
                   : outcome == ModelCheck::missing ? assistant_status::kModelMissing
                                                    : assistant_status::kUnavailable);
        });
}

void CorvasseAssistant::send(const QString& context) {
    const QString question = transcript_.trimmed();
    if (question.isEmpty() || busy_) return;
    appendMessage(AssistantMessage::make(QString::fromUtf16(kUserRole), question));
    setTranscript({});
    setBusy(true);
    persistConfig();
    const AssistantProtocol protocol = assistantProtocol(protocolName_.toStdString());
    const auto finish = [this](std::optional<std::string> answer) {
        if (answer)
            appendMessage(AssistantMessage::make(QString::fromUtf16(kAssistantRole), platform::utf8Text(*answer)));
        setStatus(QString::fromUtf16(answer ? assistant_status::kAnswered : assistant_status::kNoAnswer));
        setBusy(false);
        emit sendFinished();
    };

    std::optional<ParsedURL> url = assistantURL(endpoint_.toStdString(), chatPath(protocol));
    if (!url) {
        finish(std::nullopt);
        return;
    }
    // The whole chat and queue go to the request's makers, which take their tails.
    std::vector<ChatLine> chat;
    chat.reserve(messages_.size());
    for (const AssistantMessage& message : messages_)
        chat.push_back({message.role.toStdString(), message.text.toStdString()});
    const std::string systemText = assistantSystemText(context.toStdString(), feedback_);
    AssistantRequest request{chatRequestBody(protocol, modelID_.toStdString(), systemText, chat), network_.sendStall,
                             network_.test};

    exchangeInBackground<std::optional<std::string>>(
        this, lifetime_, std::move(*url), std::move(request),
        [protocol](const Reply& reply) {
            return reply && reply->status == 200 ? chatReplyText(reply->body, protocol) : std::nullopt;
        },
        finish);
}

}  // namespace varnholt
