#pragma once
// Enumerations whose cases carry fixed texts (the labels shown for them and read back):
// every case in declaration order with its text, and the two directions between them.
// An enumeration takes part by specialising EnumLabels next to its declaration:
//     template <> struct EnumLabels<Side> {
//         static constexpr std::array<std::pair<Side, std::string_view>, 2> kCases{{
//             {Side::left, "Слева"}, {Side::right, "Справа"}}};
//     };
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace varnholt {

template <typename Enum>
struct EnumLabels;

template <typename Enum>
concept LabelledEnum = requires {
    EnumLabels<Enum>::kCases;
};

/// Every case in declaration order (the order of every list of choices).
template <LabelledEnum Enum>
constexpr auto allCases() {
    constexpr auto& cases = EnumLabels<Enum>::kCases;
    std::array<Enum, cases.size()> values{};
    for (std::size_t at = 0; at < cases.size(); ++at) values[at] = cases[at].first;
    return values;
}

/// The case's text, exactly as shown.
template <LabelledEnum Enum>
constexpr std::string_view rawValue(Enum value) {
    for (const auto& [candidate, text] : EnumLabels<Enum>::kCases)
        if (candidate == value) return text;
    return {};
}

/// The case whose text is exactly `text`; nothing for any other text.
template <LabelledEnum Enum>
constexpr std::optional<Enum> fromRawValue(std::string_view text) {
    for (const auto& [candidate, label] : EnumLabels<Enum>::kCases)
        if (label == text) return candidate;
    return std::nullopt;
}

}  // namespace varnholt
