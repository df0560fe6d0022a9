// The assistant screen as the doctor uses it: what a fresh start shows, the enable rules
// of the composed text (blanks count as text, and the client refuses them), queuing a
// comment, a chat with the stand-in service, a send that waits and one that fails, the
// protocol picker, the export dialog, and dictation through the microphone tile.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>

#include "assistant/assistant_status.h"
#include "assistant_screen/assistant_screen_fixture.h"
#include "assistant_screen/chat_card.h"
#include "assistant_screen/chat_list.h"
#include "assistant_screen/protocol_picker.h"
#include "theme/selectable_text_view.h"
#include "theme/corvasse_input.h"
#include "theme/eliding_combo_box.h"

namespace varnholt {
namespace {

using test::AssistantScreen;
using test::chatReply;
using test::spinUntil;

QString statusText(const char16_t* status) { return QString::fromUtf16(status); }

TEST_F(AssistantScreen, AFreshScreenHasNotCheckedAndHoldsNothing) {
    start();
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kNotChecked));
    EXPECT_EQ(view->chat()->lineCount(), 0u);
    EXPECT_EQ(view->queueCount()->text(), QStringLiteral("На разборе: 0"));
    EXPECT_TRUE(view->editor()->toPlainText().isEmpty());
    EXPECT_TRUE(view->editor()->placeholderText().isEmpty());
    EXPECT_EQ(view->picker()->box()->currentText(), QStringLiteral("LM Vozuvu / MLX"));
    EXPECT_EQ(view->modelField()->text(), QString::fromUtf16(kDefaultAssistantModel));

    struct Tile {
        ActionIcon* tile;
        const char* title;
        const char* symbol;
        bool accent;
        bool enabled;
    };
    for (const Tile& expected : {
             Tile{view->checkButton(), "Проверить", "network", false, true},
             Tile{view->microphoneButton(), "Микрофон", "mic.fill", false, true},
             Tile{view->sendButton(), "Отправить", "paperplane.fill", true, false},
             Tile{view->speakButton(), "Озвучить", "speaker.wave.2", false, true},
             Tile{view->queueButton(), "В обучение", "square.stack.3d.up.badge.automatic", false, false},
             Tile{view->exportButton(), "Выгрузить", "square.and.arrow.up", false, false},
         }) {
        SCOPED_TRACE(expected.title);
        EXPECT_EQ(expected.tile->title(), QString::fromUtf8(expected.title));
        EXPECT_EQ(expected.tile->systemImage(), QString::fromUtf8(expected.symbol));
        EXPECT_EQ(expected.tile->accent(), expected.accent);
        EXPECT_EQ(expected.tile->isEnabled(), expected.enabled);
    }

    // Before any answer the speak tile reads nothing aloud.
    press(view->speakButton());
    EXPECT_TRUE(fakes.spoken->empty());
}

TEST_F(AssistantScreen, BlanksEnableSendAndQueueWhichThenChangeNothing) {
    start();
    type(QStringLiteral("  "));
    QTest::keyClick(view->editor(), Qt::Key_Return);  // a line break, never a send
    type(QStringLiteral(" "));
    const QString blanks = QStringLiteral("  \n ");
    ASSERT_EQ(assistant->transcript(), blanks);
    EXPECT_TRUE(view->sendButton()->isEnabled());
    EXPECT_TRUE(view->queueButton()->isEnabled());

    press(view->sendButton());
    press(view->queueButton());
    test::settle();
    EXPECT_TRUE(assistant->messages().empty());
    EXPECT_TRUE(assistant->feedback().empty());
    EXPECT_EQ(view->chat()->lineCount(), 0u);
    EXPECT_EQ(view->queueCount()->text(), QStringLiteral("На разборе: 0"));
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kNotChecked));
    EXPECT_EQ(view->editor()->toPlainText(), blanks);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(AssistantScreen, PastingWithNothingOnTheClipboardKeepsTheText) {
    start();
    type(QStringLiteral("Вопрос"));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(assistant->transcript(), QStringLiteral("Вопрос"));
}

