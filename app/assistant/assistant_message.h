#pragma once
// One line of the assistant's chat: the doctor's question or the model's answer. Lives in
// memory only.
#include <QString>
#include <QUuid>

#include <vector>

namespace varnholt {

inline constexpr char16_t kUserRole[] = u"user";
inline constexpr char16_t kAssistantRole[] = u"assistant";

struct AssistantMessage {
    QUuid id;      // new for every line; identifies it in lists
    QString role;  // "user" or "assistant"
    QString text;

    /// A line with a new identifier.
    static AssistantMessage make(const QString& role, const QString& text) { return {QUuid::createUuid(), role, text}; }
    friend bool operator==(const AssistantMessage&, const AssistantMessage&) = default;
};

}  // namespace varnholt
