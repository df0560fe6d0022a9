// The link sheet as the doctor sees it over a window of 1600 × 1000: the name warning with
// the confirmation ticked, and the notice of the teaching study. No text of the sheet may
// be cut. With VARNHOLT_SHOTS naming a folder, the pictures are written there.
#include <QPainter>

#include "link_sheet_fixture.h"
#include "themed_pictures.h"

namespace varnholt {
namespace {

/// The sheet in the program's theme, put back afterwards for the other tests of the run.
struct LinkSheetPicture : test::LinkSheetFixture {
    test::ProgramTheme theme;
};

using test::cutTexts;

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
