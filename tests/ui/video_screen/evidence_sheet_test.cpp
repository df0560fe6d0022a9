// The sheet «Источники по этапам» over a small catalogue of its own: it follows the current
// training stage with that row centred, a chosen stage is for reading only, cards link
// only with https addresses, and the title bar's buttons and Escape close it.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "opened_addresses.h"
#include "spin_until.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "video_screen/corvasse_evidence_view.h"
#include "video_screen/evidence_cue_button.h"
#include "video_screen/evidence_link.h"
#include "video_screen/evidence_player.h"
#include "video_screen/evidence_stage_row.h"
#include "video_screen/evidence_test_model.h"

namespace varnholt {
namespace {

using test::card;

// Stage indexes count from 0: 5 is "bone", and with twelve stages the last is 11, so 12 means that
// the session has passed them all.
constexpr int64_t kBone = 5;
constexpr int64_t kCompleted = 12;

/// The cards the stages "plan" and "bone" name, with one of each kind of address.
std::vector<SourceRecord> smallCatalogue() {
    // V03 must stay first: the test without a reference card removes the first entry.
    return {card("V03", "https://example.org/v03", "Видео"),
            card("M01", "https://example.org/m01"),
            card("G02", "https://example.org/g02"),
            card("G05", "http://example.org/g05"),
            card("V01", "mailto:editor@example.org", "Видео"),
            card("V02", "https://example.org/v02", "Видео"),
            card("V12", "HTTPS://example.org/v12", "Видео"),
            card("G03", "https://example.org/g03"),
            card("M03", "not an address")};
}

// Opens the sheet over a test model whose stage, sources and library state each test can change,
// also while the sheet is shown. The helpers read the sheet's widgets back as texts, so tests
// compare what a reader would see.
class EvidenceSheet : public ::testing::Test {
protected:
    EvidenceSheet() {
        model.setSources(smallCatalogue());
        model.setStageIndex(kBone);
        window.resize(1200, 900);
        window.show();
    }

    /// The sheet, shown; `prepare` runs before it is shown.
    std::unique_ptr<CorvasseEvidenceView> open(const std::function<void(CorvasseEvidenceView&)>& prepare = {}) {
        auto sheet = std::make_unique<CorvasseEvidenceView>(model, &window, [] {
            return std::make_unique<OperativeMediaController>(std::make_unique<test::FakeMediaPlayback>());
        });
        // Changes made here, such as a shorter stage list, are in place before the sheet is shown
        // and centres its row.
        if (prepare) prepare(*sheet);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        // Lets queued layout and scrolling finish, so that geometry read by the tests is final.
        test::settle();
        return sheet;
    }

    // Gives null for an unknown id, and most callers use the result directly, so a misspelt id
    // crashes the test instead of failing it.
    static EvidenceStageRow* row(CorvasseEvidenceView& sheet, std::string_view id) {
        for (EvidenceStageRow* row : sheet.stageRows())
            if (row->stageID() == id) return row;
        return nullptr;
    }

    /// The texts of the column's links, in order.
    static QStringList links(CorvasseEvidenceView& sheet) {
        QStringList texts;
        // Searched from the current column at each call, because choosing a stage puts a new
        // column in place of the old one. The same holds for the other helpers that read it.
        for (EvidenceLink* link : sheet.evidenceColumn()->widget()->findChildren<EvidenceLink*>())
            texts << link->text();
        return texts;
    }

    // The first link whose text begins with `prefix`, which is a card's id or a guideline's title;
    // null when there is none, which is how a test sees that a card lost its link.
    static EvidenceLink* link(CorvasseEvidenceView& sheet, const QString& prefix) {
        for (EvidenceLink* link : sheet.evidenceColumn()->widget()->findChildren<EvidenceLink*>())
            if (link->text().startsWith(prefix)) return link;
        return nullptr;
    }

