// The journal screen: the progress line, the rows (bookmarks then entries, each newest
// first, with their symbols and second lines), what a bookmark row and the operating-room
// button do, and the export dialog.
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "practice/journal_list.h"
#include "practice/fake_practice_model.h"
#include "practice/review_view.h"
#include "practice/practice_look.h"
#include "spin_until.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_theme.h"

namespace varnholt {
namespace {

// Searches all descendants, not just direct children, for an exact text match. The first match
// wins, and null means that no button carries the text.
CorvasseButton* buttonTitled(const QWidget& root, const QString& text) {
    for (CorvasseButton* button : root.findChildren<CorvasseButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// Replaces the time that make() gave the event with a fixed one, so that the time shown in the
// row's second line can be predicted.
SessionEvent entry(const char* stage, const char* message, bool accepted, double unixSeconds) {
    SessionEvent made = SessionEvent::make(stage, message, accepted);
    made.time = Timestamp::fromUnixSeconds(unixSeconds);
    return made;
}

// The tool is overwritten as text after make(), which takes an enum value. That lets a test store
// a text such as "laser" that names no instrument. The result of make() is dereferenced unchecked,
// so the arguments must be ones it accepts.
VideoBookmark bookmark(const char* text, const char* tool, double seconds) {
    VideoBookmark made = *VideoBookmark::make(text, "LOCAL", seconds, SurgicalTool::pointer, Timestamp::now());
    made.tool = tool;
    return made;
}

// The model is declared before the view, so it is destroyed after it and the view's pointer to it
// stays valid throughout. Tests either fill the model's members before show(), for the view to
// read when it is built, or call the arrange methods afterwards to test updates.
struct ReviewFixture : ::testing::Test {
    test::FakePracticeModel model;
    std::unique_ptr<ReviewView> view;

    // A failed ASSERT in here leaves just this helper; the calling test carries on after it.
    void show() {
        view = std::make_unique<ReviewView>(&model);
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
    }

    const JournalRowsModel& rows() const { return *view->list()->rows(); }

    std::vector<QString> rowTexts() const {
        std::vector<QString> texts;
        for (int i = 0; i < rows().rowCount(); ++i) texts.push_back(rows().row(i).text);
        return texts;
    }

    /// Clicks the middle of row `index` once the list has laid it out.
    void clickRow(int index) {
        JournalList* list = view->list();
        // Until the list has laid the row out its rectangle is not valid, and the centre of such a
        // rectangle would send the click to the wrong place.
        ASSERT_TRUE(test::spinUntil([&] { return list->rowRect(index).isValid(); }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(index).center());
    }
};

TEST_F(ReviewFixture, SummaryCountsStagesDoneNeverPastTheRoute) {
    struct Case {
        const char* what;
        int64_t stageIndex;
        int entries;
        QString summary;
    };
    // The last case pins the upper limit: index 40 on a route of 12 stages must read as 12, not
    // 40. The entry count is independent of the stage index, as 12 stages with 13 entries shows.
    const Case cases[] = {
        {"a fresh session", 0, 0, QStringLiteral("0 из 12 этапов · 0 записей")},
        {"half way", 5, 3, QStringLiteral("5 из 12 этапов · 3 записей")},
        {"the route complete", 12, 13, QStringLiteral("12 из 12 этапов · 13 записей")},
        {"an index past the route", 40, 1, QStringLiteral("12 из 12 этапов · 1 записей")},
    };
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrainingSession session;
        session.stageIndex = c.stageIndex;
        for (int i = 0; i < c.entries; ++i) session.events.push_back(entry("plan", "Запись", true, 1.7e9 + i));
        // The same shown view serves all cases, so each summary also proves that the view follows
        // a replaced session without being rebuilt.
        model.arrange(session);
        EXPECT_EQ(view->summary(), c.summary);
        EXPECT_EQ(rows().rowCount(), c.entries);
    }
    // Showing and refreshing the journal must not call back into the model in a way that it
    // records.
    EXPECT_TRUE(model.calls.isEmpty());
}

TEST_F(ReviewFixture, FreshSessionWithoutBookmarksShowsAnEmptyList) {
    show();
    EXPECT_EQ(view->summary(), QStringLiteral("0 из 12 этапов · 0 записей"));
    EXPECT_EQ(rows().rowCount(), 0);
    EXPECT_NE(buttonTitled(*view, QStringLiteral("Экспорт JSON")), nullptr);
    EXPECT_NE(buttonTitled(*view, QStringLiteral("Открыть операционную")), nullptr);
}

TEST_F(ReviewFixture, ListsBookmarksThenEntriesEachNewestFirst) {
    // Both lists are stored oldest first, the reverse of the order expected on screen: the
    // bookmark at index 1 belongs in row 0, and the event at index 2 in row 2. They are filled
    // before show(), so no change signal is involved.
    model.bookmarks_ = {bookmark("Первая отметка", "kerrison", 65.9), bookmark("Вторая отметка", "laser", 3600)};
    model.session_.events = {entry("plan", "Учебная мишень обозначена: Указатель", true, 1.7e9),
                             entry("level", "Контакт вне учебной мишени", false, 1.7e9 + 60),
                             entry("closure", "Сессия завершена для разбора", true, 1.7e9 + 120)};
    show();
    EXPECT_EQ(rowTexts(), (std::vector<QString>{QStringLiteral("Вторая отметка"), QStringLiteral("Первая отметка"),
                                                QStringLiteral("Сессия завершена для разбора"),
                                                QStringLiteral("Контакт вне учебной мишени"),
                                                QStringLiteral("Учебная мишень обозначена: Указатель")}));

    struct Expected {
        QString id;
        QString symbol;
        QColor colour;
        QString detail;
    };
    // Formats the expected time with the default locale and the local time zone, so that the
    // expectation moves with the machine's settings instead of holding one fixed text.
    const auto at = [](double unixSeconds) {
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(unixSeconds)).time(),
                                  QLocale::ShortFormat);
    };
    const auto& bookmarks = model.bookmarks_;
    const auto& events = model.session_.events;
    // Positions are shown as whole minutes and seconds. 65.9 s gives 01:05, because the fraction
    // is dropped rather than rounded up to 01:06, and 3600 s gives 60:00, because minutes do not
    // roll over into hours. The entries' second lines start with the stage's title, not with the
    // stored key such as "level".
    const Expected expected[] = {
        // A tool text that names no instrument is shown as it is stored.
        {QString::fromStdString(bookmarks[1].id.text()), QStringLiteral("bookmark.fill"), CorvasseTheme::mint(),
         QStringLiteral("LOCAL · 60:00 · laser")},
        {QString::fromStdString(bookmarks[0].id.text()), QStringLiteral("bookmark.fill"), CorvasseTheme::mint(),
         QStringLiteral("LOCAL · 01:05 · Kerrison")},
        {QString::fromStdString(events[2].id.text()), QStringLiteral("checkmark.circle"), systemMint(),
         QStringLiteral("Завершение и передача в палату · ") + at(1.7e9 + 120)},
        {QString::fromStdString(events[1].id.text()), QStringLiteral("exclamationmark.circle"), practiceOrange(),
         QStringLiteral("Сторона и уровень · ") + at(1.7e9 + 60)},
        {QString::fromStdString(events[0].id.text()), QStringLiteral("checkmark.circle"), systemMint(),
         QStringLiteral("Подготовка и план · ") + at(1.7e9)},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const JournalRow& row = rows().row(i);
        EXPECT_EQ(row.id, expected[i].id);
        EXPECT_EQ(row.symbol, expected[i].symbol);
        EXPECT_EQ(row.colour, expected[i].colour);
        EXPECT_EQ(row.detail, expected[i].detail);
    }

    // The symbols are painted in their colours: the refused entry's row holds orange,
    // the accepted entries' rows do not.
    const QImage painted = view->list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Looks for one pixel of the row that is within 11 of the wanted colour in each channel; the
    // tolerance allows for small differences in painting.
    const auto holds = [&](int index, const QColor& colour) {
        // Clipping to the image keeps pixelColor() in range. A row wholly outside it leaves an
        // empty area, the loops do not run, and the answer is false.
        const QRect area = view->list()->rowRect(index).intersected(painted.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = painted.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) < 12 && std::abs(pixel.green() - colour.green()) < 12 &&
                    std::abs(pixel.blue() - colour.blue()) < 12)
                    return true;
            }
        return false;
    };
    ASSERT_TRUE(test::spinUntil([&] { return view->list()->rowRect(4).isValid(); }));
    // Row 3 is the refused entry and row 2 the accepted one above it. Checking that row 2 lacks
    // orange shows that the colour comes from the symbol and not from something that the rows
    // share.
    EXPECT_TRUE(holds(3, practiceOrange()));
    EXPECT_FALSE(holds(2, practiceOrange()));
    EXPECT_TRUE(holds(2, systemMint()));
    EXPECT_TRUE(holds(0, CorvasseTheme::mint()));
}

