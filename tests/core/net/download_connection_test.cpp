// Which connected addresses a download accepts after the redirects it followed: a
// direct link and a redirect on the same host go by the host as written; a redirect
// from an outside host to another host must not land in the local network. Driven
// through the download's own hooks, without a network.
#include "dicom/dicom_error.h"
#include "net/download_delegate.h"
#include "support/cancelled.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnholt {

namespace {

const std::string kRedirectRefused = "Сервер вернул недопустимое перенаправление. Проверьте прямую ссылку.";
// What a connection that was let through ends with here: nothing is listening.
const std::string kConnectionFailed =
    "Не удалось получить исследование. Проверьте сеть и срок действия ссылки (код 7).";

struct ConnectionCase {
    const char* description;
    std::string source;
    std::vector<std::string> locations;  // the redirects followed, in order
    std::string address;                 // where the last request connects
    std::string message;
};

void PrintTo(const ConnectionCase& c, std::ostream* out) { *out << c.description; }

/// The download's message after following the redirects and connecting to address.
std::string messageAfter(const ConnectionCase& c) {
    DownloadDelegate delegate("unused-payload", {}, *parseURL(c.source));
    const TransferHooks hooks = delegate.hooks([] { return false; });
    for (const std::string& location : c.locations) {
        ResponseHead redirect;
        redirect.status = 302;
        redirect.location = location;
        EXPECT_FALSE(hooks.head(redirect)) << location;
        if (!delegate.followRedirect()) return "redirect not followed: " + location;
    }
    const bool connected = hooks.mayConnect(c.address);
    try {
        delegate.complete(connected ? CURLE_COULDNT_CONNECT : CURLE_ABORTED_BY_CALLBACK);
    } catch (const DICOMError& error) {
        return error.what();
    } catch (const Cancelled&) {
        return "<cancelled>";
    }
    return "";
}

class DownloadConnection : public testing::TestWithParam<ConnectionCase> {};

TEST_P(DownloadConnection, IsRefusedOnlyAfterARedirectFromOutsideIntoTheLocalNetwork) {
    EXPECT_EQ(messageAfter(GetParam()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadConnection,
    testing::Values(
        ConnectionCase{"direct_link_landing_in_a_private_network",
                       "https://pacs.example.org/study",
                       {},
                       "192.168.0.5",
                       kConnectionFailed},
        ConnectionCase{"direct_link_landing_on_this_machine",
                       "https://pacs.example.org/study",
                       {},
                       "127.0.0.1",
                       kConnectionFailed},
        ConnectionCase{
            "direct_link_landing_outside", "https://pacs.example.org/study", {}, "93.184.216.34", kConnectionFailed},
        ConnectionCase{"redirect_from_outside_to_another_host_landing_inside",
                       "https://a.example.org/study",
                       {"https://b.example.org/study"},
                       "10.0.0.7",
                       kRedirectRefused},
        ConnectionCase{"redirect_from_outside_to_another_host_landing_on_ipv6_loopback",
                       "https://a.example.org/study",
                       {"https://b.example.org/study"},
                       "::1",
                       kRedirectRefused},
        ConnectionCase{"redirect_from_outside_to_another_host_landing_outside",
                       "https://a.example.org/study",
                       {"https://b.example.org/study"},
                       "93.184.216.34",
                       kConnectionFailed},
        ConnectionCase{"redirect_on_the_same_outside_host_landing_inside",
                       "https://a.example.org/study",
                       {"/study/"},
                       "192.168.0.5",
                       kConnectionFailed},
        ConnectionCase{"same_host_redirect_after_leaving_an_outside_host",
                       "https://a.example.org/study",
                       {"https://b.example.org/study", "/study/"},
                       "10.0.0.7",
                       kRedirectRefused},
        ConnectionCase{"redirect_from_this_machine_to_a_name_landing_inside",
                       "http://127.0.0.1:8080/study",
                       {"https://b.example.org/study"},
                       "10.0.0.7",
                       kConnectionFailed}),
    [](const auto& info) { return std::string(info.param.description); });

}  // namespace

}  // namespace varnholt
