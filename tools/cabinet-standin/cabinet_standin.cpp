/*
 * Answers account, pairing and read requests over HTTPS on the loopback interface, with state that
 * tests can script and inspect. The server passes a request to State::answer, which takes the
 * mutex, finds the fault and the body set for its method and path, tries the pairing routes before
 * the chart and read routes, and renders the reply. Pairing has an order: the account check opens
 * a visit, createPair ties a pair to it, an approval names the account, consume signs the visit in
 * under a new session cookie, and revoke ends it. The public methods change the same State under
 * the same mutex.
 */
#include "cabinet_standin.h"

#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "standin_approval.h"
#include "standin_chart.h"
#include "standin_demo.h"
#include "standin_reads.h"
#include "standin_reply.h"
#include "support/header_text.h"
#include "support/private_files.h"
#include "support/uuid_value.h"
#include "test_certificates.h"

namespace varnholt {

using standin::refusal;
using standin::RouteReply;

namespace {

constexpr std::string_view kPairSchema = "ombrisk.account-pair/v1";
constexpr std::string_view kPairsPath = "/api/account/device-pairs/";
constexpr std::string_view kLinksPath = "/api/account/app-links/";
constexpr std::string_view kApprovalPath = "/account/connect/";
/// The subject a reply names when a test wants it to belong to another account.
constexpr std::string_view kOtherSubject = "e5325d6964807bed0af5b3768a69c28951ed8e557bb77b6a9407fca0166c750f";

StandInAccount makeAccount(std::string name, std::string subject, bool patient, bool doctor, bool researcher) {
    return StandInAccount{std::move(name), std::move(subject), CabinetCapabilities{patient, doctor, researcher}};
}

/// A visitor of the service: its two cookies and, once a pair was consumed, its account.
struct Visit {
    std::string csrftoken;
    // While this is null, reads are refused with 401; once it is set, the visit can create no
    // further pair.
    const StandInAccount* account = nullptr;
    std::string pairID;  ///< the device link of a connected visit
};

// The session id does not stay that of the creating visit: consume moves it to the renewed one, so
// a repeated consume there is answered 410 and not 403.
struct Pair {
    std::string id;
    std::string secret;
    std::string sessionid;  ///< the visit that created it
    std::chrono::system_clock::time_point expires;
    const StandInAccount* approvedFor = nullptr;
    bool consumed = false;
};

// Ids are compared byte for byte in findPair, so a path that spells one in capitals finds no pair.
std::string lowerUUID() { return asciiLowercase(UUID::random().text()); }

// UTC with a closing Z. A moment 1.05 s after the epoch gives 1970-01-01T00:00:01Z, or
// 1970-01-01T00:00:01.050Z with the fraction.
std::string internetTime(std::chrono::system_clock::time_point moment, bool fraction) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::string result = text;
    if (fraction) {
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count() % 1000;
        char part[8];
        // Padded to three digits: 50 ms must read .050, as .50 would mean half a second.
        std::snprintf(part, sizeof part, ".%03lld", static_cast<long long>(millis));
        result += part;
    }
    return result + "Z";
}

// Takes the first header of that name. A missing header and an empty one both come back as empty
// text.
std::string_view headerValue(const RecordedRequest& request, std::string_view name) {
    for (const auto& [key, value] : request.headers) {
        if (sameHeaderText(key, name)) return trimmedHeaderText(value);
    }
    return {};
}

/// The cookies of a request's Cookie header, by name.
std::map<std::string, std::string> requestCookies(const RecordedRequest& request) {
    std::map<std::string, std::string> cookies;
    std::string_view rest = headerValue(request, "Cookie");
    while (!rest.empty()) {
        // For "sessionid=a; csrftoken=b" the first semicolon is at 11: the piece is "sessionid=a",
        // and the rest " csrftoken=b" loses its space in the next round.
        const size_t end = rest.find(';');
        std::string_view pair = trimmedHeaderText(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const size_t equals = pair.find('=');
        // Splits at the first equals sign, so a value may contain more of them. A piece without
        // one is dropped, and of two cookies with the same name emplace keeps the first.
        if (equals != std::string_view::npos) {
            cookies.emplace(std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1)));
        }
    }
    return cookies;
}