TEST_F(ReviewFixture, FollowsTheModelsChanges) {
    show();
    // Changes made after show() have to reach the list through the model's signals. The later
    // session change must add its entry below the bookmark and leave that row in place.
    model.arrangeBookmarks({bookmark("Отметка кадра", "pointer", 12)});
    EXPECT_EQ(rowTexts(), std::vector<QString>{QStringLiteral("Отметка кадра")});
    TrainingSession session;
    session.stageIndex = 1;
    session.events = {entry("plan", "Этап подтверждён учащимся", true, 1.7e9)};
    model.arrange(session);
    EXPECT_EQ(view->summary(), QStringLiteral("1 из 12 этапов · 1 записей"));
    EXPECT_EQ(rowTexts(),
              (std::vector<QString>{QStringLiteral("Отметка кадра"), QStringLiteral("Этап подтверждён учащимся")}));
}

TEST_F(ReviewFixture, RowsAndButtonsLeadToTheOperatingRoom) {
    struct Case {
        const char* what;
        std::function<void(ReviewFixture&)> act;
        QStringList log;
    };
    // Row 0 is the bookmark and row 1 the entry, since bookmarks come first. The lists are
    // compared in order, so seeking before opening would fail. The seek gets the stored 65.5, not
    // the whole seconds that the row displays. The reset case runs last, so no row is clicked
    // after it.
    const Case cases[] = {
        {"a bookmark row opens the room, then seeks the recording",
         [](ReviewFixture& f) { f.clickRow(0); },
         {QStringLiteral("open practice"), QStringLiteral("seekVideo 65.5")}},
        {"a journal entry row does nothing", [](ReviewFixture& f) { f.clickRow(1); }, {}},
        {"the operating-room button resets, then opens the room",
         [](ReviewFixture& f) {
             QTest::mouseClick(buttonTitled(*f.view, QStringLiteral("Открыть операционную")), Qt::LeftButton);
         },
         {QStringLiteral("reset"), QStringLiteral("open practice")}},
    };
    model.bookmarks_ = {bookmark("Отметка кадра", "drill", 65.5)};
    model.session_.events = {entry("plan", "Контакт вне учебной мишени", false, 1.7e9)};
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.calls.clear();
        c.act(*this);
        EXPECT_EQ(model.calls, c.log);
    }
}

