#pragma once
// The assistant section's screen: the connection to the doctor's chat-model service and
// its check, the chat, the text being composed (typed or dictated), and the actions on
// it: send it as a question, have the last answer read aloud, queue it as a comment for
// the expert's review, export the queue. Every value shown is the assistant's and every
// action one call of it; the screen keeps only whether the export dialog is open.
// Hiding the screen (another section chosen) ends dictation.
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace varnholt {

class ActionIcon;
class ChatList;
class CorvasseAssistant;
class CorvasseInput;
class ProtocolPicker;

/// The context sent with a question or stored with a comment, built from its text.
using AssistantContext = std::function<QString(const QString& query)>;

class AssistantView final : public QWidget {
    Q_OBJECT

public:
    /// `assistant` must outlive the screen.
    AssistantView(CorvasseAssistant& assistant, AssistantContext context, QWidget* parent = nullptr);

    /// Whether the export dialog is open.
    bool exporting() const { return exporting_; }

    ActionIcon* checkButton() const { return check_; }
    ActionIcon* microphoneButton() const { return microphone_; }
    ActionIcon* sendButton() const { return send_; }
    ActionIcon* speakButton() const { return speak_; }
    ActionIcon* queueButton() const { return queue_; }
    ActionIcon* exportButton() const { return export_; }
    ProtocolPicker* picker() const { return picker_; }
    CorvasseInput* endpointField() const { return endpoint_; }
    CorvasseInput* modelField() const { return model_; }
    QLabel* statusLine() const { return status_; }
    QLabel* queueCount() const { return count_; }
    QPlainTextEdit* editor() const { return editor_; }
    ChatList* chat() const { return chat_; }
    /// The page of blocks, which scrolls where the screen is too short for them.
    QScrollArea* page() const { return page_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildConnection();
    QWidget* buildEditor();
    QWidget* buildActions();
    void sendQuestion();
    void queueComment();
    void toggleDictation();
    void exportQueue();
    void refreshSettings();
    void refreshTranscript();
    void refreshControls();

    CorvasseAssistant& assistant_;
    AssistantContext context_;
    bool exporting_ = false;
    bool showingTranscript_ = false;

    ActionIcon* check_ = nullptr;
    ActionIcon* microphone_ = nullptr;
    ActionIcon* send_ = nullptr;
    ActionIcon* speak_ = nullptr;
    ActionIcon* queue_ = nullptr;
    ActionIcon* export_ = nullptr;
    ProtocolPicker* picker_ = nullptr;
    CorvasseInput* endpoint_ = nullptr;
    CorvasseInput* model_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* count_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    ChatList* chat_ = nullptr;
    QScrollArea* page_ = nullptr;
};

}  // namespace varnholt
