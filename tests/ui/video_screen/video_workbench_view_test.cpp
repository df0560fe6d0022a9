// The video workbench over a controller on the fake player: the transport's cycles and
// clamps, the slider's range, frame marks and saved notes, the bookmarks of the recording
// shown, the instrument grid, the publisher's page, the first load and «Повторить».
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "simulator/surgical_tool.h"
#include "theme/action_icon.h"
#include "theme/corvasse_input.h"
#include "theme/model_slider.h"
#include "theme/symbol_label.h"
#include "video_screen/bookmark_row.h"
#include "video_screen/instrument_tile.h"
#include "video_screen/publisher_video_page.h"
#include "video_screen/video_picture_area.h"
#include "video_screen/video_surface.h"
#include "video_screen/video_workbench_view.h"
#include "video_screen/workbench_side_panel.h"
#include "video_screen/workbench_transport.h"
#include "video_screen_fixture.h"

namespace varnholt {
namespace {

using test::FixedVideoScreenModel;
using test::sourceRecord;
using ItemStatus = MediaPlayback::ItemStatus;

const QUrl kLocalFile = QUrl::fromLocalFile(QStringLiteral("/tmp/операция.mp4"));

// The tests rely on the places and ids: index 2 is V05, whose publisher page is opened, and V03 is
// the recording the workbench starts with.
std::vector<SourceRecord> catalogue() {
    return {sourceRecord("G01", "Руководство", "Рекомендации", "https://guidelines.test/g01"),
            sourceRecord("V03", "Видео", "Эталонная запись", "https://publisher.test/v03"),
            sourceRecord("V05", "Видео", "Декомпрессия", "https://publisher.test/v05")};
}

// The text must not be blank: make returns nothing for such a text, and the result is dereferenced
// unchecked.
VideoBookmark bookmark(std::string sourceID, double seconds, std::string text) {
    return *VideoBookmark::make(text, std::move(sourceID), seconds, SurgicalTool::pointer, Timestamp::now());
}

// The view is built on the model, and media is the model's own controller, so a test can act
// through the tiles and read the effect from the controller, or the other way round.
struct Workbench : testing::Test {
    FixedVideoScreenModel model{catalogue()};
    OperativeMediaController& media = *model.media();
    VideoWorkbenchView view{model};

    /// The publisher pages' profile keeps its data in a folder of the test.
    QTemporaryDir dataHome;
    // Read while the fixture is being constructed, before SetUp puts the test's folder into the
    // variable.
    QByteArray formerDataHome = qgetenv("XDG_DATA_HOME");

