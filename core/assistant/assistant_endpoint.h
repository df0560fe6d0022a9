#pragma once
// Where the model assistant may send the doctor's questions: HTTPS to any host, plain
// HTTP only to a host of the local network, decided on the host as the user wrote it.
#include <optional>
#include <string_view>

#include "net/url_policy.h"

namespace varnholt {

/// A host, exactly as written in the endpoint (case matters), that the assistant treats as
/// local: "localhost", a name ending in ".local", or an IPv4 literal of four decimal numbers
/// in 127.0.0.0/8, 10.0.0.0/8 or 192.168.0.0/16. "10.example.org" is a public name.
bool assistantLocalHost(std::string_view writtenHost);

/// The service address for `path` ("v1/models", "api/chat") under `endpoint`: the endpoint
/// as stored (not trimmed), which must parse, have a host and the scheme "http" (local host
/// only, by the written and the parsed host) or "https"; `path` goes after the endpoint's own
/// path. Port and user information are not examined, and the user information is dropped
/// from the result: the assistant sends no credentials. Nothing when the rule refuses.
std::optional<ParsedURL> assistantURL(std::string_view endpoint, std::string_view path);

/// Whether a transfer to `url` must also find a loopback or private address at the other
/// end of the connection (plain HTTP).
bool assistantNeedsLocalPeer(const ParsedURL& url);

}  // namespace varnholt
