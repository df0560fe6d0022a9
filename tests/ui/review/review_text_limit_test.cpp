// The review's length limits in the characters the doctor sees: the cut itself, and the
// level, wording, note and correction fields keeping what is pasted or typed within them.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

#include "review/mri_disc_editor.h"
#include "review/mri_review_editor.h"
#include "review/review_editor_fixture.h"
#include "review/review_text_input.h"
#include "review/review_text_limit.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

const QString kThumb = QStringLiteral(u"\U0001F44D\U0001F3FD");  // two code points, four UTF-16 units
const QString kFamily =
    QStringLiteral(u"\U0001F468\u200D\U0001F469\u200D\U0001F467");  // five code points, one character
const QString kAccented = QStringLiteral(u"\u0435\u0301");          // a letter and a combining accent

struct CutCase {
    const char* name;
    QString text;
    int limit;
    QString expected;
};

TEST(ReviewTextLimit, CutsAfterTheVisibleCharacters) {
    const CutCase cases[] = {
        {"shorter", "абв", 5, "абв"},
        {"exact", "абвгд", 5, "абвгд"},
        {"longer", "абвгдеж", 5, "абвгд"},
        {"emoji before the cut", QString(4, u'а') + kThumb + "бв", 5, QString(4, u'а') + kThumb},
        {"emoji after the cut", QString(5, u'а') + kThumb, 5, QString(5, u'а')},
        {"joined emoji", "а" + kFamily + kFamily, 2, "а" + kFamily},
        {"combining accent", "аб" + kAccented + "г", 3, "аб" + kAccented},
        {"emoji only, short in characters", kThumb + kThumb, 2, kThumb + kThumb},
        {"empty", "", 32, ""},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstCharacters(c.text, c.limit), c.expected);
    }
}

/// Pastes `text` into the focused `field` with the keyboard.
void paste(QWidget* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

class ReviewTextLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        const MRIReviewItem contour = review_test::reviewContour();
        id_ = contour.id();
        editor_ = std::make_unique<MRIReviewEditor>(contour, review_test::sessionRecord(session_, id_));
        review_test::showOver(session_, *editor_);
        review_test::pick(editor_->discEditor()->kindPicker(), "Грыжа диска");
    }

    MRIReviewRecord record() const { return session_.record(id_); }
    QLineEdit* level() { return editor_->discEditor()->levelField(); }

    MRIReviewSession session_;
    MRIReviewItemID id_;
    std::unique_ptr<MRIReviewEditor> editor_;
};

TEST_F(ReviewTextLimitTest, TheLevelKeepsThirtyTwoCharacters) {
    paste(level(), QString(40, u'Д'));
    EXPECT_EQ(level()->text(), QString(32, u'Д'));
    EXPECT_EQ(record().disc.level(), QString(32, u'Д').toStdString());

    review_test::type(level(), "ЕЁ");  // typing at the limit adds nothing
    EXPECT_EQ(level()->text(), QString(32, u'Д'));

    level()->clear();
    paste(level(), QString(31, u'Д') + kThumb + "Ж");
    EXPECT_EQ(QString::fromStdString(record().disc.level()), QString(31, u'Д') + kThumb);
}

TEST_F(ReviewTextLimitTest, TheTextFieldsKeepFourHundredEightyCharacters) {
    editor_->correctButton()->click();
    for (ReviewTextInput* field : {editor_->manualField(), editor_->noteField(), editor_->correctionField()}) {
        SCOPED_TRACE(field->placeholderText().toStdString());
        paste(field, QString(500, u'ж'));
        EXPECT_EQ(field->toPlainText(), QString(480, u'ж'));
        EXPECT_EQ(field->textCursor().position(), 480);
        EXPECT_EQ(field->shownLines(), 5);
        field->clear();
        paste(field, QString(479, u'ж') + kFamily + "з");
        EXPECT_EQ(field->toPlainText(), QString(479, u'ж') + kFamily);
        review_test::type(field, "и");
        EXPECT_EQ(field->toPlainText(), QString(479, u'ж') + kFamily);
    }
    EXPECT_EQ(record().manual, QString(479, u'ж') + kFamily);
    EXPECT_EQ(record().note, QString(479, u'ж') + kFamily);
    EXPECT_EQ(record().correction, QString(479, u'ж') + kFamily);
}

TEST_F(ReviewTextLimitTest, UndoTakesBackACutPasteWholeAndThenTheEditBeforeIt) {
    ReviewTextInput* note = editor_->noteField();
    paste(note, "abc");
    paste(note, QString(500, u'ж'));
    ASSERT_EQ(note->toPlainText(), "abc" + QString(477, u'ж'));
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note->toPlainText(), "abc");
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note->toPlainText(), "");
    EXPECT_EQ(record().note, "");
}

TEST_F(ReviewTextLimitTest, TheTextFieldsGrowFromTwoToFiveLines) {
    ReviewTextInput* note = editor_->noteField();
    EXPECT_EQ(note->shownLines(), 2);
    const int empty = note->height();
    paste(note, "1\n2\n3");
    QApplication::processEvents();
    EXPECT_EQ(note->shownLines(), 3);
    EXPECT_GT(note->height(), empty);
    paste(note, "\n4\n5\n6\n7");
    EXPECT_EQ(note->shownLines(), 5);
}

}  // namespace
}  // namespace varnholt
