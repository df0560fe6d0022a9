// The library: the kind choice in code-point order, the search across the joined fields as
// typed, the summary's counts, and what each card shows and in which colour.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "opened_addresses.h"
#include "theme/caption_link.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/eliding_combo_box.h"
#include "video_screen/library_card.h"
#include "video_screen/library_view.h"
#include "video_screen_fixture.h"

namespace varnholt {
namespace {

using test::FixedVideoScreenModel;

// Drives a LibraryView as a user would and reads back what it shows. The record helper fills a
// catalogue of six, which the fixture hands to a model and the model to the view; tests then set
// the search text or the kind and compare card ids, the summary's opening words, and label texts
// picked out by colour. Filters stay in force between steps of a test, while each test begins with
// a new model and view.
SourceRecord record(std::string id, std::string kind, std::string title, std::string use, std::string url,
                    std::string license = "Ссылка на источник") {
    SourceRecord made = test::sourceRecord(std::move(id), std::move(kind), std::move(title), std::move(url));
    made.use = std::move(use);
    made.access = "Открытый доступ";
    made.evidence = "Уровень II";
    made.license = std::move(license);
    made.checked = "Проверено 10.12.2026";
    return made;
}

// The records differ where the tests need an edge: a kind used twice, one in Latin letters and one
// in lower case, a licence that merely resembles CC BY, a url that is no address, a mailto
// address, and an L5 that follows a dash in one title and a space in another. Changing a text here
// can change the search results expected below.
std::vector<SourceRecord> catalogue() {
    return {
        record("V03", "Видео", "Тубулярная микродискэктомия", "Оценка корешка S1", "https://publisher.test/v03"),
        record("G02", "руководство", "Стеноз позвоночного канала", "Показания к декомпрессии",
               "https://guidelines.test/g02", "CC BY 4.0"),
        record("A01", "Статья", "Осложнения L5", "Дуральный разрыв", "не адрес", "cc by-nc"),
        record("B01", "Book", "Хирургия позвоночника", "Доступы", "mailto:library@clinic.test"),
        record("M01", "Атлас", "Атлас", "Анатомия", "https://atlas.test/m01"),
        record("V05", "Видео", "Декомпрессия L4–L5", "Фораминотомия", "https://publisher.test/v05"),
    };
}

QStringList comboItems(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i));
    return items;
}

QStringList cardIDs(const LibraryView& view) {
    QStringList ids;
    // Keeps the view's own order, so comparisons check the sequence of cards as well as which ones
    // are shown.
    for (LibraryCard* card : view.cards()) ids.push_back(card->id());
    return ids;
}

/// The card's labels top to bottom in one colour.
QStringList labelsIn(const LibraryCard& card, const QColor& colour) {
    QStringList texts;
    // Direct children only, so labels nested inside another widget of the card are not collected.
    // The colour must match exactly.
    for (QLabel* label : card.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->palette().color(QPalette::WindowText) == colour) texts.push_back(label->text());
    return texts;
}

struct Library : testing::Test {
    // Declared before the view, so it exists when the view is built from it and is destroyed after
    // it.
    FixedVideoScreenModel model{catalogue()};
    LibraryView view{model};

    void search(const QString& query) { view.searchField()->setText(query); }
    void chooseKind(const QString& kind) { view.kindChoice()->setCurrentText(kind); }
    LibraryCard& card(const QString& id) {
        for (LibraryCard* shown : view.cards())
            if (shown->id() == id) return *shown;
        // Throwing makes a test that asks for a filtered-out card fail with its id, where
        // returning a reference would have nothing to refer to.
        throw std::runtime_error("no card " + id.toStdString());
    }
};

TEST_F(Library, KindsFollowEveryKindInCodePointOrder) {
    // «Все» is pinned first, and the two «Видео» records give one entry. The rest go by code
    // point: Latin B, then Cyrillic capitals, then lower case, so «руководство» follows «Статья»
    // although р comes before с in the alphabet.
    EXPECT_EQ(comboItems(*view.kindChoice()), (QStringList{"Все", "Book", "Атлас", "Видео", "Статья", "руководство"}));
    EXPECT_EQ(view.kindChoice()->currentText(), "Все");
    EXPECT_EQ(cardIDs(view), (QStringList{"V03", "G02", "A01", "B01", "M01", "V05"})) << "catalogue order";
    EXPECT_TRUE(view.summary()->text().startsWith("6 из 6 · поиск и метаданные проверены 12.12.2026"));
}

