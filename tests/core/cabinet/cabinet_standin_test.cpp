// The cabinet stand-in over real TLS, trusting only its own authority: pairing through its
// routes, reads that need the connected session, and the fault switches of a route.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "cabinet_standin.h"
#include "support/standin_client.h"

namespace varnholt {
namespace {

using testing::StandInExchange;
using testing::StandInVisitor;

// The tests use this route to tell whether a visitor is signed in: it answers 401 without a
// connected session and 200 with one.
constexpr std::string_view kCapabilities = "/api/native/v1/capabilities/";
constexpr std::string_view kPairBody = R"({"device_label": "Ombrisk Lantrel"})";

/// A fault with one switch set.
template <typename Set>
StandInFault faultWith(Set set) {
    // The members `set` does not touch keep their defaults, so a case shows the effect of one
    // switch alone.
    StandInFault fault;
    set(fault);
    return fault;
}

// The match covers the whole text, so an empty string, which a missing cookie may give, fails
// along with any character outside the set.
bool isToken(const std::string& text) { return std::regex_match(text, std::regex("[A-Za-z0-9_-]{16,256}")); }

class CabinetStandInTest : public ::testing::Test {
protected:
    // Returned by value and without cookies, so two calls give two visitors that share no session.
    StandInVisitor visitor() const { return StandInVisitor(standIn.origin(), standIn.trustFile()); }

    /// The account check and the pair creation; returns the pair's reply.
    nlohmann::json startPairing(StandInVisitor& visitor) {
        // The order matters: the check supplies the CSRF token that the pair creation must send.
        const StandInExchange check = visitor.get("/api/atlas/account/");
        EXPECT_EQ(check.status, 200);
        visitor.csrf = nlohmann::json::parse(check.body).at("csrf_token");
        const StandInExchange pair = visitor.post("/api/account/device-pairs/", kPairBody);
        EXPECT_EQ(pair.status, 201);
        auto created = nlohmann::json::parse(pair.body);
        // The ID and the secret are stored on the visitor, where `consume` and the approval steps
        // look for them.
        visitor.pairID = created.at("pair_id");
        visitor.secret = created.at("device_secret");
        return created;
    }

    // The secret is a parameter instead of being taken from the visitor, so that a test can send a
    // wrong one.
    StandInExchange consume(StandInVisitor& visitor, std::string_view secret) {
        return visitor.post("/api/account/device-pairs/" + visitor.pairID + "/consume/",
                            nlohmann::json{{"device_secret", secret}}.dump());
    }

    // Runs the whole pairing. The approval has to fall between the creation and the consume call,
    // or the reply would be 202 and the check below would fail.
    StandInVisitor connectedAs(const StandInAccount& account) {
        StandInVisitor connected = visitor();
        startPairing(connected);
        standIn.approve(connected.pairID, account);
        const StandInExchange reply = consume(connected, connected.secret);
        EXPECT_EQ(reply.status, 200);
        // The connected session comes with a CSRF token of its own, which replaces the one from
        // the account check.
        connected.csrf = nlohmann::json::parse(reply.body).at("csrf_token");
        return connected;
    }

