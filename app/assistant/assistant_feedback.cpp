#include "assistant/corvasse_assistant.h"

#include <chrono>
#include <string>

#include "assistant/assistant_status.h"

// The queue of the doctor's comments: read once at start, stored whole after every new
// comment, exported on demand.
namespace varnholt {

namespace {

/// The present moment in the queue's dates: seconds (with fraction) since 2001-01-01 UTC.
double feedbackNow() {
    const std::chrono::duration<double> sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    return sinceUnixEpoch.count() - kFeedbackDateOriginUnixSeconds;
}

QByteArray bytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

/// The stored queue as bytes: a data value, or text as another writer may have left it.
std::optional<QByteArray> storedBytes(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
    if (value.typeId() == QMetaType::QString) return value.toString().toUtf8();
    return std::nullopt;
}

}  // namespace

void CorvasseAssistant::readFeedback() {
    const QVariant value = preferences_.value(QLatin1String(kAssistantFeedbackKey));
    if (!value.isValid()) return;
    const std::optional<QByteArray> stored = storedBytes(value);
    auto queue =
        stored ? decodeStoredFeedback(std::string_view(stored->constData(), size_t(stored->size()))) : std::nullopt;
    if (queue)
        feedback_ = std::move(*queue);
    else
        unreadableFeedback_ = value;  // kept as it was found, until a new comment replaces it
}

void CorvasseAssistant::storeFeedback() {
    preferences_.setValue(QLatin1String(kAssistantFeedbackKey), bytes(encodeStoredFeedback(feedback_)));
    preferences_.sync();
}

void CorvasseAssistant::addFeedback(const QString& comment, const QString& context) {
    const QString trimmed = comment.trimmed();
    if (trimmed.isEmpty()) return;
    feedback_.push_back(SurgeonFeedback{UUID::random(), feedbackNow(), trimmed.toStdString(), context.toStdString(),
                                        modelID_.toStdString(), std::string(kPendingExpertReview), std::nullopt});
    if (unreadableFeedback_) {
        preferences_.setValue(QLatin1String(kAssistantUnreadableFeedbackKey), *unreadableFeedback_);
        unreadableFeedback_.reset();
    }
    storeFeedback();
    setStatus(QString::fromUtf16(assistant_status::kFeedbackQueued));
    emit feedbackChanged();
}

QByteArray CorvasseAssistant::exportFeedback() const {
    return bytes(encodeFeedbackExport(feedback_, modelID_.toStdString(), feedbackNow()));
}

}  // namespace varnholt
