// The request URL and the origin it is built from.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_endpoint.h"
#include "cabinet/cabinet_exchange.h"
#include "cabinet/session_failure.h"

namespace varnholt {

namespace {

// Two tables pin how request addresses are formed: one joins an endpoint, a path and a query into
// a URL, the other parses an origin string into an endpoint. A refused URL arrives as a thrown
// SessionError, while a refused origin is an empty optional, so the two loops check failure
// differently. Accepted origins are also turned back into text, which ties the parser to the
// printer. The last test pins the endpoint that the build configures.
TEST(CabinetURL, Table) {
    const CabinetEndpoint shipped{"cabinet.ombrisk.invalid", std::nullopt, std::nullopt};
    const CabinetEndpoint local{"localhost", 8443, std::nullopt};
    struct Row {
        const CabinetEndpoint& endpoint;
        std::string path;
        CabinetQuery query;
        std::optional<std::string> url;  // none: invalidRoute
    };
    // Escaping works on UTF-8 bytes, so "ё" becomes %D1%91, and a space is %20, not "+".
    // Parameters come out in name order, kind before page, whatever order the row gives. A path
    // must start with "/": joined straight to a host without a port, ".evil.example/" would
    // lengthen the host name.
    const std::vector<Row> rows = {
        {shipped, "/api/native/v1/roles/", {}, "https://cabinet.ombrisk.invalid/api/native/v1/roles/"},
        {local, "/api/x/", {}, "https://localhost:8443/api/x/"},
        {local, "/h/", {{"page", "2"}, {"kind", "all"}}, "https://localhost:8443/h/?kind=all&page=2"},
        {local, "/h/", {{"q", "a b&c=d+e#f"}}, "https://localhost:8443/h/?q=a%20b%26c%3Dd%2Be%23f"},
        {local, "/h/", {{"q", ""}}, "https://localhost:8443/h/?q="},
        {local, "/a b/ё/%/?#", {}, "https://localhost:8443/a%20b/%D1%91/%25/%3F%23"},
        {local, "/a/../b/", {}, "https://localhost:8443/a/../b/"},
        {local, "", {}, std::nullopt},
        {local, "api/x/", {}, std::nullopt},
        {local, ".evil.example/", {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        try {
            EXPECT_EQ(std::optional(cabinetURL(row.endpoint, row.path, row.query)), row.url);
        } catch (const SessionError& error) {
            // Reaching here on a row that does expect a URL fails the second check, so an unwanted
            // throw is reported too.
            EXPECT_EQ(error.failure(), SessionFailure::invalidRoute);
            EXPECT_EQ(row.url, std::nullopt);
        }
    }
}

TEST(CabinetEndpoint, ParsingTable) {
    struct Row {
        std::string text;
        std::optional<CabinetEndpoint> endpoint;
    };
    // An origin is lower-case https, a host and an optional port from 1 to 65535 without sign or
    // leading zero. Even a lone final "/" is refused.
    const std::vector<Row> rows = {
        {"https://cabinet.ombrisk.invalid", CabinetEndpoint{"cabinet.ombrisk.invalid", std::nullopt, std::nullopt}},
        {"https://localhost:8443", CabinetEndpoint{"localhost", 8443, std::nullopt}},
        {"https://127.0.0.1:1", CabinetEndpoint{"127.0.0.1", 1, std::nullopt}},
        {"https://a-b.c:65535", CabinetEndpoint{"a-b.c", 65535, std::nullopt}},
        {"http://localhost", std::nullopt},
        {"https://", std::nullopt},
        {"https://localhost/", std::nullopt},
        {"https://localhost/api", std::nullopt},
        {"https://localhost?x", std::nullopt},
        {"https://user@localhost", std::nullopt},
        {"https://Localhost", std::nullopt},
        {"https://localhost:", std::nullopt},
        {"https://localhost:0", std::nullopt},
        {"https://localhost:08443", std::nullopt},
        {"https://localhost:65536", std::nullopt},
        {"https://localhost:+1", std::nullopt},
        {"https://-a.b", std::nullopt},
        {"https://a..b", std::nullopt},
        {"https://a.b.", std::nullopt},
        {"https://[::1]:8443", std::nullopt},
        {" https://localhost", std::nullopt},
        {"https://localhost ", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CabinetEndpoint::fromOrigin(row.text), row.endpoint);
        if (row.endpoint) {
            EXPECT_EQ(row.endpoint->origin(), row.text);
        }
    }
    EXPECT_EQ(CabinetEndpoint::fromOrigin("https://localhost", "/ca.pem")->trustFile, std::filesystem::path("/ca.pem"));
}

// The .invalid top-level domain is reserved, so a build left at its defaults cannot reach a real
// service.
TEST(CabinetEndpoint, TheDefaultBuildNamesAHostThatNeverResolves) {
    // Holds for the default configuration only, which the test suites are built with.
    EXPECT_EQ(configuredCabinetEndpoint(), (CabinetEndpoint{"cabinet.ombrisk.invalid", std::nullopt, std::nullopt}));
}

}  // namespace

}  // namespace varnholt
