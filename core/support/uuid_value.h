#pragma once
// A UUID as a value: sixteen bytes, compared and ordered byte by byte, so the text
// "3f2504e0-…" and "3F2504E0-…" name the same identifier.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt {

struct UUID {
    std::array<uint8_t, 16> bytes{};

    /// A new random (version 4) identifier. Throws std::system_error when the kernel's
    /// random source fails.
    static UUID random();
    /// The canonical 36-character form "8-4-4-4-12" with hex digits of either case;
    /// anything else (braces, missing hyphens, spaces) gives nothing.
    static std::optional<UUID> parse(std::string_view text);
    /// The canonical form with upper-case hex digits, without braces.
    std::string text() const;

    friend auto operator<=>(const UUID&, const UUID&) = default;
    friend bool operator==(const UUID&, const UUID&) = default;
};

}  // namespace varnholt

template <>
struct std::hash<varnholt::UUID> {
    std::size_t operator()(const varnholt::UUID& id) const noexcept;
};
