// The link sheet as the doctor sees it over a window of 1600 × 1000: the name warning with
// the confirmation ticked, and the notice of the teaching study. No text of the sheet may
// be cut. With VARNHOLT_SHOTS naming a folder, the pictures are written there.
#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "link_sheet_fixture.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

/// The sheet in the program's theme (style, palette, font), put back afterwards for the
/// other tests of the run.
struct LinkSheetPicture : test::LinkSheetFixture {
    void SetUp() override {
        styleName_ = QApplication::style()->name();
        palette_ = QApplication::palette();
        font_ = QApplication::font();
        installCorvasseTheme(*qApp);
    }
    void TearDown() override {
        LinkSheetFixture::TearDown();
        QApplication::setStyle(QStyleFactory::create(styleName_));
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }

private:
    QString styleName_;
    QPalette palette_;
    QFont font_;
};

/// Texts of the sheet that are shown cut: a label or button narrower than its one line,
/// or a wrapping label lower than its lines.
QStringList cutTexts(const QWidget& sheet) {
    QStringList cut;
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&sheet) || label->text().isEmpty()) continue;
        const bool fits = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                            : label->width() >= label->sizeHint().width();
        if (!fits) cut << label->text();
    }
    for (const QAbstractButton* button : sheet.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&sheet) && button->width() < button->sizeHint().width()) cut << button->text();
    return cut;
}

/// The sheet drawn over a window of 1600 × 1000, as a sheet hangs from its title bar.
QImage overWindow(QWidget& sheet) {
    QImage shot(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    shot.fill(CorvasseTheme::base());
    QPainter painter(&shot);
    painter.fillRect(shot.rect(), QColor(0, 0, 0, 90));
    const QPixmap drawn = sheet.grab();
    painter.drawPixmap((shot.width() - drawn.width()) / 2, 28, drawn);
    return shot;
}

void keep(QWidget& sheet, const char* name) {
    const QByteArray folder = qgetenv("VARNHOLT_SHOTS");
    if (folder.isEmpty()) return;
    EXPECT_TRUE(overWindow(sheet).save(QString::fromUtf8(folder) + u'/' + QString::fromUtf8(name)));
}

TEST_F(LinkSheetPicture, ShowsTheNameWarningUncut) {
    openPatient("ИВАНОВ^ПЁТР^СЕРГЕЕВИЧ");
    const UUID card = addCard("Иванов Петр Сергеевич");
    showSheet();
    choose(card);
    confirm();
    QCoreApplication::processEvents();
    ASSERT_TRUE(noticeShown());
    EXPECT_EQ(cutTexts(*sheet).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_LE(sheet->height(), 1000 - 28);
    keep(*sheet, "sheet-name-warning.png");
}

TEST_F(LinkSheetPicture, ShowsTheTeachingNoticeUncut) {
    ASSERT_TRUE(studyFolder.isValid());
    const auto series = test::teachingStudySeries(studyFolder.path().toStdString());
    ASSERT_EQ(series.size(), 1u);
    openSeries(series, series.front().first().seriesID());
    const UUID card = addCard("Учебный случай SPIDER 29");
    model.patients().select(card);
    showSheet();
    QCoreApplication::processEvents();
    ASSERT_TRUE(noticeShown());
    EXPECT_EQ(cutTexts(*sheet).join(QStringLiteral("; ")).toStdString(), "");
    keep(*sheet, "sheet-teaching.png");
}

}  // namespace
}  // namespace varnholt
