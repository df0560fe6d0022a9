// The queue in its stored form, written straight into one text: the queue is stored whole
// after every new comment, and building a JSON document of ten thousand records first
// costs more than writing their text.
#include <array>
#include <charconv>
#include <cmath>

#include "assistant/assistant_json.h"
#include "assistant/surgeon_feedback.h"
#include "support/valid_utf8.h"

namespace varnholt {

namespace {

/// `text` as a JSON string: quotation mark, reverse solidus and the control characters
/// escaped, everything else as it is. Text that is not UTF-8 is written as the JSON
/// writer writes it, each bad sequence as U+FFFD.
void appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    const size_t opening = out.size();
    out.push_back('"');
    size_t plain = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                out.resize(opening);
                out += compactJSON(nlohmann::json(std::string(text)));
                return;
            }
            i += length - 1;
            continue;
        }
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        out.push_back('\\');
        switch (byte) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '\b':
                out.push_back('b');
                break;
            case '\f':
                out.push_back('f');
                break;
            case '\n':
                out.push_back('n');
                break;
            case '\r':
                out.push_back('r');
                break;
            case '\t':
                out.push_back('t');
                break;
            default:
                out += "u00";
                out.push_back(kHex[byte >> 4]);
                out.push_back(kHex[byte & 15]);
        }
    }
    out.append(text.substr(plain));
    out.push_back('"');
}

/// A date as the shortest number that reads back to the same double, with ".0" when it
/// would otherwise read as an integer (so -0 keeps its sign). JSON has no infinity or NaN:
/// those are written as null, as the JSON writer does.
void appendDate(std::string& out, double date) {
    if (!std::isfinite(date)) {
        out += "null";
        return;
    }
    std::array<char, 32> digits{};
    // Positional digits for the dates of any era (as the JSON writer writes them), the
    // shorter form with an exponent only far from them.
    const double size = std::fabs(date);
    const bool positional = size == 0 || (size >= 1e-4 && size < 1e15);
    char* const first = digits.data();
    char* const last = first + digits.size();
    const auto end = positional ? std::to_chars(first, last, date, std::chars_format::fixed).ptr
                                : std::to_chars(first, last, date).ptr;
    const std::string_view number(digits.data(), size_t(end - digits.data()));
    out += number;
    if (number.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void appendMember(std::string& out, std::string_view key, std::string_view text) {
    out.push_back('"');
    out += key;
    out += "\":";
    appendString(out, text);
    out.push_back(',');
}

}  // namespace

std::string encodeStoredFeedback(std::span<const SurgeonFeedback> queue) {
    size_t size = 2;
    for (const SurgeonFeedback& record : queue) {
        size += 128 + record.comment.size() + record.context.size() + record.modelID.size() + record.status.size() +
                (record.candidateWeights ? record.candidateWeights->size() + 24 : 0);
    }
    std::string out;
    out.reserve(size);
    out.push_back('[');
    for (const SurgeonFeedback& record : queue) {
        if (&record != queue.data()) out.push_back(',');
        out.push_back('{');
        if (record.candidateWeights) appendMember(out, "candidateWeights", *record.candidateWeights);
        appendMember(out, "comment", record.comment);
        appendMember(out, "context", record.context);
        out += "\"date\":";
        appendDate(out, record.date);
        out.push_back(',');
        appendMember(out, "id", record.id.text());
        appendMember(out, "modelID", record.modelID);
        appendMember(out, "status", record.status);
        out.back() = '}';
    }
    out.push_back(']');
    return out;
}

}  // namespace varnholt