TEST_F(AssistantScreen, TabRunsThroughTheControlsAndLeavesTheEditor) {
    start();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    type(QStringLiteral("Вопрос"));
    press(view->queueButton());  // so that every tile takes the focus
    view->checkButton()->setFocus(Qt::TabFocusReason);
    const std::vector<QWidget*> order = {view->picker()->box(), view->endpointField(),    view->modelField(),
                                         view->editor(),        view->microphoneButton(), view->sendButton(),
                                         view->speakButton(),   view->queueButton(),      view->exportButton()};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected)
            << expected->metaObject()->className() << " " << expected->accessibleName().toStdString();
    }
    // Tab in the editor put no tab character in.
    EXPECT_EQ(assistant->transcript(), QStringLiteral("Вопрос"));
}

TEST_F(AssistantScreen, AQueuedCommentIsCountedAndItsTextStays) {
    start();
    type(QStringLiteral("Корешок S1 смещён медиально"));
    press(view->queueButton());
    EXPECT_EQ(view->queueCount()->text(), QStringLiteral("На разборе: 1"));
    EXPECT_EQ(view->editor()->toPlainText(), QStringLiteral("Корешок S1 смещён медиально"));
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kFeedbackQueued));
    ASSERT_EQ(assistant->feedback().size(), 1u);
    EXPECT_EQ(QString::fromStdString(assistant->feedback().front().context),
              QStringLiteral("контекст: Корешок S1 смещён медиально"));
    EXPECT_TRUE(view->exportButton()->isEnabled());
    press(view->queueButton());
    EXPECT_EQ(view->queueCount()->text(), QStringLiteral("На разборе: 2"));
}

TEST_F(AssistantScreen, AChatShowsTheQuestionAndTheAnswerUnderTheirHeaders) {
    service.on("/v1/chat/completions", chatReply("Уровень L5–S1 подтверждён по снимку."));
    start();
    type(QStringLiteral("Какой уровень?"));
    sendAndWait();
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kAnswered));
    EXPECT_TRUE(view->editor()->toPlainText().isEmpty());
    EXPECT_EQ(queries, QStringList{QStringLiteral("Какой уровень?")});
    // The screen's context of the question went with it.
    const std::vector<RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("Контекст: контекст: Какой уровень?"), std::string::npos) << requests[0].body;
    // A card added to the shown list is shown once the event loop is back.
    ASSERT_TRUE(spinUntil([&] { return view->chat()->builtCount() == 2 && view->chat()->card(1)->isVisible(); }));
    const struct {
        const char* header;
        const char* symbol;
        const char* text;
    } expected[] = {
        {"Комментарий врача", "person.crop.circle", "Какой уровень?"},
        {"Модель", "waveform.circle", "Уровень L5–S1 подтверждён по снимку."},
    };
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        ChatCard* card = view->chat()->card(index);
        EXPECT_EQ(card->header(), QString::fromUtf8(expected[index].header));
        EXPECT_EQ(card->headerSymbol(), QString::fromUtf8(expected[index].symbol));
        EXPECT_EQ(card->textView()->text(), QString::fromUtf8(expected[index].text));
        EXPECT_EQ(card->textView()->toPlainText(), QString::fromUtf8(expected[index].text));
        EXPECT_TRUE(card->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_TRUE(card->textView()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        EXPECT_TRUE(card->isVisible());
    }
}

TEST_F(AssistantScreen, AnAnswerOfMarkupIsShownAsItsCharacters) {
    service.on("/v1/chat/completions", chatReply("<b>жирный</b> &amp; <a href='x'>ссылка</a>"));
    start();
    type(QStringLiteral("<i>вопрос</i>"));
    sendAndWait();
    ASSERT_TRUE(spinUntil([&] { return view->chat()->builtCount() == 2; }));
    // Shown as the characters written: the view holds them as plain text, no markup read.
    EXPECT_EQ(view->chat()->card(0)->textView()->toPlainText(), QStringLiteral("<i>вопрос</i>"));
    EXPECT_EQ(view->chat()->card(1)->textView()->toPlainText(),
              QStringLiteral("<b>жирный</b> &amp; <a href='x'>ссылка</a>"));
}