    /// The texts of the rows without a link.
    static QStringList unlinked(CorvasseEvidenceView& sheet) {
        QStringList texts;
        // Rows without a link are told apart by their symbol, since other labels in the column may
        // be of the same class.
        for (SymbolLabel* label : sheet.evidenceColumn()->widget()->findChildren<SymbolLabel*>())
            if (label->symbolName() == QLatin1String("link.badge.plus")) texts << label->text();
        return texts;
    }

    /// The captions under a card's link.
    static QStringList captions(EvidenceLink* link) {
        QStringList texts;
        // Direct children only, so labels nested deeper, inside other widgets of the card, are not
        // taken for captions.
        for (QLabel* label : link->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            texts << label->text();
        return texts;
    }

    static std::vector<EvidenceCueButton*> cues(CorvasseEvidenceView& sheet) {
        // Fetch these again after a change of stage or sources; pointers kept from an earlier
        // column may no longer belong to the sheet.
        const auto found = sheet.evidenceColumn()->widget()->findChildren<EvidenceCueButton*>();
        return {found.begin(), found.end()};
    }

    test::EvidenceTestModel model;
    QWidget window;
    test::OpenedAddresses opened;
};

TEST_F(EvidenceSheet, FollowsTheCurrentStageWithItsRowCentred) {
    // The twelve rows fit the sheet's own height; a shorter list makes it scroll.
    auto sheet = open([](CorvasseEvidenceView& sheet) { sheet.stageList()->setFixedHeight(260); });
    EXPECT_EQ(sheet->size(), QSize(940, 720));
    EXPECT_EQ(sheet->stageID(), "bone");
    // Shown and marked are separate states that coincide here, because the sheet starts on the
    // session's stage. Checking every row also shows that no second row has either.
    for (EvidenceStageRow* each : sheet->stageRows()) {
        EXPECT_EQ(each->isShownStage(), each->stageID() == "bone") << each->stageID();
        EXPECT_EQ(each->hasLocationMark(), each->stageID() == "bone") << each->stageID();
    }
    QScrollArea* list = sheet->stageList();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list must be taller than its view for the centring to show";
    const EvidenceStageRow* bone = row(*sheet, "bone");
    // The row's geometry is in the coordinates of the scrolled content, so the scroll value is
    // taken off to get its place in the view. In a view 260 high, a row centred at 300 needs a
    // scroll value of 170: 300 - 170 = 130.
    const int rowCentre = bone->geometry().center().y() - bar->value();
    EXPECT_NEAR(rowCentre, list->viewport()->height() / 2, 1);

    const auto boneCues = cues(*sheet);
    ASSERT_EQ(boneCues.size(), 2u);
    // The label gives minutes, seconds and milliseconds: 269.75 s is 4 * 60 + 29.750, shown as
    // 04:29.750.
    EXPECT_EQ(boneCues[0]->text(), QStringLiteral("04:29.750 · Описание поля под микроскопом"));
    EXPECT_TRUE(boneCues[0]->isEnabled());

    // The session moves on while the sheet is open: the sheet follows it, centring the row.
    model.setStageIndex(kBone + 2);
    // Index 5 + 2 = 7 is "root". There is no wait here, so the sheet must follow the model within
    // the call that changes it.
    EXPECT_EQ(sheet->stageID(), "root");
    EXPECT_TRUE(row(*sheet, "root")->isShownStage() && row(*sheet, "root")->hasLocationMark());
    EXPECT_NEAR(row(*sheet, "root")->geometry().center().y() - bar->value(), list->viewport()->height() / 2, 1);
}

TEST_F(EvidenceSheet, ChoosingAStageIsForReadingOnly) {
    auto sheet = open();
    // Kept to compare with the column after the click: a stage gets a new scroll area, which
    // starts at the top, and does not inherit the old reading position.
    QScrollArea* firstColumn = sheet->evidenceColumn();
    QTest::mouseClick(row(*sheet, "root"), Qt::LeftButton);
    EXPECT_EQ(sheet->stageID(), "root");
    EXPECT_TRUE(row(*sheet, "root")->isShownStage());
    // The shown row moves to the chosen stage while the location mark stays with the session's
    // stage.
    EXPECT_FALSE(row(*sheet, "root")->hasLocationMark());
    EXPECT_FALSE(row(*sheet, "bone")->isShownStage());
    EXPECT_TRUE(row(*sheet, "bone")->hasLocationMark());
    EXPECT_NE(sheet->evidenceColumn(), firstColumn);
    EXPECT_EQ(sheet->evidenceColumn()->verticalScrollBar()->value(), 0);
    // The session index and the count of writes are both checked, so a write that left the index
    // as it was would be noticed too.
    EXPECT_EQ(model.session().stageIndex, kBone);
    EXPECT_EQ(model.writes, 0);

    // Leads back to the session's stage, which is still "bone".
    sheet->currentStageButton()->click();
    EXPECT_EQ(sheet->stageID(), "bone");
    EXPECT_TRUE(row(*sheet, "bone")->isShownStage());
}

// Index 12 has no row of its own, so the sheet falls back to the last stage, "closure". There is
// no current stage to mark or return to, hence the disabled button.
TEST_F(EvidenceSheet, ACompletedSessionShowsTheLastStageWithoutAMark) {
    model.setStageIndex(kCompleted);
    auto sheet = open();
    EXPECT_EQ(sheet->stageID(), "closure");
    EXPECT_FALSE(sheet->currentStageButton()->isEnabled());
    for (EvidenceStageRow* each : sheet->stageRows()) EXPECT_FALSE(each->hasLocationMark()) << each->stageID();
    EXPECT_TRUE(row(*sheet, "closure")->isShownStage());
}

// The card is removed while the sheet is open, so this also covers the refresh on a change of
// sources. The two moments stay listed but disabled, because the video they point into is the one
// V03 names.
TEST_F(EvidenceSheet, WithoutAReferenceCardTheMomentsCannotBePlayed) {
    auto sheet = open();
    auto withoutReference = smallCatalogue();
    withoutReference.erase(withoutReference.begin());
    model.setSources(withoutReference);
    EXPECT_TRUE(unlinked(*sheet).contains(QStringLiteral("V03 · нет ссылки в библиотеке")));
    EXPECT_EQ(link(*sheet, QStringLiteral("V03")), nullptr);
    const auto buttons = cues(*sheet);
    ASSERT_EQ(buttons.size(), 2u);
    for (EvidenceCueButton* button : buttons) EXPECT_FALSE(button->isEnabled());
    // A click on a disabled button must not open the cue player.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(sheet->player(), nullptr);

    // The card comes back: the moments play again, each in the cue player.
    model.setSources(smallCatalogue());
    ASSERT_FALSE(cues(*sheet).empty());
    // The second button, so that the window title shows that the player got the clicked moment and
    // not simply the first one.
    QTest::mouseClick(cues(*sheet)[1], Qt::LeftButton);
    ASSERT_NE(sheet->player(), nullptr);
    EXPECT_EQ(sheet->player()->windowTitle(), QStringLiteral("04:33.920 · Костный этап в публикации"));
    QTest::keyClick(sheet->player(), Qt::Key_Escape);
    // The player does not have to be gone as soon as the key is handled, so the test waits for the
    // sheet to drop it. Escape goes to the player alone, and the sheet behind it stays open.
    EXPECT_TRUE(test::spinUntil([&] { return sheet->player() == nullptr; }, 5000));
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(EvidenceSheet, CardsLinkOnlyWithHttpsAddresses) {
    model.setStageIndex(0);
    auto sheet = open();
    ASSERT_EQ(sheet->stageID(), "plan");
    // G05 (http), V01 (mailto) and V12 (its scheme not written in lower case) have no link;
    // the others do, in table order.
    EXPECT_EQ(unlinked(*sheet), (QStringList{QStringLiteral("G05 · нет ссылки в библиотеке"),
                                             QStringLiteral("V01 · нет ссылки в библиотеке"),
                                             QStringLiteral("V12 · нет ссылки в библиотеке")}));
    const QStringList expectedLinks = {
        QStringLiteral("V03 · УЗИ при тубулярной микродискэктомии L5–S1"),
        QStringLiteral("Статья и расшифровка"),
        QStringLiteral("NICE NG59 · ишиас и боль в пояснице"),
        QStringLiteral("WFNS · хирургия первичной грыжи диска"),
        QStringLiteral("WFNS · клиническая и лучевая диагностика"),
        QStringLiteral("Минздрав России · дискогенная пояснично-крестцовая радикулопатия"),
        QStringLiteral("M01 · Карточка M01"),
        QStringLiteral("G02 · Карточка G02"),
        QStringLiteral("V02 · AAOS · малоинвазивная поясничная микродискэктомия"),
    };
    // Compared as a whole list, so a missing, extra or misplaced link fails. The reference video
    // and its article come first, then the guidelines, then the stage's own cards.
    EXPECT_EQ(links(*sheet), expectedLinks);

    // A plain card: its use, then its access; M01: the AO line only; a video: its note only.
    EXPECT_EQ(captions(link(*sheet, QStringLiteral("G02"))),
              (QStringList{QStringLiteral("Назначение G02"), QStringLiteral("Доступ G02")}));
    // The AO line stands in place of the use and access lines that G02 shows, not in addition to
    // them.
    EXPECT_EQ(captions(link(*sheet, QStringLiteral("M01"))),
              QStringList{QStringLiteral("Разделы AO · 1. Учебное описание техники. Дата редакции не указана.")});
    EXPECT_EQ(captions(link(*sheet, QStringLiteral("V02"))),
              QStringList{CorvasseEvidence::video(QStringLiteral("V02"))->note});
    EXPECT_EQ(link(*sheet, QStringLiteral("V02"))->symbolName(), QStringLiteral("arrow.up.right.video"));
    EXPECT_EQ(link(*sheet, QStringLiteral("G02"))->symbolName(), QStringLiteral("doc.text"));

    // Only the national guideline's scope is orange.
    for (const char* key : {"nice", "wf", "diagnosis", "ru"}) {
        const CorvasseEvidence::Source* guideline = CorvasseEvidence::guideline(QString::fromLatin1(key));
        const QStringList under = captions(link(*sheet, guideline->title));
        // Asserted before the label is fetched: exactly one caption means that front() below
        // exists and is the scope.
        ASSERT_EQ(under, QStringList{guideline->scope}) << key;
        const QLabel* scope =
            link(*sheet, guideline->title)->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).front();
        // Of the four keys, "ru" alone expects orange; the other three expect the muted colour.
        const QColor expected = std::string_view(key) == "ru" ? CorvasseTheme::orange() : CorvasseTheme::muted();
        EXPECT_EQ(scope->palette().color(QPalette::WindowText), expected) << key;
    }

    QTest::mouseClick(link(*sheet, QStringLiteral("G02")), Qt::LeftButton);
    // Comparing the whole list shows that one click opened one address, and that building the
    // sheet opened none.
    EXPECT_EQ(opened.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/g02"))});
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(EvidenceSheet, TheLibraryButtonSwitchesOnlyWhenNeededAndCloses) {
    // With the library already shown, the button asks for no switch (0 openings), otherwise for
    // one; the sheet closes in both cases. The model is shared by both rounds, so the counter is
    // reset.
    for (const bool alreadyThere : {false, true}) {
        model.setLibraryShown(alreadyThere);
        model.libraryOpenings = 0;
        auto sheet = open();
        sheet->libraryButton()->click();
        EXPECT_EQ(model.libraryOpenings, alreadyThere ? 0 : 1) << alreadyThere;
        EXPECT_FALSE(sheet->isVisible()) << alreadyThere;
    }
}

TEST_F(EvidenceSheet, EscapeAndCloseDismissTheSheet) {
    auto sheet = open();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    // Escape counts as a rejection of the dialog, not as an acceptance.
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    sheet = open();
    sheet->closeButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    // Covers both ways of closing, since the count of writes runs over the two sheets.
    EXPECT_EQ(model.writes, 0);
}

}  // namespace
}  // namespace varnholt
