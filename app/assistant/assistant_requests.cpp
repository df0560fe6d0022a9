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

/// Runs one exchange on the pool and hands its answer (nothing on any failure) to `done`
/// on the assistant's thread. The URL travels in a shared pointer: the job must be copyable.
void exchangeInBackground(QObject* receiver, const platform::TaskHandle& lifetime, ParsedURL url,
                          AssistantRequest request, std::function<void(const Reply&)> done) {
    auto target = std::make_shared<const ParsedURL>(std::move(url));
    platform::runInBackground<Reply>(
        receiver, platform::TaskHandle::make(lifetime.token()),
        [target, request = std::move(request)](std::stop_token stop) {
            return exchangeWithAssistant(*target, request, stop);
        },
        [done](Reply reply) { done(reply); }, [done](std::exception_ptr) { done(std::nullopt); });
}

/// Where the last `count` entries of `items` begin (the first entry when there are fewer).
template <class Item>
auto lastEntries(const std::vector<Item>& items, size_t count) {
    return items.begin() + static_cast<std::ptrdiff_t>(items.size() - std::min(count, items.size()));
}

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
    exchangeInBackground(
        this, lifetime_, std::move(*url), AssistantRequest{std::nullopt, network_.checkStall, network_.test},
        [finish, protocol, modelID](const Reply& reply) {
            const auto names = reply && reply->status == 200 ? modelListNames(reply->body, protocol) : std::nullopt;
            if (!names)
                finish(assistant_status::kUnavailable);
            else if (std::find(names->begin(), names->end(), modelID) != names->end())
                finish(assistant_status::kModelFound);
            else
                finish(assistant_status::kModelMissing);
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
    std::vector<std::string> comments;
    for (auto record = lastEntries(feedback_, kCommentsSent); record != feedback_.end(); ++record)
        comments.push_back(record->comment);
    std::vector<ChatLine> chat;
    for (auto message = lastEntries(messages_, kChatLinesSent); message != messages_.end(); ++message)
        chat.push_back({message->role.toStdString(), message->text.toStdString()});
    const std::string systemText = assistantSystemText(context.toStdString(), comments);
    AssistantRequest request{chatRequestBody(protocol, modelID_.toStdString(), systemText, chat), network_.sendStall,
                             network_.test};

    exchangeInBackground(this, lifetime_, std::move(*url), std::move(request), [finish, protocol](const Reply& reply) {
        finish(reply && reply->status == 200 ? chatReplyText(reply->body, protocol) : std::nullopt);
    });
}

}  // namespace varnholt
