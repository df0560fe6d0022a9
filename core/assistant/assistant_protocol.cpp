/*
 * Builds the questions sent to the chat service and reads what comes back, for both protocols. The
 * protocol value chosen from the stored name must be the same for the path, the request body and
 * the reading of the answer, since each differs between the two. Answers pass through parsedAnswer
 * first, and their members are then checked for type before use, so an answer of an unexpected
 * shape gives an empty result and not an exception.
 */
#include "assistant/assistant_protocol.h"

#include "assistant/assistant_json.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

// The text ends in "Контекст: " because the caller's context is appended directly after it.
constexpr std::string_view kPrompt =
    "Ты — учебный помощник Ombrisk Lantrel. Отвечай по-русски. Сохраняй медицинские термины, числа, единицы и "
    "отрицания. Указывай неопределённость. Не выдавай учебную симуляцию за проверенный план операции. Не "
    "утверждай, что модель дообучена, если нет новой версии весов. Библиографическая карточка не является полным "
    "текстом или доказательством клинического утверждения. Контекст: ";
constexpr std::string_view kCommentsHeader =
    "\nКомментарии врача для этой рабочей станции (ещё не проверенные учебные примеры):\n";

constexpr int kMaximumTokens = 1200;
constexpr double kTemperature = 0.2;
constexpr int kOllamaContextTokens = 8192;
constexpr std::string_view kOllamaKeepAlive = "5m";

// The size is compared first because span::last requires a count no larger than the span. With 14
// chat lines and a count of 12 the first two are left out; with 3 lines all are kept.
template <class T>
std::span<const T> lastOf(std::span<const T> items, size_t count) {
    return items.size() > count ? items.last(count) : items;
}

/// The member `key` of an object when it is text, else nothing.
const std::string* textMember(const Json& object, std::string_view key) {
    // The returned pointer leads into the JSON document itself, so it is valid only while that
    // document lives unchanged.
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

AssistantProtocol assistantProtocol(std::string_view protocolName) {
    return protocolName == "Ollama" ? AssistantProtocol::ollama : AssistantProtocol::openAICompatible;
}

std::string_view modelListPath(AssistantProtocol protocol) {
    return protocol == AssistantProtocol::ollama ? "api/tags" : "v1/models";
}

std::string_view chatPath(AssistantProtocol protocol) {
    return protocol == AssistantProtocol::ollama ? "api/chat" : "v1/chat/completions";
}

std::string assistantSystemText(std::string_view context, std::span<const SurgeonFeedback> queue) {
    std::string text;
    text.append(kPrompt).append(context).append(kCommentsHeader);
    bool first = true;
    for (const SurgeonFeedback& record : lastOf(queue, kCommentsSent)) {
        // The break goes before every comment but the first, so the text does not end in an extra
        // empty line.
        if (!first) text.push_back('\n');
        text.append(record.comment);
        first = false;
    }
    return text;
}

std::string chatRequestBody(AssistantProtocol protocol, std::string_view modelID, std::string_view systemText,
                            std::span<const ChatLine> chat) {
    Json messages = Json::array();
    // The system message is added outside the chat limit, so a long chat sends kChatLinesSent + 1
    // = 13 messages.
    messages.push_back({{"role", "system"}, {"content", systemText}});
    for (const ChatLine& line : lastOf(chat, kChatLinesSent)) {
        messages.push_back({{"role", line.role}, {"content", line.text}});
    }
    Json body = {{"model", modelID}, {"stream", false}, {"messages", std::move(messages)}};
    if (protocol == AssistantProtocol::ollama) {
        // Ollama reads the sampling values from a nested "options" object, while the other
        // protocol has them at the top level and calls the token limit "max_tokens".
        body["options"] = {
            {"temperature", kTemperature}, {"num_predict", kMaximumTokens}, {"num_ctx", kOllamaContextTokens}};
        body["keep_alive"] = kOllamaKeepAlive;
    } else {
        body["temperature"] = kTemperature;
        body["max_tokens"] = kMaximumTokens;
    }
    // compactJSON replaces bytes that are not UTF-8, so odd text in a comment or chat line cannot
    // make dump throw here.
    return compactJSON(body);
}

std::optional<std::vector<std::string>> modelListNames(std::string_view body, AssistantProtocol protocol) {
    const std::optional<Json> document = parsedAnswer(body);
    if (!document) return std::nullopt;
    const bool ollama = protocol == AssistantProtocol::ollama;
    const std::string_view listKey = ollama ? "models" : "data";
    const std::string_view nameKey = ollama ? "name" : "id";
    std::vector<std::string> names;
    if (!document->is_object()) return names;
    const auto list = document->find(listKey);
    if (list == document->end() || !list->is_array()) return names;
    for (const Json& element : *list) {
        // One element that is not an object voids the whole list, names already collected
        // included, while an object without a text name is only skipped: [{"id":"a"},{}] offers
        // "a", [{"id":"a"},7] offers nothing.
        if (!element.is_object()) return std::vector<std::string>();
        if (const std::string* name = textMember(element, nameKey)) names.push_back(*name);
    }
    return names;
}

std::optional<std::string> chatReplyText(std::string_view body, AssistantProtocol protocol) {
    const std::optional<Json> document = parsedAnswer(body);
    if (!document || !document->is_object()) return std::nullopt;
    // The holder is the object that has "message": the document itself for Ollama, the first
    // choice for the other protocol. It points into the document, which must outlive it.
    const Json* holder = &*document;
    if (protocol == AssistantProtocol::openAICompatible) {
        const auto choices = document->find("choices");
        if (choices == document->end() || !choices->is_array() || choices->empty()) return std::nullopt;
        // Only the first choice is read, yet one later choice that is not an object refuses the
        // whole answer.
        for (const Json& choice : *choices) {
            if (!choice.is_object()) return std::nullopt;
        }
        holder = &choices->front();
    }
    const auto message = holder->find("message");
    if (message == holder->end() || !message->is_object()) return std::nullopt;
    const std::string* content = textMember(*message, "content");
    if (content == nullptr || content->empty()) return std::nullopt;
    // Returned as a copy, since the text belongs to the document that ends with this function.
    return *content;
}

}  // namespace varnholt