/// The flat JSON object of text values of a POST body; nothing for another body.
std::optional<std::map<std::string, std::string>> postFields(const RecordedRequest& request) {
    // Parsing without exceptions: malformed text yields a discarded value, which is no object and
    // so ends in the next line.
    const auto json = nlohmann::json::parse(request.body, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    std::map<std::string, std::string> fields;
    for (const auto& [key, value] : json.items()) {
        // One number, null or nested value rejects the whole body, not just that field.
        if (!value.is_string()) return std::nullopt;
        fields.emplace(key, value.get<std::string>());
    }
    return fields;
}

/// "/api/account/device-pairs/<id>/consume/" → "<id>" (any text); nothing for another path.
std::optional<std::string> pairOfPath(std::string_view path, std::string_view prefix, std::string_view suffix) {
    // The length is checked first, so the subtraction below cannot wrap and the id has at least
    // one character. With a prefix of 26 and the 9 of "/consume/", a path of 36 holds an id of one
    // character, and 35 is refused.
    if (path.size() <= prefix.size() + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string_view id = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    // A slash would mean further path segments, which belong to some other route.
    if (id.find('/') != std::string_view::npos) return std::nullopt;
    return std::string(id);
}

}  // namespace

// Held by a shared pointer that the server's handler copies, so it exists as long as either side
// needs it.
struct CabinetStandIn::State {
    // Taken by answer and by the public methods. The other member functions here expect it to be
    // held already and must not lock it, because the mutex is not recursive.
    mutable std::mutex mutex;
    std::string origin;
    std::filesystem::path trustFolder;
    std::filesystem::path trustFile;
    PairingReplies pairing;
    std::mt19937_64 random{std::random_device{}()};
    std::map<std::string, Visit> visits;         ///< by sessionid
    std::vector<Pair> pairs;                     ///< oldest first
    std::map<std::string, StandInFault> faults;  ///< by "METHOD path"
    std::map<std::string, std::string> bodies;   ///< by "METHOD path"
    std::map<std::string, StandInFile> files;    ///< by download path
    standin::PainHistorySwitches pain;           ///< how the pain history answers
    size_t forgotten = 0;                        ///< requests forgotten so far
    std::vector<StandInChartRequest> chartRequests;
    uint16_t port = 0;
    std::vector<RecordedRequest> stoppedRequests;  ///< what a stopped server had received

    /// A token of the service's alphabet.
    std::string token(size_t length) {
        static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
        // The distribution includes both ends, hence size − 1: indexes 0 to 63 for the 64
        // characters.
        std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
        std::string text(length, ' ');
        for (char& c : text) c = alphabet[pick(random)];
        return text;
    }

    // Points into the vector, so the result is good until the next pair is added; callers use it
    // while they hold the mutex.
    Pair* findPair(std::string_view id) {
        const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& pair) { return pair.id == id; });
        return found == pairs.end() ? nullptr : &*found;
    }

    /// The visit the request's cookies name, when both match one.
    Visit* visitOf(const RecordedRequest& request, std::string* sessionid = nullptr) {
        const auto cookies = requestCookies(request);
        const auto session = cookies.find("sessionid");
        const auto csrf = cookies.find("csrftoken");
        if (session == cookies.end() || csrf == cookies.end()) return nullptr;
        const auto found = visits.find(session->second);
        // The session id finds the visit, and the CSRF cookie must then match the one stored with
        // it; a session cookie alone is not enough.
        if (found == visits.end() || found->second.csrftoken != csrf->second) return nullptr;
        // Handed out because a visit does not know its own key, which the callers need for erasing
        // it or for comparing it with a pair's.
        if (sessionid) *sessionid = session->second;
        return &found->second;
    }

    /// The checks of every POST: the visit's cookies, its CSRF token and our origin.
    Visit* postingVisit(const RecordedRequest& request, std::optional<RouteReply>& refused,
                        std::string* sessionid = nullptr) {
        Visit* visit = visitOf(request, sessionid);
        // A missing header reads as empty text and fails, as the token has 64 characters. The
        // content type must be exactly application/json in any letter case; one with a charset
        // parameter is refused too.
        if (!visit || headerValue(request, "X-CSRFToken") != visit->csrftoken ||
            headerValue(request, "Origin") != origin ||
            asciiLowercase(headerValue(request, "Content-Type")) != "application/json") {
            // A null result comes with refused filled in, so callers may dereference it without a
            // check.
            refused = refusal(403, "CSRF verification failed.");
            return nullptr;
        }
        return visit;
    }

    RouteReply accountCheck() {
        const std::string sessionid = token(32);
        const std::string csrftoken = token(64);
        // A new anonymous visit for each call, even when the request brings cookies; visits opened
        // earlier stay valid beside it.
        visits[sessionid] = Visit{csrftoken, nullptr, {}};
        RouteReply reply;
        reply.body = nlohmann::json{
            {"schema", "ombrisk.atlas-account/v1"},
            {"authenticated", false},
            {"capabilities", {{"device_pair", true}}},
            {"csrf_token",
             csrftoken}}.dump();
        reply.cookies = {{"sessionid", sessionid}, {"csrftoken", csrftoken}};
        return reply;
    }

    RouteReply createPair(const RecordedRequest& request) {
        std::optional<RouteReply> refused;
        std::string sessionid;
        Visit* visit = postingVisit(request, refused, &sessionid);
        if (!visit) return *refused;
        const auto fields = postFields(request);
        // The label has to be there but its content is not looked at. A visit already signed in
        // gets the same 400.
        if (!fields || !fields->contains("device_label") || visit->account) {
            return refusal(400, "Bad request.");
        }
        // The expiry is fixed now from the current settings, so a later setPairingReplies does not
        // move it for this pair.
        Pair pair{lowerUUID(), token(43), sessionid, std::chrono::system_clock::now() + pairing.expiresIn};
        nlohmann::json body{{"schema", kPairSchema},
                            {"pair_id", pair.id},
                            {"device_secret", pair.secret},
                            {"expires_at", internetTime(pair.expires, pairing.fractionalExpiry)},
                            {"approval_url", origin + "/account/connect/" + pair.id + "/"}};
        if (pairing.pollAfter) body["poll_after"] = *pairing.pollAfter;
        // Moved away only after the body has been built from its id, secret and expiry.
        pairs.push_back(std::move(pair));
        RouteReply reply;
        reply.status = 201;
        reply.body = body.dump();
        reply.cookies = {{"sessionid", sessionid}, {"csrftoken", visit->csrftoken}};
        return reply;
    }

    RouteReply consume(const RecordedRequest& request, std::string_view pairID, bool otherSubject) {
        std::optional<RouteReply> refused;
        std::string sessionid;
        Visit* visit = postingVisit(request, refused, &sessionid);
        if (!visit) return *refused;
        // The checks go from the unknown pair (404) over the wrong visit or secret (403) to the
        // used or expired pair (410), so a stranger to the pair does not learn whether it was
        // used.
        Pair* pair = findPair(pairID);
        if (!pair) return refusal(404, "Not found.");
        const auto fields = postFields(request);
        if (pair->sessionid != sessionid || !fields || !fields->contains("device_secret") ||
            fields->at("device_secret") != pair->secret) {
            return refusal(403, "Forbidden.");
        }
        // The moment of expiry itself already counts as expired, and an approval does not prolong
        // the pair.
        if (pair->consumed || std::chrono::system_clock::now() >= pair->expires) return refusal(410, "Gone.");
        RouteReply reply;
        // Not approved yet: nothing changes, so the client can ask again with the same cookies and
        // secret until the pair expires.
        if (!pair->approvedFor) {
            reply.status = 202;
            reply.body = nlohmann::json{{"schema", kPairSchema}, {"pair_id", pair->id}, {"state", "pending"}}.dump();
            reply.cookies = {{"sessionid", sessionid}, {"csrftoken", visit->csrftoken}};
            return reply;
        }
        // The approval signs the visit in under a new session cookie.
        pair->consumed = true;
        // A copy, made before the erase below destroys the visit that the pointer refers to. The
        // CSRF token is carried over; the session id alone is new.
        Visit connected{visit->csrftoken, pair->approvedFor, pair->id};
        visits.erase(sessionid);
        const std::string renewed = token(32);
        visits[renewed] = connected;
        // Keeps the pair with its visit. The old session id is gone from visits, so a request that
        // still uses it is refused with 403.
        pair->sessionid = renewed;
        // The foreign subject appears in the reply alone; the visit stays linked to the account
        // that was approved.
        reply.body = nlohmann::json{{"schema", kPairSchema},
                                    {"state", "connected"},
                                    {"scope", "own_account"},
                                    {"pair_id", pair->id},
                                    {"subject", otherSubject ? kOtherSubject : connected.account->subject},
                                    {"csrf_token", connected.csrftoken}}
                         .dump();
        reply.cookies = {{"sessionid", renewed}, {"csrftoken", connected.csrftoken}};
        return reply;
    }

    RouteReply revoke(const RecordedRequest& request, std::string_view pairID) {
        std::optional<RouteReply> refused;
        std::string sessionid;
        Visit* visit = postingVisit(request, refused, &sessionid);
        if (!visit) return *refused;
        if (!visit->account) return refusal(401, "Authentication credentials were not provided.");
        // A visit can revoke just the link it was connected by; the id of another pair is answered
        // as unknown.
        if (visit->pairID != pairID) return refusal(404, "Not found.");
        // Erasing the visit is the whole revocation: later reads with its cookies get 401. The
        // pair stays listed as consumed and cannot be used again.
        visits.erase(sessionid);
        RouteReply reply;
        reply.body =
            nlohmann::json{{"schema", kPairSchema}, {"pair_id", std::string(pairID)}, {"state", "revoked"}}.dump();
        return reply;
    }

    /// The approval page of a pair, and its buttons' answer: the pair approved for an account.
    RouteReply approval(const RecordedRequest& request, std::string_view pairID) {
        // Needs no cookies, since the page is opened in a browser and not by the client that
        // created the pair.
        Pair* pair = findPair(pairID);
        if (!pair) return refusal(404, "Not found.");
        // Once the pair is consumed a POST changes nothing and just shows the page; before that, a
        // second POST replaces the account chosen earlier.
        if (request.method == "POST" && !pair->consumed) {
            const std::string name = standin::formAccount(request.body);
            const auto& all = accounts();
            const auto chosen =
                std::find_if(all.begin(), all.end(), [&](const StandInAccount& one) { return one.name == name; });
            if (chosen == all.end()) return refusal(400, "Bad request.");
            // Points into the static account list, which outlives the pairs.
            pair->approvedFor = &*chosen;
        }
        return standin::bodyReply(
            standin::approvalPage(pair->id, accounts(), pair->approvedFor ? pair->approvedFor->name : ""));
    }

    /// The pairing routes; nothing for another route.
    std::optional<RouteReply> pairingRoute(const RecordedRequest& request, std::string_view path, bool otherSubject) {
        const std::string& method = request.method;
        if (method == "GET" && path == "/api/atlas/account/") return accountCheck();
        // Answered for whatever method: a POST approves, anything else shows the page. It stands
        // before the method check, which would turn a GET away.
        if (const auto id = pairOfPath(path, kApprovalPath, "/")) return approval(request, *id);
        // Nothing here is no refusal yet: route goes on, so a GET of the pairs path from a visitor
        // without an account ends in 401.
        if (method != "POST") return std::nullopt;
        if (path == kPairsPath) return createPair(request);
        if (const auto id = pairOfPath(path, kPairsPath, "/consume/")) return consume(request, *id, otherSubject);
        if (const auto id = pairOfPath(path, kLinksPath, "/revoke/")) return revoke(request, *id);
        return std::nullopt;
    }

    /// A route's reply; `replacement` (a test's body) stands for a successful JSON or HTML
    /// body, and serves a signed-in account even where no route is.
    RouteReply route(const RecordedRequest& request, std::string_view path, std::string_view query, bool otherSubject,
                     const std::string* replacement) {
        if (auto reply = pairingRoute(request, path, otherSubject)) {
            // The route has already run, so a replaced body does not undo its effects: a consume
            // still signs the visit in, and its status and cookies are kept.
            if (replacement && reply->status < 300) reply->body = *replacement;
            return std::move(*reply);
        }
        const Visit* visit = visitOf(request);
        // Checked before the method, so an anonymous POST to an unknown path gets 401 and a
        // signed-in one 405.
        if (!visit || !visit->account) return refusal(401, "Authentication credentials were not provided.");
        if (request.method != "GET") return refusal(405, "Method not allowed.");
        const StandInAccount& account = *visit->account;
        // Chart replies return here, before the replacement below, so a body set for a chart path
        // has no effect.
        if (auto chart = standin::answerChart(path, account)) return std::move(*chart);
        const std::string_view subject = otherSubject ? kOtherSubject : std::string_view(account.subject);
        RouteReply reply = standin::answerRead(path, query, account, subject, files, pain);
        // A 404 is replaced as well, which lets a test serve a path that has no route. Files and
        // other refusals stay as they are.
        if (replacement && !reply.file && (reply.status < 300 || reply.status == 404)) {
            return standin::bodyReply(*replacement);
        }
        return reply;
    }

    // Notes whether the cookies came along and matched, not their values. Called before routing,
    // so refused requests are recorded too.
    void recordChartRequest(const RecordedRequest& request) {
        StandInChartRequest record{request.target};
        const auto cookies = requestCookies(request);
        const auto session = cookies.find("sessionid");
        const auto csrf = cookies.find("csrftoken");
        // The end iterator stands for both a missing cookie and an unknown session.
        const auto visit = session == cookies.end() ? visits.end() : visits.find(session->second);
        record.sessionCookie = visit != visits.end() && visit->second.account;
        // Tests sessionCookie first, because the visit may be dereferenced only when one was
        // found.
        record.csrfCookie = record.sessionCookie && csrf != cookies.end() && csrf->second == visit->second.csrftoken;
        chartRequests.push_back(std::move(record));
    }

    ScriptedReply answer(const RecordedRequest& request) {
        const size_t mark = request.target.find('?');
        const std::string path = request.target.substr(0, mark);
        const std::string query = mark == std::string::npos ? "" : request.target.substr(mark + 1);
        // The query is left out: "/x/?page=2" fetched with GET has the key "GET /x/", so one fault
        // or body covers the path with any query.
        const std::string key = request.method + " " + path;
        // Held until the reply is rendered, so requests are answered one at a time and a test's
        // change falls between two of them.
        const std::lock_guard guard(mutex);
        if (standin::chartPath(path)) recordChartRequest(request);
        const auto fault = faults.find(key);
        // Without a fault set for the route, a default one goes through the same path.
        const StandInFault spoil = fault == faults.end() ? StandInFault{} : fault->second;
        const auto body = bodies.find(key);
        RouteReply reply =
            route(request, path, query, spoil.otherSubject, body == bodies.end() ? nullptr : &body->second);
        return standin::render(std::move(reply), spoil);
    }
};

