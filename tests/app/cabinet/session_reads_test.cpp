// The allow-listed reads of a connected session: what a redirect, a foreign or missing
// subject and the roles do to it, and how native reads withdraw the chart's files.
#include "session_fixture.h"
#include "standin_demo.h"

namespace varnholt::test {
namespace {

constexpr char kCapabilities[] = "/api/native/v1/capabilities/";
constexpr char kPatients[] = "/api/native/v1/doctor/patients/";

// The one chart the doctor tests open; reading it is what makes its patient's images available.
std::string chartPath() { return "/api/native/v1/doctor/charts/" + std::string(standin::kChartID) + "/"; }

// A redirect is not followed. On a read it ends the session, and the next read fails without being
// sent. On the revocation it only makes disconnect report false.
TEST_F(CabinetSessionTest, ARedirectedReadEndsTheSessionButARedirectedRevocationChangesNothingMore) {
    connect(CabinetStandIn::doctor());
    StandInFault redirect;
    redirect.redirectTo = standIn.origin() + "/login/";
    standIn.setFault("GET", kPatients, redirect);
    EXPECT_EQ(get(kPatients).failure(), SessionFailure::sessionExpired);
    standIn.forgetRequests();
    EXPECT_EQ(get(kCapabilities).failure(), SessionFailure::sessionExpired);
    EXPECT_TRUE(standIn.requests().empty());

    // The first session has ended, so the second half needs a new one. The fault on the patient
    // list may stay, because connect does not read that path.
    session = OmbriskSession::make(options(standIn.endpoint()));
    connect(CabinetStandIn::doctor());
    standIn.setFault("POST", "/api/account/app-links/" + standIn.pairs().back() + "/revoke/", redirect);
    EXPECT_FALSE(disconnect());
}

// Each native reply must name the subject that was paired. Leaving it out counts the same as
// naming someone else, and either one ends the session for later reads too.
TEST_F(CabinetSessionTest, ANativeReplyWithoutTheSubjectEndsTheSession) {
    struct Case {
        const char* what;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"no subject", R"({"schema":"ombrisk.native-cabinet/v1","results":[]})"},
        {"another subject", R"({"schema":"ombrisk.native-cabinet/v1","subject":")" + CabinetStandIn::patient().subject +
                                R"(","results":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standIn.clearFaults();
        session = OmbriskSession::make(options(standIn.endpoint()));
        connect(CabinetStandIn::doctor());
        StandInFault fault;
        fault.body = c.body;
        standIn.setFault("GET", kPatients, fault);
        EXPECT_EQ(get(kPatients).failure(), SessionFailure::sessionExpired);
        EXPECT_EQ(get(kCapabilities).failure(), SessionFailure::sessionExpired);
    }
}

TEST_F(CabinetSessionTest, RefusesAReadOutsideTheAllowListBeforeSendingIt) {
    connect(CabinetStandIn::doctor());
    standIn.forgetRequests();
    EXPECT_EQ(get("/api/native/v1/doctor/charts/", {{"page", "101"}}).failure(), SessionFailure::invalidRoute);
    EXPECT_EQ(get("/api/patient/uploads/").failure(), SessionFailure::invalidRoute);
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(CabinetSessionTest, AChartDetailNeedsTheDoctorRole) {
    connect(CabinetStandIn::patient());
    EXPECT_EQ(get(chartPath()).failure(), SessionFailure::accessDenied);
    // Nothing was recorded: no chart patient to list images for.
    EXPECT_EQ(doctorImages(standin::kChartPatientNumber).failure(), SessionFailure::accessDenied);
}

// Reading a chart allows images for that chart's patient only, so the next number up is refused.
// Reading the patient list then takes the permission away, and the refusal comes from the session
// itself, without a request.
TEST_F(CabinetSessionTest, ANativeReadWithdrawsTheChartsFiles) {
    connect(CabinetStandIn::doctor());
    ASSERT_TRUE(get(chartPath()).value);
    EXPECT_TRUE(doctorImages(standin::kChartPatientNumber).value);
    EXPECT_EQ(doctorImages(standin::kChartPatientNumber + 1).failure(), SessionFailure::accessDenied);
    ASSERT_TRUE(get(kPatients).value);
    standIn.forgetRequests();
    EXPECT_EQ(doctorImages(standin::kChartPatientNumber).failure(), SessionFailure::accessDenied);
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(CabinetSessionTest, AConnectedReplySettingOtherCookiesLeavesTheSessionCookies) {
    connect(CabinetStandIn::doctor());
    StandInFault fault;
    fault.extraSetCookies = {"theme=dark; Secure; Path=/"};
    standIn.setFault("GET", kPatients, fault);
    ASSERT_TRUE(get(kPatients).value);
    ASSERT_TRUE(get(kCapabilities).value);
    const auto reads = requestsTo(kCapabilities);
    // The first read was made by connect, before the foreign cookie arrived, and the second after
    // it. Equal headers mean that the cookie was neither stored nor sent back.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_TRUE(cookieHeader(reads[0]) == cookieHeader(reads[1]));
}

}  // namespace
}  // namespace varnholt::test
