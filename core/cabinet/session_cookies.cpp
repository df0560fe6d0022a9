/*
 * Filters the cookies of one reply and merges the session's two into a copy of the held set. Since
 * the work is done on a copy, a throw leaves the caller's cookies as they were.
 */
#include "cabinet/session_cookies.h"

#include <set>

#include "cabinet/session_failure.h"
#include "cabinet/cabinet_identifiers.h"

namespace varnholt {

SessionCookies acceptSessionCookies(const std::vector<SetCookie>& reply, std::string_view serviceHost,
                                    const SessionCookies& held, bool rotate,
                                    std::chrono::system_clock::time_point now) {
    SessionCookies taken = held;
    std::set<std::string, std::less<>> seen;
    for (const SetCookie& cookie : reply) {
        if (cookie.name != kSessionCookie && cookie.name != kCSRFCookie) continue;
        // A host-only cookie belongs to the host the reply came from: the service's.
        const bool forService = !cookie.domain || *cookie.domain == serviceHost;
        // An expiry equal to `now` already counts as expired.
        const bool fresh = !cookie.expiry || *cookie.expiry > now;
        const auto before = held.find(cookie.name);
        // Compared with `held`, not `taken`, so without rotation the returned map equals the held
        // one.
        const bool repeated = before != held.end() && before->second == cookie.value;
        if (!cookie.secure || !forService || cookie.path != "/" || !fresh || !isCabinetToken(cookie.value) ||
            !seen.insert(cookie.name).second || (!rotate && !repeated))
            throw SessionError(SessionFailure::sessionExpired);
        taken[cookie.name] = cookie.value;
    }
    return taken;
}

}  // namespace varnholt
