// The chat list: a card's header by the line's role, cards built only as far as the view
// reaches (a long chat opens at once and builds more as it is scrolled), lines appended
// without moving the view, and a list that does not continue the shown one starting anew.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "assistant_screen/chat_card.h"
#include "assistant_screen/chat_list.h"
#include "spin_until.h"
#include "theme/selectable_text_view.h"

namespace varnholt {
namespace {

using test::settle;
using test::spinUntil;

std::vector<AssistantMessage> chat(int lines) {
    std::vector<AssistantMessage> messages;
    for (int line = 0; line < lines; ++line)
        messages.push_back(AssistantMessage::make(line % 2 ? QStringLiteral("assistant") : QStringLiteral("user"),
                                                  QStringLiteral("Строка %1 разговора о доступе к L5–S1").arg(line)));
    return messages;
}

TEST(ChatCardHeader, TheDoctorIsOnlyTheExactRoleUser) {
    const struct {
        const char* role;
        const char* header;
        const char* symbol;
    } cases[] = {
        {"user", "Комментарий врача", "person.crop.circle"},
        {"assistant", "Модель", "waveform.circle"},
        {"User", "Модель", "waveform.circle"},
        {"user ", "Модель", "waveform.circle"},
        {"system", "Модель", "waveform.circle"},
        {"", "Модель", "waveform.circle"},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.role);
        const ChatCardHeader header = chatCardHeader(QString::fromUtf8(expected.role));
        EXPECT_EQ(header.text, QString::fromUtf8(expected.header));
        EXPECT_EQ(header.symbol, QString::fromUtf8(expected.symbol));
    }
}

struct ChatListOnScreen : ::testing::Test {
    ChatList list;
    void SetUp() override {
        list.resize(700, 500);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
};

TEST_F(ChatListOnScreen, ALongChatOpensAtOnceAndBuildsAsItIsScrolled) {
    const std::vector<AssistantMessage> messages = chat(20000);
    QElapsedTimer timer;
    timer.start();
    list.setMessages(messages);
    settle(100);
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(list.lineCount(), 20000u);
    const std::size_t opened = list.builtCount();
    EXPECT_GT(opened, 0u);
    EXPECT_LT(opened, 100u);
    // The first cards, in order, reach below the view.
    EXPECT_EQ(list.card(0)->textView()->text(), messages[0].text);
    EXPECT_EQ(list.card(1)->header(), QStringLiteral("Модель"));
    EXPECT_GT(list.card(opened - 1)->geometry().bottom(), list.viewport()->height());

    QScrollBar* bar = list.verticalScrollBar();
    // To the end as a reader drags there: on a busy machine the range may still grow under
    // the first drag, which would leave the view short of the end.
    ASSERT_TRUE(spinUntil([&] {
        bar->setValue(bar->maximum());
        return list.builtCount() > opened;
    }));
    EXPECT_LT(list.builtCount(), 300u);
}

TEST_F(ChatListOnScreen, ANewLineNeverMovesTheView) {
    std::vector<AssistantMessage> messages = chat(40);
    list.setMessages(messages);
    settle(100);
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (const int value : {0, bar->maximum() / 2}) {
        SCOPED_TRACE(value);
        bar->setValue(value);
        settle(50);
        const int before = bar->value();
        messages.push_back(AssistantMessage::make(QStringLiteral("user"), QStringLiteral("Новая строка")));
        list.setMessages(messages);
        settle(100);
        EXPECT_EQ(bar->value(), before);
    }
}

TEST_F(ChatListOnScreen, ShownCardsStayWhileTheChatGrowsAndGoWhenItIsAnother) {
    std::vector<AssistantMessage> messages = chat(3);
    list.setMessages(messages);
    settle();
    ASSERT_EQ(list.builtCount(), 3u);
    ChatCard* first = list.card(0);
    messages.push_back(AssistantMessage::make(QStringLiteral("assistant"), QStringLiteral("Ответ")));
    list.setMessages(messages);
    settle();
    ASSERT_EQ(list.builtCount(), 4u);
    EXPECT_EQ(list.card(0), first);
    EXPECT_EQ(list.card(3)->textView()->text(), QStringLiteral("Ответ"));

    list.setMessages(chat(2));
    settle();
    ASSERT_EQ(list.builtCount(), 2u);
    EXPECT_EQ(list.card(1)->textView()->text(), chat(2)[1].text);
}

TEST_F(ChatListOnScreen, ALongWordWrapsInsideTheCardAndCopiesAsWritten) {
    const QString word = QStringLiteral("Длинноесловобезпробеловкотороенепомещаетсяводнустрокукарточки").repeated(4);
    const QString text =
        QStringLiteral("Ссылка: https://example.org/") + word + QStringLiteral("\nи\u00a0дальше ") + word;
    list.setMessages({AssistantMessage::make(QStringLiteral("assistant"), text)});
    settle();
    ASSERT_EQ(list.builtCount(), 1u);
    for (int width : {700, 420}) {
        SCOPED_TRACE(width);
        list.resize(width, 500);
        settle();
        ChatCard* card = list.card(0);
        SelectableTextView* view = card->textView();
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(card->width(), list.viewport()->width());
        EXPECT_LE(view->geometry().right(), card->width());
        // All of the text shows: the view is as tall as its wrapped text, which never
        // needs more than the view's width.
        EXPECT_GE(view->height(), int(view->document()->size().height()));
        EXPECT_LE(view->document()->idealWidth(), view->viewport()->width() + 1);
        EXPECT_GT(view->document()->size().height(), 4 * view->fontMetrics().lineSpacing());
    }

    SelectableTextView* view = list.card(0)->textView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace varnholt
