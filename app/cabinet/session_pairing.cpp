// Pairing with an account, waiting for its approval, and the revocation of the device link.
#include <algorithm>

#include "cabinet/cabinet_identifiers.h"
#include "cabinet/internet_date.h"
#include "cabinet/session_core.h"
#include "cabinet/session_replies.h"
#include "support/cancelled.h"

namespace varnholt::cabinet_session {

namespace {

constexpr char kAccountPath[] = "/api/atlas/account/";
constexpr char kPairsPath[] = "/api/account/device-pairs/";
constexpr char kAccountSchema[] = "ombrisk.atlas-account/v1";
constexpr char kPairSchema[] = "ombrisk.account-pair/v1";
constexpr char kDeviceLabel[] = "Ombrisk Lantrel";
// The furthest ahead a pair may expire; ticketOf refuses a later expiry, which also bounds how
// long poll can go on.
constexpr auto kLongestApproval = std::chrono::seconds(600);

// Seconds between two polls: 5 when the reply names none, otherwise the value held within 2 to 15,
// so 1 becomes 2 and 60 becomes 15. Clamping happens in 64 bits, before the cast, so a huge value
// cannot overflow the int.
int pollDelay(std::optional<int64_t> pollAfter) {
    if (!pollAfter) return 5;
    return static_cast<int>(std::clamp<int64_t>(*pollAfter, 2, 15));
}

/// The anonymous visitor the pair is created for; nothing about it may be unexpected.
void checkAccount(const AccountReply& account) {
    // A missing device_pair capability is refused just like one that is false. The iterator is
    // compared with end() before it is dereferenced, so the order of these conditions matters.
    const auto pairable = account.capabilities.find("device_pair");
    if (account.schema != kAccountSchema || account.authenticated || pairable == account.capabilities.end() ||
        !pairable->second || !isCabinetToken(account.csrfToken))
        refuse(SessionFailure::invalidResponse);
}

// Turns the reply to a created pair into a ticket, or throws at the first field that does not fit.
// Each optional is tested for presence before it is dereferenced.
Ticket ticketOf(const PairReply& reply, const CabinetEndpoint& endpoint, std::chrono::system_clock::time_point now) {
    if (reply.schema != kPairSchema) refuse(SessionFailure::invalidResponse);
    if (!reply.pairID || !isLowerUUID(*reply.pairID)) refuse(SessionFailure::invalidResponse);
    if (!reply.deviceSecret || !isCabinetToken(*reply.deviceSecret) || reply.deviceSecret->size() != 43)
        refuse(SessionFailure::invalidResponse);
    const auto expires = reply.expiresAt ? parseInternetDate(*reply.expiresAt) : std::nullopt;
    // With now at 12:00:00, an expiry of 12:00:00 is refused as already over, 12:10:00 is still
    // accepted and 12:10:01 is too far ahead.
    if (!expires || *expires <= now || *expires > now + kLongestApproval) refuse(SessionFailure::invalidResponse);
    // The address must match exactly the one built from the endpoint's origin and the pair's id;
    // an absent address compares unequal and is refused too.
    if (reply.approvalURL != endpoint.origin() + "/account/connect/" + *reply.pairID + "/")
        refuse(SessionFailure::invalidResponse);
    return Ticket{*reply.pairID, *reply.deviceSecret, *expires, pollDelay(reply.pollAfter)};
}

/// The checks of an approval, before its cookies are taken.
void checkApproval(const PairReply& reply, const Ticket& ticket) {
    // Comparing an empty optional with a value gives unequal, so a reply without scope or pair id
    // fails here as well.
    if (reply.scope != "own_account" || reply.pairID != ticket.id) refuse(SessionFailure::invalidResponse);
    if (!reply.subject || reply.subject->size() != 64 || !isLowerHex(*reply.subject))
        refuse(SessionFailure::invalidResponse);
    if (!reply.csrfToken || !isCabinetToken(*reply.csrfToken)) refuse(SessionFailure::invalidResponse);
}

// Returns a copy, so the value read before new cookies are accepted can still be compared with the
// one held afterwards.
std::optional<std::string> heldValue(const SessionCookies& cookies, const char* name) {
    const auto found = cookies.find(name);
    if (found == cookies.end()) return std::nullopt;
    return found->second;
}

}  // namespace

// Pairs in two steps: the account check supplies the CSRF token, then the post creates the pair
// and its ticket. It reports the approval address and expiry; the waiting itself is left to
// waitForApproval, which needs the ticket stored here.
void SessionCore::beginPairing(const platform::TaskHandle& task, Report<OmbriskSession::Pairing> report) {
    // One pairing at a time, and none while a ticket is open or an account is connected.
    if (pairing || polling || ticket || subject) return report.error(failure(SessionFailure::busy));
    const uint64_t started = epoch;
    pairing = true;
    auto core = shared_from_this();
    // Leaving resets the flag, and a failure clears the session, only while it is still
    // the one this pairing began in.
    Fail fail = [core, started, report](std::exception_ptr error) {
        if (core->epoch == started) core->clear();
        report.error(error);
    };
    auto created = [core, started, report](CabinetReply reply) {
        if (reply.status != 201) refuse(SessionFailure::invalidResponse);
        // The ticket is validated before the cookies of the reply are taken, so a malformed pair
        // throws without storing either.
        Ticket made = ticketOf(decodePair(reply.body), core->options.endpoint, core->options.now());
        core->acceptCookies(reply, kPairsPath, false);
        core->ticket = made;
        if (core->epoch == started) core->pairing = false;
        report.value(OmbriskSession::Pairing{core->options.endpoint.origin() + "/account/connect/" + made.id + "/",
                                             made.expires});
    };
    auto visited = [core, task, fail, created = std::move(created)](CabinetReply reply) {
        const AccountReply account = decodeAccount(reply.body);
        checkAccount(account);
        core->acceptCookies(reply, kAccountPath, true);
        // Must be set before the next request is made, because requestOf copies the session's
        // token into the request at that moment.
        core->csrf = account.csrfToken;
        Call create = Call::posting(kPairsPath, {{"device_label", kDeviceLabel}});
        core->request(task, std::move(create), created, fail);
    };
    request(task, Call::json(kAccountPath), std::move(visited), fail);
}

// Polls until the account owner approves, the ticket expires or something fails, and reports the
// subject. Without a ticket there is nothing to wait for, which counts as an expired pairing.
void SessionCore::waitForApproval(const platform::TaskHandle& task, Report<std::string> report) {
    if (polling) return report.error(failure(SessionFailure::busy));
    if (!ticket) return report.error(failure(SessionFailure::pairingExpired));
    // A copy, because the polling outlives this call and the stored ticket is reset once the pair
    // is connected.
    const Ticket pair = *ticket;
    const uint64_t started = epoch;
    polling = true;
    auto core = shared_from_this();
    Fail fail = [core, started, report](std::exception_ptr error) {
        // A failure that arrives after the session has moved to another epoch is still reported,
        // but must not clear the newer session.
        if (core->epoch == started) core->clear();
        report.error(error);
    };
    poll(task, pair, started, fail, [core, started, report](std::string subject) {
        if (core->epoch == started) core->polling = false;
        report.value(std::move(subject));
    });
}

// One round sleeps, posts the consume request, and on a pending answer calls poll again with the
// same ticket and epoch. The polling flag stays set across rounds.
void SessionCore::poll(const platform::TaskHandle& task, Ticket pair, uint64_t started, Fail fail,
                       std::function<void(std::string)> done) {
    if (options.now() >= pair.expires) return fail(failure(SessionFailure::pairingExpired));
    const int delay = pair.delay;
    sleep(task, delay,
          [core = shared_from_this(), task, pair = std::move(pair), started, fail, done = std::move(done)]() mutable {
              if (task.cancelled() || core->epoch != started) return fail(std::make_exception_ptr(Cancelled{}));
              // Tested again after the sleep: a ticket with 3 seconds left and a delay of 5 passes
              // the first test and fails this one.
              if (core->options.now() >= pair.expires) return fail(failure(SessionFailure::pairingExpired));
              const std::string path = kPairsPath + pair.id + "/consume/";
              Call consume = Call::posting(path, {{"device_secret", pair.secret}});
              auto answered = [core, task, pair, started, fail, done, path](CabinetReply reply) {
                  const PairReply answer = decodePair(reply.body);
                  if (answer.schema != kPairSchema) refuse(SessionFailure::invalidResponse);
                  // Pending needs both status 202 and the matching state; another combination has
                  // to pass the connected test below or is refused.
                  if (reply.status == 202 && answer.state == "pending") {
                      core->acceptCookies(reply, path, false);
                      return core->poll(task, pair, started, fail, done);
                  }
                  if (reply.status != 200 || answer.state != "connected") refuse(SessionFailure::invalidResponse);
                  checkApproval(answer, pair);
                  const auto previous = heldValue(core->cookies, kSessionCookie);
                  core->acceptCookies(reply, path, true);
                  // The approval must bring a new session cookie. The same value as before is
                  // refused, and so is having none both before and after.
                  if (heldValue(core->cookies, kSessionCookie) == previous) refuse(SessionFailure::sessionExpired);
                  core->csrf = *answer.csrfToken;
                  core->pairID = pair.id;
                  // The subject is set after the approval and cookie checks have passed; from here
                  // on the other methods treat the session as connected.
                  core->subject = *answer.subject;
                  core->ticket.reset();
                  done(*answer.subject);
              };
              core->request(task, std::move(consume), std::move(answered), fail);
          });
}

void SessionCore::disconnect(Report<bool> report) {
    const std::optional<std::string> link = pairID;
    // The link, cookies and token are copied before clear, since the revocation still has to be
    // sent with the credentials of the session being left.
    Revocation credentials{cookies, csrf};
    clear();
    // No link was held, so there is nothing to revoke and the disconnect counts as confirmed.
    if (!link) return report.value(true);
    Call revoke = Call::posting("/api/account/app-links/" + *link + "/revoke/", {});
    revoke.revoke = std::move(credentials);
    request(
        platform::TaskHandle::make(), std::move(revoke),
        [report, link](CabinetReply reply) {
            bool confirmed = false;
            try {
                const PairReply answer = decodePair(reply.body);
                // Confirmed means that the reply names this very link and the state revoked. An
                // undecodable reply or a failed request reports false, though the local session is
                // already cleared.
                confirmed = answer.schema == kPairSchema && answer.pairID == link && answer.state == "revoked";
            } catch (const SessionError&) {}
            report.value(confirmed);
        },
        [report](std::exception_ptr) { report.value(false); });
}

}  // namespace varnholt::cabinet_session
