// The window editor's rules: numbers typed in the user's locale, "Применить" only for
// finite numbers with a width of at least 1, and the written window linear with its
// width raised to 1.
#include "panels/dicom_window_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "workspace/dicom_workspace.h"

namespace varnholt {

// The window of a refused row is a filler: typedWindow is compared only where canApply is true.
// Rows that give just two numbers leave the other members of DICOMWindow at their defaults, and
// the comparison covers these too.
TEST(DICOMWindowEditor, FieldRules) {
    struct Case {
        const char* name;
        QLocale::Language language;
        const char* center;
        const char* width;
        bool canApply;
        DICOMWindow written;  // when it can apply
    };
    const auto ru = QLocale::Russian;
    const auto en = QLocale::English;
    const Case cases[] = {
        {"whole numbers", ru, "40", "400", true, {40, 400}},
        {"decimal comma in Russian", ru, "40,5", "1,5", true, {40.5, 1.5}},
        {"decimal point in English", en, "40.5", "1.5", true, {40.5, 1.5}},
        {"negative level", ru, "-600", "1500", true, {-600, 1500}},
        {"width exactly 1", ru, "0", "1", true, {0, 1}},
        {"width below 1", ru, "0", "0,5", false, {}},
        {"width 0", ru, "0", "0", false, {}},
        {"negative width", ru, "0", "-10", false, {}},
        {"empty level", ru, "", "400", false, {}},
        {"empty width", ru, "40", "", false, {}},
        {"not a number", ru, "сорок", "400", false, {}},
        {"decimal point in Russian", ru, "40.5", "400", false, {}},
        {"infinite width", en, "0", "inf", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QLocale locale(c.language);
        constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
        // A text that does not parse becomes NaN, so a typing error and a non-finite number are
        // refused by the same check. "40.5" in Russian must end here as NaN: were it read as 40.5,
        // the width of 400 would let the row apply.
        const double center = parseWindowNumber(QString::fromUtf8(c.center), locale).value_or(kNoNumber);
        const double width = parseWindowNumber(QString::fromUtf8(c.width), locale).value_or(kNoNumber);
        EXPECT_EQ(windowEditorCanApply(center, width), c.canApply);
        if (c.canApply) EXPECT_EQ(typedWindow(center, width), c.written);
    }
}

TEST(DICOMWindowEditor, NumbersShownInTheLocale) {
    EXPECT_EQ(windowNumberText(40.5, QLocale(QLocale::Russian)), QStringLiteral("40,5"));
    EXPECT_EQ(windowNumberText(40.5, QLocale(QLocale::English)), QStringLiteral("40.5"));
    // From a thousand up the locale's group separator must stay out: Russian would put a space
    // between 4 and 000.
    EXPECT_EQ(windowNumberText(4000, QLocale(QLocale::Russian)), QStringLiteral("4000"));
    EXPECT_EQ(windowNumberText(-600, QLocale(QLocale::Russian)), QStringLiteral("-600"));
}

TEST(DICOMWindowEditor, WrittenWindowIsLinearAndAtLeastOneWide) {
    // A width of 0.25 is refused by windowEditorCanApply, yet typedWindow raises it to 1 by
    // itself, without relying on that check.
    EXPECT_EQ(typedWindow(40, 0.25), (DICOMWindow{40, 1, false, false}));
    DICOMWorkspace workspace;
    const DICOMPaneRef pane = workspace.pane(workspace.activePanel());
    // Centre and width already equal the typed ones, so only the two flags can change. An early
    // return on equal numbers would leave them set and fail the test.
    pane->setWindow({40, 400, true, true});  // as read from a file with the SIGMOID function
    applyTypedWindow(workspace, 40, 400);
    EXPECT_EQ(pane->window(), (DICOMWindow{40, 400, false, false}));
}

}  // namespace varnholt