CabinetStandIn::CabinetStandIn() : CabinetStandIn(Options{}) {}

CabinetStandIn::CabinetStandIn(Options options) : state_(std::make_shared<State>()) {
    const TestAuthority authority = options.authority.value_or(makeTestAuthority());
    // Issued for the name localhost, which is why origin and endpoint use that name and not an
    // address: a client checks the host against the certificate.
    const TestCertificates certificates = issueTestCertificates(authority, {"localhost"});
    if (options.trustFile) {
        // The caller's file is used as it is and nothing is written; trustFolder stays empty,
        // which tells the destructor that there is nothing to remove.
        state_->trustFile = *options.trustFile;
    } else {
        std::string folder = (std::filesystem::temp_directory_path() / "cabinet-standin-XXXXXX").string();
        // mkdtemp replaces the six X in place, so the string holds the real name afterwards.
        if (!mkdtemp(folder.data())) throw std::runtime_error("cabinet stand-in: no temporary folder");
        state_->trustFolder = folder;
        state_->trustFile = state_->trustFolder / "authority.pem";
        createWithPrivateFile(state_->trustFile, certificates.authorityPEM, "cabinet stand-in authority");
    }
    server_ = std::make_unique<LoopbackHTTPServer>(
        false, LoopbackIdentity{certificates.certificatePEM, certificates.keyPEM}, options.port);
    // Asked from the server rather than taken from the options, and kept in the state so that
    // endpoint still answers after stop.
    state_->port = server_->port();
    state_->origin = "https://localhost:" + std::to_string(server_->port());
    for (const auto& [path, file] : standin::demoFiles()) {
        state_->files[path] = StandInFile{file.bytes, {}, file.mediaType, file.declareLength, file.chunked};
    }
    // Installed last, when origin and files are filled in: postingVisit compares the Origin header
    // with that text. The handler holds the state and not this object.
    server_->handle([state = state_](const RecordedRequest& request) { return state->answer(request); });
}