    void SetUp() override {
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        view.resize(1400, 900);
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", formerDataHome); }
    /// The local file open and ready, `seconds` long.
    void openReadyLocalFile(double seconds) {
        // The length is set before the item becomes ready, and the wait lets the controller take
        // it over; until then it reports another length.
        model.player().setDuration(seconds);
        media.openLocal(kLocalFile);
        model.player().becomes(ItemStatus::ready);
        ASSERT_TRUE(QTest::qWaitFor([&] { return media.duration() == seconds; }, 2000));
    }
    static WorkbenchTransport* row(const VideoWorkbenchView& view) { return view.transport(); }
    // Reads the labels in the order of the rows, so a comparison checks the filter and the sorting
    // together.
    static QStringList bookmarkTexts(const WorkbenchSidePanel& panel) {
        QStringList texts;
        for (BookmarkRow* row : panel.bookmarkRows()) texts.push_back(row->noteLabel()->text());
        return texts;
    }
};

TEST_F(Workbench, TheZoomAndRateTilesCycleAndTheRateTileReadsTheRate) {
    ActionIcon* zoom = view.transport()->zoomTile();
    std::vector<double> zooms;
    // Five presses make one full cycle: four steps of 0.25 from 1 up to 2, and the fifth wraps to
    // 1.
    for (int press = 0; press < 5; ++press) {
        zoom->click();
        zooms.push_back(media.zoom());
    }
    EXPECT_EQ(zooms, (std::vector<double>{1.25, 1.5, 1.75, 2, 1}));

    ActionIcon* rate = view.transport()->rateTile();
    // Starts with the caption before any press, so captions holds one entry more than rates: four
    // against three.
    QStringList captions{rate->title()};
    std::vector<float> rates;
    for (int press = 0; press < 3; ++press) {
        rate->click();
        rates.push_back(media.rate());
        captions.push_back(rate->title());
    }
    EXPECT_EQ(rates, (std::vector<float>{0.5f, 1.5f, 1.0f}));
    EXPECT_EQ(captions, (QStringList{"×1.0", "×0.5", "×1.5", "×1.0"}));
    EXPECT_EQ(view.transport()->back10()->title(), QString::fromUtf8("\u221210 секунд"))
        << "the minus sign, not a hyphen";
}

TEST_F(Workbench, TenSecondJumpsStopAtBothEndsOfTheRecording) {
    struct Case {
        double from;
        bool forward;
        double to;
    };
    // No item is open, so the assumed length of 629 s is the upper end. From 4 a jump back would
    // give −6 and stops at 0; from 625 a jump forward would give 635 and stops at 629. The two
    // cases from 100 are plain jumps.
    for (const Case& c : {Case{4, false, 0}, Case{100, false, 90}, Case{100, true, 110}, Case{625, true, 629}}) {
        media.seek(c.from);
        (c.forward ? view.transport()->forward10() : view.transport()->back10())->click();
        // Read straight after the click with no wait: the controller's time has to change within
        // the click itself.
        EXPECT_EQ(media.time(), c.to) << "from " << c.from << (c.forward ? " +10" : " −10");
    }
}

TEST_F(Workbench, TheSliderSpansTheRecordingAndAtLeastOneSecond) {
    // The slider counts hundredths of a second, so 629 s make 62900 steps.
    EXPECT_EQ(view.slider()->maximum(), 629 * 100) << "the length assumed before an item reports one";
    // 0.4 s would give a range of 40 steps; the lower bound of one second raises it to 100.
    openReadyLocalFile(0.4);
    EXPECT_EQ(view.slider()->minimum(), 0);
    EXPECT_EQ(view.slider()->maximum(), 100) << "0 … 1 for a recording shorter than a second";
    EXPECT_EQ(view.slider()->toolTip(), "Время записи");
}

TEST_F(Workbench, AFrameMarkHandsTheNoteOnOrItsDefaultTextAndEmptiesTheNote) {
    struct Case {
        QString note;
        QString handed;
        std::optional<std::string> added;
    };
    // An empty note is replaced by the default text. Three spaces are handed on as they are, and
    // the bookmark is then refused. The last note is handed on with its outer spaces, which the
    // stored bookmark no longer has.
    for (const Case& c : {Case{"", "Отметка кадра", "Отметка кадра"}, Case{"   ", "   ", std::nullopt},
                          Case{"  Корешок S1 ", "  Корешок S1 ", "Корешок S1"}}) {
        // The model lives through all three cases, so what the previous one left behind is removed
        // first.
        model.setBookmarks({});
        model.handedTexts.clear();
        view.noteField()->setText(c.note);
        view.transport()->frameMarkTile()->click();
        EXPECT_EQ(model.handedTexts, std::vector<QString>{c.handed}) << c.note.toStdString();
        // Fatal on a mismatch, so that the access to the first bookmark below cannot run on an
        // empty list.
        ASSERT_EQ(model.bookmarks().size(), c.added ? 1u : 0u) << c.note.toStdString();
        if (c.added) EXPECT_EQ(model.bookmarks()[0].text, *c.added);
        EXPECT_TRUE(view.noteField()->text().isEmpty()) << "emptied in every case";
    }
}

TEST_F(Workbench, SaveIsDisabledForABlankNoteAndSavesTheNoteAsTyped) {
    ActionIcon* save = view.saveTile();
    // The last one holds a no-break space and an em space, so a blank check that knows ASCII
    // whitespace alone would leave the tile enabled.
    for (const QString& blank : {QString(), QString("   "), QString(" \n\t "), QString::fromUtf8("\u00a0\u2003")}) {
        view.noteField()->setText(blank);
        EXPECT_FALSE(save->isEnabled()) << "«" << blank.toStdString() << "»";
    }
    view.noteField()->setText(" Кровотечение ");
    ASSERT_TRUE(save->isEnabled());
    // Position and instrument are set after the note was typed: the bookmark takes both at the
    // moment of saving, 42 s and bipolar.
    media.seek(42);
    model.setSelectedTool(SurgicalTool::bipolar);
    save->click();
    EXPECT_EQ(model.handedTexts, std::vector<QString>{" Кровотечение "});
    ASSERT_EQ(model.bookmarks().size(), 1u);
    EXPECT_EQ(model.bookmarks()[0].seconds, 42);
    EXPECT_EQ(model.bookmarks()[0].tool, "bipolar");
    EXPECT_TRUE(view.noteField()->text().isEmpty());
    // Emptying the field after the save makes the note blank again, which disables the tile.
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(Workbench, TheSidePanelListsTheBookmarksOfTheRecordingNewestFirstAndSeeksToThem) {
    // Given oldest first. Two of the four belong to V03, the source at the start; LOCAL is another
    // source, and the lower-case v03 shows that ids are compared exactly.
    model.setBookmarks({bookmark("V03", 10, "первая"), bookmark("LOCAL", 20, "своя"), bookmark("V03", 30, "вторая"),
                        bookmark("v03", 40, "другой регистр")});
    WorkbenchSidePanel& panel = *view.sidePanel();
    EXPECT_EQ(bookmarkTexts(panel), (QStringList{"вторая", "первая"}));
    EXPECT_EQ(panel.bookmarkRows()[0]->timeLabel()->text(), "00:30");

    // Row 1 is the older bookmark, at 10 s.
    panel.bookmarkRows()[1]->click();
    EXPECT_EQ(media.time(), 10);

    // The player still stands at 10 s, so the new bookmark's position lies before that of the one
    // at 30 s, yet it is listed on top: the order follows the making of the bookmarks, not their
    // place in the recording.
    view.noteField()->setText("новая");
    view.saveTile()->click();
    EXPECT_EQ(bookmarkTexts(panel), (QStringList{"новая", "вторая", "первая"}));

    // Opening a file changes the source to LOCAL, and the panel has to swap its rows although the
    // bookmarks themselves did not change.
    openReadyLocalFile(100);
    EXPECT_EQ(bookmarkTexts(panel), (QStringList{"своя"})) << "every local file is LOCAL";
}

TEST_F(Workbench, AnInstrumentTileChoosesTheInstrumentWritesTheStatusAndSavesTheSession) {
    const std::vector<InstrumentTile*>& tiles = view.sidePanel()->tiles();
    ASSERT_EQ(tiles.size(), allSurgicalTools().size());
    // The order is checked tile by tile because the instrument's enum value serves as index into
    // the tiles just below.
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->tool(), allSurgicalTools()[i]);
    EXPECT_TRUE(tiles[0]->chosen()) << "the session's instrument";

    InstrumentTile* kerrison = tiles[std::size_t(SurgicalTool::kerrison)];
    EXPECT_EQ(kerrison->toolTip(), "Kerrison");
    kerrison->click();
    EXPECT_EQ(model.session().selectedTool, SurgicalTool::kerrison);
    EXPECT_EQ(model.statuses, std::vector<QString>{QString::fromUtf8(purpose(SurgicalTool::kerrison).data())});
    // One click saves once; the model counts the calls of persist.
    EXPECT_EQ(model.persists, 1);
    // Also checks that the tile chosen before has let go, so exactly one stays chosen.
    for (InstrumentTile* tile : tiles) EXPECT_EQ(tile->chosen(), tile == kerrison);
}

TEST_F(Workbench, APublisherPageHidesTheSliderAndTheTransportButKeepsNotesAndBookmarks) {
    // isVisible is true only when the parents are shown too, so the view must be on screen before
    // visibility can be compared.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.slider()->isVisible());
    // V05 leads to its publisher's page without asking the reference lookup, as the zero count for
    // the second model in the next test confirms.
    media.load(catalogue()[2]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.publisherPage().has_value(); }, 2000));
    EXPECT_FALSE(view.slider()->isVisible());
    EXPECT_FALSE(view.transport()->isVisible());
    EXPECT_TRUE(view.noteField()->isVisible());
    EXPECT_TRUE(view.sidePanel()->isVisible());
    ASSERT_NE(view.picture()->page(), nullptr);
    EXPECT_TRUE(view.picture()->page()->isVisible());
    // Page and video surface exclude each other in the picture area.
    EXPECT_FALSE(view.picture()->surface()->isVisible());
    EXPECT_EQ(view.sourceLine()->text(), "Реальная видеозапись · V05");
}

TEST_F(Workbench, ShowingTheScreenLoadsTheReferenceRecordingOnlyWithoutItemAndPage) {
    // Set before the view is shown, since the scripted lookup answers within the call with
    // whatever stream it holds then.
    model.lookup().stream = QUrl("https://stream.test/v03.mp4");
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.lookup().calls == 1; }, 2000));
    EXPECT_EQ(model.player().item, QUrl("https://stream.test/v03.mp4"));
    view.hide();
    view.show();
    // Gives a second, unwanted load time to reach the lookup.
    QTest::qWait(100);
    EXPECT_EQ(model.lookup().calls, 1) << "the player has an item";

    FixedVideoScreenModel paged(catalogue());
    // The page is open before the view exists, so its first show already finds something to
    // display.
    paged.media()->load(catalogue()[2]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paged.media()->publisherPage().has_value(); }, 2000));
    VideoWorkbenchView onPage(paged);
    onPage.show();
    QTest::qWait(100);
    EXPECT_EQ(paged.lookup().calls, 0) << "a publisher page is shown";
}

