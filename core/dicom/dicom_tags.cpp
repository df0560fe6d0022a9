/*
 * Keeps attributes as one text of alternating keys and values plus a list of offsets into it, in
 * key order so that lookups can halve the range. The builder takes attributes in any order, and
 * finishing it sorts them or refuses duplicates. Edits write a changed copy and move it into
 * place, so each costs a full rebuild, and views taken earlier must not be used afterwards.
 * Appending leaves the order to its callers.
 */
#include "dicom/dicom_tags.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace varnholt {

// When a key is listed twice, the first value stays.
DICOMTags::DICOMTags(std::initializer_list<Attribute> attributes) {
    for (const auto& [key, value] : attributes) try_emplace(key, value);
}

void DICOMTags::Builder::reserve(size_t attributes, size_t textBytes) {
    unsorted_.entries_.reserve(attributes);
    unsorted_.text_.reserve(textBytes);
}

// Neither order nor duplicates are checked until finish().
void DICOMTags::Builder::add(std::string_view key, std::string_view value) { unsorted_.append(key, value); }

namespace {

// Byte-wise order, as std::string_view's; the eight-character keys the codec writes are
// compared as one big-endian word.
int compareKeys(std::string_view a, std::string_view b) {
    if (a.size() == 8 && b.size() == 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data(), 8);
        std::memcpy(&y, b.data(), 8);
        // The first character must be the most significant byte. Unswapped, the last one would
        // decide, and "00080018" would sort after "00100010".
        if constexpr (std::endian::native == std::endian::little) {
            x = __builtin_bswap64(x);
            y = __builtin_bswap64(y);
        }
        return (x > y) - (x < y);
    }
    return a.compare(b);
}

}  // namespace

