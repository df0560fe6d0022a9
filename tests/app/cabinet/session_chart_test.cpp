// The chart record the session issues: whose chart, under which root, with which roles and
// which last chart detail, and that it carries the session's own cookie values.
#include "session_fixture.h"
#include "standin_demo.h"

namespace varnholt::test {
namespace {

class CabinetChartTest : public CabinetSessionTest {
protected:
    // The default handle is made anew on each call, so a cancelled task never carries over to
    // another request.
    Outcome<LantrelChart> chart(std::optional<int64_t> patient, bool rehearsal = false,
                                platform::TaskHandle task = platform::TaskHandle::make()) {
        return await<LantrelChart>([&](auto onValue, auto onError) {
            session->chartLantrel(patient, rehearsal, &receiver, task, onValue, onError);
        });
    }
    /// Reads the chart detail of the stand-in's chart patient (the session records its number).
    void readChartDetail() {
        ASSERT_TRUE(get("/api/native/v1/doctor/charts/" + std::string(standin::kChartID) + "/").value);
    }
};

constexpr int64_t kPatient = standin::kChartPatientNumber;

TEST_F(CabinetChartTest, WithoutASignedInAccountEveryChartIsRefused) {
    // Never paired; paired but not yet approved (the pairing's cookies are held); ended.
    EXPECT_EQ(chart(std::nullopt).failure(), SessionFailure::sessionExpired);
    ASSERT_TRUE(beginPairing().value);
    EXPECT_EQ(chart(std::nullopt).failure(), SessionFailure::sessionExpired);
    // Naming a patient does not change the answer: without an account it is sessionExpired, not
    // the accessDenied that a signed-in patient gets for the same number.
    EXPECT_EQ(chart(kPatient).failure(), SessionFailure::sessionExpired);
    standIn.approve(standIn.pairs().back(), CabinetStandIn::patient());
    ASSERT_TRUE(waitForApproval().value);
    ASSERT_TRUE(get("/api/native/v1/capabilities/").value);
    // The same call was refused twice above, so it is the approved sign-in that makes the
    // difference here.
    ASSERT_TRUE(chart(std::nullopt).value);
    disconnect();
    EXPECT_EQ(chart(std::nullopt).failure(), SessionFailure::sessionExpired);
}

TEST_F(CabinetChartTest, TheRolesAndTheLastChartDetailDecide) {
    struct Case {
        const char* what;
        const StandInAccount* account;
        bool readDetail;
        std::optional<int64_t> patient;
        std::optional<std::string> root;  ///< none: accessDenied
    };
    const std::string doctorRoot = "/doctor/patients/" + std::to_string(kPatient) + "/imaging/lantrel/";
    // The rows with 0, a negative number and kPatient + 1 read the detail first, so the refusal
    // there comes from the number and not from a missing detail.
    const std::vector<Case> cases = {
        {"own chart of a patient", &CabinetStandIn::patient(), false, std::nullopt, "/patient/imaging/lantrel/"},
        {"a patient asking with a number", &CabinetStandIn::patient(), false, kPatient, std::nullopt},
        {"own chart of a doctor", &CabinetStandIn::doctor(), true, std::nullopt, std::nullopt},
        {"own chart of a researcher", &CabinetStandIn::researcher(), false, std::nullopt, std::nullopt},
        {"a doctor before any chart detail", &CabinetStandIn::doctor(), false, kPatient, std::nullopt},
        {"a doctor on the last chart's patient", &CabinetStandIn::doctor(), true, kPatient, doctorRoot},
        {"a doctor on another patient", &CabinetStandIn::doctor(), true, kPatient + 1, std::nullopt},
        {"patient number 0", &CabinetStandIn::doctor(), true, 0, std::nullopt},
        {"a negative patient number", &CabinetStandIn::doctor(), true, -kPatient, std::nullopt},
        {"a patient and doctor, own chart", &CabinetStandIn::patientDoctor(), true, std::nullopt,
         "/patient/imaging/lantrel/"},
        {"a patient and doctor, the chart's patient", &CabinetStandIn::patientDoctor(), true, kPatient, doctorRoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a new session: a chart detail read in the third row would otherwise still
        // count in the fifth, which expects a refusal because none was read.
        session = OmbriskSession::make(options(standIn.endpoint()));
        connect(*c.account);
        if (c.readDetail) readChartDetail();
        const auto issued = chart(c.patient);
        if (!c.root) {
            EXPECT_EQ(issued.failure(), SessionFailure::accessDenied);
            // A refused row has no record, so the checks below must not dereference it.
            continue;
        }
        ASSERT_TRUE(issued.value);
        EXPECT_EQ(issued.value->root, *c.root);
        EXPECT_EQ(issued.value->section, "mri");
        EXPECT_EQ(issued.value->origin, standIn.endpoint());
    }
}

TEST_F(CabinetChartTest, ARecordCarriesTheSessionsCookiesAndAFreshId) {
    connect(CabinetStandIn::patient());
    const auto first = chart(std::nullopt, true);
    const auto second = chart(std::nullopt, false);
    ASSERT_TRUE(first.value && second.value);
    EXPECT_EQ(first.value->section, "rehearsal");
    EXPECT_EQ(first.value->url(), standIn.origin() + "/patient/imaging/lantrel/rehearsal/");
    EXPECT_NE(first.value->id, second.value->id);
    // The values are those the session sends (compared, never printed).
    ASSERT_TRUE(get("/api/native/v1/capabilities/").value);
    const std::string sent = cookieHeader(requestsTo("/api/native/v1/capabilities/").back());
    // Comparing into a bool keeps the cookie values out of the test log, since EXPECT_EQ would
    // print both strings on a mismatch. The match is exact: sessionid first, then csrftoken, and
    // nothing else.
    const bool same = sent == "sessionid=" + first.value->session + "; csrftoken=" + first.value->csrfToken;
    EXPECT_TRUE(same) << "the record's cookie values differ from the session's";
}

TEST_F(CabinetChartTest, ACancelledTapGetsNoRecord) {
    connect(CabinetStandIn::patient());
    const platform::TaskHandle task = platform::TaskHandle::make();
    // Cancelled before the request is made, so the outcome must be a cancellation even though this
    // patient would otherwise get a record.
    task.cancel();
    EXPECT_TRUE(chart(std::nullopt, false, task).cancelled());
}

}  // namespace
}  // namespace varnholt::test