CabinetStandIn::~CabinetStandIn() {
    // The server goes first, so that it no longer takes requests while the folder is removed. A
    // failed removal is ignored, as a destructor must not throw.
    server_.reset();
    if (!state_->trustFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(state_->trustFolder, ignored);
    }
}

CabinetEndpoint CabinetStandIn::endpoint() const {
    return CabinetEndpoint{"localhost", state_->port, state_->trustFile};
}

std::string CabinetStandIn::origin() const { return state_->origin; }

const std::filesystem::path& CabinetStandIn::trustFile() const { return state_->trustFile; }

// Built once and never changed, so pointers to its elements stay valid in pairs and visits. The
// named accessors below go by index; a new account belongs at the end.
const std::vector<StandInAccount>& CabinetStandIn::accounts() {
    static const std::vector<StandInAccount> all{
        makeAccount("patient", "73d1ec2225f9b9990ace11093c66cf0b3a54810f2ba28a15b14d3ccb1ee4f744", true, false, false),
        makeAccount("doctor", "8cb0c1115a84ffad977f56e235f03906df551465205c7b722783ba33d113838f", false, true, false),
        makeAccount("researcher", "0f0f86a2ed590739a28bbe4852d3bf907e917abd864ca46efc8f6d095653956d", false, false,
                    true),
        makeAccount("doctor+researcher", "4b142af4a35662b2c7366633cb3e3100d234f5adc2b653c4f382cb61d045440b", false,
                    true, true),
        makeAccount("patient+doctor", "ec5ae717150f716911ab809aaa4bb86de92a30f2d636d26b1d0c0d27c9a93e2d", true, true,
                    false),
        makeAccount("none", "535f3f94c1e650e9496429ad678c458d72a7cfebb6e70877db7b76d4092fa522", false, false, false),
    };
    return all;
}

