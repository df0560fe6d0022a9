#include "assistant_screen/assistant_view.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

#include "assistant/corvasse_assistant.h"
#include "assistant_screen/chat_list.h"
#include "assistant_screen/feedback_file.h"
#include "assistant_screen/protocol_picker.h"
#include "platform/save_dialog.h"
#include "theme/action_icon.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/eliding_combo_box.h"
#include "theme/flow_row_layout.h"
#include "theme/plain_text_editor.h"
#include "theme/rounded_panel.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "theme/wrapping_row_layout.h"

namespace varnholt {

namespace {

constexpr int kPadding = 26;
constexpr int kBlockSpacing = 16;
constexpr int kRowSpacing = 12;
constexpr int kEditorHeight = 100;
constexpr int kEditorPadding = 8;
constexpr qreal kEditorRadius = 12;
/// About two cards of one line each: less and the chat is no longer readable.
constexpr int kChatLeastHeight = 180;
/// The gap above the queue count once it has to stand below the tiles.
constexpr int kCountLineSpacing = 8;

QLabel* makeNote(const QString& text, QWidget* parent) {
    return makeWrappedLabel(text, themeFont(TextStyle::caption), CorvasseTheme::muted(), parent);
}

}  // namespace

AssistantView::AssistantView(CorvasseAssistant& assistant, AssistantContext context, QWidget* parent)
    : QWidget(parent), assistant_(assistant), context_(std::move(context)) {
    setObjectName(QStringLiteral("assistantView"));
    // Where the window is too short for every block, the page scrolls rather than
    // squeezing them.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    page_ = new QScrollArea(this);
    page_->setObjectName(QStringLiteral("assistantPage"));
    page_->setFrameShape(QFrame::NoFrame);
    page_->setWidgetResizable(true);
    page_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab goes through the controls on the page, which the page scrolls into view.
    page_->setFocusPolicy(Qt::NoFocus);
    page_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(page_);
    content->setAutoFillBackground(false);
    page_->setWidget(content);
    outer->addWidget(page_);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kBlockSpacing);
    stack->addWidget(buildHeader());
    stack->addWidget(buildConnection());
    stack->addWidget(makeNote(QStringLiteral("Основной профиль: Zozezov 2 Izur на Vozuvu. Установка, совместимость и "
                                             "версия хирургического адаптера проверяются через сервер."),
                              this));
    status_ = makeNote(QString(), this);
    status_->setObjectName(QStringLiteral("assistantStatus"));
    stack->addWidget(status_);
    chat_ = new ChatList(this);
    chat_->setMinimumHeight(kChatLeastHeight);
    // Scrolled by the wheel or, once clicked, by the keys; Tab passes it by.
    chat_->setFocusPolicy(Qt::ClickFocus);
    stack->addWidget(chat_, 1);
    stack->addWidget(buildEditor());
    stack->addWidget(buildActions());
    stack->addWidget(makeNote(QStringLiteral("Голосовой комментарий связан с этапом и инструментом. Очередь "
                                             "комментариев и новая обученная версия весов учитываются раздельно."),
                              this));

    CorvasseAssistant* client = &assistant_;
    connect(client, &CorvasseAssistant::protocolNameChanged, this, &AssistantView::refreshSettings);
    connect(client, &CorvasseAssistant::endpointChanged, this, &AssistantView::refreshSettings);
    connect(client, &CorvasseAssistant::modelIDChanged, this, &AssistantView::refreshSettings);
    connect(client, &CorvasseAssistant::transcriptChanged, this, &AssistantView::refreshTranscript);
    connect(client, &CorvasseAssistant::statusChanged, this, [this] { status_->setText(assistant_.status()); });
    connect(client, &CorvasseAssistant::messagesChanged, this, [this] { chat_->setMessages(assistant_.messages()); });
    for (auto changed : {&CorvasseAssistant::transcriptChanged, &CorvasseAssistant::busyChanged,
                         &CorvasseAssistant::recordingChanged, &CorvasseAssistant::feedbackChanged})
        connect(client, changed, this, &AssistantView::refreshControls);

