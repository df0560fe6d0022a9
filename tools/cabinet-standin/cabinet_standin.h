#pragma once
// A loopback stand-in of the Ombrisk cabinet service for tests and for trying the cabinet
// screen by hand: HTTPS on 127.0.0.1 with a certificate authority made afresh for each
// run, speaking the service's protocol (pairing and approval, revocation, the native
// reads, the care preparation, the image lists and pages, downloads and the pain history)
// with demo records for six accounts. Every request is recorded; switches per route make
// it lie in the ways a test needs. The stand-in plays the account holder too: a pair is
// pending until approve() is called.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/cabinet_endpoint.h"
#include "cabinet/cabinet_records.h"
#include "loopback_http_server.h"
#include "test_certificates.h"

namespace varnholt {

struct StandInAccount {
    std::string name;     ///< "patient", "doctor", "researcher", "doctor+researcher", "patient+doctor", "none"
    std::string subject;  ///< 64 lower-case hex characters
    CabinetCapabilities roles;
};

/// How a route's reply is spoiled; every field left at its default spoils nothing.
struct StandInFault {
    std::optional<int> status;                    ///< answer with this status (and the usual body)
    std::optional<std::string> contentType;       ///< this Content-Type ("" sends none)
    std::optional<std::string> cookieAttributes;  ///< the attributes after "name=value" of every Set-Cookie line
    std::vector<std::string> extraSetCookies;     ///< further Set-Cookie values, sent as they are
    bool otherSubject = false;                    ///< a JSON reply names another account
    bool truncate = false;                        ///< declare the full length, send half and close
    std::optional<int64_t> bodySize;              ///< pad or cut a JSON/HTML body to exactly this many bytes
    std::optional<std::string> redirectTo;        ///< answer 302 with this Location
    std::chrono::milliseconds trickle{0};         ///< send the body a byte at a time with this pause
    std::optional<std::string> body;              ///< this body in place of the route's own
};

/// How a file is served by the download routes.
struct StandInFile {
    std::string bytes;               ///< the content (or bodyFile)
    std::filesystem::path bodyFile;  ///< when set, the content is this file's (large files)
    std::string mediaType = "application/octet-stream";
    bool declareLength = true;  ///< send Content-Length
    bool chunked = false;       ///< chunked transfer coding
};

/// A request for a page or file of the protected web chart, and which session cookies it
/// carried: those of a signed-in visit (the values are never kept here).
struct StandInChartRequest {
    std::string target;
    bool sessionCookie = false;  ///< a "sessionid" of a signed-in account
    bool csrfCookie = false;     ///< with that visit's "csrftoken"
};

class CabinetStandIn {
public:
    /// How the program serves: a fixed port, an authority kept across runs, and the trust
    /// file it already wrote (none: a private temporary file of this run's authority).
    struct Options {
        uint16_t port = 0;
        std::optional<TestAuthority> authority;
        std::optional<std::filesystem::path> trustFile;
    };

    CabinetStandIn();
    explicit CabinetStandIn(Options options);
    ~CabinetStandIn();
    CabinetStandIn(const CabinetStandIn&) = delete;
    CabinetStandIn& operator=(const CabinetStandIn&) = delete;

    /// Host "localhost", the server's port and the trust file of this run's authority.
    CabinetEndpoint endpoint() const;
    /// "https://localhost:PORT".
    std::string origin() const;
    /// The authority's certificate in PEM, in a private temporary file removed with the stand-in.
    const std::filesystem::path& trustFile() const;

    static const StandInAccount& patient();
    static const StandInAccount& doctor();
    static const StandInAccount& researcher();
    static const StandInAccount& doctorResearcher();
    static const StandInAccount& patientDoctor();
    static const StandInAccount& noRole();
    static const std::vector<StandInAccount>& accounts();

    /// What the pair creation answers: "poll_after" (none: the key is left out) and the
    /// expiry ("expires_at" this far ahead, with or without fractional seconds).
    struct PairingReplies {
        std::optional<int> pollAfter = 2;
        std::chrono::seconds expiresIn{300};
        bool fractionalExpiry = false;
    };
    void setPairingReplies(const PairingReplies& replies);
    /// The pair ids created so far, oldest first.
    std::vector<std::string> pairs() const;
    /// The account holder approves `pairID` for `account`: its next poll answers "connected".
    void approve(std::string_view pairID, const StandInAccount& account);

    /// Replaces what a route (method and path, no query) answers with a fault.
    void setFault(std::string_view method, std::string_view path, StandInFault fault);
    void clearFaults();
    /// Serves `file` at the download path `path` (also listed nowhere unless the test says so).
    void setFile(std::string_view path, StandInFile file);
    /// Replaces the JSON or HTML body a route answers for every account.
    void setBody(std::string_view method, std::string_view path, std::string body);

    /// The pain history answers a request for the record `asked` with the record `answered`.
    void answerPainFrameAs(std::string_view asked, std::string_view answered);
    /// The patient shares the versions of the map only: one page of them, no diary.
    void shareOnlyMapVersions(bool only);
    std::vector<RecordedRequest> requests() const;
    void forgetRequests();
    /// The chart's requests so far, oldest first (forgetRequests() leaves them).
    std::vector<StandInChartRequest> chartRequests() const;

    /// Stops serving: every later connection is refused. requests() keeps what came before.
    void stop();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<LoopbackHTTPServer> server_;
};

}  // namespace varnholt