TEST_F(Workbench, RetryAfterALocalFailureLoadsTheReferenceRecording) {
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.lookup().calls == 1; }, 2000)) << "the first load";
    // The first lookup had no stream to give, so this local file is the item that fails.
    media.openLocal(kLocalFile);
    model.player().becomes(ItemStatus::failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return media.error().has_value(); }, 2000));
    EXPECT_TRUE(view.picture()->errorPanel()->isVisible());
    EXPECT_EQ(view.picture()->errorText()->text(), OperativeMediaController::kNotPlayable);

    // Must precede the click, because the lookup answers at once; a stream set later would not be
    // used for this retry.
    model.lookup().stream = QUrl("https://stream.test/v03.mp4");
    view.picture()->retryTile()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.lookup().calls == 2; }, 2000));
    // The retry does not open the local file again: the source goes from LOCAL back to V03.
    EXPECT_EQ(media.sourceID(), "V03");
    EXPECT_EQ(model.player().item, QUrl("https://stream.test/v03.mp4"));
}

TEST_F(Workbench, TheToolsTileHidesTheSidePanelAndThePlayerTakesTheWidth) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int narrow = view.picture()->width();
    view.toolsTile()->click();
    EXPECT_FALSE(view.showsTools());
    EXPECT_FALSE(view.sidePanel()->isVisible());
    // The layout hands out the freed width through the event loop, so the wider picture has to be
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.picture()->width() > narrow; }, 1000));
    // At least the panel's width is gained; spacing next to it may add more.
    EXPECT_GE(view.picture()->width(), narrow + kWorkbenchSidePanelWidth);
    view.toolsTile()->click();
    EXPECT_TRUE(view.sidePanel()->isVisible());
}

}  // namespace
}  // namespace varnholt

