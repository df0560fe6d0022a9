/*
 * Checks the view of a case's links while no account is connected: the stored link gives no row,
 * and the section button leads to the cabinet, reporting a switch only if another section was
 * shown.
 */
#include "cabinet_screen/cabinet_links_view.h"

#include <gtest/gtest.h>

#include "cabinet_screen/cabinet_screen_fixture.h"
#include "cases/case_records.h"
#include "theme/corvasse_button.h"

namespace varnholt {
namespace {

// Carries a stored link on purpose, so that an empty row list must come from the absent session
// and not from an empty case.
PatientRehearsal linkedCase() {
    PatientRehearsal patient = PatientRehearsal::make("Иванов Пётр", "левая", "L5", "L4–L5");
    patient.cabinetLinks = std::vector<CabinetLink>{{cabinetAccountFingerprint("subject-1"), CabinetKind::charts, "4312"}};
    return patient;
}

TEST(CabinetLinksView, withoutASessionOnlyTheSectionButtonWhichSwitchesOnce) {
    test::FakeCabinetScreenModel model;
    const PatientRehearsal patient = linkedCase();
    CabinetLinksView view(model, patient);

    EXPECT_EQ(view.sectionButton()->text(), QStringLiteral("Кабинеты Ombrisk · карты боли"));
    EXPECT_EQ(view.sectionButton()->symbolName(), QStringLiteral("lock.shield"));
    EXPECT_TRUE(view.rows().empty());

    struct Case {
        const char* name;
        bool shownBefore;
    };
    for (const Case test : {Case{"another section", false}, Case{"the cabinet already", true}}) {
        model.cabinetSection = test.shownBefore;
        int switches = 0;
        // Set anew in each round, because it counts into that round's own variable. With the
        // cabinet already shown the flag stays true and the count stays 0.
        model.onShowCabinet = [&switches] { ++switches; };
        view.sectionButton()->click();
        EXPECT_TRUE(model.cabinetSection) << test.name;
        EXPECT_EQ(switches, test.shownBefore ? 0 : 1) << test.name;
    }
}

}  // namespace
}  // namespace varnholt
