/*
 * Ties a link to an account by a SHA-256 fingerprint instead of the subject itself. Making a link
 * and checking its owner use the same function, so both must change together.
 */
#include "cabinet/cabinet_link.h"

#include "support/sha256_digest.h"

namespace varnholt {

std::string cabinetAccountFingerprint(std::string_view subject) {
    SHA256Digest digest;
    // The label is hashed before the subject; changing either order or label would orphan existing
    // links.
    digest.update(kCabinetAccountLabel.data(), kCabinetAccountLabel.size());
    digest.update(subject.data(), subject.size());
    return digest.hex();
}

CabinetLink makeCabinetLink(std::string_view subject, const CabinetEntry& entry) {
    return CabinetLink{cabinetAccountFingerprint(subject), entry.kind, entry.id};
}

bool belongsTo(const CabinetLink& link, std::string_view subject) {
    return cabinetAccountFingerprint(subject) == link.account;
}

std::optional<std::string> linkGrantID(const CabinetLink& link) {
    constexpr std::string_view kGrantPrefix = "grant:";
    if (link.kind != CabinetKind::patients || !link.id.starts_with(kGrantPrefix)) return std::nullopt;
    // "grant:12" gives "12"; a bare "grant:" gives an empty string, not nothing.
    return link.id.substr(kGrantPrefix.size());
}

}  // namespace varnholt
