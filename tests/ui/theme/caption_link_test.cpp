// The caption link: its size with and without a symbol, and an eliding link giving way to
// a narrow row with its whole text in the tool tip.
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include "theme/caption_link.h"

namespace varnholt {
namespace {

const QString kText = QStringLiteral("sample-microdiscectomy-steps · Учебный образец: этапы");
const QUrl kAddress(QStringLiteral("https://example.org/a"));

TEST(CaptionLink, WithoutASymbolItIsAsWideAsItsText) {
    CaptionLink plain(kText, QString());
    CaptionLink withSymbol(kText, QStringLiteral("arrow.up.right.square"));
    const QFontMetrics metrics(plain.font());
    EXPECT_EQ(plain.sizeHint().width(), metrics.horizontalAdvance(kText) + 1);
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width() + metrics.height() - 1);
}

TEST(CaptionLink, AnElidingLinkGivesWayToANarrowRowAndKeepsItsTextInTheToolTip) {
    struct Case {
        int rowWidth;
        bool elided;
    };
    for (const Case c : {Case{900, false}, Case{160, true}}) {
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* link = new CaptionLink(kText, QString(), &row);
        link->setElidesText(true);
        link->setAddress(kAddress);
        layout->addWidget(link, 0, Qt::AlignLeft);
        row.resize(c.rowWidth, 40);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        EXPECT_LE(link->width(), c.rowWidth);
        EXPECT_EQ(link->shownText() != kText, c.elided) << c.rowWidth;
        EXPECT_EQ(link->shownText().endsWith(QChar(0x2026)), c.elided) << c.rowWidth;
        EXPECT_EQ(link->toolTip(), c.elided ? kText + u'\n' + kAddress.toString() : kAddress.toString());
    }
    // Not eliding, the link keeps its whole width.
    CaptionLink fixed(kText, QString());
    EXPECT_EQ(fixed.minimumSizeHint(), fixed.sizeHint());
}

}  // namespace
}  // namespace varnholt
