// Pairing with an account on the stand-in: the pair reply's checks, the poll's waits, the
// cookie rules of the pairing routes, and cancelling or clearing while the poll sleeps.
#include <nlohmann/json.hpp>

#include "session_fixture.h"

namespace varnholt::test {
namespace {

// Creating a pair posts to this path itself. Polling posts to the same path followed by the pair
// id and "/consume/".
constexpr char kPairs[] = "/api/account/device-pairs/";
constexpr char kPairID[] = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
// 43 characters is the length the session accepts; the refusal cases below try 42 and 44.
const std::string kSecret(43, 'S');

// Follows one pairing from the approval link to the first native read, then compares the cookies
// sent before and after the approval.
TEST_F(CabinetSessionTest, PairsToConnectedWithARotatedSessionCookie) {
    const auto pairing = beginPairing();
    ASSERT_TRUE(pairing.value);
    const std::string pair = standIn.pairs().back();
    EXPECT_EQ(pairing.value->approvalURL, standIn.origin() + "/account/connect/" + pair + "/");
    standIn.approve(pair, CabinetStandIn::doctor());
    EXPECT_EQ(waitForApproval().value, CabinetStandIn::doctor().subject);

    ASSERT_TRUE(get("/api/native/v1/capabilities/").value);
    const auto polls = requestsTo(std::string(kPairs) + pair + "/consume/");
    const auto reads = requestsTo("/api/native/v1/capabilities/");
    // Both lists are checked before they are indexed, since back() and [0] need an element.
    ASSERT_FALSE(polls.empty());
    ASSERT_EQ(reads.size(), 1u);
    // The approval's fresh session cookie is the one the connected session sends.
    EXPECT_FALSE(cookieHeader(reads[0]).empty());
    // The last poll is the one that was answered with the approval, so it still carried the old
    // cookie. The read came after and must carry another. Comparing inside EXPECT_TRUE keeps the
    // cookie values out of a failure message.
    EXPECT_TRUE(cookieHeader(polls.back()) != cookieHeader(reads[0]));
}

// The reply's poll_after is held between 2 and 15 seconds, and a reply without it means 5. So 0, 1
// and -4 all wait 2, 7 stays 7, and 16 becomes 15.
TEST_F(CabinetSessionTest, PollWaitsAsThePairReplySaysWithinTwoToFifteenSeconds) {
    struct Case {
        std::optional<int> pollAfter;
        int wait;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{-4, 2}, Case{7, 7}, Case{16, 15}, Case{std::nullopt, 5}}) {
        SCOPED_TRACE(c.pollAfter ? std::to_string(*c.pollAfter) : "absent");
        // The session of the previous case has already been approved, so each case starts from a
        // new one. The replies must be set before beginPairing, which receives the value under
        // test.
        session = OmbriskSession::make(options(standIn.endpoint()));
        CabinetStandIn::PairingReplies replies;
        replies.pollAfter = c.pollAfter;
        standIn.setPairingReplies(replies);
        ASSERT_TRUE(beginPairing().value);
        // Waits from earlier cases are still in the shared list, so only the growth counts.
        const auto before = waits().size();
        standIn.approve(standIn.pairs().back(), CabinetStandIn::patient());
        ASSERT_TRUE(waitForApproval().value);
        const auto asked = waits();
        // The pair is approved before polling starts, yet one wait is recorded: the session sleeps
        // before its first poll as well. Exactly one also shows that the first poll was enough.
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back(), c.wait);
    }
}

/// A pair creation reply; `change` spoils one value.
std::string pairReply(const std::string& origin, std::chrono::system_clock::time_point expires,
                      const std::function<void(nlohmann::json&)>& change) {
    // Everything is valid until change runs, and it runs last, so a refusal can be put down to
    // that one change. change may also erase a key or give it another type.
    nlohmann::json reply = {{"schema", "ombrisk.account-pair/v1"},
                            {"pair_id", kPairID},
                            {"device_secret", kSecret},
                            {"approval_url", origin + "/account/connect/" + kPairID + "/"},
                            {"expires_at", internetDate(expires)},
                            {"poll_after", 3}};
    change(reply);
    return reply.dump();
}

