#include "dicom/dicom_document.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <nlohmann/json.hpp>

#include "dicom/dicom_error.h"
#include "dicom/dicom_text_decoding.h"
#include "dicom_codec.h"
#include "support/file_url.h"

namespace {

constexpr const char* kSpecificCharacterSet = "00080005";

using Json = nlohmann::json;

// The codec's base64 text of one member, which must be a JSON string.
const std::string& base64Text(const Json& value) { return value.get_ref<const std::string&>(); }

DICOMTags decodeTags(const Json& object, DICOMTextDecoder& decoder) {
    DICOMTags tags;
    for (const auto& [key, value] : object.get_ref<const Json::object_t&>())
        tags.emplace_hint(tags.end(), key, decoder.decodeValue(base64Text(value)));
    return tags;
}

int clampedInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

DICOMDocument DICOMDocument::read(const std::filesystem::path& file) {
    char error[1024] = {};
    dcb_document* handle = dcb_open(file.c_str(), 0, error, sizeof error);
    if (!handle) throw DICOMError(std::string(error, strnlen(error, sizeof error)));
    const std::unique_ptr<dcb_document, decltype(&dcb_close)> owner(handle, dcb_close);
    return parse(fileURL(file), handle);
}

DICOMDocument DICOMDocument::parse(std::string url, const dcb_document* handle) {
    const char* metadata = dcb_metadata(handle);
    if (!metadata) throw DICOMError("В DICOM отсутствуют метаданные");
    return parseMetadata(std::move(url), metadata);
}

DICOMDocument DICOMDocument::parseMetadata(std::string url, std::string_view metadata) {
    try {
        const Json raw = Json::parse(metadata);
        const Json& rawTags = raw.at("tags");
        const Json& rawFrames = raw.at("frames");
        const Json& rawReferences = raw.at("references");
        // Every member must have its JSON type before anything is decoded.
        rawTags.get_ref<const Json::object_t&>();
        rawFrames.get_ref<const Json::array_t&>();
        rawReferences.get_ref<const Json::array_t&>();

        std::optional<std::string_view> term;
        std::optional<std::string> termBytes;
        if (const auto found = rawTags.find(kSpecificCharacterSet); found != rawTags.end()) {
            termBytes = decodeBase64(base64Text(*found));
            if (termBytes && isASCII(*termBytes)) term = *termBytes;
        }
        DICOMTextDecoder decoder(encoding(term));

        DICOMDocument document;
        document.url = std::move(url);
        document.tags = decodeTags(rawTags, decoder);
        document.frameTags.reserve(rawFrames.size());
        for (const auto& frame : rawFrames) document.frameTags.push_back(decodeTags(frame, decoder));
        document.references.reserve(rawReferences.size());
        for (const auto& reference : rawReferences)
            document.references.push_back(decoder.decodeValue(base64Text(reference)));
        return document;
    } catch (const nlohmann::json::exception& error) {
        throw DICOMError(error.what());
    }
}

DICOMTags DICOMDocument::attributes(int frame) const {
    if (frame < 0 || static_cast<size_t>(frame) >= frameTags.size()) return tags;
    DICOMTags merged = tags;
    for (const auto& [key, value] : frameTags[static_cast<size_t>(frame)]) merged[key] = value;
    return merged;
}

std::optional<std::string_view> DICOMDocument::tag(std::string_view key) const {
    const auto found = tags.find(key);
    if (found == tags.end()) return std::nullopt;
    return std::string_view(found->second);
}

int DICOMDocument::rows() const {
    const auto text = tag("00280010");
    const auto value = text ? parseDICOMInteger(*text) : std::nullopt;
    return value ? clampedInt(*value) : 0;
}

int DICOMDocument::columns() const {
    const auto text = tag("00280011");
    const auto value = text ? parseDICOMInteger(*text) : std::nullopt;
    return value ? clampedInt(*value) : 0;
}

int DICOMDocument::frameCount() const {
    const auto text = tag("00280008");
    if (!text) return 1;
    const auto value = parseDICOMInteger(*text);
    return value && *value >= 1 && *value <= 100'000 ? static_cast<int>(*value) : 0;
}

bool DICOMDocument::isImage() const {
    const int64_t width = columns(), height = rows(), frames = frameCount();
    return width >= 1 && width <= 16'384 && height >= 1 && height <= 16'384 && frames != 0 &&
           width * height <= 128'000'000 / frames;
}

std::string DICOMDocument::studyID() const {
    const auto uid = tag("0020000d");
    return uid && !uid->empty() ? std::string(*uid) : url;
}

std::string DICOMDocument::seriesID() const {
    const auto uid = tag("0020000e");
    return uid && !uid->empty() ? std::string(*uid) : url;
}

std::string DICOMDocument::patientName() const {
    const auto name = tag("00100010");
    if (!name) return "Без имени";
    std::string text(*name);
    std::replace(text.begin(), text.end(), '^', ' ');
    return text;
}

std::string DICOMDocument::modality() const {
    return std::string(tag("00080060").value_or("DICOM"));
}

std::string DICOMDocument::description() const {
    if (const auto series = tag("0008103e")) return std::string(*series);
    if (const auto protocol = tag("00181030")) return std::string(*protocol);
    return "Серия";
}

std::optional<DICOMGeometry> DICOMDocument::geometry(int frame) const {
    const int frames = frameCount();
    if (frame < 0 || frame >= frames) return std::nullopt;
    if (frames != 1 && frameTags.size() != static_cast<size_t>(frames)) return std::nullopt;
    return DICOMGeometry::fromTags(attributes(frame));
}