    QWidget* previous = check_;
    for (QWidget* next : std::initializer_list<QWidget*>{static_cast<QWidget*>(picker_->box()), endpoint_, model_,
                                                         editor_, microphone_, send_, speak_, queue_, export_}) {
        setTabOrder(previous, next);
        previous = next;
    }

    refreshSettings();
    refreshTranscript();
    status_->setText(assistant_.status());
    chat_->setMessages(assistant_.messages());
    refreshControls();
}

QWidget* AssistantView::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new SymbolLabel(QStringLiteral("desktopcomputer"), QStringLiteral("Модель Ombrisk · Mac Vozuvu"),
                                  themeFont(TextStyle::title2, QFont::Bold), CorvasseTheme::text(), header);
    // On a narrow screen the title takes two lines rather than pushing the check off.
    title->textLabel()->setWordWrap(true);
    row->addWidget(title, 1, Qt::AlignVCenter);
    check_ = new ActionIcon(
        QStringLiteral("Проверить"), QStringLiteral("network"), false, [this] { assistant_.check(); }, header);
    row->addWidget(check_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* AssistantView::buildConnection() {
    auto* connection = new QWidget(this);
    auto* row = new QHBoxLayout(connection);
    row->setContentsMargins(0, 0, 0, 0);
    picker_ = new ProtocolPicker(connection);
    connect(picker_, &ProtocolPicker::picked, this,
            [this](const QString& value) { assistant_.setProtocolName(value); });
    row->addWidget(picker_, 0, Qt::AlignVCenter);
    endpoint_ = new CorvasseInput(connection);
    endpoint_->setPlaceholderText(QStringLiteral("Адрес локального сервиса"));
    endpoint_->setAccessibleName(endpoint_->placeholderText());
    connect(endpoint_, &QLineEdit::textEdited, this, [this](const QString& text) { assistant_.setEndpoint(text); });
    row->addWidget(endpoint_, 1, Qt::AlignVCenter);
    model_ = new CorvasseInput(connection);
    model_->setPlaceholderText(QStringLiteral("Идентификатор модели"));
    model_->setAccessibleName(model_->placeholderText());
    connect(model_, &QLineEdit::textEdited, this, [this](const QString& text) { assistant_.setModelID(text); });
    row->addWidget(model_, 1, Qt::AlignVCenter);
    return connection;
}

QWidget* AssistantView::buildEditor() {
    auto* ground = new RoundedPanel(QColor::fromRgbF(1, 1, 1, 0.04f), kEditorRadius, this);
    auto* padding = new QVBoxLayout(ground);
    padding->setContentsMargins(kEditorPadding, kEditorPadding, kEditorPadding, kEditorPadding);
    editor_ = new PlainTextEditor(ground);
    editor_->setObjectName(QStringLiteral("assistantTranscript"));
    editor_->setAccessibleName(QStringLiteral("Текст вопроса или комментария"));
    editor_->setFont(themeFont(TextStyle::body));
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setFixedHeight(kEditorHeight);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the tiles; a tab character is never part of a question.
    editor_->setTabChangesFocus(true);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (!showingTranscript_) assistant_.setTranscript(editor_->toPlainText());
    });
    padding->addWidget(editor_);
    return ground;
}