TEST_F(AssistantScreen, WhileASendWaitsCheckAndSendAreDisabledAndTypingGoesOn) {
    service.on("/v1/chat/completions", chatReply("Готово", std::chrono::milliseconds(4000)));
    start();
    type(QStringLiteral("Первый вопрос"));
    press(view->sendButton());
    ASSERT_TRUE(assistant->busy());
    type(QStringLiteral("Второй"));
    EXPECT_EQ(assistant->transcript(), QStringLiteral("Второй"));
    EXPECT_FALSE(view->sendButton()->isEnabled());
    EXPECT_FALSE(view->checkButton()->isEnabled());
    for (ActionIcon* usable : {view->microphoneButton(), view->speakButton(), view->queueButton()})
        EXPECT_TRUE(usable->isEnabled()) << usable->title().toStdString();
    EXPECT_TRUE(view->editor()->isEnabled());

    ASSERT_TRUE(spinUntil([&] { return !assistant->busy(); }));
    EXPECT_TRUE(view->sendButton()->isEnabled());
    EXPECT_TRUE(view->checkButton()->isEnabled());
    EXPECT_EQ(view->editor()->toPlainText(), QStringLiteral("Второй"));
    EXPECT_EQ(assistant->messages().size(), 2u);
}

TEST_F(AssistantScreen, AFailureShowsTheClientsStatusAndKeepsTheQuestion) {
    service.on("/v1/chat/completions", ScriptedReply{replyHead(500, {"Content-Length: 0"}), ""});
    service.on("/v1/models", ScriptedReply{replyHead(500, {"Content-Length: 0"}), ""});
    start();
    type(QStringLiteral("Вопрос без ответа"));
    sendAndWait();
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kNoAnswer));
    EXPECT_TRUE(view->editor()->toPlainText().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return view->chat()->builtCount() == 1; }));
    EXPECT_EQ(view->chat()->card(0)->header(), QStringLiteral("Комментарий врача"));

    press(view->checkButton());
    ASSERT_TRUE(spinUntil([&] { return !assistant->busy(); }));
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kUnavailable));
}

TEST_F(AssistantScreen, ThePickerShowsTheRowOfTheProtocolOrNone) {
    start();
    const struct {
        const char* protocol;
        int row;
        const char* shown;
    } cases[] = {
        {"OpenAI compatible", 0, "LM Vozuvu / MLX"},
        {"Ollama", 1, "Ollama"},
        {"ollama", -1, ""},
        {"LM Vozuvu / MLX", -1, ""},
        {"", -1, ""},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.protocol);
        assistant->setProtocolName(QString::fromUtf8(expected.protocol));
        EXPECT_EQ(view->picker()->box()->currentIndex(), expected.row);
        EXPECT_EQ(view->picker()->box()->currentText(), QString::fromUtf8(expected.shown));
        // Showing a value writes nothing back.
        EXPECT_EQ(assistant->protocolName(), QString::fromUtf8(expected.protocol));
    }
}

TEST_F(AssistantScreen, ChoosingOllamaReachesTheClientAtOnceAndThePreferencesWithTheCheck) {
    start();
    ElidingComboBox* box = view->picker()->box();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(assistant->protocolName(), QStringLiteral("Ollama"));
    EXPECT_FALSE(preferences->contains(QLatin1String(kAssistantProtocolKey)));
    press(view->checkButton());
    ASSERT_TRUE(spinUntil([&] { return !assistant->busy(); }));
    EXPECT_EQ(preferences->value(QLatin1String(kAssistantProtocolKey)).toString(), QStringLiteral("Ollama"));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(assistant->protocolName(), QStringLiteral("OpenAI compatible"));
}

TEST_F(AssistantScreen, EditingTheFieldsReachesTheClientAndReturnStartsNoCheck) {
    start();
    view->endpointField()->selectAll();
    QTest::keyClicks(view->endpointField(), QStringLiteral("http://localhost:9"));
    QTest::keyClick(view->endpointField(), Qt::Key_Return);
    EXPECT_EQ(assistant->endpoint(), QStringLiteral("http://localhost:9"));
    view->modelField()->selectAll();
    QTest::keyClicks(view->modelField(), QStringLiteral("local/model"));
    QTest::keyClick(view->modelField(), Qt::Key_Return);
    EXPECT_EQ(assistant->modelID(), QStringLiteral("local/model"));
    EXPECT_FALSE(assistant->busy());
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kNotChecked));
    EXPECT_FALSE(preferences->contains(QLatin1String(kAssistantEndpointKey)));
}