const StandInAccount& CabinetStandIn::patient() { return accounts()[0]; }
const StandInAccount& CabinetStandIn::doctor() { return accounts()[1]; }
const StandInAccount& CabinetStandIn::researcher() { return accounts()[2]; }
const StandInAccount& CabinetStandIn::doctorResearcher() { return accounts()[3]; }
const StandInAccount& CabinetStandIn::patientDoctor() { return accounts()[4]; }
const StandInAccount& CabinetStandIn::noRole() { return accounts()[5]; }

void CabinetStandIn::setPairingReplies(const PairingReplies& replies) {
    const std::lock_guard guard(state_->mutex);
    state_->pairing = replies;
}

std::vector<std::string> CabinetStandIn::pairs() const {
    const std::lock_guard guard(state_->mutex);
    std::vector<std::string> ids;
    // In the order of creation, so the last id is the newest pair. Consumed and expired pairs stay
    // in the list.
    for (const auto& pair : state_->pairs) ids.push_back(pair.id);
    return ids;
}

void CabinetStandIn::approve(std::string_view pairID, const StandInAccount& account) {
    const std::lock_guard guard(state_->mutex);
    Pair* pair = state_->findPair(pairID);
    if (!pair) throw std::invalid_argument("cabinet stand-in: no such pair");
    const auto& all = accounts();
    // Looked up by name so that the pair points to the static list and not to the caller's object,
    // which may not live as long.
    const auto known =
        std::find_if(all.begin(), all.end(), [&](const StandInAccount& one) { return one.name == account.name; });
    if (known == all.end()) throw std::invalid_argument("cabinet stand-in: no such account");
    pair->approvedFor = &*known;
}