QWidget* AssistantView::buildActions() {
    // The tiles, and the count at the right, or below them where both do not fit.
    auto* actions = new QWidget(this);
    auto* line = new WrappingRowLayout(actions, kCountLineSpacing);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kRowSpacing);
    // The tiles go on in a second line where the screen is too narrow for all five.
    auto* tiles = new QWidget(actions);
    auto* row = new FlowRowLayout(tiles, kRowSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kRowSpacing);
    microphone_ = new ActionIcon(
        QStringLiteral("Микрофон"), QStringLiteral("mic.fill"), false, [this] { toggleDictation(); }, tiles);
    send_ = new ActionIcon(
        QStringLiteral("Отправить"), QStringLiteral("paperplane.fill"), true, [this] { sendQuestion(); }, tiles);
    speak_ = new ActionIcon(
        QStringLiteral("Озвучить"), QStringLiteral("speaker.wave.2"), false, [this] { assistant_.speakLast(); }, tiles);
    queue_ = new ActionIcon(
        QStringLiteral("В обучение"), QStringLiteral("square.stack.3d.up.badge.automatic"), false,
        [this] { queueComment(); }, tiles);
    export_ = new ActionIcon(
        QStringLiteral("Выгрузить"), QStringLiteral("square.and.arrow.up"), false, [this] { exportQueue(); }, tiles);
    for (ActionIcon* button : {microphone_, send_, speak_, queue_, export_}) row->addWidget(button);
    line->addWidget(tiles);
    count_ = makeLabel(QString(), themeFont(TextStyle::caption), CorvasseTheme::muted(), actions);
    count_->setObjectName(QStringLiteral("assistantQueueCount"));
    count_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(count_);
    return actions;
}

void AssistantView::sendQuestion() {
    // The client trims the question and refuses a blank one or a send under way.
    const QString question = assistant_.transcript();
    assistant_.send(context_(question));
}

void AssistantView::queueComment() {
    // The text stays in the editor, so that it can still be sent as a question.
    const QString comment = assistant_.transcript();
    assistant_.addFeedback(comment, context_(comment));
}

void AssistantView::toggleDictation() {
    if (assistant_.recording()) {
        assistant_.stopRecording();
        return;
    }
    // The tile turns into "Остановить" once the client says dictation runs.
    assistant_.startRecording();
}

void AssistantView::exportQueue() {
    if (exporting_) return;
    // The file holds the queue as it stands when the dialog opens.
    const QByteArray document = assistant_.exportFeedback();
    if (document.isEmpty()) {
        assistant_.reportExportFailure();
        return;
    }
    exporting_ = true;
    QPointer<CorvasseAssistant> client(&assistant_);
    QPointer<AssistantView> self(this);
    platform::presentJSONSaveDialog(
        this, QStringLiteral("Выгрузить очередь комментариев"), QString::fromUtf16(kFeedbackFileName),
        [client, document](const QString& path) {
            if (!client) return;
            if (writeFeedbackFile(path, document))
                client->reportExportWritten();
            else
                client->reportExportFailure();
        },
        [self] {
            if (self) self->exporting_ = false;
        });
}

void AssistantView::refreshSettings() {
    picker_->showValue(assistant_.protocolName());
    // A field the doctor is typing in already holds the value: setting it again would
    // move the cursor.
    if (endpoint_->text() != assistant_.endpoint()) endpoint_->setText(assistant_.endpoint());
    if (model_->text() != assistant_.modelID()) model_->setText(assistant_.modelID());
}

void AssistantView::refreshTranscript() {
    const QString transcript = assistant_.transcript();
    if (editor_->toPlainText() == transcript) return;
    showingTranscript_ = true;
    editor_->setPlainText(transcript);
    editor_->moveCursor(QTextCursor::End);
    showingTranscript_ = false;
}

void AssistantView::refreshControls() {
    // Emptiness is of the text as it stands: blanks and line breaks count.
    const bool busy = assistant_.busy();
    const bool composed = !assistant_.transcript().isEmpty();
    check_->setEnabled(!busy);
    send_->setEnabled(!busy && composed);
    queue_->setEnabled(composed);
    export_->setEnabled(!assistant_.feedback().empty());
    const bool recording = assistant_.recording();
    microphone_->setTitle(recording ? QStringLiteral("Остановить") : QStringLiteral("Микрофон"));
    microphone_->setSystemImage(recording ? QStringLiteral("stop.circle.fill") : QStringLiteral("mic.fill"));
    count_->setText(QStringLiteral("На разборе: ") + QString::number(qulonglong(assistant_.feedback().size())));
}

void AssistantView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A minimised window hides its screens too; only leaving the section ends dictation.
    if (!event->spontaneous()) assistant_.stopRecording();
}

}  // namespace varnholt
