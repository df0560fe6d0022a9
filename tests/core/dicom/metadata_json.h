/*
 * Turns raw attribute bytes into the JSON text that document tests feed to the metadata readers: a
 * key-to-bytes map becomes an object of base64 strings, and a whole document joins one such object
 * for its tags, one per frame and a list of encoded references.
 */
#pragma once
// Builds the codec's metadata JSON text by hand for document tests: raw attribute
// bytes in, base64 values out.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnholt {

inline std::string base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        uint32_t block = 0;
        // The unsigned cast matters for bytes from 0x80 up, where sign extension would set the
        // higher bits of the block. Missing bytes count as zero.
        for (size_t k = 0; k < 3; ++k) block = block << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of n bytes gives n + 1 letters and then padding: the single byte 0x41 makes the
        // block 0x410000 and the text QQ==.
        for (size_t k = 0; k < 4; ++k) text.push_back(k <= count ? kAlphabet[(block >> (18 - 6 * k)) & 63] : '=');
    }
    return text;
}

using RawTags = std::map<std::string, std::string>;  // key → raw bytes

inline nlohmann::json encodedTags(const RawTags& tags) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, bytes] : tags) object[key] = base64(bytes);
    return object;
}

/// {"tags":{…},"frames":[…],"references":[…]} with every value base64-encoded.
inline std::string metadataJSON(const RawTags& tags, const std::vector<RawTags>& frames = {{}},
                                const std::vector<std::string>& references = {}) {
    // By default there is one frame without attributes, not an empty frame list.
    nlohmann::json json;
    json["tags"] = encodedTags(tags);
    json["frames"] = nlohmann::json::array();
    for (const auto& frame : frames) json["frames"].push_back(encodedTags(frame));
    json["references"] = nlohmann::json::array();
    for (const auto& reference : references) json["references"].push_back(base64(reference));
    return json.dump();
}

}  // namespace varnholt