namespace varnholt {
namespace {

// «Открыть файл»: the file typed into the dialog becomes the local recording; a cancelled
// dialog changes nothing.
TEST_F(Workbench, TheOpenFileTileOpensTheChosenMovieAndACancelChangesNothing) {
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("операция.mp4"));
    // Creates the empty file, so that the name typed into the dialog stands for an existing one.
    QFile(movie).open(QIODevice::WriteOnly);
    view.show();
    // The cancel comes first, while V03 is still the source; after an accepted file an unchanged
    // source would prove nothing.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        view.openFileTile()->click();
        QFileDialog* dialog = nullptr;
        // The dialog must open without blocking the click, or the test could not go on to type
        // into it. It is looked up among the view's children.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (dialog = view.findChild<QFileDialog*>()) != nullptr && dialog->isVisible(); }, 2000));
        // The object name belongs to the dialog Qt draws itself; a native one has no such child.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(movie);
        QTest::keyClick(name, accept ? Qt::Key_Return : Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 2000));
        EXPECT_EQ(media.sourceID(), accept ? "LOCAL" : "V03");
        EXPECT_EQ(media.originalURL() == QUrl::fromLocalFile(movie), accept);
        // Without this pause the second pass could find the old, hidden dialog among the view's
        // children.
        QTest::qWait(50);  // the closed dialog deletes itself
    }
}

}  // namespace
}  // namespace varnholt

namespace varnholt {
namespace {

// However narrow the window, every transport tile keeps the room its caption needs: the
// row scrolls instead; with room to spare the row stands centred.
TEST_F(Workbench, TheTransportTilesKeepTheirCaptionsInANarrowWindow) {
    view.show();
    for (const int width : {1400, 1000, 800}) {
        SCOPED_TRACE(width);
        // A fixed size also overrides the minimum the view's layout asks for, where a plain resize
        // would stop at it.
        view.setFixedSize(width, 900);  // as the window's own layout squeezes it
        QTest::qWait(50);
        WorkbenchTransport* row = view.transport();
        // A row that squeezed its tiles instead of scrolling would push some below their minimum
        // hint.
        for (ActionIcon* tile : {row->frameBack(), row->playPause(), row->frameForward(), row->back10(),
                                 row->forward10(), row->rateTile(), row->zoomTile(), row->frameMarkTile()})
            EXPECT_GE(tile->width(), tile->minimumSizeHint().width()) << tile->title().toStdString();
    }
    view.setFixedSize(1400, 900);
    QTest::qWait(50);
    const QRect first = row(view)->frameBack()->geometry();
    // Mapped into the row's coordinates, as a tile's own geometry is relative to its parent, which
    // need not be the row.
    const int left = row(view)->frameBack()->mapTo(row(view), QPoint(0, 0)).x();
    // The gap behind the last tile: in a row 1000 wide, a tile 100 wide at 860 leaves 40, and the
    // gap on the left may then be 16 to 64.
    const int right = row(view)->width() - row(view)->frameMarkTile()->mapTo(row(view), QPoint(0, 0)).x() -
                      row(view)->frameMarkTile()->width();
    EXPECT_NEAR(left, right, 24) << first.x();
}

}  // namespace
}  // namespace varnholt
