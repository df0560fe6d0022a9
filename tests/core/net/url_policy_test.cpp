// The local-network rule, the redirect rule and the connected-address rule as
// tables over pure functions; nothing here touches the network.
#include "net/dicom_url_download.h"
#include "net/url_policy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace varnholt {

namespace {

// Case names in test listings: the text with bytes outside printable ASCII escaped.
void printEscaped(std::string_view text, std::ostream* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (c > 0x20 && c < 0x7F) {
            *out << static_cast<char>(c);
        } else {
            *out << "\\x" << kDigits[c >> 4] << kDigits[c & 15];
        }
    }
}

struct PolicyCase {
    std::string url;
    bool allowed;
};

void PrintTo(const PolicyCase& c, std::ostream* out) { printEscaped(c.url, out); }

class AllowedURL : public testing::TestWithParam<PolicyCase> {};

TEST_P(AllowedURL, FollowsTheLocalNetworkRule) {
    EXPECT_EQ(DICOMURLDownload::allowed(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllowedURL,
    testing::Values(
        // HTTPS to any host.
        PolicyCase{"https://pacs.example.org/dicom-web/studies/1.2.3", true},
        PolicyCase{"HTTPS://PACS.EXAMPLE.ORG/", true}, PolicyCase{"https://192.168.0.5/", true},
        PolicyCase{"https://8.8.8.8:443/", true}, PolicyCase{"https://[2001:db8::1]/", true},
        PolicyCase{"https://example.org:65535/", true}, PolicyCase{"https://example.org:1/", true},
        // Plain HTTP only to local hosts.
        PolicyCase{"http://localhost/", true}, PolicyCase{"http://LocalHost:8042/dicom-web/studies/1", true},
        PolicyCase{"http://pacs.local/", true}, PolicyCase{"http://a.local/", true},
        PolicyCase{"http://10.1.2.3/", true}, PolicyCase{"http://127.0.0.1:8080/x", true},
        PolicyCase{"http://172.16.0.1/", true}, PolicyCase{"http://172.31.0.1/", true},
        PolicyCase{"http://192.168.0.5/", true}, PolicyCase{"http://[::1]/", true},
        PolicyCase{"http://[0:0:0:0:0:0:0:1]:80/", true}, PolicyCase{"http://[fd00::1]/", true},
        PolicyCase{"http://[fc00::1]:8080/", true}, PolicyCase{"http://example.org/", false},
        PolicyCase{"http://172.32.0.1/", false}, PolicyCase{"http://172.15.255.255/", false},
        PolicyCase{"http://192.169.0.1/", false}, PolicyCase{"http://8.8.8.8/", false},
        PolicyCase{"http://[2001:db8::1]/", false}, PolicyCase{"http://[fe80::1]/", false},
        PolicyCase{"http://[::ffff:127.0.0.1]/", false}, PolicyCase{"http://.local/", false},
        PolicyCase{"http://local/", false}, PolicyCase{"http://localhost.example.org/", false},
        // Logins, in any spelling.
        PolicyCase{"https://user@example.org/", false}, PolicyCase{"https://user:secret@example.org/", false},
        PolicyCase{"https://:secret@example.org/", false}, PolicyCase{"https://@example.org/", false},
        PolicyCase{"http://user@localhost/", false},
        // Other schemes, relative references, no host.
        PolicyCase{"ftp://example.org/", false}, PolicyCase{"file:///etc/passwd", false},
        PolicyCase{"ws://localhost/", false}, PolicyCase{"data:text/plain,x", false},
        PolicyCase{"/dicom-web/studies/1", false}, PolicyCase{"//example.org/x", false},
        PolicyCase{"example.org", false}, PolicyCase{"", false},
        // Ports.
        PolicyCase{"http://localhost:0/", false}, PolicyCase{"https://example.org:0/", false},
        PolicyCase{"https://example.org:65536/", false},
        // Leading zeros and the other numeric host forms a resolver accepts.
        PolicyCase{"http://010.1.2.3/", false}, PolicyCase{"https://010.1.2.3/", false},
        PolicyCase{"http://127.1/", false}, PolicyCase{"https://127.1/", false},
        PolicyCase{"http://2130706433/", false}, PolicyCase{"http://0x7f.1/", false},
        PolicyCase{"https://0x7f000001/", false}, PolicyCase{"http://0177.0.0.1/", false},
        PolicyCase{"https://0/", false}, PolicyCase{"https://1.2.3.4.5/", false},
        PolicyCase{"https://example.123/", false}, PolicyCase{"https://127.0.0.1./", false},
        // Escapes, backslashes, zones, white space, line breaks, NUL.
        PolicyCase{"https://ex%61mple.org/", false}, PolicyCase{"http://127.0.0.%31/", false},
        PolicyCase{"https://[fe80::1%25eth0]/", false}, PolicyCase{"https://exa\\mple.org/", false},
        PolicyCase{"https://exa mple.org/", false}, PolicyCase{"https://example.org\n/", false},
        PolicyCase{"https://exa\xC2\x85mple.org/", false}, PolicyCase{"https://exa\xE2\x80\xA8mple.org/", false},
        PolicyCase{"https://exa\xC2\xA0mple.org/", false},
        PolicyCase{std::string("http://localhost\0@example.org/", 30), false}));

struct HostCase {
    std::string host;
    bool local;
};

void PrintTo(const HostCase& c, std::ostream* out) { printEscaped(c.host, out); }

class LocalHost : public testing::TestWithParam<HostCase> {};

TEST_P(LocalHost, NamesTheLocalNetwork) { EXPECT_EQ(localHost(GetParam().host), GetParam().local) << GetParam().host; }

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalHost,
    testing::Values(HostCase{"localhost", true}, HostCase{"x.local", true}, HostCase{".local", false},
                    HostCase{"local", false}, HostCase{"10.0.0.1", true}, HostCase{"127.255.255.255", true},
                    HostCase{"172.16.0.0", true}, HostCase{"172.31.255.255", true}, HostCase{"172.32.0.0", false},
                    HostCase{"192.168.1.1", true}, HostCase{"192.167.1.1", false}, HostCase{"010.0.0.1", false},
                    HostCase{"8.8.8.8", false}, HostCase{"0.0.0.0", false}, HostCase{"[::1]", true},
                    HostCase{"::1", true}, HostCase{"[fc00::]", true}, HostCase{"[fdff::1]", true},
                    HostCase{"[fe00::1]", false}, HostCase{"[fe80::1]", false}, HostCase{"[::]", false},
                    HostCase{"[::ffff:127.0.0.1]", false}, HostCase{"[::1", false}, HostCase{"example.org", false}));

class LocalAddress : public testing::TestWithParam<HostCase> {};

TEST_P(LocalAddress, CoversWhereAConnectionMayLand) {
    EXPECT_EQ(localAddress(GetParam().host), GetParam().local) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAddress,
    testing::Values(HostCase{"127.0.0.1", true}, HostCase{"127.9.9.9", true}, HostCase{"10.2.3.4", true},
                    HostCase{"172.20.0.1", true}, HostCase{"192.168.0.1", true}, HostCase{"169.254.169.254", true},
                    HostCase{"0.0.0.0", true}, HostCase{"8.8.8.8", false}, HostCase{"172.32.0.1", false},
                    HostCase{"193.168.0.1", false}, HostCase{"::1", true}, HostCase{"::", true},
                    HostCase{"fd12::1", true}, HostCase{"fc00::1", true}, HostCase{"fe80::1", true},
                    HostCase{"fe80::1%eth0", true}, HostCase{"febf::1", true}, HostCase{"fec0::1", false},
                    HostCase{"::ffff:127.0.0.1", true}, HostCase{"::ffff:192.168.1.1", true},
                    HostCase{"::ffff:8.8.8.8", false}, HostCase{"2001:db8::1", false}, HostCase{"", true},
                    HostCase{"not an address", true}));

// The check that allows a local peer: the same ranges, but text that is no address is refused.
class KnownLocalAddress : public testing::TestWithParam<HostCase> {};

TEST_P(KnownLocalAddress, AllowsOnlyParsedLocalRanges) {
    EXPECT_EQ(knownLocalAddress(GetParam().host), GetParam().local) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnownLocalAddress,
    testing::Values(HostCase{"127.0.0.1", true}, HostCase{"10.2.3.4", true}, HostCase{"172.20.0.1", true},
                    HostCase{"192.168.0.1", true}, HostCase{"169.254.169.254", true}, HostCase{"::1", true},
                    HostCase{"[::1]", true}, HostCase{"fd12::1", true}, HostCase{"fe80::1%eth0", true},
                    HostCase{"::ffff:192.168.1.1", true}, HostCase{"8.8.8.8", false}, HostCase{"172.32.0.1", false},
                    HostCase{"2001:db8::1", false}, HostCase{"::ffff:8.8.8.8", false}, HostCase{"", false},
                    HostCase{"not an address", false}, HostCase{"localhost", false}, HostCase{"127.0.0.1.evil", false},
                    HostCase{"[::1", false}));

struct RedirectCase {
    std::string from;
    std::string to;  // as a Location header may say it
    bool followed;
};

void PrintTo(const RedirectCase& c, std::ostream* out) {
    printEscaped(c.from, out);
    *out << " -> ";
    printEscaped(c.to, out);
}

class Redirect : public testing::TestWithParam<RedirectCase> {};

TEST_P(Redirect, FollowsTheRedirectRule) {
    EXPECT_EQ(canRedirect(GetParam().from, GetParam().to), GetParam().followed)
        << GetParam().from << " -> " << GetParam().to;
}

INSTANTIATE_TEST_SUITE_P(Cases, Redirect,
                         testing::Values(
                             // Outside HTTPS: anywhere outside, never into the local network unless same host.
                             RedirectCase{"https://a.example.org/x", "https://b.example.org/y", true},
                             RedirectCase{"https://a.example.org/x", "/y?z=1", true},
                             RedirectCase{"https://a.example.org/x", "//b.example.org/y", true},
                             RedirectCase{"https://a.example.org/x", "https://192.168.0.5/y", false},
                             RedirectCase{"https://a.example.org/x", "https://localhost/y", false},
                             RedirectCase{"https://a.example.org/x", "https://[::1]/y", false},
                             RedirectCase{"https://a.example.org/x", "https://pacs.local/y", false},
                             RedirectCase{"https://a.example.org/x", "https://127.1/y", false},
                             RedirectCase{"https://a.example.org/x", "https://2130706433/y", false},
                             RedirectCase{"https://a.example.org/x", "http://a.example.org/y", false},
                             RedirectCase{"https://a.example.org/x", "http://localhost/y", false},
                             RedirectCase{"https://a.example.org/x", "https://user@b.example.org/", false},
                             RedirectCase{"https://a.example.org/x", "https://b.example.org:0/", false},
                             RedirectCase{"https://a.example.org/x", "ftp://b.example.org/", false},
                             RedirectCase{"https://a.example.org/x", "https:", false},
                             RedirectCase{"https://192.168.0.5/x", "https://192.168.0.5:8443/y", true},
                             RedirectCase{"https://192.168.0.5/x", "https://192.168.0.6/y", false},
                             // Plain HTTP: same scheme, host and port only (no port counts as 80).
                             RedirectCase{"http://127.0.0.1:8080/a", "http://127.0.0.1/b", false},
                             RedirectCase{"http://127.0.0.1/a", "http://127.0.0.1:80/b", true},
                             RedirectCase{"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b", true},
                             RedirectCase{"http://127.0.0.1:8080/a", "/b", true},
                             RedirectCase{"http://127.0.0.1:8080/a", "b?c", true},
                             RedirectCase{"http://127.0.0.1:8080/a", "//127.0.0.1:8080/b", true},
                             RedirectCase{"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/b", false},
                             RedirectCase{"http://127.0.0.1:8080/a", "http://localhost:8080/b", false},
                             RedirectCase{"http://LOCALHOST:8080/a", "http://localhost:8080/b", true},
                             RedirectCase{"https://127.0.0.1/a", "http://127.0.0.1/b", false},
                             // Up to HTTPS on the same host.
                             RedirectCase{"http://127.0.0.1/a", "https://127.0.0.1/b", true},
                             RedirectCase{"http://127.0.0.1/a", "https://localhost/b", false},
                             RedirectCase{"http://127.0.0.1/a", "https://example.org/b", true}));

TEST(ParsedURL, KeepsTheHostAsWritten) {
    // libcurl rewrites "127.1" to "127.0.0.1"; the written text is what the rule sees.
    const auto parsed = parseURL("http://127.1:8080/x");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->writtenHost, "127.1");
    EXPECT_EQ(urlHost(*parsed), "127.0.0.1");
    EXPECT_EQ(urlPort(*parsed), 8080);
    const auto relative = resolveURL(*parsed, "/y");
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->writtenHost, "127.1");
}

}  // namespace

}  // namespace varnholt
