#pragma once
// A link from a case card or a rehearsal version to an entry of a cabinet: the account,
// the entry's kind (a tab of the cabinet) and its identifier. A plain value; the case
// records keep such links without interpreting them; the account is a one-way
// fingerprint of the subject, never the subject itself.
#include <optional>
#include <string>
#include <string_view>

#include "cabinet/cabinet_kind.h"
#include "cabinet/cabinet_records.h"

namespace varnholt {

struct CabinetLink {
    std::string account;  ///< fingerprint of the cabinet account
    CabinetKind kind = CabinetKind::patients;
    std::string id;  ///< the entry's identifier

    friend bool operator==(const CabinetLink&, const CabinetLink&) = default;
};

/// The fixed label hashed in front of every account subject; stored links are matched
/// against it, so it never changes.
inline constexpr std::string_view kCabinetAccountLabel = "ombrisk-subject-v1:";
static_assert(kCabinetAccountLabel.size() == 19);

/// SHA-256 of the label followed by the subject, in lower-case hex.
std::string cabinetAccountFingerprint(std::string_view subject);
/// The link to `entry` made under the account `subject`.
CabinetLink makeCabinetLink(std::string_view subject, const CabinetEntry& entry);
/// Whether `link` was made under the account `subject` (exact bytes).
bool belongsTo(const CabinetLink& link, std::string_view subject);
/// For a patients link whose id begins with "grant:", the rest of the id.
std::optional<std::string> linkGrantID(const CabinetLink& link);

}  // namespace varnholt