TEST_F(CabinetSessionTest, RefusesAPairReplyWithABadExpiryLinkOrSecret) {
    using json = nlohmann::json;
    // internetDate writes whole seconds only. Stopping the clock on a whole second makes the
    // limits exact: an expiry of now + 600 s is written as precisely 600 s away, and "expires now"
    // is neither earlier nor later than the clock.
    stoppedClock = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto now = *stoppedClock;
    const std::string origin = standIn.origin();
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        bool accepted;
    };
    // The accepted range is open at the clock's own time and closed at 600 s: 0 and -30 are
    // refused, 600 passes and 601 does not.
    const auto expiresIn = [now](int seconds) {
        return [now, seconds](json& reply) { reply["expires_at"] = internetDate(now + std::chrono::seconds(seconds)); };
    };
    // The link has to equal the origin, the connect path with this pair's id, and a final slash. A
    // different host, a missing slash and an extra segment are each tried.
    const auto link = [](std::string url) { return [url](json& reply) { reply["approval_url"] = url; }; };
    const auto secret = [](std::string value) { return [value](json& reply) { reply["device_secret"] = value; }; };
    const std::string path = std::string("/account/connect/") + kPairID;
    const std::vector<Case> cases = {
        {"as sent", [](json&) {}, true},
        {"expires in 600 s", expiresIn(600), true},
        {"fractional expiry",
         [now](json& reply) {
             // Cuts off the final Z and puts the fraction before a new one, as in "09:16:00Z"
             // becoming "09:16:00.250Z".
             std::string text = internetDate(now + std::chrono::seconds(60));
             reply["expires_at"] = text.substr(0, text.size() - 1) + ".250Z";
         },
         true},
        {"expires now", expiresIn(0), false},
        {"expired", expiresIn(-30), false},
        {"expires in 601 s", expiresIn(601), false},
        {"no expiry", [](json& reply) { reply.erase("expires_at"); }, false},
        {"link on another host", link("https://cabinet.example" + path + "/"), false},
        {"link without the final slash", link(origin + path), false},
        {"link with more", link(origin + path + "/x"), false},
        {"secret of 42", secret(std::string(42, 'S')), false},
        {"secret of 44", secret(std::string(44, 'S')), false},
        {"secret with a dot", secret(std::string(42, 'S') + "."), false},
        {"upper-case pair id", [](json& reply) { reply["pair_id"] = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"; }, false},
        {"poll_after as text", [](json& reply) { reply["poll_after"] = "3"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case leaves a pairing open, which would make the next beginPairing on the
        // same session fail as busy.
        session = OmbriskSession::make(options(standIn.endpoint()));
        StandInFault fault;
        // The base expiry of 300 s lies well inside the limit, so cases that leave it alone are
        // judged by their own change only.
        fault.body = pairReply(origin, now + std::chrono::seconds(300), c.change);
        standIn.setFault("POST", kPairs, fault);
        const auto pairing = beginPairing();
        if (c.accepted) {
            ASSERT_TRUE(pairing.value);
            // The expiry is read back from the reply's text and must lie after the stopped clock.
            EXPECT_EQ(pairing.value->expiresAt > now, true);
        } else {
            EXPECT_EQ(pairing.failure(), SessionFailure::invalidResponse);
            // Cleared: a new pairing is not refused as busy.
            standIn.clearFaults();
            EXPECT_TRUE(beginPairing().value);
        }
    }
}

/// The value of cookie `name` in a Cookie header "sessionid=…; csrftoken=…".
std::string cookieValue(const std::string& header, const std::string& name) {
    // In "sessionid=abc; csrftoken=x" the name sessionid starts at 0, its value at 0 + 9 + 1 = 10
    // and the semicolon is at 13, which gives 3 characters, "abc". For the last cookie find
    // returns npos; the length is then larger than what remains and substr stops at the end.
    const auto start = header.find(name + "=");
    if (start == std::string::npos) return {};
    const auto value = start + name.size() + 1;
    return header.substr(value, header.find(';', value) - value);
}

// Any such reply ends the whole pairing and not just the one poll: the first wait fails with
// sessionExpired, and a second finds no pair to wait for.
TEST_F(CabinetSessionTest, APendingPollMayNotChangeOrAddSessionCookies) {
    // The stand-in's pending reply repeats both held cookies; each case spoils that.
    struct Case {
        const char* what;
        std::function<StandInFault(const std::string& session)> fault;
    };
    // The repeated session cookie carries the very value already held, so it is the repetition
    // that is refused. In the last case the names and values stay as they were and only the
    // attributes lose Secure.
    const std::vector<Case> cases = {
        {"another CSRF cookie",
         [](const std::string&) {
             StandInFault fault;
             fault.extraSetCookies = {"csrftoken=" + std::string(32, 'T') + "; Secure; Path=/"};
             return fault;
         }},
        {"the session cookie twice",
         [](const std::string& held) {
             StandInFault fault;
             fault.extraSetCookies = {"sessionid=" + held + "; Secure; Path=/"};
             return fault;
         }},
        {"the cookies without Secure",
         [](const std::string&) {
             StandInFault fault;
             fault.cookieAttributes = "Path=/; HttpOnly";
             return fault;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standIn.clearFaults();
        session = OmbriskSession::make(options(standIn.endpoint()));
        ASSERT_TRUE(beginPairing().value);
        const std::string held = cookieValue(cookieHeader(requestsTo(kPairs).back()), "sessionid");
        ASSERT_FALSE(held.empty());
        // The consume path contains the pair id, so the fault can be set only after the pairing
        // has begun. The pair is never approved, which keeps the reply a pending one.
        standIn.setFault("POST", std::string(kPairs) + standIn.pairs().back() + "/consume/", c.fault(held));
        EXPECT_EQ(waitForApproval().failure(), SessionFailure::sessionExpired);
        EXPECT_EQ(waitForApproval().failure(), SessionFailure::pairingExpired);  // the ticket is gone
    }
}

// A cookie of another name is no reason to stop, even without Secure. The poll must carry on and
// still accept the approval.
TEST_F(CabinetSessionTest, APendingPollSettingOtherCookiesGoesOn) {
    ASSERT_TRUE(beginPairing().value);
    StandInFault fault;
    fault.extraSetCookies = {"theme=dark; Path=/"};
    const std::string pair = standIn.pairs().back();
    standIn.setFault("POST", std::string(kPairs) + pair + "/consume/", fault);
    // Polls without await, because the test has to act while the poll is still running.
    auto poll = std::make_shared<Outcome<std::string>>();
    session->waitForApproval(
        &receiver, platform::TaskHandle::make(),
        [poll](std::string subject) { poll->value = subject, poll->done = true; },
        [poll](std::exception_ptr error) { poll->error = error, poll->done = true; });
    // The session waits before each poll, so a second recorded wait means that the first reply,
    // with its extra cookie, was taken as pending.
    ASSERT_TRUE(spinUntil([&] { return waits().size() >= 2; }));
    standIn.clearFaults();
    standIn.approve(pair, CabinetStandIn::patient());
    ASSERT_TRUE(spinUntil([&] { return poll->done; }));
    EXPECT_EQ(poll->value, CabinetStandIn::patient().subject);
}

// An approval must bring a new session cookie. One that sets the held value again is refused,
// although its body says connected.
TEST_F(CabinetSessionTest, AnApprovalRepeatingTheOldSessionCookieEndsTheSession) {
    ASSERT_TRUE(beginPairing().value);
    const std::string pair = standIn.pairs().back();
    const std::string held = cookieValue(cookieHeader(requestsTo(kPairs).back()), "sessionid");
    // The body names the right pair and a real subject, so that the old cookie is what the session
    // objects to.
    const nlohmann::json connected = {{"schema", "ombrisk.account-pair/v1"},
                                      {"state", "connected"},
                                      {"scope", "own_account"},
                                      {"pair_id", pair},
                                      {"subject", CabinetStandIn::doctor().subject},
                                      {"csrf_token", std::string(32, 'C')}};
    StandInFault fault;
    fault.status = 200;
    fault.body = connected.dump();
    fault.extraSetCookies = {"sessionid=" + held + "; Secure; Path=/"};
    standIn.setFault("POST", std::string(kPairs) + pair + "/consume/", fault);
    EXPECT_EQ(waitForApproval().failure(), SessionFailure::sessionExpired);
    // With the record emptied, the check below shows that the ended session refuses the read
    // without sending anything.
    standIn.forgetRequests();
    EXPECT_EQ(get("/api/native/v1/capabilities/").failure(), SessionFailure::sessionExpired);
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(CabinetSessionTest, AClearWhileThePollSleepsEndsThePollCancelled) {
    // Long enough for the disconnect to arrive while the poll is still asleep; the usual 3 ms
    // could be over first.
    pollPause = std::chrono::milliseconds(400);
    ASSERT_TRUE(beginPairing().value);
    auto poll = std::make_shared<Outcome<std::string>>();
    session->waitForApproval(
        &receiver, platform::TaskHandle::make(), [poll](std::string) { poll->done = true; },
        [poll](std::exception_ptr error) { poll->error = error, poll->done = true; });
    // A recorded wait means the poll has reached its pause, so the clear that follows meets a
    // sleeping poll.
    ASSERT_TRUE(spinUntil([&] { return !waits().empty(); }));
    EXPECT_TRUE(disconnect());
    ASSERT_TRUE(spinUntil([&] { return poll->done; }));
    EXPECT_TRUE(poll->cancelled());
    // The pairing started after the clear stays undisturbed.
    pollPause = std::chrono::milliseconds(3);
    // Runs on the same session, so it also shows that the clear left it ready to pair again.
    ASSERT_TRUE(beginPairing().value);
    standIn.approve(standIn.pairs().back(), CabinetStandIn::researcher());
    EXPECT_EQ(waitForApproval().value, CabinetStandIn::researcher().subject);
}

TEST_F(CabinetSessionTest, ACancelledPollEndsCancelledAndForgetsThePair) {
    // The pause outlasts the limit of 2000 given to spinUntil below. The test can pass only if
    // cancelling cuts the sleep short.
    pollPause = std::chrono::milliseconds(5000);
    ASSERT_TRUE(beginPairing().value);
    const auto task = platform::TaskHandle::make();
    auto poll = std::make_shared<Outcome<std::string>>();
    session->waitForApproval(
        &receiver, task, [poll](std::string) { poll->done = true; },
        [poll](std::exception_ptr error) { poll->error = error, poll->done = true; });
    ASSERT_TRUE(spinUntil([&] { return !waits().empty(); }));
    task.cancel();
    ASSERT_TRUE(spinUntil([&] { return poll->done; }, 2000));
    EXPECT_TRUE(poll->cancelled());
    // The cancelled poll took the pair with it. Waiting again needs a new beginPairing.
    EXPECT_EQ(waitForApproval().failure(), SessionFailure::pairingExpired);
}

TEST_F(CabinetSessionTest, APollAfterTheExpiryEndsWithPairingExpired) {
    ASSERT_TRUE(beginPairing().value);
    // An accepted pair lives for at most 600 s, so an hour ahead is past any expiry. The session
    // reads the clock through the shared block and sees the jump at once.
    stoppedClock = std::chrono::system_clock::now() + std::chrono::hours(1);
    const auto sent = standIn.requests().size();
    EXPECT_EQ(waitForApproval().failure(), SessionFailure::pairingExpired);
    // The expiry is checked before a poll is sent, so the request count must not move.
    EXPECT_EQ(standIn.requests().size(), sent);
}

// One session holds one pairing at a time, even an unapproved one. Disconnecting drops it, reports
// success and makes room for the next.
TEST_F(CabinetSessionTest, ASecondPairingIsBusyUntilDisconnected) {
    ASSERT_TRUE(beginPairing().value);
    EXPECT_EQ(beginPairing().failure(), SessionFailure::busy);
    standIn.forgetRequests();
    // Never approved: there is no link to revoke, so nothing is sent.
    EXPECT_TRUE(disconnect());
    EXPECT_TRUE(standIn.requests().empty());
    EXPECT_TRUE(beginPairing().value);
}

TEST_F(CabinetSessionTest, ATaskCancelledBeforeItsTransferSendsNothing) {
    const auto task = platform::TaskHandle::make();
    task.cancel();
    // It ends as a cancellation and not as a SessionFailure, so failure() would be empty here.
    EXPECT_TRUE(beginPairing(task).cancelled());
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(CabinetSessionTest, AnotherAuthorityIsUnavailable) {
    CabinetStandIn other;
    CabinetEndpoint endpoint = standIn.endpoint();
    endpoint.trustFile = other.trustFile();
    session = OmbriskSession::make(options(endpoint));
    EXPECT_EQ(beginPairing().failure(), SessionFailure::unavailable);
}

TEST_F(CabinetSessionTest, DisconnectRevokesTheLinkWithTheCopiedCredentials) {
    connect(CabinetStandIn::doctor());
    const std::string pair = standIn.pairs().back();
    // Taken before the disconnect, while the last read still shows the cookie that the revocation
    // has to repeat.
    const std::string cookie = cookieHeader(requestsTo("/api/native/v1/capabilities/").back());
    EXPECT_TRUE(disconnect());
    const auto revocations = requestsTo("/api/account/app-links/" + pair + "/revoke/");
    ASSERT_EQ(revocations.size(), 1u);
    EXPECT_TRUE(cookieHeader(revocations[0]) == cookie);
    // The credentials are gone once the disconnect has ended, so a later read is refused as
    // expired.
    EXPECT_EQ(get("/api/native/v1/capabilities/").failure(), SessionFailure::sessionExpired);
}

}  // namespace
}  // namespace varnholt::test
