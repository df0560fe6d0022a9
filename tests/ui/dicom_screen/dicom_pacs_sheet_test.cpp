// The PACS search sheet against a scripted loopback server: the Return key, cancelling
// and closing during a search that does not answer, a failed page, and the hidden-data
// mode.
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lesson_screen.h"
#include "pacs_sheet_driver.h"
#include "loopback_http_server.h"

namespace varnholt {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Replays scripted HTTP answers to the PACS sheet so that slow and failed pages can be produced at
// will. A reply is registered under the exact path and query the sheet will ask for, and these two
// constants are the requests for the first and the second page of fifty. The fixture opens the
// sheet, showFirstPage() fills it with studies 1 to 50, and the tests then decide what pressing
// Next meets. A reply therefore has to be registered before the button that requests it is
// pressed.
constexpr const char* kFirstPage = "/dicom-web/studies?limit=50&offset=0";
constexpr const char* kSecondPage = "/dicom-web/studies?limit=50&offset=50";

/// `count` study records numbered from `first`.
std::string records(int first, int count) {
    // Starting from an explicit array keeps the answer a JSON list even for a count of 0, where a
    // default value would be dumped as null.
    nlohmann::json answer = nlohmann::json::array();
    // The numbers go into both the UID and the name: records(51, 2) gives 1.2.51 and 1.2.52 with
    // DOE^No51 and DOE^No52. The brace depth below matters, since the JSON library turns a list of
    // key and value pairs into an object and other lists into arrays; the name needs one more
    // level to become an array holding an object.
    for (int i = first; i < first + count; ++i)
        answer.push_back({{"0020000D", {{"vr", "UI"}, {"Value", {"1.2." + std::to_string(i)}}}},
                          {"00100010", {{"vr", "PN"}, {"Value", {{{"Alphabetic", "DOE^No" + std::to_string(i)}}}}}},
                          {"00080061", {{"vr", "CS"}, {"Value", {"MR"}}}}});
    return answer.dump();
}

// Content-Length states the full size of the body, so a client knows how much is still to come.
// silence() relies on this to keep a search open.
ScriptedReply answer(const std::string& body) {
    return {replyHead(200, {"Content-Type: application/dicom+json", "Content-Length: " + std::to_string(body.size())}),
            body};
}

/// An answer whose body trickles in far later than any test waits.
ScriptedReply silence() {
    // The content is a proper second page, so nothing but its pace keeps the search from ending.
    ScriptedReply reply = answer(records(51, 2));
    reply.chunkSize = 1;
    reply.chunkDelay = 60s;
    return reply;
}

// Holds an open, exposed sheet for each test. A fatal failure in SetUp() keeps the test body from
// running, so the tests use the sheet without checking it for null.
class PACSSheet : public testing::Test {
protected:
    void SetUp() override {
        screen.browser().showPACS();
        sheet = screen.browser().pacsSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    /// The first page of 50 studies, shown.
    void showFirstPage() {
        server.on(kFirstPage, answer(records(1, 50)));
        retype(sheet->serverInput(), QString::fromStdString(server.url("/dicom-web")));
        press(sheet->searchButton());
        ASSERT_TRUE(searched(*sheet));
        ASSERT_EQ(sheet->studyRange()->text(), QStringLiteral("1–50"));
    }

    // Declared before the screen and so destroyed after it: a search still running at the end of a
    // test loses its sheet before its server.
    LoopbackHTTPServer server;
    LessonScreen screen;
    // Borrowed from the browser. Once the sheet is closed the pointer is stale and the browser has
    // to be asked for the new one.
    DICOMPACSSheet* sheet = nullptr;
};

TEST_F(PACSSheet, OnlyFindAnswersTheReturnKey) {
    EXPECT_EQ(sheet->statusText()->text(), QStringLiteral("Введите адрес DICOMweb и выберите «Найти»."));
    EXPECT_EQ(sheet->studyModel()->rowCount(), 0);
    EXPECT_EQ(sheet->seriesModel()->rowCount(), 0);
    EXPECT_FALSE(sheet->searchButton()->isEnabled());
    // Return in a line edit would press the dialog's default button, which is disabled while the
    // address is empty.
    QTest::keyClick(sheet->serverInput(), Qt::Key_Return);
    EXPECT_FALSE(sheet->state().searching) << "Return does nothing while Найти is disabled";
    EXPECT_TRUE(sheet->isVisible());

    EXPECT_TRUE(sheet->searchButton()->isDefault());
    // Qt makes push buttons in a dialog autoDefault unless told otherwise, and such a button can
    // take over the Return key when focused. Each of the others must therefore have both flags
    // off.
    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button != sheet->searchButton())
            EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->text().toStdString();

