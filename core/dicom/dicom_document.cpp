/*
 * Turns the codec's metadata text into a DICOMDocument and answers typed questions about its
 * attributes. Opening a file leads through both parse overloads to parseMetadata, where the text
 * becomes views of base64 members, either by a direct split or through the JSON parser. Both
 * routes end in decodeMetadata, which settles the character set before it decodes any other value.
 * The views point into the text or the parsed JSON, so their source has to outlive the decoding.
 * The accessors read the document-wide tags and replace absent or unreadable values with defaults;
 * geometry also takes in the values of the frame asked for.
 */
#include "dicom/dicom_document.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <nlohmann/json.hpp>

#include "dicom/codec_failure.h"
#include "dicom/dicom_error.h"
#include "dicom/dicom_metadata_text.h"
#include "dicom/dicom_tag_keys.h"
#include "dicom/dicom_text_decoding.h"
#include "dicom_codec.h"
#include "support/file_url.h"
#include "support/header_text.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

// The codec's base64 text of one member, which must be a JSON string.
const std::string& base64Text(const Json& value) { return value.get_ref<const std::string&>(); }

// The decoded members of one object; nothing when a key comes twice.
std::optional<DICOMTags> decodeTags(const std::vector<DICOMMetadataMember>& members, DICOMTextDecoder& decoder) {
    DICOMTags::Builder tags;
    size_t textBytes = 0;
    // Four base64 characters carry three bytes, and the extra 3 covers the rounding down: a value
    // of 10 characters counts as 10 / 4 * 3 + 3 = 9 bytes, enough for the 7 it can hold. The sum
    // is only an estimate for reserve, since text may change its length when its encoding is
    // converted.
    for (const auto& [key, value] : members) textBytes += key.size() + value.size() / 4 * 3 + 3;
    tags.reserve(members.size(), textBytes);
    std::string scratch;
    for (const auto& [key, value] : members) tags.add(key, decoder.decodeValue(value, scratch));
    return std::move(tags).finish();
}

// Every value read in the document's encoding; nothing when the text repeats a key.
std::optional<DICOMDocument> decodeMetadata(std::string& url, const DICOMMetadataText& text) {
    // `term` is a view into `termBytes`, so the bytes are kept outside the loop and must live
    // until the encoding has been chosen from them.
    std::optional<std::string_view> term;
    std::optional<std::string> termBytes;
    for (const auto& [key, value] : text.tags) {
        if (key != tag_key::kSpecificCharacterSet) continue;
        termBytes = decodeBase64(value);
        // A value that is not base64 or not ASCII leaves `term` empty, so the document is read as
        // if it named no character set.
        if (termBytes && isASCII(*termBytes)) term = *termBytes;
        // The first occurrence decides; a second one makes decodeTags refuse the whole text
        // further down.
        break;
    }
    // One decoder serves the document's tags, the frames and the references, so a character set
    // named inside a frame has no effect.
    DICOMTextDecoder decoder(DICOMDocument::encoding(term));

    DICOMDocument document;
    auto tags = decodeTags(text.tags, decoder);
    if (!tags) return std::nullopt;
    document.tags = std::move(*tags);
    document.frameTags.reserve(text.frames.size());
    for (const auto& frame : text.frames) {
        auto frameTags = decodeTags(frame, decoder);
        if (!frameTags) return std::nullopt;
        document.frameTags.push_back(std::move(*frameTags));
    }
    document.references.reserve(text.references.size());
    for (const auto reference : text.references) document.references.push_back(decoder.decodeValue(reference));
    // The url is moved only once nothing can be refused any more: after an empty result
    // parseMetadata passes the same string in again with the parser's views.
    document.url = std::move(url);
    return document;
}

// The views of a parsed JSON document. Checks what the text must hold in the order
// the decoding needs it, so the first fault found is the one reported: the three
// members and their types, the Specific Character Set, then every value in turn.
DICOMMetadataText metadataViews(const Json& raw) {
    // at() and get_ref() throw the JSON library's exceptions for a missing member or a wrong type,
    // and parseMetadata turns those into DICOMError. Everything here is taken by reference, so
    // `raw` must outlive the returned views.
    const Json& rawTags = raw.at("tags");
    const Json& rawFrames = raw.at("frames");
    const Json& rawReferences = raw.at("references");
    const auto& tagObject = rawTags.get_ref<const Json::object_t&>();
    const auto& frameArray = rawFrames.get_ref<const Json::array_t&>();
    const auto& referenceArray = rawReferences.get_ref<const Json::array_t&>();
    if (const auto found = tagObject.find(tag_key::kSpecificCharacterSet); found != tagObject.end())
        base64Text(found->second);

    auto members = [](const Json::object_t& object) {
        std::vector<DICOMMetadataMember> views;
        views.reserve(object.size());
        for (const auto& [key, value] : object) views.push_back({key, base64Text(value)});
        return views;
    };
    DICOMMetadataText views;
    views.tags = members(tagObject);
    views.frames.reserve(frameArray.size());
    for (const auto& frame : frameArray) views.frames.push_back(members(frame.get_ref<const Json::object_t&>()));
    views.references.reserve(referenceArray.size());
    for (const auto& reference : referenceArray) views.references.push_back(base64Text(reference));
    return views;
}

// 5'000'000'000 becomes 2'147'483'647, where a plain cast would wrap to 705'032'704 and pass for a
// real size.
int clampedInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// An attribute read as an integer, clamped to int (never wrapped); 0 when absent or
// not an integer.
int integerOrZero(const DICOMDocument& document, std::string_view key) {
    const auto text = document.tag(key);
    const auto value = text ? parseDICOMInteger(*text) : std::nullopt;
    return value ? clampedInt(*value) : 0;
}

}  // namespace