TEST_F(Library, TheSearchMatchesTheJoinedFieldsAsTypedIgnoringCase) {
    struct Case {
        QString query;
        QStringList ids;
    };
    // The query is matched as one unbroken piece of text, not word by word. For V03 the joined
    // text runs title, use, id, kind, so "s1 v03 видео" matches from the end of the use through to
    // the kind.
    for (const Case& c : {
             Case{"s1", {"V03"}},                       // case ignored
             Case{"ДЕКОМПРЕССИ", {"G02", "V05"}},       // Cyrillic case, title or use
             Case{"микродискэктомия оценка", {"V03"}},  // across title and use
             Case{"микродискэктомияоценка", {}},        // the joining space is needed
             Case{"s1 v03 видео", {"V03"}},             // use, id and kind
             Case{"L5", {"A01", "V05"}},
             Case{" L5", {"A01"}},  // the leading space counts: "–L5" has none
             Case{"L4", {"V05"}},
             Case{"L4 ", {}},  // so does the trailing one
             Case{"нет такого", {}},
         }) {
        search(c.query);
        EXPECT_EQ(cardIDs(view), c.ids) << "«" << c.query.toStdString() << "»";
        // The second number remains the size of the whole catalogue however few cards match, and
        // the space after it keeps 6 from matching the start of a longer number.
        EXPECT_TRUE(view.summary()->text().startsWith(QStringLiteral("%1 из 6 ").arg(c.ids.size())))
            << view.summary()->text().toStdString();
    }
}

TEST_F(Library, TheKindAndTheSearchNarrowTogether) {
    chooseKind("Видео");
    EXPECT_EQ(cardIDs(view), (QStringList{"V03", "V05"}));
    search("L4");
    EXPECT_EQ(cardIDs(view), (QStringList{"V05"}));
    EXPECT_TRUE(view.summary()->text().startsWith("1 из 6 "));
    // Widening the kind must leave the query in place: with «L4» still set one card remains,
    // whereas a cleared search would bring back six.
    chooseKind("Все");
    EXPECT_EQ(cardIDs(view), (QStringList{"V05"}));
}

TEST_F(Library, AnEmptyCatalogueCountsNothing) {
    FixedVideoScreenModel empty;
    LibraryView emptyView(empty);
    // The choice for all kinds is offered even when there are no records to take kinds from.
    EXPECT_EQ(comboItems(*emptyView.kindChoice()), QStringList{"Все"});
    EXPECT_TRUE(emptyView.cards().empty());
    EXPECT_TRUE(emptyView.summary()->text().startsWith("0 из 0 "));
}

TEST_F(Library, ACardShowsItsReviewNoteLinkAndTheOrangeLines) {
    const QString training = "Обучение модели: права не подтверждены";
    struct Case {
        QString id;
        QString review;
        QString symbol;  // empty: no link
        QStringList orange;
    };
    // The video asks to be viewed although its record also carries a checked note, while the other
    // three show that note. The orange lists are compared in order, so a CC BY licence has to
    // stand above the training line.
    for (const Case& c : {
             Case{"V03", "Требует просмотра", "play.rectangle", {training}},
             Case{"G02", "Проверено 10.12.2026", "arrow.up.right.square", {"CC BY 4.0", training}},
             Case{"A01", "Проверено 10.12.2026", "", {training}},  // "cc by" is not CC BY; no address
             Case{"B01", "Проверено 10.12.2026", "arrow.up.right.square", {training}},
         }) {
        LibraryCard& shown = card(c.id);
        EXPECT_EQ(shown.reviewNote()->text(), c.review) << c.id.toStdString();
        EXPECT_EQ(labelsIn(shown, CorvasseTheme::orange()), c.orange) << c.id.toStdString();
        // A record without a usable address must have a null link, so callers have to test link()
        // before using it; a mailto address counts as usable.
        EXPECT_EQ(shown.link() != nullptr, !c.symbol.isEmpty()) << c.id.toStdString();
        EXPECT_FALSE(labelsIn(shown, CorvasseTheme::muted()).contains("Ссылка на источник"))
            << "other licences stay out";
    }
    EXPECT_EQ(card("V03").link()->text(), "Тубулярная микродискэктомия");
    // Id and kind share one label, and it is the sole mint one on the card.
    EXPECT_EQ(labelsIn(card("V03"), CorvasseTheme::mint()), QStringList{"V03 · Видео"});
}

TEST_F(Library, ALinkOpensTheRecordsAddressInTheBrowser) {
    // Stands before the clicks so that it is in place to record them. Comparing the whole list
    // checks that each click opened one address, unchanged and in click order.
    test::OpenedAddresses opened;
    card("G02").link()->click();
    card("B01").link()->click();
    EXPECT_EQ(opened.opened, (QList<QUrl>{QUrl("https://guidelines.test/g02"), QUrl("mailto:library@clinic.test")}));
}

}  // namespace
}  // namespace varnholt
