// The growing text field: its height follows the lines its text takes, hard breaks and
// wrapped lines alike, between the fewest and the most lines it was made with.
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include "theme/growing_text_input.h"

namespace varnholt {
namespace {

struct GrowCase {
    const char* name;
    int fewest;
    int most;
    QString text;
    int lines;
};

// A paragraph without breaks, long enough to wrap over many lines of a 300-pixel field.
const QString kLongParagraph = QStringLiteral("слово ").repeated(120);

TEST(GrowingTextInput, IsAsTallAsItsLinesWithinItsBounds) {
    const GrowCase cases[] = {
        {"empty", 2, 4, QString(), 2},
        {"one line", 1, 3, QStringLiteral("одна"), 1},
        {"three breaks", 2, 5, QStringLiteral("а\nб\nв"), 3},
        {"more breaks than allowed", 2, 4, QStringLiteral("а\nб\nв\nг\nд\nе"), 4},
        {"one wrapped paragraph", 2, 5, kLongParagraph, 5},
        {"fewest above the text", 3, 6, QStringLiteral("а"), 3},
    };
    for (const GrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        GrowingTextInput field(QStringLiteral("Подсказка"), c.fewest, c.most);
        field.resize(300, field.sizeHint().height());
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        const int emptyHeight = field.sizeHint().height();
        field.setPlainText(c.text);
        EXPECT_EQ(field.shownLines(), c.lines);
        const qreal perLine = QFontMetricsF(field.font()).lineSpacing();
        EXPECT_NEAR(field.sizeHint().height() - emptyHeight, (c.lines - c.fewest) * perLine, 1.0);
    }
}

}  // namespace
}  // namespace varnholt