std::optional<DICOMTags> DICOMTags::Builder::finish() && {
    const DICOMTags& added = unsorted_;
    const std::string_view text(added.text_);
    auto keyOf = [&](size_t index) {
        const Entry& entry = added.entries_[index];
        return text.substr(entry.key, entry.value - entry.key);
    };
    const auto less = [&](size_t a, size_t b) { return compareKeys(keyOf(a), keyOf(b)) < 0; };
    const auto same = [&](size_t a, size_t b) { return compareKeys(keyOf(a), keyOf(b)) == 0; };
    std::vector<size_t> order(added.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Finds the first neighbours that don't strictly ascend, equal keys included, so reaching the
    // end proves both order and uniqueness.
    const auto unordered =
        std::adjacent_find(order.begin(), order.end(), [&](size_t a, size_t b) { return !less(a, b); });
    if (unordered == order.end()) {
        unsorted_.text_.shrink_to_fit();
        unsorted_.entries_.shrink_to_fit();
        return std::move(unsorted_);
    }

    // The codec's text is in key order but for a member or two at its end: the ordered
    // front is kept, the rest sorted and merged in. Both steps are stable, so this is
    // the stable sort of the whole.
    const auto frontEnd = std::is_sorted_until(unordered, order.end(), less);
    // For keys A B D E C, `unordered` is at E and `frontEnd` at C; sorting the tail and merging
    // gives A B C D E.
    std::stable_sort(frontEnd, order.end(), less);
    std::inplace_merge(order.begin(), frontEnd, order.end(), less);
    // Equal keys are neighbours after the sort, so one pass finds any duplicate.
    if (std::adjacent_find(order.begin(), order.end(), same) != order.end()) return std::nullopt;
    DICOMTags tags;
    tags.text_.reserve(added.text_.size());
    tags.entries_.reserve(added.size());
    for (const size_t index : order) {
        // The text itself is rewritten in key order, since attribute() takes a value to end where
        // the next entry's key begins; reordering the entries alone would break that.
        const auto [key, value] = added.attribute(index);
        tags.append(key, value);
    }
    return tags;
}

DICOMTags::Attribute DICOMTags::attribute(size_t index) const {
    const Entry& entry = entries_[index];
    // With "00280010" = "512" and "00280011" = "256" the entries are {0, 8} and {11, 19}: the
    // first value spans 8 to 11, the last runs to the text's end at 22.
    const size_t end = index + 1 < entries_.size() ? entries_[index + 1].key : text_.size();
    const std::string_view text(text_);
    return {text.substr(entry.key, entry.value - entry.key), text.substr(entry.value, end - entry.value)};
}

void DICOMTags::append(std::string_view key, std::string_view value) {
    // Offsets are 32 bits wide, which holds only while the text is shorter than 4 GiB.
    const auto keyOffset = static_cast<uint32_t>(text_.size());
    text_.append(key);
    const auto valueOffset = static_cast<uint32_t>(text_.size());
    text_.append(value);
    entries_.push_back({keyOffset, valueOffset});
}

// Index of the first key not less than `key`, or size() when there is none; relies on the entries
// being in key order.
size_t DICOMTags::lowerBound(std::string_view key) const {
    size_t low = 0, high = entries_.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (attribute(middle).first < key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::optional<std::string_view> DICOMTags::find(std::string_view key) const {
    const size_t index = lowerBound(key);
    if (index == entries_.size()) return std::nullopt;
    const auto [found, value] = attribute(index);
    // The search yields the place where the key would stand, so the entry there may be a different
    // one.
    if (found != key) return std::nullopt;
    return value;
}

std::string_view DICOMTags::at(std::string_view key) const {
    const auto value = find(key);
    if (!value) throw std::out_of_range("DICOMTags::at: no attribute " + std::string(key));
    return *value;
}

void DICOMTags::set(std::string_view key, std::string_view value) {
    const size_t index = lowerBound(key);
    const bool replaces = index < entries_.size() && attribute(index).first == key;
    // Built apart because a new length shifts all later offsets. It also lets `key` and `value` be
    // views into this object's own text, which stays intact until the final move.
    DICOMTags changed;
    changed.text_.reserve(text_.size() + key.size() + value.size());
    changed.entries_.reserve(entries_.size() + 1);
    for (size_t i = 0; i < index; ++i) changed.append(attribute(i).first, attribute(i).second);
    changed.append(key, value);
    for (size_t i = index + (replaces ? 1 : 0); i < entries_.size(); ++i)
        changed.append(attribute(i).first, attribute(i).second);
    *this = std::move(changed);
}

bool DICOMTags::try_emplace(std::string_view key, std::string_view value) {
    if (contains(key)) return false;
    set(key, value);
    return true;
}

size_t DICOMTags::erase(std::string_view key) {
    const size_t index = lowerBound(key);
    if (index == entries_.size() || attribute(index).first != key) return 0;
    DICOMTags changed;
    changed.text_.reserve(text_.size());
    // Can't wrap below zero: the key was found, so there is at least one entry.
    changed.entries_.reserve(entries_.size() - 1);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (i != index) changed.append(attribute(i).first, attribute(i).second);
    *this = std::move(changed);
    return 1;
}

DICOMTags DICOMTags::overlaidWith(const DICOMTags& over) const {
    DICOMTags merged;
    merged.text_.reserve(text_.size() + over.text_.size());
    merged.entries_.reserve(entries_.size() + over.entries_.size());
    size_t mine = 0, theirs = 0;
    while (mine < size() || theirs < over.size()) {
        // Merges two ordered lists in one pass. On equal keys `over` goes first and the step below
        // skips this object's entry: A C overlaid with B C gives A, then B and C from `over`.
        const bool fromOver = theirs < over.size() && (mine == size() || over.attribute(theirs).first <= attribute(mine).first);
        if (!fromOver) {
            merged.append(attribute(mine).first, attribute(mine).second);
            ++mine;
            continue;
        }
        const auto [key, value] = over.attribute(theirs);
        if (mine < size() && attribute(mine).first == key) ++mine;  // replaced
        merged.append(key, value);
        ++theirs;
    }
    return merged;
}

}  // namespace varnholt
