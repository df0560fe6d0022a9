// The modules screen: one card per direction in registry order with its texts, the source
// rows (only web addresses open, through the root model; other addresses stay plain
// text; other texts add nothing), the new-operation button, a missing registry, and the
// grid reflowing to a narrow window without cutting anything, and redrawing when the
// registry is assigned.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

#include "case_screen/case_screen_fixture.h"
#include "case_screen/direction_card.h"
#include "case_screen/specialty_models_view.h"
#include "opened_addresses.h"
#include "russian_locale.h"
#include "theme/caption_link.h"
#include "theme/corvasse_button.h"
#include "theme/elided_label.h"
#include "theme/symbol_icon.h"
#include "theme/symbol_label.h"

namespace varnholt {
namespace {

using test::TestDirection;

// Builds the screen from a small registry of three test directions, then reads its cards and
// clicks their links and buttons. The fake model notes what the screen asks of it, so tests
// compare its `opened` addresses and `statusOnShow` entries instead of watching real effects.
// Cards are found by object name, which equals the direction's id. A test calls show() before
// anything else, because the model and the view do not exist until then.
const QString kWeb = QStringLiteral("https://example.org/lumbar");

// The first direction carries eight sources, of which six give a row and two of those are links.
// The other two directions have none, so their cards end with the fixed lines.
std::vector<TestDirection> registry() {
    return {
        {QStringLiteral("lumbar-spine"),
         QStringLiteral("Поясничный отдел"),
         {QStringLiteral("M51"), QStringLiteral("M48.0")},
         {kWeb, QStringLiteral("file:///x"), QStringLiteral("не ссылка"), QStringLiteral("myapp://open/case"),
          QStringLiteral("file://server/share/a.pdf"), QString(), QStringLiteral("http://"),
          QStringLiteral("http://journal.example.net/a?b=1")},
         1536},
        {QStringLiteral("neuro-oncology"), QStringLiteral("Нейроонкология"), {QStringLiteral("C71")}, {}, 2048},
        // The symbol test is case-sensitive: "Spine" is not "spine".
        {QStringLiteral("Spine-upper"), QStringLiteral("Верхний отдел"), {QStringLiteral("M50-")}, {}, 768},
    };
}

/// The texts of a card's labels in reading order (symbol labels and plain labels).
QStringList cardTexts(const DirectionCard* card) {
    QStringList texts;
    // children() lists direct children in the order they were added, so this matches the reading
    // order as long as the card creates its labels from top to bottom.
    for (QObject* child : card->children()) {
        if (const auto* symbol = qobject_cast<SymbolLabel*>(child))
            texts << symbol->text();
        else if (const auto* elided = qobject_cast<ElidedLabel*>(child))
            texts << elided->fullText();
        else if (const auto* label = qobject_cast<QLabel*>(child))
            texts << label->text();
    }
    return texts;
}

class SpecialtyModelsScreen : public ::testing::Test {
protected:
    // Builds a new model and view at each call, so one test can try several widths. Passing
    // nullopt gives a model without a registry.
    void show(const std::optional<std::vector<TestDirection>>& directions, int width = 1200) {
        model = std::make_unique<test::FakeCaseScreenModel>(directions);
        view = std::make_unique<SpecialtyModelsView>(*model);
        view->resize(width, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Lets the layout settle, since tests read the column count and geometry right after this.
        QCoreApplication::processEvents();
    }
    DirectionCard* card(const QString& id) const {
        for (DirectionCard* shown : view->cards())
            if (shown->objectName() == id) return shown;
        ADD_FAILURE() << "no card " << id.toStdString();
        return nullptr;
    }

    test::RussianLocale russian;  // a grouped budget would read "1 536" here
    // Collects addresses handed to the desktop, so a test can show that links go through the model
    // instead.
    test::OpenedAddresses desktop;
    // Declared before the view, which holds a reference to it, so that the view is destroyed first
    // when the test ends.
    std::unique_ptr<test::FakeCaseScreenModel> model;
    std::unique_ptr<SpecialtyModelsView> view;
};

TEST_F(SpecialtyModelsScreen, ShowsOneCardPerDirectionInRegistryOrderWithItsTexts) {
    show(registry());
    std::vector<std::string> ids;
    for (const DirectionCard* shown : view->cards()) ids.push_back(shown->objectName().toStdString());
    // This order is not alphabetical: by character code "Spine-upper" would come first, so sorted
    // cards would fail.
    EXPECT_EQ(ids, (std::vector<std::string>{"lumbar-spine", "neuro-oncology", "Spine-upper"}));

    const QStringList texts = cardTexts(card(QStringLiteral("lumbar-spine")));
    // At least five and not exactly five, because rows for the sources may follow the fixed lines
    // compared here.
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.mid(0, 5),
              (QStringList{QStringLiteral("Поясничный отдел"), QStringLiteral("Цель: Поясничный отдел"),
                           QStringLiteral("МКБ-10: M51, M48.0"),
                           QStringLiteral("Лимит пакета: 1536 МиБ · целевой бюджет, веса ещё не обучены"),
                           QStringLiteral("Подготовка корпуса и проверка")}));
    // A single code is shown without a separator, and its trailing hyphen is kept.
    EXPECT_EQ(cardTexts(card(QStringLiteral("Spine-upper"))).at(2), QStringLiteral("МКБ-10: M50-"));

