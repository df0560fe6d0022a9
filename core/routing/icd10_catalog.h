#pragma once
// The ICD-10 (МКБ-10) catalogue with Russian titles, and the one normalisation of a
// diagnosis code as a user types it. Inputs are UTF-8 text exactly as typed; every
// operation normalises it itself. Catalogue keys are used as stored, never normalised.
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace varnholt {

struct ICD10Catalog {
    /// The code pattern: one Latin capital, two digits, optionally a full stop and one
    /// to four digits or Latin capitals; anchored at both ends, case-sensitive.
    static constexpr std::string_view kCodePattern = R"(^[A-Z][0-9]{2}(\.[0-9A-Z]{1,4})?$)";

    std::string source;                         ///< provenance; read, not interpreted
    std::string document;                       ///< provenance; read, not interpreted
    std::string sha256;                         ///< provenance (a digest text); read, neither interpreted nor verified
    std::map<std::string, std::string> titles;  ///< code → Russian title

    /// `kCodePattern`, compiled once per process on first use and shared by every value.
    static const std::regex& codePattern();

    /// Trims white space and line breaks at both ends, upper-cases with the full,
    /// locale-independent Unicode mapping, turns every "," into ".", and maps a first
    /// Cyrillic capital that looks like a Latin one (А В С Е Н К М О Р Т Х) to it; the
    /// characters after the first are never mapped. Never fails.
    static std::string normalize(std::string_view code);

    /// The normalised text fits the code pattern and is a key of `titles`.
    bool isDiagnosisCode(std::string_view code) const;
    /// The title stored under the normalised text; the pattern is not consulted.
    std::optional<std::string> title(std::string_view code) const;
};

/// The catalogue in `json` (the keys "source", "document", "sha256" and "titles").
/// Throws CatalogueError (routing/catalogue_json.h).
ICD10Catalog decodeICD10Catalog(std::string_view json);

}  // namespace varnholt
