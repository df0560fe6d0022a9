// The stored queue read straight from its text into records, without building a JSON
// document first: a queue of ten thousand records is read at every start. The text must be
// JSON as the JSON parser takes it (UTF-8 checked inside strings, escapes, surrogate pairs,
// numbers of JSON's grammar that fit a double, a byte-order mark at the start, a zero byte
// ending the text), and the rules are those of reading the document: every member but
// `candidateWeights` required and of its type, a member written twice counted by its last
// value, unknown members of any form ignored, one bad record making the whole queue
// unreadable.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "assistant/surgeon_feedback.h"
#include "support/json_nesting.h"
#include "support/valid_utf8.h"

namespace varnholt {

namespace {

// Deeper than any stored queue: arrays and objects open at once.
constexpr int kMaximumDepth = 64;

enum class Member { id, date, comment, context, modelID, status, candidateWeights, other };

Member memberNamed(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, Member>, 7> kMembers{{
        {"id", Member::id},
        {"date", Member::date},
        {"comment", Member::comment},
        {"context", Member::context},
        {"modelID", Member::modelID},
        {"status", Member::status},
        {"candidateWeights", Member::candidateWeights},
    }};
    for (const auto& [name, member] : kMembers) {
        if (name == key) return member;
    }
    return Member::other;
}

/// A member as last written: missing (or null, for the weights), of its type, or of another.
enum class Found { missing, valid, other };

struct RecordMembers {
    std::array<Found, 7> found{};      // by Member
    std::array<std::string, 7> texts;  // by Member, for the text members
    double date = 0;
};

void appendCodePoint(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | code >> 6));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | code >> 12));
        out.push_back(char(0x80 | (code >> 6 & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | code >> 18));
        out.push_back(char(0x80 | (code >> 12 & 0x3F)));
        out.push_back(char(0x80 | (code >> 6 & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

class QueueParser {
public:
    explicit QueueParser(std::string_view text) : text_(text) {}

    std::optional<std::vector<SurgeonFeedback>> queue() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") position_ = 3;
        std::vector<SurgeonFeedback> records;
        skipBlanks();
        if (!take('[')) return std::nullopt;
        skipBlanks();
        if (!take(']')) {
            do {
                skipBlanks();
                if (!take('{') || !record(records)) return std::nullopt;
                skipBlanks();
            } while (take(','));
            if (!take(']')) return std::nullopt;
        }
        skipBlanks();
        if (position_ == text_.size()) return records;
        // The parser takes a zero byte as the end of the text, whatever follows it; what
        // follows must still not nest too deeply, as all the text is checked first.
        if (text_[position_] != '\0' || jsonNestingDepth(text_) > kMaximumDepth) return std::nullopt;
        return records;
    }

private:
    std::string_view text_;
    size_t position_ = 0;

    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    bool take(char expected) {
        if (position_ >= text_.size() || text_[position_] != expected) return false;
        ++position_;
        return true;
    }
    void skipBlanks() {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++position_;
        }
    }
    bool literal(std::string_view word) {
        if (text_.substr(position_, word.size()) != word) return false;
        position_ += word.size();
        return true;
    }

    /// A record's members after its "{", up to and with its "}", appended when complete.
    bool record(std::vector<SurgeonFeedback>& records) {
        RecordMembers members;
        std::string key;
        skipBlanks();
        if (take('}')) return false;  // no members: required ones are missing
        do {
            skipBlanks();
            key.clear();
            if (!string(&key)) return false;
            skipBlanks();
            if (!take(':')) return false;
            skipBlanks();
            const Member member = memberNamed(key);
            if (!memberValue(member, members)) return false;
            skipBlanks();
        } while (take(','));
        if (!take('}')) return false;
        for (size_t member = 0; member < size_t(Member::candidateWeights); ++member) {
            if (members.found[member] != Found::valid) return false;
        }
        if (members.found[size_t(Member::candidateWeights)] == Found::other) return false;
        const std::optional<UUID> id = UUID::parse(members.texts[size_t(Member::id)]);
        if (!id) return false;
        std::optional<std::string> weights;
        if (members.found[size_t(Member::candidateWeights)] == Found::valid)
            weights = std::move(members.texts[size_t(Member::candidateWeights)]);
        records.push_back(SurgeonFeedback{*id, members.date, std::move(members.texts[size_t(Member::comment)]),
                                          std::move(members.texts[size_t(Member::context)]),
                                          std::move(members.texts[size_t(Member::modelID)]),
                                          std::move(members.texts[size_t(Member::status)]), std::move(weights)});
        return true;
    }

    bool memberValue(Member member, RecordMembers& members) {
        if (member == Member::other) return value(2);
        Found& found = members.found[size_t(member)];
        const char next = peek();
        if (member == Member::date && (next == '-' || (next >= '0' && next <= '9'))) {
            found = Found::valid;
            return number(&members.date);
        }
        if (member != Member::date && next == '"') {
            found = Found::valid;
            std::string& text = members.texts[size_t(member)];
            text.clear();
            return string(&text);
        }
        if (member == Member::candidateWeights && literal("null")) {
            found = Found::missing;
            return true;
        }
        found = Found::other;
        return value(2);
    }

    /// Any JSON value at `depth` (the queue is 1), passed over.
    bool value(int depth) {
        switch (peek()) {
            case '"':
                return string(nullptr);
            case '{':
                return container(depth + 1, '}', true);
            case '[':
                return container(depth + 1, ']', false);
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number(nullptr);
        }
    }

    bool container(int depth, char close, bool object) {
        if (depth > kMaximumDepth) return false;
        ++position_;
        skipBlanks();
        if (take(close)) return true;
        do {
            skipBlanks();
            if (object) {
                if (!string(nullptr)) return false;
                skipBlanks();
                if (!take(':')) return false;
                skipBlanks();
            }
            if (!value(depth)) return false;
            skipBlanks();
        } while (take(','));
        return take(close);
    }

    /// Four hex digits of a "\u" escape.
    bool hexQuad(uint32_t& code) {
        if (position_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[position_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return false;
            code = code << 4 | uint32_t(digit);
        }
        return true;
    }

    /// A string at the position, its text appended to `out` when given.
    bool string(std::string* out) {
        if (!take('"')) return false;
        std::string scratch;
        std::string& text = out ? *out : scratch;
        for (;;) {
            const size_t start = position_;
            while (position_ < text_.size()) {
                const auto byte = static_cast<unsigned char>(text_[position_]);
                if (byte < 0x80) {
                    if (byte == '"' || byte == '\\' || byte < 0x20) break;
                    ++position_;
                    continue;
                }
                const size_t length = utf8SequenceLength(text_, position_);
                if (length == 0) return false;
                position_ += length;
            }
            if (out) text.append(text_.substr(start, position_ - start));
            if (position_ >= text_.size()) return false;
            const char c = text_[position_++];
            if (c == '"') return true;
            if (c != '\\') return false;  // a control character
            if (position_ >= text_.size()) return false;
            switch (text_[position_++]) {
                case '"':
                    text.push_back('"');
                    break;
                case '\\':
                    text.push_back('\\');
                    break;
                case '/':
                    text.push_back('/');
                    break;
                case 'b':
                    text.push_back('\b');
                    break;
                case 'f':
                    text.push_back('\f');
                    break;
                case 'n':
                    text.push_back('\n');
                    break;
                case 'r':
                    text.push_back('\r');
                    break;
                case 't':
                    text.push_back('\t');
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!hexQuad(code)) return false;
                    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low = 0;
                        if (!take('\\') || !take('u') || !hexQuad(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendCodePoint(text, code);
                    break;
                }
                default:
                    return false;
            }
        }
    }

    /// A number of JSON's grammar, its value stored in `out` when given. Like the parser:
    /// an integer is read as an integer (so "-0" is zero), a number beyond a double's range
    /// is refused, one below it reads as what strtod gives.
    bool number(double* out) {
        const size_t start = position_;
        const auto digits = [this] {
            const size_t first = position_;
            while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') ++position_;
            return position_ - first;
        };
        take('-');
        if (take('0')) {
        } else if (digits() == 0) {
            return false;
        }
        bool integral = true;
        if (take('.')) {
            integral = false;
            if (digits() == 0) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++position_;
            if (!take('+')) take('-');
            if (digits() == 0) return false;
        }
        const std::string_view token = text_.substr(start, position_ - start);
        double value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error == std::errc::result_out_of_range) {
            value = std::strtod(std::string(token).c_str(), nullptr);
        } else if (error != std::errc() || end != token.data() + token.size()) {
            return false;
        }
        if (!std::isfinite(value)) return false;
        if (integral && value == 0) value = 0;  // "-0" is the integer zero
        if (out) *out = value;
        return true;
    }
};

}  // namespace

std::optional<std::vector<SurgeonFeedback>> decodeStoredFeedback(std::string_view bytes) {
    // Nesting is limited while parsing: a record is at depth 2, and any member deeper than
    // kMaximumDepth is refused before it is descended into.
    return QueueParser(bytes).queue();
}

}  // namespace varnholt
