// The paths and query items the cabinet session may read, the file paths it may download,
// and the pain-history paths that carry their query inline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cabinet/allowed_paths.h"
#include "cabinet/session_failure.h"
#include "session_failure_checks.h"

namespace varnholt {
namespace {

// Runs tables of literal cases through three checks: allowedRead on a path with its query items,
// allowedFile on a download path, and resolveInlineQuery, which splits a pain-history path with
// its query written in. The read tables go through expectReads, which names the failing row. The
// inline tests tie two of the checks together by handing a resolved draft frame to allowedRead.
// The strings below are shared by the tables; kHistory and kDraftFrame are built from kUUID at
// start-up, so kUUID has to stay above them.
const std::string kUUID = "3f2b8c1e-9a4d-4e6f-8b2a-1c3d5e7f9a0b";
const std::string kOtherUUID = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
// The digits of kUUID in upper case. The tables accept it as a history frame but refuse it inside
// a path and as a plan_id, so letter case is judged by where the id stands.
const std::string kUpperUUID = "3F2B8C1E-9A4D-4E6F-8B2A-1C3D5E7F9A0B";
const std::string kHistory = "/care/grants/" + kUUID + "/atlas/history/";
// A draft frame is the word draft, a UUID and a revision number joined by colons; without the
// revision it is refused.
const std::string kDraftFrame = "draft:" + kUUID + ":4";

struct ReadCase {
    std::string path;
    CabinetQuery query;
    bool allowed;
};

// The rows of a table share one EXPECT line, so the message has to tell them apart. Page 0 of the
// charts reads "/api/native/v1/doctor/charts/ ? page=0".
std::string describe(const ReadCase& c) {
    std::string text = c.path + " ?";
    for (const auto& [key, value] : c.query) text += " " + key + "=" + value;
    return text;
}

// EXPECT rather than ASSERT, so a wrong row is reported and the rows after it still run.
void expectReads(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) EXPECT_EQ(allowedRead(c.path, c.query), c.allowed) << describe(c);
}

// Holds the upper bounds as well as the plain forms: page 100 for charts, page 200 for the history
// and eighteen nines for before. The values one higher, 101, 201 and 10^18, are refused in the
// tests below.
TEST(CabinetAllowedReads, EveryRowOfTheListPasses) {
    expectReads({
        {"/api/native/v1/capabilities/", {}, true},
        {"/api/native/v1/doctor/patients/", {}, true},
        {"/api/native/v1/doctor/charts/", {}, true},
        {"/api/native/v1/doctor/charts/", {{"page", "100"}}, true},
        {"/api/native/v1/doctor/charts/" + kUUID + "/", {}, true},
        {"/api/native/v1/doctor/cases/" + kUUID + "/", {}, true},
        {"/api/native/v1/research/projects/", {}, true},
        {"/api/native/v1/research/projects/", {{"before", "999999999999999999"}}, true},
        {"/api/native/v1/research/projects/7/", {}, true},
        {"/api/native/v1/research/projects/7/workbench/", {}, true},
        {"/api/native/v1/research/projects/7/document/", {}, true},
        {"/api/care/preparation/", {}, true},
        {"/api/care/preparation/", {{"plan_id", kUUID}}, true},
        {kHistory, {}, true},
        {kHistory, {{"frame", kUpperUUID}}, true},
        {kHistory, {{"frame", kDraftFrame}}, true},
        {kHistory, {{"kind", "all"}, {"page", "3"}, {"include_period", "1"}}, true},
        {kHistory, {{"kind", "map"}}, true},
        {kHistory, {{"kind", "revision"}, {"page", "200"}}, true},
        {kHistory, {{"kind", "observation"}}, true},
    });
}

TEST(CabinetAllowedReads, OversizedReadsAreRefused) {
    const std::string sixtyFive(65, '1');
    const std::string project = "/api/native/v1/research/projects/7/";
    // The prefix is 35 characters long, so 161 - 35 = 126 fillers are added. The sizes are
    // unsigned: a prefix above 161 would wrap round to a huge count instead of going negative.
    const std::string path161 = project + std::string(161 - project.size(), 'x');
    ASSERT_EQ(path161.size(), 161u);
    // The second row is the permitted trio of kind, page and include_period with a fourth item
    // added. The draft frame in the last row comes to 6 + 36 + 1 + 22 = 65 characters, as long as
    // the refused page value.
    expectReads({
        {path161, {}, false},
        {kHistory, {{"kind", "all"}, {"page", "3"}, {"include_period", "1"}, {"frame", kUUID}}, false},
        {"/api/native/v1/doctor/charts/", {{"page", sixtyFive}}, false},
        {kHistory, {{"frame", "draft:" + kUUID + ":" + std::string(22, '1')}}, false},
    });
    // The longest draft frame id, 18 digits of revision, still passes.
    EXPECT_TRUE(allowedRead(kHistory, {{"frame", "draft:" + kUUID + ":" + std::string(18, '1')}}));
}

// An item is tied to its path: page to charts, before to projects, plan_id to preparation, and a
// second item spoils a valid first one. Numbers are plain decimals, so "07", "+5" and an empty
// value fail although a lenient parser might take some of them.
TEST(CabinetAllowedReads, TheFixedPathsTakeOnlyTheirOwnItem) {
    const std::string charts = "/api/native/v1/doctor/charts/";
    const std::string projects = "/api/native/v1/research/projects/";
    const std::string preparation = "/api/care/preparation/";
    expectReads({
        {"/api/native/v1/capabilities/", {{"page", "1"}}, false},
        {"/api/native/v1/doctor/patients/", {{"page", "1"}}, false},
        {charts, {{"page", "1"}}, true},
        {charts, {{"page", "0"}}, false},
        {charts, {{"page", "101"}}, false},
        {charts, {{"page", "07"}}, false},
        {charts, {{"page", "+5"}}, false},
        {charts, {{"page", "-5"}}, false},
        {charts, {{"page", ""}}, false},
        {charts, {{"page", "5"}, {"size", "5"}}, false},
        {charts, {{"before", "5"}}, false},
        {projects, {{"before", "1"}}, true},
        {projects, {{"before", "1000000000000000000"}}, false},  // 19 digits, below 2^63
        {projects, {{"before", "1"}, {"page", "1"}}, false},
        {projects, {{"page", "1"}}, false},
        {preparation, {{"plan_id", kUpperUUID}}, false},
        {preparation, {{"plan_id", "7"}}, false},
        {preparation, {{"plan_id", kUUID}, {"page", "1"}}, false},
        {"/api/native/v1/capabilities", {}, false},
        {"/api/native/v1/Capabilities/", {}, false},
    });
}

// A detail path has to match from the first slash to the last. Project ids are decimals from 1
// without a leading zero, chart and case ids are lower-case UUIDs, and neither kind is taken in
// place of the other. A closing slash that is absent or doubled, or an empty first segment, is
// refused.
TEST(CabinetAllowedReads, DetailPathsMatchTheirWholeForm) {
    const std::string project = "/api/native/v1/research/projects/7/";
    expectReads({
        {project + "workbench/", {}, true},
        {project + "workbench", {}, false},
        {project + "document", {}, false},
        {project + "members/", {}, false},
        {project + "workbench/", {{"page", "1"}}, false},
        {project, {{"page", "1"}}, false},
        {"/api/native/v1/research/projects/07/", {}, false},
        {"/api/native/v1/research/projects/0/", {}, false},
        {"/api/native/v1/research/projects/" + kUUID + "/", {}, false},
        {"/api/native/v1/doctor/charts/" + kUpperUUID + "/", {}, false},
        {"/api/native/v1/doctor/cases/7/", {}, false},
        {"/api/native/v1/doctor/cases/" + kUUID + "/files/", {}, false},
        {"/api/native/v1/doctor/plans/" + kUUID + "/", {}, false},
        {"/api/native/v2/doctor/cases/" + kUUID + "/", {}, false},
        {"/api/native/v1/doctor/cases/" + kUUID + "//", {}, false},
        {"/api/native/v1/doctor/cases/" + kUUID, {}, false},
        {"//native/v1/doctor/cases/" + kUUID + "/", {}, false},
    });
}

// A frame and a page exclude each other, even when both are valid alone. The value of kind is
// case-sensitive, include_period is refused as "0" and "true" though "1" passes, and one unknown
// key such as since spoils an otherwise good query.
TEST(CabinetAllowedReads, PainHistoryQueries) {
    expectReads({
        {kHistory, {{"frame", kDraftFrame}, {"page", "1"}}, false},
        {kHistory, {{"frame", "draft:" + kUUID}}, false},
        {kHistory, {{"frame", ""}}, false},
        {kHistory, {{"include_period", "0"}}, false},
        {kHistory, {{"include_period", "true"}}, false},
        {kHistory, {{"kind", "All"}}, false},
        {kHistory, {{"kind", "draft"}}, false},
        {kHistory, {{"page", "201"}}, false},
        {kHistory, {{"page", "0"}}, false},
        {kHistory, {{"kind", "all"}, {"since", "1"}}, false},
        {"/care/grants/" + kUpperUUID + "/atlas/history/", {}, false},
        {"/care/grants/" + kUUID + "/atlas/history", {}, false},
        {"/care/grants/" + kUUID + "/atlas/frames/", {}, false},
        {"/care/shares/" + kUUID + "/atlas/history/", {}, false},
    });
}

TEST(CabinetAllowedFiles, EveryFormAndItsNearMisses) {
    // The four accepted forms come first. The refused rows mostly change one part of them: a
    // number for a UUID or the reverse, files for documents, upper case, or a lost closing slash.
    // The patient number follows the same rule as a project id, so 0 and 07 fail.
    const std::pair<std::string, bool> cases[] = {
        {"/patient/files/" + kUUID + "/", true},
        {"/doctor/patients/7/documents/" + kUUID + "/", true},
        {"/doctor/cases/" + kUUID + "/files/" + kOtherUUID + "/", true},
        {"/care/surgical-pathway/" + kUUID + "/documents/" + kOtherUUID + "/", true},
        {"/patient/files/" + kUpperUUID + "/", false},
        {"/patient/files/" + kUUID, false},
        {"/patient/uploads/" + kUUID + "/", false},
        {"/doctor/patients/0/documents/" + kUUID + "/", false},
        {"/doctor/patients/07/documents/" + kUUID + "/", false},
        {"/doctor/patients/7/documents/" + kUpperUUID + "/", false},
        {"/doctor/patients/7/files/" + kUUID + "/", false},
        {"/doctor/patients/" + kUUID + "/documents/" + kOtherUUID + "/", false},
        {"/doctor/cases/7/files/" + kUUID + "/", false},
        {"/doctor/cases/" + kUUID + "/documents/" + kOtherUUID + "/", false},
        {"/care/surgical-pathway/" + kUUID + "/files/" + kOtherUUID + "/", false},
        {"/care/surgical-pathway/7/documents/" + kUUID + "/", false},
        {"/doctor/patients/7/documents/" + kUUID + "/preparation/", false},
        {"", false},
        {"/", false},
    };
    for (const auto& [path, allowed] : cases) EXPECT_EQ(allowedFile(path), allowed) << path;
}

TEST(CabinetInlineQuery, ThePainHistoryFormsBecomeQueryItems) {
    struct InlineCase {
        std::string path;
        CabinetRead read;
    };
    // Resolving splits and unescapes but does not judge the values: "3?x" comes out as a page.
    // Whether the result may be read is left to allowedRead.
    const InlineCase cases[] = {
        {kHistory, {kHistory, {}}},
        {kHistory + "?kind=all&page=3", {kHistory, {{"kind", "all"}, {"page", "3"}}}},
        {kHistory + "?frame=draft%3A" + kUUID + "%3A4", {kHistory, {{"frame", kDraftFrame}}}},
        {kHistory + "?frame=" + kUUID, {kHistory, {{"frame", kUUID}}}},
        // Only the upper-case escape stands for a colon.
        {kHistory + "?frame=draft%3a" + kUUID, {kHistory, {{"frame", "draft%3a" + kUUID}}}},
        // Only the first "?" separates.
        {kHistory + "?kind=all&page=3?x", {kHistory, {{"kind", "all"}, {"page", "3?x"}}}},
    };
    for (const InlineCase& c : cases) EXPECT_EQ(resolveInlineQuery(c.path, {}), c.read) << c.path;

    // The resolved draft frame passes the allow-list, "frame" together with "page" does not.
    const CabinetRead frame = resolveInlineQuery(kHistory + "?frame=draft%3A" + kUUID + "%3A4", {});
    EXPECT_TRUE(allowedRead(frame.path, frame.query));
    EXPECT_FALSE(allowedRead(kHistory, {{"frame", kDraftFrame}, {"page", "3"}}));

    // A path without "?" keeps its query as it is.
    const CabinetQuery page{{"page", "2"}};
    EXPECT_EQ(resolveInlineQuery("/api/native/v1/doctor/charts/", page),
              (CabinetRead{"/api/native/v1/doctor/charts/", page}));
}

TEST(CabinetInlineQuery, RefusedFormsAreInvalidRoutes) {
    // Fills the page with ones until the whole path has 200 characters: 64 for kHistory, 15 for
    // "?kind=all&page=" and 121 ones. That no such page could be read does not matter here, as
    // only the length and the form count.
    const std::string longest = kHistory + "?kind=all&page=" + std::string(200 - kHistory.size() - 15, '1');
    ASSERT_EQ(longest.size(), 200u);
    EXPECT_NO_THROW(resolveInlineQuery(longest, {}));

    struct RefusedCase {
        std::string path;
        CabinetQuery query;
    };
    // An inline query and separate items may not be combined, even if they agree. One character
    // over 200 is refused, and so is an inline query on a path other than the history. Inline, a
    // page needs kind=all before it; page alone or with kind=map fails, as do an empty query and a
    // key in the wrong case.
    const RefusedCase cases[] = {
        {kHistory + "?kind=all&page=3", {{"page", "3"}}},
        {longest + "1", {}},
        {"/api/native/v1/doctor/charts/?page=3", {}},
        {"/care/other/?kind=all&page=3", {}},
        {kHistory + "?page=3", {}},
        {kHistory + "?kind=map&page=3", {}},
        {kHistory + "?", {}},
        {kHistory + "?Frame=" + kUUID, {}},
    };
    for (const RefusedCase& c : cases)
        EXPECT_EQ(session_checks::failureOf([&] { resolveInlineQuery(c.path, c.query); }),
                  SessionFailure::invalidRoute)
            << c.path;
}

}  // namespace
}  // namespace varnholt
