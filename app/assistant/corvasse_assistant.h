#pragma once
// The model assistant: the one client of the doctor's chat-model service (an
// OpenAI-compatible or an Ollama API, plain HTTP only on the local network), dictation of
// the question in Russian on the device, reading the last answer aloud, and the queue of
// the doctor's comments for an expert's review with its export. One per process, owned by
// the root model; everything runs on the UI thread, the network waits on the pool.
// Failures are reported only through `status`.
#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <chrono>
#include <memory>
#include <vector>

#include "assistant/assistant_message.h"
#include "assistant/dictation_services.h"
#include "assistant/speech_output.h"
#include "assistant/surgeon_feedback.h"
#include "net/curl_transfer.h"
#include "platform/tasks/task_handle.h"

namespace varnholt {

/// Preference keys of the assistant.
inline constexpr char kAssistantEndpointKey[] = "corvasseModelEndpoint";
inline constexpr char kAssistantModelKey[] = "corvasseModelID";
inline constexpr char kAssistantProtocolKey[] = "corvasseModelProtocol";
inline constexpr char kAssistantFeedbackKey[] = "corvasseFeedback";
/// Where an unreadable stored queue is set aside, unchanged, before a new comment replaces it.
inline constexpr char kAssistantUnreadableFeedbackKey[] = "corvasseFeedback.unreadable";

/// The defaults of the three settings.
inline constexpr char16_t kDefaultAssistantEndpoint[] = u"http://localhost:1234";
inline constexpr char16_t kDefaultAssistantModel[] = u"thinkingmachines/Inkling-2-Mini";
inline constexpr char16_t kDefaultAssistantProtocol[] = u"OpenAI compatible";
inline constexpr char16_t kOllamaProtocol[] = u"Ollama";

/// How long the service may stay silent, and the tests' way to it.
struct AssistantNetwork {
    std::chrono::seconds checkStall{8};
    std::chrono::seconds sendStall{90};
    TestTransport test{};
};

/// What the assistant uses of the machine. A null service is the program's own: the
/// permissions granted (Linux asks nothing), no Russian recognizer (this machine has none),
/// the default microphone through Qt Multimedia, speech through Qt's "speechd" engine.
struct AssistantServices {
    AssistantNetwork network{};
    std::unique_ptr<DictationPermissions> permissions;
    std::unique_ptr<SpeechRecognizer> recognizer;
    std::unique_ptr<AudioInput> audio;
    std::unique_ptr<SpeechOutput> speaker;
};

class CorvasseAssistant final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString endpoint READ endpoint WRITE setEndpoint NOTIFY endpointChanged)
    Q_PROPERTY(QString modelID READ modelID WRITE setModelID NOTIFY modelIDChanged)
    Q_PROPERTY(QString protocolName READ protocolName WRITE setProtocolName NOTIFY protocolNameChanged)
    Q_PROPERTY(QString transcript READ transcript WRITE setTranscript NOTIFY transcriptChanged)
    Q_PROPERTY(std::vector<AssistantMessage> messages READ messages NOTIFY messagesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(std::vector<SurgeonFeedback> feedback READ feedback NOTIFY feedbackChanged)

public:
    /// Reads the three settings and the comment queue from `preferences`, which must
    /// outlive the assistant and is written when a check or a send begins and by every
    /// queued comment.
    explicit CorvasseAssistant(QSettings& preferences, AssistantServices services = {}, QObject* parent = nullptr);
    ~CorvasseAssistant() override;

    QString endpoint() const { return endpoint_; }
    QString modelID() const { return modelID_; }
    QString protocolName() const { return protocolName_; }
    QString transcript() const { return transcript_; }
    const std::vector<AssistantMessage>& messages() const { return messages_; }
    bool busy() const { return busy_; }
    bool recording() const { return recording_; }
    QString status() const { return status_; }
    const std::vector<SurgeonFeedback>& feedback() const { return feedback_; }

    /// Edits take effect at once and are not checked; they are stored when a check or a
    /// send begins.
    void setEndpoint(const QString& endpoint);
    void setModelID(const QString& modelID);
    void setProtocolName(const QString& protocolName);
    void setTranscript(const QString& transcript);

    /// Writes the three settings as they stand.
    void persistConfig();

    /// Asks the service whether it offers `modelID`; ends with checkFinished().
    void check();
    /// Sends the trimmed transcript as a question with `context`; nothing when it is blank
    /// or a check or send is under way. Ends with sendFinished() when it started.
    void send(const QString& context);

    /// Starts Russian dictation on the device into `transcript`, or says in `status` why not.
    void startRecording();
    /// Ends dictation; status and transcript stay. Safe when nothing runs.
    void stopRecording();
    /// Reads the last answer aloud, queued behind what is being read.
    void speakLast();

    /// Queues the trimmed comment with `context` for the expert's review and stores the
    /// whole queue; nothing when the comment is blank.
    void addFeedback(const QString& comment, const QString& context);
    /// The export document of the whole queue as UTF-8 JSON; empty when it cannot be made.
    QByteArray exportFeedback() const;
    /// Says in `status` that the queue's export did not reach its file; the queue stays.
    void reportExportFailure();
    /// Says in `status` that the queue's export was written to its file.
    void reportExportWritten();

signals:
    void endpointChanged();
    void modelIDChanged();
    void protocolNameChanged();
    void transcriptChanged();
    void messagesChanged();
    void busyChanged();
    void recordingChanged();
    void statusChanged();
    void feedbackChanged();
    void checkFinished();
    void sendFinished();

private:
    void setBusy(bool busy);
    void setRecording(bool recording);
    void setStatus(const QString& status);
    void appendMessage(const AssistantMessage& message);
    void readFeedback();
    void storeFeedback();
    void beginRecording();
    void onRecognition(std::optional<RecognitionResult> result, bool error);

    QSettings& preferences_;
    AssistantNetwork network_;
    platform::TaskHandle lifetime_;  // cancelled with the assistant: waits end early

    QString endpoint_;
    QString modelID_;
    QString protocolName_;
    QString transcript_;
    std::vector<AssistantMessage> messages_;
    bool busy_ = false;
    bool recording_ = false;
    QString status_;
    std::vector<SurgeonFeedback> feedback_;
    std::optional<QVariant> unreadableFeedback_;  // the stored value, set aside before the first new comment

    std::unique_ptr<DictationPermissions> permissions_;
    std::unique_ptr<SpeechRecognizer> recognizer_;
    std::unique_ptr<AudioInput> audio_;
    std::shared_ptr<RecognitionRequest> speechRequest_;
    std::unique_ptr<RecognitionTask> task_;
    bool hasTap_ = false;
    uint64_t dictation_ = 0;  // counts dictations, so that a late result of an ended one is dropped
    std::unique_ptr<SpeechOutput> speaker_;
};

}  // namespace varnholt
