#pragma once
// The one origin of the cabinet service: scheme "https", a host, an optional port, and for
// a build that talks to a local stand-in a trust file with the only authority it accepts.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

struct CabinetEndpoint {
    std::string host;                                 ///< lower case
    std::optional<uint16_t> port;                     ///< none: the scheme's default
    std::optional<std::filesystem::path> trustFile;   ///< none: the system's authorities

    /// "https://" + host, then ":" + port when there is one; no final "/".
    std::string origin() const;

    /// From an origin text "https://host[:port]" (nothing else: no path, user or query);
    /// nothing for another form.
    static std::optional<CabinetEndpoint> fromOrigin(std::string_view origin,
                                                     std::optional<std::filesystem::path> trustFile = std::nullopt);

    friend bool operator==(const CabinetEndpoint&, const CabinetEndpoint&) = default;
};

/// The origin this build was configured with (CMake VARNHOLT_CABINET_ORIGIN and
/// VARNHOLT_CABINET_TRUST); the shipped build names a host that never resolves.
CabinetEndpoint configuredCabinetEndpoint();

}  // namespace varnholt
