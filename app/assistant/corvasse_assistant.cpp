/*
 * Sets up the assistant from stored settings and injected services, shuts it down, and gives the
 * rest of the class its setters for observable state. A setter goes through assign() and emits its
 * signal after the field holds the new value, so a slot that reads the property back sees it.
 * Edited settings stay in memory until persistConfig() hands them to the preferences, which
 * check() and send() do before their exchange.
 */
#include "assistant/corvasse_assistant.h"

#include "assistant/assistant_status.h"
#include "assistant/production_dictation.h"
#include "platform/tasks/application_end.h"

namespace varnholt {

namespace {

/// A stored text setting, or the default when it is missing or not text.
QString storedText(const QSettings& preferences, const char* key, const QString& fallback) {
    // A QByteArray is accepted beside a QString, and toString() decodes it as UTF-8. A stored
    // empty text counts as a setting and is returned in place of the fallback.
    const QVariant value = preferences.value(QLatin1String(key));
    if (!value.isValid() || (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray))
        return fallback;
    return value.toString();
}

// Returns true only when the field changed, so setting an equal value emits nothing and a two-way
// binding that writes back what it read comes to rest.
template <class Value>
bool assign(Value& field, const Value& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

// Permissions, microphone and speaker fall back to the program's own when null. The recognizer has
// no fallback: left null, it makes beginRecording() end with kNoLocalRecognition.
CorvasseAssistant::CorvasseAssistant(QSettings& preferences, AssistantServices services, QObject* parent)
    : QObject(parent),
      preferences_(preferences),
      network_(std::move(services.network)),
      lifetime_(platform::TaskHandle::make(platform::applicationEnd())),
      endpoint_(storedText(preferences, kAssistantEndpointKey, QString::fromUtf16(kDefaultAssistantEndpoint))),
      modelID_(storedText(preferences, kAssistantModelKey, QString::fromUtf16(kDefaultAssistantModel))),
      protocolName_(storedText(preferences, kAssistantProtocolKey, QString::fromUtf16(kDefaultAssistantProtocol))),
      status_(QString::fromUtf16(assistant_status::kNotChecked)),
      permissions_(services.permissions ? std::move(services.permissions) : grantedDictationPermissions()),
      recognizer_(std::move(services.recognizer)),
      audio_(services.audio ? std::move(services.audio) : defaultMicrophone()),
      speaker_(services.speaker ? std::move(services.speaker) : russianSpeechOutput()) {
    readFeedback();
}

CorvasseAssistant::~CorvasseAssistant() {
    lifetime_.cancel();
    // Called while the members still exist: it stops the audio, removes the tap and cancels the
    // task, and emits recordingChanged() if a dictation was running.
    stopRecording();
}

void CorvasseAssistant::setEndpoint(const QString& endpoint) {
    if (assign(endpoint_, endpoint)) emit endpointChanged();
}

void CorvasseAssistant::setModelID(const QString& modelID) {
    if (assign(modelID_, modelID)) emit modelIDChanged();
}

void CorvasseAssistant::setProtocolName(const QString& protocolName) {
    if (assign(protocolName_, protocolName)) emit protocolNameChanged();
}

void CorvasseAssistant::setTranscript(const QString& transcript) {
    if (assign(transcript_, transcript)) emit transcriptChanged();
}

void CorvasseAssistant::setBusy(bool busy) {
    if (assign(busy_, busy)) emit busyChanged();
}

void CorvasseAssistant::setRecording(bool recording) {
    if (assign(recording_, recording)) emit recordingChanged();
}

void CorvasseAssistant::setStatus(const QString& status) {
    if (assign(status_, status)) emit statusChanged();
}

void CorvasseAssistant::appendMessage(const AssistantMessage& message) {
    messages_.push_back(message);
    emit messagesChanged();
}

void CorvasseAssistant::reportExportFailure() { setStatus(QString::fromUtf16(assistant_status::kFeedbackNotExported)); }

void CorvasseAssistant::reportExportWritten() { setStatus(QString::fromUtf16(assistant_status::kFeedbackExported)); }

void CorvasseAssistant::persistConfig() {
    preferences_.setValue(QLatin1String(kAssistantEndpointKey), endpoint_);
    preferences_.setValue(QLatin1String(kAssistantModelKey), modelID_);
    preferences_.setValue(QLatin1String(kAssistantProtocolKey), protocolName_);
}

}  // namespace varnholt
