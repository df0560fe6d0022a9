#pragma once
// The fixed forms of the pain history that both the requests and the checks of the answers
// follow: the identifier of a map version and the range of page numbers.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnholt::PainHistory {

/// A map version's identifier: this prefix, a UUID, ":" and the version number.
inline constexpr std::string_view kMapVersionPrefix = "draft:";
/// The longest map-version identifier, in characters.
inline constexpr std::size_t kLongestMapVersionID = 64;

/// Page 1 holds the newest records.
inline constexpr int64_t kFirstPage = 1;
inline constexpr int64_t kLastPage = 200;

}  // namespace varnholt::PainHistory