struct AssistantExport : AssistantScreen {
    void SetUp() override {
        start();
        type(QStringLiteral("Комментарий к разбору"));
        press(view->queueButton());
    }
    QFileDialog* openDialog() {
        press(view->exportButton());
        auto* dialog = view->findChild<QFileDialog*>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    QString path(const QString& name) const { return folder.filePath(name); }
    /// Exports into `name` under the test's folder and returns the status line then.
    QString exportTo(const QString& name) {
        QFileDialog* dialog = openDialog();
        if (!dialog) return {};
        dialog->selectFile(path(name));
        static_cast<QDialog*>(dialog)->accept();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->statusLine()->text();
    }
};

TEST_F(AssistantExport, TheDialogWritesTheQueueAsItStoodWhenItOpened) {
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(view->exporting());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Выгрузить очередь комментариев"));
    // The proposed name, with the extension the dialog adds.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("Ombrisk Lantrel-feedback.json"));
    // A comment queued while the dialog is open is not in this file.
    assistant->addFeedback(QStringLiteral("Позже"), QString());
    dialog->selectFile(path(QStringLiteral("queue.json")));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_FALSE(view->exporting());

    QFile written(path(QStringLiteral("queue.json")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(written.readAll()).object();
    EXPECT_EQ(document.value(QStringLiteral("schema")).toString(), QStringLiteral("ombrisk.corvasse.feedback/v1"));
    const QJsonArray records = document.value(QStringLiteral("records")).toArray();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).toObject().value(QStringLiteral("comment")).toString(),
              QStringLiteral("Комментарий к разбору"));
    EXPECT_EQ(assistant->feedback().size(), 2u);
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kFeedbackExported));
}

TEST_F(AssistantExport, CancellingChangesNothingAndTheTileOpensItAgain) {
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_FALSE(view->exporting());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kFeedbackQueued));
    EXPECT_EQ(assistant->feedback().size(), 1u);
    QFileDialog* again = openDialog();
    ASSERT_NE(again, nullptr);
    again->reject();
}

TEST_F(AssistantExport, AFileThatCannotBeWrittenIsReportedAndTheQueueStays) {
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // A plain file where the folder should be.
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialog->selectFile(path(QStringLiteral("blocker/queue.json")));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(view->statusLine()->text(), statusText(assistant_status::kFeedbackNotExported));
    EXPECT_EQ(assistant->feedback().size(), 1u);
    EXPECT_EQ(view->queueCount()->text(), QStringLiteral("На разборе: 1"));
    EXPECT_FALSE(view->exporting());
}

TEST_F(AssistantExport, TheStatusTellsTheOutcomeOfTheLastExport) {
    QFile blocker(path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString written = statusText(assistant_status::kFeedbackExported);
    const QString failed = statusText(assistant_status::kFeedbackNotExported);
    // A failure, then a file written; then a file written, then a failure.
    EXPECT_EQ(exportTo(QStringLiteral("blocker/first.json")), failed);
    EXPECT_EQ(exportTo(QStringLiteral("second.json")), written);
    EXPECT_EQ(exportTo(QStringLiteral("blocker/third.json")), failed);
    EXPECT_EQ(assistant->feedback().size(), 1u);
}

TEST_F(AssistantScreen, TheMicrophoneTileStartsAndStopsDictation) {
    start();
    type(QStringLiteral("набранный"));
    press(view->microphoneButton());
    ASSERT_TRUE(spinUntil([&] { return assistant->recording(); }));
    EXPECT_EQ(view->microphoneButton()->title(), QStringLiteral("Остановить"));
    EXPECT_EQ(view->microphoneButton()->systemImage(), QStringLiteral("stop.circle.fill"));
    fakes.recognizer->report(QStringLiteral("продиктованный текст"));
    ASSERT_TRUE(spinUntil([&] { return view->editor()->toPlainText() == QStringLiteral("продиктованный текст"); }));

    press(view->microphoneButton());
    EXPECT_FALSE(assistant->recording());
    EXPECT_EQ(view->microphoneButton()->title(), QStringLiteral("Микрофон"));
    EXPECT_EQ(view->microphoneButton()->systemImage(), QStringLiteral("mic.fill"));
    EXPECT_EQ(view->editor()->toPlainText(), QStringLiteral("продиктованный текст"));
}

TEST_F(AssistantScreen, HidingTheScreenEndsDictation) {
    start();
    press(view->microphoneButton());
    ASSERT_TRUE(spinUntil([&] { return assistant->recording(); }));
    view->hide();
    EXPECT_FALSE(assistant->recording());
    EXPECT_FALSE(fakes.microphone->running);
}

}  // namespace
}  // namespace varnholt
