/*
 * Gathers rows and files for one detail record. Files go through attach, which keeps one entry per
 * path and uses positions_ to find the earlier one; collectEvidence walks nested JSON and feeds
 * the uploads it finds into the same path.
 */
#include "cabinet/projection.h"

#include "cabinet/wire.h"

namespace varnholt {

using nlohmann::json;

void Projection::add(std::string_view title, std::string_view text) {
    if (text.empty()) return;
    rows_.push_back(CabinetRow{std::string(title), std::string(text)});
}

void Projection::attach(CabinetFile file) {
    const auto seen = positions_.find(file.path);
    if (seen == positions_.end()) {
        positions_.emplace(file.path, files_.size());
        files_.push_back(std::move(file));
        return;
    }
    CabinetFile& earlier = files_[seen->second];
    // Sizes are compared as optionals, so a known size against an unknown one also counts as a
    // disagreement.
    if (earlier.bytes != file.bytes) throw CabinetReadError(CabinetFailure::integrity);
    if (!earlier.sha256) {
        // The later mention replaces the whole entry, name included, once it brings the first
        // digest. The path is the same, so the index in positions_ stays right.
        if (file.sha256) earlier = std::move(file);
        return;
    }
    if (file.sha256 && *file.sha256 != *earlier.sha256) throw CabinetReadError(CabinetFailure::integrity);
}

void Projection::collectEvidence(const json& value, int64_t patient, std::string_view section, int depth) {
    // Depth 31 is still read and 32 fails, which bounds the recursion on deeply nested input.
    if (depth > kDeepest) throw CabinetReadError(CabinetFailure::format);
    if (value.is_array()) {
        for (const json& element : value) collectEvidence(element, patient, section, depth + 1);
        return;
    }
    if (!value.is_object()) return;
    for (const auto& [name, member] : value.items()) {
        // An "evidence" member is read as a list of items and not searched any deeper; other
        // containers are descended into.
        if (name != "evidence") {
            if (member.is_object() || member.is_array()) collectEvidence(member, patient, section, depth + 1);
            continue;
        }
        for (const json* item : wire::objects(&member)) {
            const json* kind = wire::member(*item, "kind");
            if (!kind || !kind->is_string() || kind->get_ref<const std::string&>() != "upload") continue;
            const std::string document = wire::uuid(wire::member(*item, "id"));
            const json* sha256 = wire::member(*item, "sha256");
            std::optional<std::string> digest;
            // A missing or null digest means unknown, and a later mention of the same document may
            // supply it.
            if (sha256 && !sha256->is_null()) digest = wire::digest(sha256);
            attach(CabinetFile{
                .name = std::string(section) + " · " + document.substr(0, 8),
                .path = "/doctor/patients/" + std::to_string(patient) + "/documents/" + document + "/",
                .bytes = std::nullopt,
                .sha256 = std::move(digest),
            });
        }
    }
}

}  // namespace varnholt
