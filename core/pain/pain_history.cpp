/*
 * Supplies the display texts of pain-history records and builds the request text for a page or a
 * single record. Labels and system names come from two fixed tables, and a key outside them gives
 * no text instead of an error. The identifier rule lives in detail::validID: path applies it
 * before a record is requested, and the acceptance checks apply it again to the answer. The one
 * Error thrown here is invalidRequest, raised by path.
 */
#include "pain/pain_history.h"

#include <array>
#include <charconv>
#include <utility>

#include "pain/pain_history_forms.h"
#include "support/uuid_value.h"

namespace varnholt::PainHistory {

namespace {

constexpr std::string_view kOnsetSchema = "ombrisk.symptom-onset/v1";
constexpr std::string_view kOnsetSource = "patient";
constexpr std::string_view kBodyPartsFamily = "ob.bp3d4.FMA";

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kOnsetLabels{{
    {"first_at_site", "Впервые в этой области"},
    {"new_character", "Новый характер"},
    {"recurrent", "Повторно"},
    {"worse", "Усиление"},
    {"improved", "Уменьшение"},
    {"ongoing", "Сохраняется"},
    {"unknown", "Начало не уточнено"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kSystemNames{{
    {"skin", "Поверхность тела"},
    {"bones", "Костная"},
    {"nerves", "Нервная"},
    {"muscles", "Мышечная"},
    {"vessels", "Сердечно-сосудистая"},
    {"lymphatic", "Лимфатическая"},
    {"respiratory", "Дыхательная"},
    {"digestive", "Пищеварительная"},
    {"urogenital", "Мочеполовая"},
    {"endocrine", "Эндокринная"},
}};

template <std::size_t N>
std::optional<std::string> lookUp(const std::array<std::pair<std::string_view, std::string_view>, N>& table,
                                  std::string_view key) {
    for (const auto& [candidate, text] : table)
        if (candidate == key) return std::string(text);
    return std::nullopt;
}

// An intensity off the scale is dropped, not clamped: 10.5 gives nothing, while 0 and 10 are kept.
// NaN fails both comparisons and is dropped too.
std::optional<double> withinScale(const std::optional<double>& intensity) {
    if (intensity && *intensity >= 0.0 && *intensity <= 10.0) return intensity;
    return std::nullopt;
}

[[noreturn]] void refuseRequest() { throw Error(Failure::invalidRequest); }

}  // namespace

const char* Error::what() const noexcept {
    switch (failure_) {
        case Failure::invalidRequest:
            return "pain history: invalid request";
        case Failure::unexpectedFrame:
            return "pain history: unexpected frame";
        case Failure::invalidPage:
            return "pain history: invalid page";
    }
    return "pain history";
}

std::optional<std::string> Onset::label() const {
    if (schema != kOnsetSchema || source != kOnsetSource || !kind) return std::nullopt;
    return lookUp(kOnsetLabels, *kind);
}

std::optional<double> Report::score() const { return withinScale(intensity); }

std::optional<double> Details::score() const { return withinScale(intensity); }

// The prefix alone decides between the two titles. An identifier made of "draft", a UUID and "12"
// joined by colons runs through three pieces, each replacing the one before, and ends as "Версия
// 12".
std::string Details::title() const {
    if (!id.starts_with(kMapVersionPrefix)) return "Наблюдение";
    // The last piece that is not empty: the version number of a valid identifier.
    std::string_view rest(id);
    std::string_view version;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view piece = rest.substr(0, colon);
        if (!piece.empty()) version = piece;
        // The last piece has no colon after it. Without this exit colon + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return "Версия " + std::string(version);
}

bool Snapshot::isBodyParts() const { return structureId && structureId->starts_with(kBodyPartsFamily); }

std::optional<std::string> system(std::string_view key) { return lookUp(kSystemNames, key); }

std::string path(std::string_view grant, int64_t page, std::optional<std::string_view> frame) {
    // The page must be within 1…200 even when a record is requested and the page does not appear
    // in the text.
    if (!UUID::parse(grant) || page < kFirstPage || page > kLastPage) refuseRequest();
    std::string text = "/care/grants/" + std::string(grant) + "/atlas/history/?";
    if (!frame) return text + "kind=all&page=" + std::to_string(page);

    if (!detail::validID(*frame)) refuseRequest();
    text += "frame=";
    // The separators of a map version are percent-encoded, so "draft:" goes out as "draft%3A".
    for (const char c : *frame) {
        if (c == ':')
            text += "%3A";
        else
            text += c;
    }
    return text;
}

namespace detail {

// Accepts a bare UUID or exactly three colon-separated pieces: "draft", a UUID and a positive
// version number.
bool validID(std::string_view id) {
    if (UUID::parse(id)) return true;
    if (id.size() > kLongestMapVersionID) return false;

    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = id.find(':', start);
        pieces.push_back(id.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (pieces.size() != 3 || pieces[0] != "draft" || !UUID::parse(pieces[1])) return false;

    const std::string_view version = pieces[2];
    int64_t number = 0;
    const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), number);
    // The end check refuses trailing characters such as "7a"; a number too large for int64_t is
    // reported through error.
    if (version.empty() || error != std::errc() || end != version.data() + version.size() || number <= 0) return false;
    // Writing the number back refuses other spellings of it: "007" parses as 7 but does not equal
    // "7", so each version has one identifier.
    return std::to_string(number) == version;
}

}  // namespace detail

}  // namespace varnholt::PainHistory
