// The dashboard's header in the main window from its narrowest width to its default one:
// every button and the badge stay whole inside the window, side by side without overlap,
// and a title too long for its place is cut with an ellipsis.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/lab_dashboard.h"
#include "shell/lab_fixture.h"
#include "shell/main_window.h"
#include "spin_until.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

QStringList visibleButtons(const QWidget* header) {
    QStringList texts;
    for (const CorvasseButton* button : header->findChildren<CorvasseButton*>())
        if (button->isVisible()) texts << button->text();
    texts.sort();
    return texts;
}

/// The shown text is the whole text, or its beginning followed by "…"; either fits.
void expectWholeOrElided(const QLabel* label, const QString& whole) {
    const QString shown = label->text();
    if (shown != whole) {
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(whole.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
        EXPECT_EQ(label->toolTip(), whole);
    }
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width()) << shown.toStdString();
}

TEST(DashboardHeader, KeepsEveryControlInsideTheWindowFromTheNarrowestWidth) {
    test::LabFolder folder;
    const auto model = folder.start();
    MainWindow window(model.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* dashboard = qobject_cast<LabDashboard*>(window.centralWidget());
    const QWidget* header = nullptr;  // the header is where the references button is
    for (const CorvasseButton* button : window.findChildren<CorvasseButton*>())
        if (button->text() == QStringLiteral("Рекомендации и видео")) header = button->parentWidget();
    ASSERT_TRUE(header);

    for (const LabSection section : kAllLabSections) {
        model->setSection(section);
        QCoreApplication::processEvents();
        if (dashboard->shownLayout() != DashboardLayout::splitView) continue;
        const QStringList buttons = section == LabSection::practice
                                        ? QStringList{"Мишени", "Рекомендации и видео", "Симулятор"}
                                        : QStringList{"Рекомендации и видео"};
        for (const int width : {733, 800, 1000, 1360}) {
            SCOPED_TRACE(rawValue(section).toStdString() + " at " + std::to_string(width));
            window.resize(width, 880);
            test::spinUntil([&] { return window.width() == width; }, 500);
            ASSERT_EQ(window.width(), width) << "the window does not take this width";
            QCoreApplication::processEvents();

            EXPECT_EQ(visibleButtons(header), buttons);
            const QRect inWindow(header->mapTo(&window, QPoint()), header->size());
            EXPECT_TRUE(window.rect().contains(inWindow));
            // The buttons, the badge, the title and the subtitle: whole, inside, apart.
            std::vector<QRect> taken;
            std::vector<const QLabel*> titles;
            for (const QWidget* part : header->findChildren<QWidget*>()) {
                const auto* label = qobject_cast<const QLabel*>(part);
                if (!part->isVisible() || !(label || qobject_cast<const CorvasseButton*>(part))) continue;
                const QRect place(part->mapTo(header, QPoint()), part->size());
                EXPECT_TRUE(header->rect().contains(place)) << part->metaObject()->className();
                EXPECT_GE(part->width(), part->minimumSizeHint().width()) << part->metaObject()->className();
                for (const QRect& other : taken) EXPECT_FALSE(other.intersects(place));
                taken.push_back(place);
                if (label && label->text() != QString::fromUtf8(kCorvasseBrandDisplayName)) titles.push_back(label);
            }
            EXPECT_EQ(taken.size(), static_cast<std::size_t>(buttons.size()) + 3);
            ASSERT_EQ(titles.size(), 2u);
            std::sort(titles.begin(), titles.end(), [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
            expectWholeOrElided(titles[0], rawValue(section));
            expectWholeOrElided(titles[1], sectionSubtitle(section, model->sources().size()));
        }
    }
}

}  // namespace
}  // namespace varnholt
