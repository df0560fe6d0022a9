#pragma once
// Which cookies of a cabinet reply the session takes: only "sessionid" and "csrftoken",
// each Secure, for the service's own host (bare or dotted Domain, or none), on the path
// "/", not yet expired and a valid token, at most once per reply; without rotation a
// reply may only repeat a value the session holds. One refused cookie refuses the reply.
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/set_cookie.h"

namespace varnholt {

inline constexpr char kSessionCookie[] = "sessionid";
inline constexpr char kCSRFCookie[] = "csrftoken";

using SessionCookies = std::map<std::string, std::string, std::less<>>;

/// `held` with the session cookies of `reply` (in its order) taken in. Throws
/// SessionError(sessionExpired) when one of them is refused; cookies of other names are
/// ignored. `serviceHost` is the origin's host in lower case.
SessionCookies acceptSessionCookies(const std::vector<SetCookie>& reply, std::string_view serviceHost,
                                    const SessionCookies& held, bool rotate,
                                    std::chrono::system_clock::time_point now);

}  // namespace varnholt
