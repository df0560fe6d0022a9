#pragma once
// What a route of the cabinet stand-in answers, before and after a test spoils it: the
// status, media type, body (or file) and session cookies of a reply, written out as the
// loopback server sends it, with a route's fault applied.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cabinet_standin.h"
#include "loopback_http_server.h"

namespace varnholt::standin {

struct RouteReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    /// Session cookies set by the reply (name, value), with the service's usual attributes.
    std::vector<std::pair<std::string, std::string>> cookies;
    /// A download: the body comes from here and contentType is the file's.
    std::optional<StandInFile> file;
};

/// A JSON reply of an error status: {"detail": …}.
RouteReply refusal(int status, std::string_view detail);

/// The attributes the service sets on a session cookie: HttpOnly for "sessionid" only.
std::string usualCookieAttributes(std::string_view name);

/// The reply as the loopback server writes it, spoiled by `fault`.
ScriptedReply render(RouteReply reply, const StandInFault& fault);

}  // namespace varnholt::standin