void CabinetStandIn::setFault(std::string_view method, std::string_view path, StandInFault fault) {
    const std::lock_guard guard(state_->mutex);
    // The path goes in without a query, as answer forms its key. A second fault for the same route
    // replaces the first.
    state_->faults[std::string(method) + " " + std::string(path)] = std::move(fault);
}

void CabinetStandIn::clearFaults() {
    const std::lock_guard guard(state_->mutex);
    state_->faults.clear();
}

void CabinetStandIn::setFile(std::string_view path, StandInFile file) {
    const std::lock_guard guard(state_->mutex);
    // Replaces a demo file of the same path, or adds a new one.
    state_->files[std::string(path)] = std::move(file);
}

void CabinetStandIn::setBody(std::string_view method, std::string_view path, std::string body) {
    const std::lock_guard guard(state_->mutex);
    state_->bodies[std::string(method) + " " + std::string(path)] = std::move(body);
}

void CabinetStandIn::answerPainFrameAs(std::string_view asked, std::string_view answered) {
    const std::lock_guard guard(state_->mutex);
    state_->pain.answerAs[std::string(asked)] = std::string(answered);
}

void CabinetStandIn::shareOnlyMapVersions(bool only) {
    const std::lock_guard guard(state_->mutex);
    state_->pain.mapVersionsOnly = only;
}

