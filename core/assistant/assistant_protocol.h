#pragma once
// The two chat-model service APIs the assistant speaks, an OpenAI-compatible one and
// Ollama's: their paths, the request body of a question and the reading of the answers.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/surgeon_feedback.h"

namespace varnholt {

enum class AssistantProtocol { openAICompatible, ollama };

/// "Ollama" (exactly, case-sensitive) is Ollama's API; every other name the OpenAI-compatible one.
AssistantProtocol assistantProtocol(std::string_view protocolName);

/// "v1/models" or "api/tags".
std::string_view modelListPath(AssistantProtocol protocol);
/// "v1/chat/completions" or "api/chat".
std::string_view chatPath(AssistantProtocol protocol);

/// One line of the chat as the service gets it.
struct ChatLine {
    std::string role;  // "user" or "assistant"
    std::string text;
};

/// How many chat lines and queued comments go with a question.
inline constexpr size_t kChatLinesSent = 12;
inline constexpr size_t kCommentsSent = 5;

/// The fixed teaching prompt, then `context` unchanged, then the comments' header line
/// (ending in a line break even with no comment) and the comments of the last
/// kCommentsSent records of `queue` (the whole queue is passed), oldest first, one per line.
std::string assistantSystemText(std::string_view context, std::span<const SurgeonFeedback> queue);

/// The compact JSON body of a question: the model, "stream" false, the system message and the
/// last kChatLinesSent of `chat` (the whole chat is passed; oldest first), and the protocol's sampling members.
std::string chatRequestBody(AssistantProtocol protocol, std::string_view modelID, std::string_view systemText,
                            std::span<const ChatLine> chat);

/// The model names a model list offers, in order; nothing when `body` is not JSON. A body of
/// another shape (an array, the list member missing, one element not an object) offers none.
std::optional<std::vector<std::string>> modelListNames(std::string_view body, AssistantProtocol protocol);

/// The text of an answer: the protocol's reply path leading to text of at least one
/// character, taken as it is; nothing otherwise.
std::optional<std::string> chatReplyText(std::string_view body, AssistantProtocol protocol);

}  // namespace varnholt
