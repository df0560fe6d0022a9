// The one-line label that is cut with "…" where it is narrower than its text.
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "theme/elided_label.h"

namespace varnholt {
namespace {

/// The text a tooltip shows: Qt renders it as rich text whenever it looks like markup.
QString shownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

TEST(ElidedLabel, ShowsWhatFitsAndTheWholeTextInTheTooltip) {
    const QString whole = QStringLiteral("Реальные операционные записи · инструменты · разбор по времени");
    ElidedLabel label(QFont(), QColor(Qt::white));
    label.setFullText(whole);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    const int wide = label.sizeHint().width();
    EXPECT_LT(label.minimumSizeHint().width(), wide / 4);
    struct Case {
        int width;
        bool whole;
    };
    for (const Case c : {Case{wide, true}, Case{wide + 100, true}, Case{wide - 1, false}, Case{wide / 3, false}}) {
        SCOPED_TRACE(c.width);
        label.resize(c.width, label.sizeHint().height());
        if (c.whole) {
            EXPECT_EQ(label.text(), whole);
            EXPECT_TRUE(label.toolTip().isEmpty());
        } else {
            EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
            EXPECT_TRUE(whole.startsWith(label.text().chopped(1).trimmed()));
            EXPECT_EQ(shownToolTip(label.toolTip()), whole);
        }
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.contentsRect().width());
        EXPECT_EQ(label.fullText(), whole);
    }
}

TEST(ElidedLabel, OutsideTextInTheTooltipIsShownLiterally) {
    // A series description or file name that looks like markup must not be rendered (an
    // <img> would load a local file).
    const QString whole = QStringLiteral("<img src=\"/etc/hostname\"> <b>T2</b> &amp; серия   №3 с длинным описанием");
    ElidedLabel label(QFont(), QColor(Qt::white));
    label.setFullText(whole);
    label.resize(label.sizeHint().width() / 3, label.sizeHint().height());
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    ASSERT_FALSE(label.toolTip().isEmpty());
    EXPECT_EQ(shownToolTip(label.toolTip()), whole);
}

}  // namespace
}  // namespace varnholt
