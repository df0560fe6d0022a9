// The instruments screen: the twelve cards in declaration order with nothing marked, the
// four steps of taking an instrument whatever the session holds, and the grid reflowing
// to the width, down to one column.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "practice/instruments_view.h"
#include "practice/fake_practice_model.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

const QString kNote =
    QStringLiteral("Геометрия инструмента учебная. Производитель, размеры и IFU ещё не привязаны к серийному изделию.");

struct InstrumentsFixture : ::testing::Test {
    test::FakePracticeModel model;
    std::unique_ptr<InstrumentsView> view;

    void show(int width, int height = 800) {
        view = std::make_unique<InstrumentsView>(&model);
        view->resize(width, height);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
    }

    QStringList labelsOf(SurgicalTool tool) const {
        QStringList texts;
        for (const QLabel* label : view->card(tool)->findChildren<QLabel*>()) texts << label->text();
        return texts;
    }

    CorvasseButton* chooseButton(SurgicalTool tool) const { return view->card(tool)->findChild<CorvasseButton*>(); }
};

TEST_F(InstrumentsFixture, ShowsTheTwelveInstrumentsInDeclarationOrderWithNoneMarked) {
    model.session_.selectedTool = SurgicalTool::kerrison;
    show(1400);
    // Reading order of the cards on the screen: row by row, left to right.
    std::vector<std::pair<QPoint, SurgicalTool>> placed;
    for (SurgicalTool tool : allSurgicalTools()) {
        QWidget* card = view->card(tool);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisible());
        placed.emplace_back(card->pos(), tool);
        const QStringList labels = labelsOf(tool);
        EXPECT_TRUE(labels.contains(text(title(tool))));
        EXPECT_TRUE(labels.contains(text(purpose(tool))));
        EXPECT_TRUE(labels.contains(kNote));
        CorvasseButton* button = chooseButton(tool);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Выбрать"));
        EXPECT_EQ(button->symbolName(), QStringLiteral("checkmark.circle"));
        EXPECT_FALSE(button->prominent());
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i].second, allSurgicalTools()[i]) << i;

    // The card of the instrument in hand looks like it does when another one is held.
    const QImage held = view->card(SurgicalTool::kerrison)->grab().toImage();
    TrainingSession other = model.session_;
    other.selectedTool = SurgicalTool::pointer;
    model.arrange(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->card(SurgicalTool::kerrison)->grab().toImage(), held);
    EXPECT_TRUE(model.calls.isEmpty());
}

TEST_F(InstrumentsFixture, ChoosingTakesTheInstrumentWhateverTheSessionHolds) {
    struct Case {
        const char* what;
        SurgicalTool held;
        int64_t stageIndex;
        SurgicalTool chosen;
    };
    // Stage 0 ("plan") asks for the pointer, stage 6 for the Kerrison.
    const Case cases[] = {
        {"the instrument already in hand", SurgicalTool::pointer, 0, SurgicalTool::pointer},
        {"one the stage does not ask for", SurgicalTool::pointer, 0, SurgicalTool::drill},
        {"at a later stage", SurgicalTool::kerrison, 6, SurgicalTool::suture},
        {"after the route is complete", SurgicalTool::suture, 12, SurgicalTool::microscope},
    };
    show(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrainingSession session;
        session.selectedTool = c.held;
        session.stageIndex = c.stageIndex;
        session.events.push_back(SessionEvent::make("plan", "Этап подтверждён учащимся", true));
        model.session_ = session;
        model.calls.clear();

        QTest::mouseClick(chooseButton(c.chosen), Qt::LeftButton);

        EXPECT_EQ(model.calls,
                  (QStringList{QStringLiteral("setSession"), QStringLiteral("setStatus ") + text(purpose(c.chosen)),
                               QStringLiteral("persist"), QStringLiteral("open practice")}));
        EXPECT_EQ(model.session_.selectedTool, c.chosen);
        // Nothing else of the session changes, and nothing is journalled.
        TrainingSession expected = session;
        expected.selectedTool = c.chosen;
        EXPECT_EQ(model.session_.stageIndex, expected.stageIndex);
        EXPECT_EQ(model.session_.events, expected.events);
    }
}

TEST_F(InstrumentsFixture, GridReflowsToTheWidthDownToOneColumn) {
    struct Case {
        int width;
        int columns;
    };
    // Columns of at least 290 with 24 of padding each side and 8 between them; the
    // vertical scroll bar takes its share of the width. One window goes wide and narrow
    // in turn, so that each layout is reached from another one.
    const Case cases[] = {{1400, 4}, {340, 1}, {1000, 3}, {500, 1}, {700, 2}, {620, 1}, {1400, 4}};
    show(cases[0].width);
    const auto* scroll = view->findChild<QScrollArea*>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        view->resize(c.width, 800);
        QCoreApplication::processEvents();
        std::set<int> lefts;
        int right = 0;
        int bottom = 0;
        for (SurgicalTool tool : allSurgicalTools()) {
            const QWidget* card = view->card(tool);
            lefts.insert(card->x());
            right = std::max(right, card->geometry().right());
            bottom = std::max(bottom, card->geometry().bottom());
            // No text of a card is cut: each label is as tall as its text needs.
            for (const QLabel* label : card->findChildren<QLabel*>())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
        EXPECT_EQ(static_cast<int>(lefts.size()), c.columns);
        // Several columns are each at least 290 wide; a single one fills the width.
        if (c.columns > 1) {
            for (SurgicalTool tool : allSurgicalTools()) EXPECT_GE(view->card(tool)->width(), 290);
        }
        EXPECT_EQ(view->columns(), c.columns);
        EXPECT_EQ(*lefts.begin(), 24);
        EXPECT_EQ(right + 1 + 24, scroll->widget()->width());
        EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        // The scrolled content ends with the last row and its padding.
        EXPECT_EQ(scroll->widget()->height(), std::max(scroll->viewport()->height(), bottom + 1 + 24));
    }
}

}  // namespace
}  // namespace varnholt
