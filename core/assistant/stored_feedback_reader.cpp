// The stored queue read straight into records, without building a JSON document first: a
// queue of ten thousand records is read at every start. The rules are those of reading the
// document: every member but `candidateWeights` required and of its type, a member written
// twice counted by its last value, unknown members of any form ignored, one bad record
// making the whole queue unreadable.
#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "assistant/surgeon_feedback.h"
#include "support/json_nesting.h"

namespace varnholt {

namespace {

using Json = nlohmann::json;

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

/// A text member as last written: missing, a text, or of another type.
struct TextMember {
    enum class State { missing, text, other } state = State::missing;
    std::string text;

    void set(std::string&& value) {
        state = State::text;
        text = std::move(value);
    }
};

/// The members of the record being read.
struct RecordMembers {
    TextMember id, comment, context, modelID, status;
    TextMember weights;  // missing also when null
    bool dateIsNumber = false;
    double date = 0;

    TextMember* text(Member member) {
        switch (member) {
            case Member::id:
                return &id;
            case Member::comment:
                return &comment;
            case Member::context:
                return &context;
            case Member::modelID:
                return &modelID;
            case Member::status:
                return &status;
            case Member::candidateWeights:
                return &weights;
            default:
                return nullptr;
        }
    }
};

/// Events of the parser turned into records. Depth 1 is the queue array, 2 a record; a
/// value nested deeper belongs to a member and only makes it "of another type".
class QueueReader final : public nlohmann::json_sax<Json> {
public:
    std::vector<SurgeonFeedback> queue;

    bool null() override {
        return scalar([this] { nullValue(); });
    }
    bool boolean(bool) override {
        return scalar([this] { otherValue(); });
    }
    bool number_integer(number_integer_t value) override { return number(double(value)); }
    bool number_unsigned(number_unsigned_t value) override { return number(double(value)); }
    bool number_float(number_float_t value, const string_t&) override { return number(value); }
    bool string(string_t& value) override {
        return scalar([&] {
            if (TextMember* text = record_.text(member_))
                text->set(std::move(value));
            else
                otherValue();
        });
    }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return depth_ != 0 && open(); }
    bool end_object() override {
        --depth_;
        return depth_ != 1 || finishRecord();
    }
    bool start_array(std::size_t) override { return depth_ != 1 && open(); }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (depth_ == 2) member_ = memberNamed(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    int depth_ = 0;
    Member member_ = Member::other;
    RecordMembers record_;

    /// A value that is no array or object: at the top or as an element of the queue it
    /// makes the text unreadable; as a member of a record it is that member's value.
    template <class Take>
    bool scalar(Take&& take) {
        if (depth_ < 2) return false;
        if (depth_ == 2) take();
        return true;
    }
    bool number(double value) {
        return scalar([&] {
            if (member_ == Member::date) {
                record_.dateIsNumber = true;
                record_.date = value;
            } else {
                otherValue();
            }
        });
    }
    void nullValue() {
        if (member_ == Member::candidateWeights)
            record_.weights = {};
        else
            otherValue();
    }
    /// The member just read has a value of a type no record member takes.
    void otherValue() {
        if (member_ == Member::date) record_.dateIsNumber = false;
        if (TextMember* text = record_.text(member_)) text->state = TextMember::State::other;
    }
    /// An array or object opened; the queue must be an array, each record an object.
    bool open() {
        if (depth_ == 2) otherValue();  // a member whose value is an array or object
        ++depth_;
        if (depth_ == 2) record_ = {};
        return true;
    }
    bool finishRecord() {
        const auto isText = [](const TextMember& member) { return member.state == TextMember::State::text; };
        if (!record_.dateIsNumber || !isText(record_.id) || !isText(record_.comment) || !isText(record_.context) ||
            !isText(record_.modelID) || !isText(record_.status) || record_.weights.state == TextMember::State::other)
            return false;
        const std::optional<UUID> id = UUID::parse(record_.id.text);
        if (!id) return false;
        std::optional<std::string> weights;
        if (isText(record_.weights)) weights = std::move(record_.weights.text);
        queue.push_back(SurgeonFeedback{*id, record_.date, std::move(record_.comment.text),
                                        std::move(record_.context.text), std::move(record_.modelID.text),
                                        std::move(record_.status.text), std::move(weights)});
        return true;
    }
};

}  // namespace

std::optional<std::vector<SurgeonFeedback>> decodeStoredFeedback(std::string_view bytes) {
    // Text that is not UTF-8 is refused by the parser itself: outside strings such bytes are
    // no JSON token, inside them its lexer checks every sequence.
    if (jsonNestingDepth(bytes) > kMaximumDepth) return std::nullopt;
    QueueReader reader;
    if (!Json::sax_parse(bytes, &reader)) return std::nullopt;
    return std::move(reader.queue);
}

}  // namespace varnholt