    CabinetStandIn standIn;
};

TEST_F(CabinetStandInTest, PairsThroughItsRoutesAndRotatesTheSessionOnApproval) {
    StandInVisitor client = visitor();
    const StandInExchange check = client.get("/api/atlas/account/");
    // The transfer is checked before the status, so a failed TLS handshake is reported in curl's
    // own words.
    ASSERT_EQ(check.code, CURLE_OK) << curl_easy_strerror(check.code);
    ASSERT_EQ(check.status, 200);
    EXPECT_EQ(check.contentType, "application/json");
    const auto account = nlohmann::json::parse(check.body);
    EXPECT_EQ(account.at("schema"), "ombrisk.atlas-account/v1");
    EXPECT_EQ(account.at("authenticated"), false);
    // The extra parentheses keep the macro from splitting the braced value at its comma.
    EXPECT_EQ(account.at("capabilities"), (nlohmann::json{{"device_pair", true}}));
    ASSERT_EQ(check.setCookies.size(), 2u);
    // The first cookie line must carry HttpOnly and the second must not. `ends_with` compares the
    // attributes in this exact order.
    EXPECT_TRUE(check.setCookies[0].ends_with("; Secure; Path=/; HttpOnly; SameSite=Lax"));
    EXPECT_TRUE(check.setCookies[1].ends_with("; Secure; Path=/; SameSite=Lax"));
    // Kept for three later checks: the cookie must stay the same until approval, change with it,
    // and be worthless afterwards.
    const std::string anonymous = check.cookie("sessionid");
    EXPECT_TRUE(isToken(anonymous));
    EXPECT_TRUE(isToken(check.cookie("csrftoken")));
    client.csrf = account.at("csrf_token");
    EXPECT_TRUE(isToken(client.csrf));

    const StandInExchange pair = client.post("/api/account/device-pairs/", kPairBody);
    ASSERT_EQ(pair.status, 201);
    const auto created = nlohmann::json::parse(pair.body);
    EXPECT_EQ(created.at("schema"), "ombrisk.account-pair/v1");
    client.pairID = created.at("pair_id");
    client.secret = created.at("device_secret");
    // The pattern is that of a version 4 UUID: a 4 opens the third group, and 8, 9, a or b the
    // fourth.
    EXPECT_TRUE(std::regex_match(client.pairID,
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(client.secret.size(), 43u);
    EXPECT_TRUE(isToken(client.secret));
    EXPECT_EQ(created.at("approval_url"), standIn.origin() + "/account/connect/" + client.pairID + "/");
    EXPECT_EQ(created.at("poll_after"), 2);
    // By default the expiry is written in whole seconds; the form with a fraction has a test of
    // its own.
    EXPECT_TRUE(std::regex_match(created.at("expires_at").get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
    EXPECT_EQ(pair.cookie("sessionid"), anonymous) << "the pair creation repeats the cookies unchanged";
    // The list must hold this pair and nothing else, which shows that the account check alone
    // creates none.
    EXPECT_EQ(standIn.pairs(), std::vector<std::string>{client.pairID});

    // Polling early is harmless: the pair stays pending, the session cookie is unchanged, and the
    // same call succeeds after the approval.
    const StandInExchange pending = consume(client, client.secret);
    ASSERT_EQ(pending.status, 202);
    EXPECT_EQ(nlohmann::json::parse(pending.body).at("state"), "pending");
    EXPECT_EQ(pending.cookie("sessionid"), anonymous);
    EXPECT_EQ(client.get(kCapabilities).status, 401) << "a pending visitor reads nothing";

    standIn.approve(client.pairID, CabinetStandIn::doctorResearcher());
    // The same request as the pending one. The approval alone turns its answer from 202 to 200.
    const StandInExchange connected = consume(client, client.secret);
    ASSERT_EQ(connected.status, 200);
    const auto reply = nlohmann::json::parse(connected.body);
    EXPECT_EQ(reply.at("state"), "connected");
    EXPECT_EQ(reply.at("scope"), "own_account");
    EXPECT_EQ(reply.at("pair_id"), client.pairID);
    EXPECT_EQ(reply.at("subject"), CabinetStandIn::doctorResearcher().subject);
    const std::string session = connected.cookie("sessionid");
    EXPECT_TRUE(isToken(session));
    // The session value must change when the visitor becomes signed in, while the `csrftoken`
    // cookie keeps its value.
    EXPECT_NE(session, anonymous);
    EXPECT_EQ(connected.cookie("csrftoken"), check.cookie("csrftoken"));
    // The revoke request below is a POST, so it needs the token of the new session.
    client.csrf = reply.at("csrf_token");

    const StandInExchange roles = client.get(kCapabilities);
    ASSERT_EQ(roles.status, 200);
    const auto capabilities = nlohmann::json::parse(roles.body);
    EXPECT_EQ(capabilities.at("subject"), CabinetStandIn::doctorResearcher().subject);
    EXPECT_EQ(capabilities.at("roles").at("doctor").at("available"), true);
    EXPECT_EQ(capabilities.at("roles").at("researcher").at("available"), true);
    EXPECT_EQ(capabilities.at("roles").at("patient").at("available"), false);

    // The anonymous session cookie is worth nothing after the approval, nor is a second poll.
    StandInVisitor stale = visitor();
    // The old session value is paired with a CSRF cookie that is still current, so the refusal
    // comes from the session alone.
    stale.cookies = {{"sessionid", anonymous}, {"csrftoken", check.cookie("csrftoken")}};
    EXPECT_EQ(stale.get(kCapabilities).status, 401);
    // A pair can be consumed once; after that the same secret gets 410.
    EXPECT_EQ(consume(client, client.secret).status, 410);

    const StandInExchange revoked = client.post("/api/account/app-links/" + client.pairID + "/revoke/", "{}");
    ASSERT_EQ(revoked.status, 200);
    // The whole object is compared, so an additional member in the reply would fail as well.
    EXPECT_EQ(
        nlohmann::json::parse(revoked.body),
        (nlohmann::json{{"schema", "ombrisk.account-pair/v1"}, {"pair_id", client.pairID}, {"state", "revoked"}}));
    EXPECT_EQ(client.get(kCapabilities).status, 401) << "the revoked link signs nothing in";
}

TEST_F(CabinetStandInTest, GivesEachAccountItsRoles) {
    for (const StandInAccount& account : CabinetStandIn::accounts()) {
        SCOPED_TRACE(account.name);
        StandInVisitor client = connectedAs(account);
        // The roles are taken from the raw JSON, so this test does not depend on the client's
        // reader.
        const auto roles = nlohmann::json::parse(client.get(kCapabilities).body).at("roles");
        EXPECT_EQ(roles.at("patient").at("available"), account.roles.patient);
        EXPECT_EQ(roles.at("doctor").at("available"), account.roles.doctor);
        EXPECT_EQ(roles.at("researcher").at("available"), account.roles.researcher);
        EXPECT_TRUE(std::regex_match(account.subject, std::regex("[0-9a-f]{64}")));
    }
}

TEST_F(CabinetStandInTest, ApprovesAPairFromItsApprovalPage) {
    StandInVisitor client = visitor();
    startPairing(client);
    // A second visitor with no cookies in common with the first, as when the approval is given in
    // a browser outside the app.
    StandInVisitor browser = visitor();
    const std::string page = "/account/connect/" + client.pairID + "/";
    const StandInExchange shown = browser.get(page, "text/html");
    ASSERT_EQ(shown.status, 200);
    EXPECT_EQ(shown.contentType, "text/html; charset=utf-8");
    for (const StandInAccount& account : CabinetStandIn::accounts()) {
        // The quotes belong to the search text, so a name that merely begins another one is not
        // taken for it.
        EXPECT_NE(shown.body.find("value=\"" + account.name + "\""), std::string::npos) << account.name;
    }
    // Opening the page must not approve anything; the pair is still pending until the form is
    // sent.
    EXPECT_EQ(consume(client, client.secret).status, 202);

    // In a form body a bare plus sign means a space, so the one in "doctor+researcher" is sent as
    // %2B.
    const StandInExchange pressed = browser.send(
        "POST", page, {"Content-Type: application/x-www-form-urlencoded"}, "account=doctor%2Bresearcher");
    ASSERT_EQ(pressed.status, 200);
    const StandInExchange approved = consume(client, client.secret);
    ASSERT_EQ(approved.status, 200);
    EXPECT_EQ(nlohmann::json::parse(approved.body).at("subject"), CabinetStandIn::doctorResearcher().subject);
    EXPECT_EQ(browser.get("/account/connect/00000000-0000-4000-8000-000000000000/", "text/html").status, 404);
}

TEST_F(CabinetStandInTest, RefusesRequestsThatLackTheirCredentials) {
    StandInVisitor client = visitor();
    EXPECT_EQ(client.get(kCapabilities).status, 401) << "no cookies at all";
    startPairing(client);
    // The wrong secret has the right length and permitted characters, so it is refused for its
    // value and not its shape.
    EXPECT_EQ(consume(client, std::string(43, 'A')).status, 403) << "a wrong device secret";

    // The copy shares the client's cookies and pair, which leaves the token as the one thing that
    // is wrong.
    StandInVisitor forged = client;
    forged.csrf = std::string(64, 'x');
    EXPECT_EQ(forged.post("/api/account/device-pairs/", kPairBody).status, 403) << "a wrong X-CSRFToken";
    // The reverse case: a token that is valid for the client, sent by a visitor who has no
    // cookies.
    StandInVisitor stranger = visitor();
    stranger.csrf = client.csrf;
    EXPECT_EQ(stranger.post("/api/account/device-pairs/", kPairBody).status, 403) << "no Cookie header";

    // The headers are written out by hand with the right cookies and token, so the missing Origin
    // is the one reason left for a refusal.
    const std::vector<std::string> noOrigin{
        "Cookie: sessionid=" + client.cookies["sessionid"] + "; csrftoken=" + client.cookies["csrftoken"],
        "Content-Type: application/json", "X-CSRFToken: " + client.csrf};
    EXPECT_EQ(client.send("POST", "/api/account/device-pairs/", noOrigin, kPairBody).status, 403) << "no Origin";

    // Another visitor's pair cannot be consumed with its secret.
    StandInVisitor other = visitor();
    // This visitor first gets a session and a pair of its own. The refusal therefore comes from
    // the pair belonging to another session, not from a missing one.
    startPairing(other);
    other.pairID = client.pairID;
    EXPECT_EQ(consume(other, client.secret).status, 403);
}

TEST_F(CabinetStandInTest, ExpiresAPairAndWritesTheExpiryAsAsked) {
    // Set before the pairing, since these values shape the creation reply. A lifetime of zero
    // seconds means the pair has expired by the time it is consumed.
    standIn.setPairingReplies(
        {.pollAfter = std::nullopt, .expiresIn = std::chrono::seconds(0), .fractionalExpiry = true});
    StandInVisitor client = visitor();
    const auto created = startPairing(client);
    EXPECT_FALSE(created.contains("poll_after"));
    EXPECT_TRUE(std::regex_match(created.at("expires_at").get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    // An approval does not revive an expired pair: the answer is 410, not 200.
    standIn.approve(client.pairID, CabinetStandIn::doctor());
    EXPECT_EQ(consume(client, client.secret).status, 410);
}

TEST_F(CabinetStandInTest, RecordsRequestsUntilForgotten) {
    StandInVisitor client = visitor();
    startPairing(client);
    auto requests = standIn.requests();
    // `startPairing` sends two requests, the account check and then the pair creation, so index 1
    // is the POST.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].target, "/api/account/device-pairs/");
    EXPECT_EQ(requests[1].body, kPairBody);
    standIn.forgetRequests();
    EXPECT_TRUE(standIn.requests().empty());
    client.get(kCapabilities);
    // The count starts again from zero, so the one request sent since then is all that is listed.
    EXPECT_EQ(standIn.requests().size(), 1u);
}

TEST_F(CabinetStandInTest, SpoilsARouteAsItsFaultSays) {
    StandInVisitor client = connectedAs(CabinetStandIn::doctor());
    // The unspoiled body is the reference for several cases. The lambdas capture it by reference,
    // so it has to stay in scope until the loop is done.
    const std::string usual = client.get(kCapabilities).body;
    // Each case sets one fault and checks the reply to one request made under it.
    struct Case {
        const char* name;
        StandInFault fault;
        std::function<void(const StandInExchange&)> check;
    };
    const std::vector<Case> cases{
        {"status", faultWith([](StandInFault& f) { f.status = 503; }),
         [](const StandInExchange& reply) { EXPECT_EQ(reply.status, 503); }},
        {"media type", faultWith([](StandInFault& f) { f.contentType = "text/plain; charset=utf-8"; }),
         [](const StandInExchange& reply) { EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8"); }},
        {"no media type", faultWith([](StandInFault& f) { f.contentType = ""; }),
         [](const StandInExchange& reply) { EXPECT_EQ(reply.header("Content-Type"), ""); }},
        {"extra cookies", faultWith([](StandInFault& f) {
             f.extraSetCookies = {"sessionid=AAAAAAAAAAAAAAAAAAAA; Path=/", "theme=dark"};
         }),
         [](const StandInExchange& reply) {
             // The equality is exact, so the route must add no cookies beyond the two given here.
             EXPECT_EQ(reply.setCookies,
                       (std::vector<std::string>{"sessionid=AAAAAAAAAAAAAAAAAAAA; Path=/", "theme=dark"}));
         }},
        {"another subject", faultWith([](StandInFault& f) { f.otherSubject = true; }),
         [](const StandInExchange& reply) {
             // The changed subject must still be well formed; a reader then has to notice that it
             // is another account, not that it is malformed.
             const std::string subject = nlohmann::json::parse(reply.body).at("subject");
             EXPECT_NE(subject, CabinetStandIn::doctor().subject);
             EXPECT_TRUE(std::regex_match(subject, std::regex("[0-9a-f]{64}")));
         }},
        {"exact size", faultWith([](StandInFault& f) { f.bodySize = 16777216; }),
         [&](const StandInExchange& reply) {
             // 16777216 bytes are 16 × 1024 × 1024. JSON ignores the padding spaces, so both
             // bodies parse to equal values.
             EXPECT_EQ(reply.body.size(), 16777216u);
             EXPECT_EQ(nlohmann::json::parse(reply.body), nlohmann::json::parse(usual)) << "padded with spaces";
         }},
        {"redirect", faultWith([](StandInFault& f) { f.redirectTo = "https://elsewhere.invalid/"; }),
         [](const StandInExchange& reply) {
             // The visitor does not follow the redirect, so the 302 itself and its target can be
             // seen.
             EXPECT_EQ(reply.status, 302);
             EXPECT_EQ(reply.header("Location"), "https://elsewhere.invalid/");
         }},
        {"truncated", faultWith([](StandInFault& f) { f.truncate = true; }),
         [&](const StandInExchange& reply) {
             // Half of the body arrives before the connection ends, which curl reports as a
             // partial file. The half is rounded down: of 301 bytes, 150 arrive.
             EXPECT_EQ(reply.code, CURLE_PARTIAL_FILE);
             EXPECT_EQ(reply.body, usual.substr(0, usual.size() / 2));
         }},
        {"trickle", faultWith([](StandInFault& f) { f.trickle = std::chrono::milliseconds(1); }),
         [&](const StandInExchange& reply) { EXPECT_EQ(reply.body, usual); }},
        {"replaced body", faultWith([](StandInFault& f) { f.body = "{}"; }),
         [](const StandInExchange& reply) { EXPECT_EQ(reply.body, "{}"); }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // Each case sets its fault on the same route, and the checks hold only if it takes the
        // place of the one before.
        standIn.setFault("GET", kCapabilities, one.fault);
        StandInVisitor probe = client;  // keeps the client's own cookies whatever the reply sets
        one.check(probe.get(kCapabilities));
        // Asked while the fault is still in force, to show that it applies to its own path.
        EXPECT_EQ(client.get("/api/native/v1/doctor/patients/").header("Location"), "") << "other routes unspoiled";
    }
    standIn.clearFaults();
    // With the faults gone the route must give the very same body, so none of the cases may leave
    // a lasting change.
    EXPECT_EQ(client.get(kCapabilities).body, usual);
}

TEST_F(CabinetStandInTest, SetsTheCookieAttributesOfARoute) {
    // The fault is set before the first request, because the account check is where a new visitor
    // gets its cookies.
    standIn.setFault("GET", "/api/atlas/account/", faultWith([](StandInFault& f) { f.cookieAttributes = "Path=/"; }));
    const StandInExchange check = visitor().get("/api/atlas/account/");
    ASSERT_EQ(check.setCookies.size(), 2u);
    // The usual lines end in SameSite=Lax, so this passes only if the given attributes have
    // replaced them on both cookies.
    for (const auto& line : check.setCookies) EXPECT_TRUE(line.ends_with("; Path=/")) << line;
}

}  // namespace
}  // namespace varnholt
