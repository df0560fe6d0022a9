// Which addresses a frame of the protected web chart may reach: the main frame only the
// twelve sections of its own root, a sub-frame only ".html" documents under the chart's
// files, and nothing off the service's own origin.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cabinet/lantrel_chart.h"

namespace varnholt {
namespace {

// Navigation rules of a chart are run as tables: each row names a chart, an address, the kind of
// frame and the expected verdict, and expectNavigations puts it to allows(). The charts are shared
// constants built here, differing in root and port, with "mri" as the section they hold. Most rows
// change one part of an address that would otherwise pass, so a failure points at the part
// responsible. The last test ties url() to allows(): the address a chart builds must be one its
// main frame may open.
LantrelChart chartAt(std::string root, std::optional<uint16_t> port) {
    LantrelChart chart;
    chart.origin = CabinetEndpoint{"cabinet.ombrisk.test", port, std::nullopt};
    chart.root = std::move(root);
    chart.section = "mri";
    return chart;
}

// Three shared charts: this one and kOnPort have the same root and differ in the port alone, so
// opposite verdicts on one address come from the port.
const LantrelChart kPatient = chartAt("/patient/imaging/lantrel/", std::nullopt);
// The patient's number is part of the root, which is how the rows tell patient 17's chart from
// patient 18's.
const LantrelChart kDoctor = chartAt("/doctor/patients/17/imaging/lantrel/", std::nullopt);
const LantrelChart kOnPort = chartAt("/patient/imaging/lantrel/", 8443);

// One address put to one chart. The chart is held by pointer, so it must outlive the table; the
// rows point at the constants above.
struct NavigationCase {
    const LantrelChart* chart;
    std::string url;
    // True asks by the main-frame rule, false by the sub-frame rule; the same address can get
    // opposite answers.
    bool main;
    bool allowed;
};

// Runs a table with EXPECT, so one wrong row does not hide the rest. Failures are reported at the
// line in this helper and not at the calling test, so the message carries the root, the frame kind
// and the address to find the row by.
void expectNavigations(const std::vector<NavigationCase>& cases) {
    for (const NavigationCase& c : cases)
        EXPECT_EQ(c.chart->allows(c.url, c.main), c.allowed)
            << c.chart->root << " " << (c.main ? "main " : "sub ") << c.url;
}

// Scheme and host without a port or a final "/", so that a row can put ":8443" between it and the
// path.
const std::string kHost = "https://cabinet.ombrisk.test";

// After the fragment is dropped, the path must be the chart's root, one known section and a
// closing "/", with nothing more. "mri/#slice-4" passes because "#slice-4" is set aside, and so
// does a bare "#". The section held by the chart does not limit the move: kPatient holds "mri" and
// still reaches "course" and "micro".
TEST(LantrelChartNavigation, MainFrameMovesBetweenTheSectionsOfItsOwnRoot) {
    expectNavigations({
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/", true, true},
        {&kPatient, kHost + "/patient/imaging/lantrel/course/", true, true},
        {&kPatient, kHost + "/patient/imaging/lantrel/micro/", true, true},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/#slice-4", true, true},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/#", true, true},
        {&kDoctor, kHost + "/doctor/patients/17/imaging/lantrel/rehearsal/", true, true},
        // a deeper path, no final "/", an unknown or empty section, the root itself
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/series/", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/atlas/", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/MRI/", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel//", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/", true, false},
        // another chart's root
        {&kDoctor, kHost + "/doctor/patients/18/imaging/lantrel/mri/", true, false},
        {&kDoctor, kHost + "/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, kHost + "/doctor/patients/17/imaging/lantrel/mri/", true, false},
        // a sub-frame document is no main-frame page
        {&kPatient, kHost + "/patient/imaging/lantrel/files/view.html", true, false},
        {&kPatient, "about:blank", true, false},
    });
}

// Addresses are compared as written, not after normalising. ":443", an upper-case host and "%6Dri"
// for "mri" would mean the same place to a browser, yet are refused. A lone "?" counts as a query
// even when nothing follows it, and "x/../mri/" is not resolved to "mri/". Relative and empty
// addresses are refused as well, since there is no base to complete them from.
TEST(LantrelChartNavigation, OnlyTheServicesOwnOriginWithoutExtras) {
    expectNavigations({
        {&kPatient, "http://cabinet.ombrisk.test/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "wss://cabinet.ombrisk.test/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "https://other.ombrisk.test/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "https://cabinet.ombrisk.test.evil/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "https://CABINET.ombrisk.test/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "https://cabinet.ombrisk.test:443/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "https://cabinet.ombrisk.test:/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "https://doctor@cabinet.ombrisk.test/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "https://:secret@cabinet.ombrisk.test/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/?series=2", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/?", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/?#top", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/%6Dri/", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri%2F", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/x/../mri/", true, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/files/../mri/", false, false},
        {&kPatient, "https:/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "/patient/imaging/lantrel/mri/", true, false},
        {&kPatient, "", true, false},
        {&kPatient, "not a url", true, false},
    });
}

// With a port in the origin, the address must carry that port in the same digits: ":08443" is
// refused though it is the same number, and leaving the port out means 443 for https, not 8443.
TEST(LantrelChartNavigation, AnOriginWithAPortAllowsThatPortOnly) {
    expectNavigations({
        {&kOnPort, kHost + ":8443/patient/imaging/lantrel/course/", true, true},
        {&kOnPort, kHost + ":8443/patient/imaging/lantrel/files/a.html", false, true},
        {&kOnPort, kHost + "/patient/imaging/lantrel/course/", true, false},
        {&kOnPort, kHost + ":443/patient/imaging/lantrel/course/", true, false},
        {&kOnPort, kHost + ":08443/patient/imaging/lantrel/course/", true, false},
        {&kOnPort, kHost + ":8444/patient/imaging/lantrel/course/", false, false},
    });
}

// The path, without its fragment, must begin with the files folder and end in ".html" in lower
// case; "view.html.js" shows that the ending decides, not an ".html" somewhere inside. For a
// patient the folder lies under the chart's root. For a doctor it is "/doctor/lantrel/files/",
// which carries no patient number, so "files/18/deep/view.html" passes from patient 17's chart.
// Section pages are refused here just as file documents are refused in the main frame.
TEST(LantrelChartNavigation, SubFramesLoadHtmlDocumentsUnderTheChartsFiles) {
    expectNavigations({
        {&kPatient, kHost + "/patient/imaging/lantrel/files/view.html", false, true},
        {&kPatient, kHost + "/patient/imaging/lantrel/files/series/3/slice.html", false, true},
        {&kPatient, kHost + "/patient/imaging/lantrel/files/view.html#part", false, true},
        {&kPatient, kHost + "/patient/imaging/lantrel/files/scan.png", false, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/files/view.html.js", false, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/files/view.HTML", false, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/mri/", false, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/other.html", false, false},
        {&kPatient, kHost + "/doctor/lantrel/files/view.html", false, false},
        {&kPatient, kHost + "/patient/imaging/lantrel/files/view.html?x=1", false, false},
        {&kPatient, "http://cabinet.ombrisk.test/patient/imaging/lantrel/files/view.html", false, false},
        // a doctor's sub-frames live under one folder for every patient, never its own root
        {&kDoctor, kHost + "/doctor/lantrel/files/view.html", false, true},
        {&kDoctor, kHost + "/doctor/lantrel/files/18/deep/view.html", false, true},
        {&kDoctor, kHost + "/doctor/patients/17/imaging/lantrel/files/view.html", false, false},
        {&kDoctor, kHost + "/patient/imaging/lantrel/files/view.html", false, false},
        {&kDoctor, kHost + "/doctor/lantrel/files/scan.dcm", false, false},
        {&kPatient, "about:blank", false, false},
    });
}

TEST(LantrelChartRecord, ItsAddressIsTheOriginRootAndSection) {
    // A copy, so that changing the section leaves the shared kOnPort as the other tests expect it.
    LantrelChart rehearsal = kOnPort;
    rehearsal.section = "rehearsal";
    // With no port in the origin, none is written, not even 443; allows() would refuse the address
    // with it.
    EXPECT_EQ(kPatient.url(), "https://cabinet.ombrisk.test/patient/imaging/lantrel/mri/");
    EXPECT_EQ(rehearsal.url(), "https://cabinet.ombrisk.test:8443/patient/imaging/lantrel/rehearsal/");
    // Both functions must agree on the exact text. If url() wrote a port or a final "/"
    // differently from what allows() takes, a chart would refuse its own opening page.
    EXPECT_TRUE(kPatient.allows(kPatient.url(), true));
    EXPECT_TRUE(rehearsal.allows(rehearsal.url(), true));
}

}  // namespace
}  // namespace varnholt