TEST_F(ReviewFixture, ExportAsksForAFileAndWritesOnlyWhenConfirmed) {
    struct Case {
        const char* what;
        bool confirm;
    };
    // Both passes use one view, so the second also shows that the dialog can be opened again after
    // an export.
    const Case cases[] = {{"confirmed", true}, {"cancelled", false}};
    QTemporaryDir folder;
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.calls.clear();
        EXPECT_FALSE(view->exporting());
        QTest::mouseClick(buttonTitled(*view, QStringLiteral("Экспорт JSON")), Qt::LeftButton);
        // The dialog is looked up among the view's children while it is open. This works because
        // the click returns at once; a dialog run with exec() would hold the test on the line
        // above.
        auto* dialog = view->findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(view->exporting());
        // The lookup of "fileNameEdit" below depends on this option: that line edit belongs to
        // Qt's own dialog, and a native one would not have it.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("Varnholt-training-session.json"));
        // If the file existed, accepting would first ask whether to overwrite it.
        dialog->setDirectory(folder.path());  // where no file of that name exists yet
        const QString chosen = dialog->selectedFiles().value(0);
        EXPECT_EQ(chosen, folder.filePath(QStringLiteral("Varnholt-training-session.json")));
        // QFileDialog narrows accept() to protected, while it is public in QDialog. The cast makes
        // the call possible, and as the method is virtual QFileDialog's version still runs.
        if (c.confirm)
            static_cast<QDialog*>(dialog)->accept();  // the dialog's own check of the name runs
        else
            dialog->reject();
        // The flag must drop as soon as the dialog closes, before the dialog object is deleted.
        EXPECT_FALSE(view->exporting());
        EXPECT_EQ(model.calls, c.confirm ? QStringList{QStringLiteral("exportJournal ") + chosen} : QStringList{});
        // Carries out pending deleteLater() calls now. Otherwise the closed dialog could still be
        // a child of the view, and the next pass might find it instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view->findChild<QFileDialog*>(), nullptr);
    }
}

}  // namespace
}  // namespace varnholt
