#pragma once
// The stream of the reference recording, found through the publisher's two pages.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

/// One GET of an address: the body, or nothing when the transfer failed or the body
/// was longer than publisher_pages::kMaximumPageBytes.
using PageFetch = std::function<std::optional<std::string>(const std::string& address)>;

/// From the stream page's address: fetches the stream page, finds the player page on the
/// stream page's own host, fetches it, takes its first <source> address with "&amp;"
/// read as "&", and returns that address when it is an absolute address of the scheme
/// "https" exactly. Nothing when any step fails, a body that is not UTF-8 included.
std::optional<std::string> findReferenceStream(std::string_view streamPage, const PageFetch& fetch);

}  // namespace varnholt