    retype(sheet->serverInput(), QStringLiteral(" "));
    EXPECT_TRUE(sheet->searchButton()->isEnabled()) << "white space counts";
}

TEST_F(PACSSheet, CancellingASearchKeepsTheRowsAndAFailedPageKeepsTheStack) {
    // A fatal assertion inside a helper leaves just the helper; this wrapper makes it end the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(showFirstPage());

    server.on(kSecondPage, {replyHead(404), ""});
    press(sheet->studyNextButton());
    ASSERT_TRUE(searched(*sheet));
    ASSERT_TRUE(sheet->state().failure);
    EXPECT_EQ(sheet->statusText()->text(), *sheet->state().failure);
    EXPECT_TRUE(sheet->statusText()->text().contains(QStringLiteral("(HTTP 404)")));
    EXPECT_EQ(sheet->studyRange()->text(), QStringLiteral("1–50"));
    // The offset 50 is not left on the stack after the failure, so the range and the stack still
    // describe the rows on show.
    EXPECT_EQ(sheet->state().studyPages, std::vector<int>{0});

    // Replaces the 404 registered for the same request, so the next press of Next meets a search
    // that hangs.
    server.on(kSecondPage, silence());
    press(sheet->studyNextButton());
    ASSERT_TRUE(sheet->state().searching);
    EXPECT_FALSE(sheet->state().failure) << "a new search clears the error line";
    EXPECT_FALSE(sheet->searchButton()->isVisible());
    EXPECT_TRUE(sheet->cancelButton()->isVisible());
    EXPECT_FALSE(sheet->studyNextButton()->isEnabled());
    press(sheet->cancelButton());
    // Checked without waiting: cancelling takes effect within the click, whatever the server is
    // still sending.
    EXPECT_FALSE(sheet->state().searching);
    EXPECT_TRUE(sheet->searchButton()->isVisible());
    EXPECT_FALSE(sheet->cancelButton()->isVisible());
    EXPECT_EQ(sheet->statusText()->text(), QStringLiteral("Поиск отменён."));
    EXPECT_EQ(sheet->studyModel()->rowCount(), 50);
    // The page can be asked for again after a cancelled attempt.
    EXPECT_TRUE(sheet->studyNextButton()->isEnabled());
}

TEST_F(PACSSheet, ClosingDuringASearchWaitsForNothingAndOpensAfreshLater) {
    ASSERT_NO_FATAL_FAILURE(showFirstPage());
    server.on(kSecondPage, silence());
    press(sheet->studyNextButton());
    // Without a search under way, closing quickly would prove nothing.
    ASSERT_TRUE(sheet->state().searching);

    QElapsedTimer timer;
    // Started before the click, because a close that blocked would stall inside press(), where the
    // time limit of spinUntil() does not reach.
    timer.start();
    press(sheet->closeButton());
    ASSERT_TRUE(spinUntil([&] { return screen.browser().pacsSheet() == nullptr; }, 5000));
    EXPECT_LT(timer.elapsed(), 30000) << "the answer takes a minute; closing must not wait for it";

    screen.browser().showPACS();
    DICOMPACSSheet* again = screen.browser().pacsSheet();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->serverInput()->text().isEmpty());
    EXPECT_EQ(again->studyModel()->rowCount(), 0);
    EXPECT_EQ(again->statusText()->text(), QStringLiteral("Введите адрес DICOMweb и выберите «Найти»."));
}

TEST_F(PACSSheet, HiddenDataMasksTheInputsAndShowsRunningNumbers) {
    ASSERT_NO_FATAL_FAILURE(showFirstPage());
    server.on(kSecondPage, answer(records(51, 5)));
    press(sheet->studyNextButton());
    ASSERT_TRUE(searched(*sheet));
    sheet->studyTable()->selectRow(2);
    // Row 2 is the third record of a page that starts at 51, hence 53.
    ASSERT_EQ(sheet->state().selectedStudy, "1.2.53");
    // The caret that separates the parts of a DICOM name is shown as a space.
    EXPECT_EQ(sheet->studyModel()->text(2, 0), QStringLiteral("DOE No53"));
    EXPECT_FALSE(sheet->hiddenNote()->isVisible());

    screen.workspace().setShowInfo(false);
    for (QLineEdit* input : {sheet->serverInput(), sheet->patientNameInput(), sheet->patientIDInput(),
                             sheet->accessionInput(), sheet->startInput(), sheet->endInput()})
        EXPECT_EQ(input->echoMode(), QLineEdit::Password) << input->placeholderText().toStdString();
    EXPECT_EQ(sheet->modalityInput()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(sheet->hiddenNote()->isVisible());
    EXPECT_EQ(sheet->hiddenNote()->text(), QStringLiteral("Данные скрыты"));
    ASSERT_EQ(sheet->studyModel()->columnCount(), 3);
    // The running number continues across pages: offset 50 plus row 2 plus 1 is 53. It matches the
    // number in the UID because the records are counted from 1 too.
    EXPECT_EQ(sheet->studyModel()->text(2, 0), QStringLiteral("53"));
    EXPECT_EQ(sheet->studyRange()->text(), QStringLiteral("51–55"));
    // The columns shrink from six to three under the view, and the highlighted row has to outlast
    // that, as does the selected UID in the state.
    EXPECT_EQ(sheet->studyTable()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(sheet->studyTable()->selectionModel()->selectedRows().front().row(), 2) << "the selection stays";
    EXPECT_EQ(sheet->state().selectedStudy, "1.2.53");
    EXPECT_EQ(sheet->serverInput()->text().toStdString(), server.url("/dicom-web")) << "the values stay";

    screen.workspace().setShowInfo(true);
    EXPECT_EQ(sheet->serverInput()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(sheet->studyModel()->columnCount(), 6);
    EXPECT_EQ(sheet->state().selectedStudy, "1.2.53");
}

}  // namespace
}  // namespace varnholt
