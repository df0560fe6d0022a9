/*
 * Walks the text once from front to back, a cursor moving past each piece that matches. The keys
 * and values handed out are views into the caller's buffer, so that buffer must outlive the
 * result. The first mismatch ends the walk, and whatever was gathered until then is dropped.
 */
#include "dicom/dicom_metadata_text.h"

namespace varnholt {

namespace {

// Reads the codec's text from the front; every step fails on anything unexpected.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ == text_.size(); }

    bool take(std::string_view expected) {
        // Near the end substr yields only what is left, which then compares unequal, so position_
        // never passes the end of the text.
        if (text_.substr(position_, expected.size()) != expected) return false;
        position_ += expected.size();
        return true;
    }

    bool takeIf(char expected) {
        if (position_ >= text_.size() || text_[position_] != expected) return false;
        ++position_;
        return true;
    }

    // A string without escapes and with printable ASCII only.
    bool string(std::string_view& value) {
        if (!takeIf('"')) return false;
        const size_t start = position_;
        const size_t end = text_.find('"', start);
        if (end == std::string_view::npos || !plainCharacters(text_.substr(start, end - start))) return false;
        value = text_.substr(start, end - start);
        position_ = end + 1;
        return true;
    }

    // {"key":"value",...}
    bool object(std::vector<DICOMMetadataMember>& members) {
        if (!takeIf('{')) return false;
        if (takeIf('}')) return true;
        // A comma must be followed by another member, so {"a":"b",} fails at the closing brace.
        do {
            DICOMMetadataMember member;
            if (!string(member.key) || !takeIf(':') || !string(member.value)) return false;
            members.push_back(member);
        } while (takeIf(','));
        return takeIf('}');
    }

    // [item,...] with each item read by readItem.
    template <typename ReadItem>
    bool array(ReadItem readItem) {
        if (!takeIf('[')) return false;
        if (takeIf(']')) return true;
        do {
            if (!readItem()) return false;
        } while (takeIf(','));
        return takeIf(']');
    }

private:
    // No control character, byte above ASCII or backslash: every byte is looked at,
    // without a branch per byte.
    static bool plainCharacters(std::string_view text) {
        bool other = false;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            other |= (byte < 0x20) | (byte >= 0x80) | (byte == '\\');
        }
        return !other;
    }

    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace

std::optional<DICOMMetadataText> splitDICOMMetadataText(std::string_view text) {
    DICOMMetadataText split;
    Cursor cursor(text);
    // The steps run left to right and stop at the first false. Each frame or reference is appended
    // empty, then filled in place, so {"tags":{},"frames":[{}],"references":[]} gives one frame
    // without members.
    const bool read = cursor.take("{\"tags\":") && cursor.object(split.tags) && cursor.take(",\"frames\":") &&
                      cursor.array([&] { return cursor.object(split.frames.emplace_back()); }) &&
                      cursor.take(",\"references\":") &&
                      cursor.array([&] { return cursor.string(split.references.emplace_back()); }) &&
                      cursor.takeIf('}') && cursor.atEnd();
    if (!read) return std::nullopt;
    return split;
}

}  // namespace varnholt