DICOMDocument DICOMDocument::read(const std::filesystem::path& file) {
    // Zeroed, and measured with strnlen below, so that a message filling the whole buffer without
    // a terminator is not read past its end.
    char error[1024] = {};
    dcb_document* handle = dcb_open(file.c_str(), 0, error, sizeof error);
    if (!handle)
        throw DICOMError(
            codecFailureSentence(std::string_view(error, strnlen(error, sizeof error)), CodecRead::header));
    // Closes the handle on every way out, also when parse throws.
    const std::unique_ptr<dcb_document, decltype(&dcb_close)> owner(handle, dcb_close);
    return parse(file, handle);
}

DICOMDocument DICOMDocument::parse(const std::filesystem::path& file, const dcb_document* handle) {
    const char* metadata = dcb_metadata(handle);
    if (!metadata) throw DICOMError("В DICOM отсутствуют метаданные");
    // The view ends at the first NUL of the codec's text.
    return parse(file, std::string_view(metadata));
}

DICOMDocument DICOMDocument::parse(const std::filesystem::path& file, std::string_view metadata) {
    // Both the URL and the path come from this one absolute form, so they name the same file even
    // if the working directory changes later.
    std::filesystem::path location = absoluteFilePath(file);
    DICOMDocument document = parseMetadata(fileURL(location), metadata);
    document.path = std::move(location);
    return document;
}

// A split text that repeats a key gives no document and goes on to the parser too, whose objects
// hold each key once.
DICOMDocument DICOMDocument::parseMetadata(std::string url, std::string_view metadata) {
    // The codec's own text is split without a JSON parser; anything else (other JSON,
    // or text that is not JSON at all) goes through the parser, which names the fault.
    if (const auto split = splitDICOMMetadataText(metadata))
        if (auto document = decodeMetadata(url, *split)) return std::move(*document);
    try {
        // Held in a named variable because the views made from it are read until decodeMetadata
        // returns.
        const Json raw = Json::parse(metadata);
        auto document = decodeMetadata(url, metadataViews(raw));
        if (!document) throw DICOMError("Repeated key in the DICOM metadata");  // a JSON object has none
        return std::move(*document);
    } catch (const nlohmann::json::exception& error) {
        throw DICOMError(error.what());
    }
}

DICOMTags DICOMDocument::attributes(int frame) const {
    // An index outside the frame list, negative ones included, gets the document-wide attributes
    // alone; so does every index of a document without per-frame values.
    if (frame < 0 || static_cast<size_t>(frame) >= frameTags.size()) return tags;
    return tags.overlaidWith(frameTags[static_cast<size_t>(frame)]);
}

std::optional<std::string_view> DICOMDocument::tag(std::string_view key) const { return findTag(tags, key); }

int DICOMDocument::rows() const { return integerOrZero(*this, tag_key::kRows); }

int DICOMDocument::columns() const { return integerOrZero(*this, tag_key::kColumns); }

// An absent attribute means one frame, while "0", "100001" or unreadable text gives 0, which
// isImage and geometry both take as a refusal.
int DICOMDocument::frameCount() const {
    const auto text = tag(tag_key::kNumberOfFrames);
    if (!text) return 1;
    const auto value = parseDICOMInteger(*text);
    return value && *value >= 1 && *value <= 100'000 ? static_cast<int>(*value) : 0;
}

bool DICOMDocument::isImage() const {
    // The test for zero frames must stand before the division. Dividing the limit keeps the frame
    // count out of the product: 512 × 512 is 262'144 samples, which passes with 488 frames (limit
    // 262'295) and fails with 489 (limit 261'758).
    const int64_t width = columns(), height = rows(), frames = frameCount();
    return width >= 1 && width <= 16'384 && height >= 1 && height <= 16'384 && frames != 0 &&
           width * height <= 128'000'000 / frames;
}

std::string DICOMDocument::studyID() const {
    const auto uid = tag(tag_key::kStudyInstanceUID);
    // Without a UID the file's own URL stands in, so unrelated files are not gathered under one
    // empty identifier.
    return uid && !uid->empty() ? std::string(*uid) : url;
}

std::string DICOMDocument::seriesID() const {
    const auto uid = tag(tag_key::kSeriesInstanceUID);
    return uid && !uid->empty() ? std::string(*uid) : url;
}

std::string DICOMDocument::patientName() const {
    const auto name = tag(tag_key::kPatientName);
    // Only an absent name gets the placeholder; an empty one is returned empty.
    if (!name) return "Без имени";
    std::string text(*name);
    std::replace(text.begin(), text.end(), '^', ' ');
    return text;
}

std::string DICOMDocument::modality() const { return std::string(tag(tag_key::kModality).value_or("DICOM")); }

std::string DICOMDocument::description() const {
    if (const auto series = tag(tag_key::kSeriesDescription)) return std::string(*series);
    if (const auto protocol = tag(tag_key::kProtocolName)) return std::string(*protocol);
    return "Серия";
}

std::optional<DICOMGeometry> DICOMDocument::geometry(int frame) const {
    const int frames = frameCount();
    if (frame < 0 || frame >= frames) return std::nullopt;
    // A file of several frames needs one entry for each of them; otherwise frames could silently
    // share the document-wide plane. A single frame may rely on the document's tags alone.
    if (frames != 1 && frameTags.size() != static_cast<size_t>(frames)) return std::nullopt;
    return DICOMGeometry::fromTags(attributes(frame));
}

}  // namespace varnholt
