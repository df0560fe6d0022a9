// Which endpoints the assistant may reach and the addresses it builds under them: HTTPS to
// any host, plain HTTP only to a host that is local as written, the endpoint's own path
// kept, and the user information never passed on.
#include <optional>
#include <string>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "assistant/assistant_endpoint.h"

namespace varnholt {

namespace {

std::optional<std::string> builtURL(std::string_view endpoint, std::string_view path) {
    const auto url = assistantURL(endpoint, path);
    if (!url) return std::nullopt;
    char* text = nullptr;
    if (curl_url_get(url->url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return "(no text)";
    std::string result(text);
    curl_free(text);
    return result;
}

struct EndpointCase {
    const char* endpoint;
    const char* path;
    std::optional<std::string> url;  // nothing: refused
};

TEST(AssistantEndpoint, AcceptsHTTPOnlyForLocalHostsAsWritten) {
    const EndpointCase cases[] = {
        {"http://localhost:1234", "v1/models", "http://localhost:1234/v1/models"},
        {"http://192.168.1.20:1234", "v1/models", "http://192.168.1.20:1234/v1/models"},
        {"http://10.0.0.7:1234", "api/chat", "http://10.0.0.7:1234/api/chat"},
        {"http://127.0.0.1:1234", "api/tags", "http://127.0.0.1:1234/api/tags"},
        {"http://studio.local:1234", "api/tags", "http://studio.local:1234/api/tags"},
        {"http://172.16.0.5:1234", "v1/models", std::nullopt},
        {"http://[::1]:1234", "v1/models", std::nullopt},
        {"http://10.example.org", "v1/models", std::nullopt},
        {"http://192.168.1.1.example.net", "v1/models", std::nullopt},
        {"http://127.example.org", "v1/models", std::nullopt},
        {"http://models.example.org", "v1/models", std::nullopt},
        {"http://Localhost:1234", "v1/models", std::nullopt},
        {"http://LOCALHOST:1234", "v1/models", std::nullopt},
        {"http://studio.LOCAL:1234", "v1/models", std::nullopt},
        {"http://.local", "v1/models", std::nullopt},
        {"http://127.1:1234", "v1/models", std::nullopt},
        {"http://0x7f.0.0.1:1234", "v1/models", std::nullopt},
        {"http://010.0.0.7:1234", "v1/models", std::nullopt},
        {"http://10.0.0.7.:1234", "v1/models", std::nullopt},
        {"http://192.168.1.256", "v1/models", std::nullopt},
        {"http://models.example.org#@localhost", "v1/models", std::nullopt},
        {"http://localhost@models.example.org", "v1/models", std::nullopt},
        {"https://models.example.org", "v1/models", "https://models.example.org/v1/models"},
        {"https://10.example.org:8443", "api/chat", "https://10.example.org:8443/api/chat"},
        {"https://172.16.0.5", "v1/models", "https://172.16.0.5/v1/models"},
        {"https://[::1]:1234", "v1/models", "https://[::1]:1234/v1/models"},
        {"https://Models.Example.org", "v1/models", "https://Models.Example.org/v1/models"},
    };
    for (const EndpointCase& c : cases) EXPECT_EQ(builtURL(c.endpoint, c.path), c.url) << c.endpoint;
}

TEST(AssistantEndpoint, RefusesOtherSchemesAndEndpointsWithoutAHost) {
    for (const char* endpoint : {"ftp://localhost", "ws://localhost:1234", "HTTP://localhost:1234",
                                 "Https://models.example.org", "http://", "http:///v1", "https://", "localhost:1234",
                                 "/v1/models", "", " http://localhost:1234", "http:localhost:1234", "file:///tmp"}) {
        EXPECT_EQ(builtURL(endpoint, "v1/models"), std::nullopt) << endpoint;
    }
}

TEST(AssistantEndpoint, KeepsTheEndpointsPathAndDropsItsUserInformation) {
    const EndpointCase cases[] = {
        {"http://localhost:1234/proxy", "v1/models", "http://localhost:1234/proxy/v1/models"},
        {"http://localhost:1234/proxy/", "api/chat", "http://localhost:1234/proxy/api/chat"},
        {"http://localhost:1234/a/b//", "v1/chat/completions", "http://localhost:1234/a/b/v1/chat/completions"},
        {"http://localhost:1234/", "api/tags", "http://localhost:1234/api/tags"},
        {"https://models.example.org/service%20one/", "v1/models",
         "https://models.example.org/service%20one/v1/models"},
        {"http://user:secret@localhost:1234/base", "api/chat", "http://localhost:1234/base/api/chat"},
        {"http://user@10.0.0.7", "v1/models", "http://10.0.0.7/v1/models"},
        {"https://user:secret@models.example.org", "v1/models", "https://models.example.org/v1/models"},
        {"http://user:secret@172.16.0.5", "v1/models", std::nullopt},
        {"http://localhost:9", "v1/models", "http://localhost:9/v1/models"},
        {"http://localhost", "v1/models", "http://localhost/v1/models"},
        {"http://192.168.1.20:65535/x", "v1/models", "http://192.168.1.20:65535/x/v1/models"},
    };
    for (const EndpointCase& c : cases) EXPECT_EQ(builtURL(c.endpoint, c.path), c.url) << c.endpoint;
}

TEST(AssistantEndpoint, PlainHTTPMustReachALocalPeer) {
    EXPECT_TRUE(assistantNeedsLocalPeer(*assistantURL("http://localhost:1234", "v1/models")));
    EXPECT_FALSE(assistantNeedsLocalPeer(*assistantURL("https://models.example.org", "v1/models")));
}

}  // namespace

}  // namespace varnholt