    struct Symbol {
        const char* id;
        const char* symbol;
    };
    // An id containing "spine" gets the standing figure and the others the brain. The clock is the
    // second symbol label on each of the three cards.
    for (const Symbol c : {Symbol{"lumbar-spine", "figure.stand"}, Symbol{"neuro-oncology", "brain.head.profile"},
                           Symbol{"Spine-upper", "brain.head.profile"}}) {
        const auto labels = card(QString::fromLatin1(c.id))->findChildren<SymbolLabel*>();
        ASSERT_EQ(labels.size(), 2) << c.id;
        EXPECT_EQ(labels.at(0)->symbolName(), QString::fromLatin1(c.symbol)) << c.id;
        EXPECT_EQ(labels.at(1)->symbolName(), QStringLiteral("clock")) << c.id;
    }
}

TEST_F(SpecialtyModelsScreen, OnlyWebAddressesWithAHostOpenAndOnlyThroughTheRootModel) {
    show(registry());
    DirectionCard* lumbar = card(QStringLiteral("lumbar-spine"));
    ASSERT_NE(lumbar, nullptr);
    // After the five fixed lines, one row per source that parses as an address, in order:
    // "не ссылка" and the empty text add nothing.
    struct Row {
        QString label;
        bool link;
    };
    const std::vector<Row> expected{
        {QStringLiteral("example.org"), true}, {QStringLiteral("Материал"), false},
        {QStringLiteral("open"), false},       {QStringLiteral("server"), false},
        {QStringLiteral("Материал"), false},   {QStringLiteral("journal.example.net"), true},
    };
    std::vector<QWidget*> rows;
    // Collects both row types in one pass to keep their common order. The count below also relies
    // on the fixed lines being of neither type.
    for (QObject* child : lumbar->children())
        if (qobject_cast<CaptionLink*>(child) || qobject_cast<ElidedLabel*>(child))
            rows.push_back(static_cast<QWidget*>(child));
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto* link = qobject_cast<CaptionLink*>(rows[index]);
        EXPECT_EQ(link != nullptr, expected[index].link) << index;
        EXPECT_EQ(link ? link->text() : static_cast<ElidedLabel*>(rows[index])->fullText(), expected[index].label)
            << index;
        EXPECT_TRUE(rows[index]->isVisible()) << index;
        // Plain rows are clicked too, so the list of opened addresses also proves that they do
        // nothing.
        QTest::mouseClick(rows[index], Qt::LeftButton);
    }
    // The whole address is opened, path and query included, although the row shows just the host.
    EXPECT_EQ(model->opened, (std::vector<QUrl>{QUrl(kWeb), QUrl(QStringLiteral("http://journal.example.net/a?b=1"))}));
    // Nothing went to the desktop directly.
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Opening a source must not switch to the case screen.
    EXPECT_TRUE(model->statusOnShow.empty());
}

TEST_F(SpecialtyModelsScreen, NewOperationSetsTheHintAndThenShowsTheCaseScreen) {
    show(registry());
    DirectionCard* oncology = card(QStringLiteral("neuro-oncology"));
    ASSERT_NE(oncology, nullptr);
    CorvasseButton* button = oncology->newOperationButton();
    EXPECT_EQ(button->text(), QStringLiteral("Новая операция"));
    QTest::mouseClick(button, Qt::LeftButton);
    const QString hint = QStringLiteral("Выбрано направление: Нейроонкология. Создайте операцию с диагнозом и целью.");
    // Each entry is the status at the moment the case screen was asked for. Finding the hint here
    // proves that it was set first; in the reverse order the entry would hold the earlier status.
    EXPECT_EQ(model->statusOnShow, std::vector<QString>{hint});
    EXPECT_EQ(model->patients().status(), hint);
    EXPECT_TRUE(model->opened.empty());
}

TEST_F(SpecialtyModelsScreen, EachAssignmentOfTheRegistryRedrawsTheCardsOnce) {
    show(registry());
    // Used for its size alone: the redraw may destroy these cards, so the pointers must not be
    // followed afterwards.
    const std::vector<DirectionCard*> before = view->cards();
    emit model->diagnoses().modelsChanged();
    // Objects released with deleteLater() are not removed by a plain processEvents() outside an
    // event loop, so their deletion is forced here. Otherwise old cards could still be counted as
    // children below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<DirectionCard*> after = view->cards();
    ASSERT_EQ(after.size(), before.size());
    // Compares the cards in the widget tree with those the view reports, which exposes leftovers
    // or a second set.
    EXPECT_EQ(view->findChildren<DirectionCard*>().size(), static_cast<qsizetype>(after.size()));
    EXPECT_EQ(after.front()->objectName(), QStringLiteral("lumbar-spine"));
}

TEST_F(SpecialtyModelsScreen, WithoutARegistryTheFramedPageHasNoCards) {
    show(std::nullopt);
    EXPECT_TRUE(view->cards().empty());
    EXPECT_TRUE(model->diagnoses().error().has_value());
    QStringList shown;
    // Searches at any depth and keeps visible, non-empty labels, so a text that exists but is
    // hidden does not count as shown.
    for (const QLabel* label : view->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) shown << label->text();
    for (const QString& text :
         {QStringLiteral("Модули нейрохирургии"), QStringLiteral("Zozezov 2 Izur"),
          QStringLiteral("Общая модель на Vozuvu · отдельный пакет каждого направления · загрузка по выбранному "
                         "сценарию"),
          QStringLiteral("Реестр описывает направления и бюджеты. Наличие карточки не означает готовность модели или "
                         "физического симулятора. Поддержка архитектуры inkling2_loop и её обучение на Vozuvu "
                         "требуют отдельной проверки.")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
}

TEST_F(SpecialtyModelsScreen, ANarrowWindowHasOneColumnAndCutsNothing) {
    struct Case {
        int width;
        int columns;
    };
    // With three cards, 1200 puts them all in one row, 700 wraps the third and 340 stacks them.
    for (const Case c : {Case{1200, 3}, Case{700, 2}, Case{340, 1}}) {
        show(registry(), c.width);
        EXPECT_EQ(view->columns(), c.columns) << c.width;
        const QWidget* viewport = view->scrollArea()->viewport();
        EXPECT_FALSE(view->scrollArea()->horizontalScrollBar()->isVisible()) << c.width;
        for (DirectionCard* shown : view->cards()) {
            const QRect inViewport(shown->mapTo(viewport, QPoint()), shown->size());
            // QRect::right() is left + width - 1, so in a viewport 340 wide the last allowed
            // column is 339.
            EXPECT_LE(inViewport.right(), viewport->width() - 1) << c.width;
            for (QWidget* part : shown->findChildren<QWidget*>()) {
                // Limited to the card's direct children because geometry() is in the parent's
                // coordinates; for deeper widgets the comparison with the card's rect would mean
                // nothing.
                if (!part->isVisible() || part->parentWidget() != shown) continue;
                EXPECT_TRUE(shown->rect().contains(part->geometry()))
                    << c.width << " " << part->metaObject()->className();
                // Wrapping parts may be narrow but need the height their width calls for. The
                // others must be at least as wide as their minimum hint, or their content would be
                // cut.
                if (part->hasHeightForWidth())
                    EXPECT_GE(part->height(), part->heightForWidth(part->width())) << c.width;
                else
                    EXPECT_GE(part->width(), part->minimumSizeHint().width()) << c.width;
            }
        }
    }
}

TEST_F(SpecialtyModelsScreen, EverySymbolTheScreenShowsHasItsOwnDrawing) {
    show(registry());
    // A set, because symbols repeat across cards: the clock is on each of the three but counts
    // once.
    std::set<QString> names;
    for (const SymbolLabel* label : view->findChildren<SymbolLabel*>()) names.insert(label->symbolName());
    for (const CaptionLink* link : view->findChildren<CaptionLink*>()) names.insert(link->symbolName());
    for (const CorvasseButton* button : view->findChildren<CorvasseButton*>()) names.insert(button->symbolName());
    // Compared for equality, so a symbol added to the screen fails here until it is listed, and
    // then has to pass the drawing check below.
    EXPECT_EQ(names, (std::set<QString>{QStringLiteral("square.stack.3d.up"), QStringLiteral("figure.stand"),
                                        QStringLiteral("brain.head.profile"), QStringLiteral("clock"),
                                        QStringLiteral("arrow.up.right.square"), QStringLiteral("plus.square")}));
    for (const QString& name : names) EXPECT_TRUE(hasSymbol(name)) << name.toStdString();
}

}  // namespace
}  // namespace varnholt
