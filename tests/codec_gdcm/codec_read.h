#pragma once
// Calls the GDCM side of the codec in-process and decodes its metadata text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/stored_floats.h"
#include "worker/gdcm_reader.h"

namespace varnholt {

struct CodecRead {
    bool ok = false;
    std::string error;
    dicom_codec::ReadResult result;
    std::vector<char> room;      // handed out by the allocator, filled with 0x5A first
    std::vector<float> samples;  // the samples delivered, whatever their encoding, as floats
};

inline CodecRead codecRead(const std::filesystem::path& path, bool decode) {
    CodecRead read;
    const std::string file = path.string();
    read.ok = dicom_codec::readDocument(
        file.c_str(), decode,
        [&read](size_t count, dicom_codec::SampleEncoding encoding) {
            read.room.assign(count * dicom_codec::bytesPerSample(encoding), char(0x5A));
            return static_cast<void*>(read.room.data());
        },
        read.result, read.error);
    if (read.ok && read.result.samples)
        read.samples =
            storedFloats(read.result.samples, static_cast<int>(read.result.encoding), read.result.sampleCount);
    return read;
}

inline std::string base64Decoded(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        buffer = buffer << 6 | static_cast<unsigned>(alphabet.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    return out;
}

/// The metadata text of a successful read, parsed; fails the test otherwise.
inline nlohmann::ordered_json metadataOf(const CodecRead& read) {
    EXPECT_TRUE(read.ok) << read.error;
    return nlohmann::ordered_json::parse(read.result.metadata);
}

/// A tag's decoded value in "tags", or "<absent>".
inline std::string tagValue(const nlohmann::ordered_json& metadata, const std::string& key) {
    const auto& tags = metadata.at("tags");
    return tags.contains(key) ? base64Decoded(tags.at(key).get<std::string>()) : "<absent>";
}

}  // namespace varnholt