std::vector<RecordedRequest> CabinetStandIn::requests() const {
    std::vector<RecordedRequest> all = server_ ? server_->requests() : state_->stoppedRequests;
    const std::lock_guard guard(state_->mutex);
    // Drops what had arrived when forgetRequests was last called: with 5 forgotten and 7 received,
    // the last 2 are returned. The minimum keeps the range inside the list.
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(state_->forgotten, all.size())));
    return all;
}

void CabinetStandIn::forgetRequests() {
    const size_t count = server_ ? server_->requests().size() : state_->stoppedRequests.size();
    const std::lock_guard guard(state_->mutex);
    // Keeps a count and leaves the server's own list alone. The chart requests are recorded
    // separately and are not affected.
    state_->forgotten = count;
}

}  // namespace varnholt

namespace varnholt {

std::vector<StandInChartRequest> CabinetStandIn::chartRequests() const {
    const std::lock_guard guard(state_->mutex);
    return state_->chartRequests;
}

void CabinetStandIn::stop() {
    // A second call does nothing, so it cannot overwrite the saved requests.
    if (!server_) return;
    // Copied before the reset, as the list goes with the server. It is stored in full, so the
    // forgotten count still fits it.
    std::vector<RecordedRequest> received = server_->requests();
    server_.reset();
    const std::lock_guard guard(state_->mutex);
    state_->stoppedRequests = std::move(received);
}

}  // namespace varnholt
