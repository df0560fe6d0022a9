#pragma once
// Attribute texts keyed by eight lower-case hex digits, group then element ("0020000d"),
// kept as one flat block: every key and value in key order in one text, and one pair of
// offsets per attribute into it. A document of a few hundred attributes is then two
// allocations instead of a tree node (and often two strings) per attribute.
//
// It reads like the sorted map it replaces: keys in byte order, one value per key, and
// two sets are equal when they hold the same keys with the same values.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnholt {

class DICOMTags {
public:
    using Attribute = std::pair<std::string_view, std::string_view>;  // key, value

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Attribute;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Attribute;

        const_iterator() = default;
        Attribute operator*() const { return tags_->attribute(index_); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

    private:
        friend class DICOMTags;
        const_iterator(const DICOMTags* tags, size_t index) : tags_(tags), index_(index) {}
        const DICOMTags* tags_ = nullptr;
        size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = Attribute;
    using size_type = size_t;

    class Builder;

    /// What tags[key] gives: assigning to it sets the attribute.
    class Assignment {
    public:
        Assignment& operator=(std::string_view value) {
            tags_.set(key_, value);
            return *this;
        }
        Assignment& operator=(const Assignment& other) { return *this = std::string_view(other); }
        /// The value set; throws std::out_of_range when there is none.
        operator std::string_view() const { return std::as_const(tags_).at(key_); }

    private:
        friend class DICOMTags;
        Assignment(DICOMTags& tags, std::string_view key) : tags_(tags), key_(key) {}
        DICOMTags& tags_;
        std::string_view key_;
    };

    DICOMTags() = default;
    /// As a map's initializer list: of a key given twice, the first value is kept.
    DICOMTags(std::initializer_list<Attribute> attributes);

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, entries_.size()}; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    /// The value of one attribute, or nothing when absent.
    std::optional<std::string_view> find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key).has_value(); }
    /// The value of one attribute; throws std::out_of_range when absent.
    std::string_view at(std::string_view key) const;

    size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }

    /// Sets one attribute, replacing its value when the key is there.
    void set(std::string_view key, std::string_view value);
    Assignment operator[](std::string_view key) { return {*this, key}; }
    /// Sets one attribute only when the key is not there; whether it was set.
    bool try_emplace(std::string_view key, std::string_view value);
    /// Removes one attribute; the number removed (0 or 1).
    size_t erase(std::string_view key);

    /// These attributes with every attribute of `over` set on them.
    DICOMTags overlaidWith(const DICOMTags& over) const;

    /// The same keys with the same values. The block is always laid out in key order with
    /// nothing between its texts, so equal sets have equal blocks.
    friend bool operator==(const DICOMTags&, const DICOMTags&) = default;

private:
    struct Entry {
        uint32_t key = 0;    // offset of the key in text_
        uint32_t value = 0;  // offset of the value; it ends where the next key starts
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    Attribute attribute(size_t index) const;
    void append(std::string_view key, std::string_view value);
    // The first entry whose key is not less than key.
    size_t lowerBound(std::string_view key) const;

    std::string text_;
    std::vector<Entry> entries_;
};

/// Collects attributes in any order, then sorts them once.
class DICOMTags::Builder {
public:
    void reserve(size_t attributes, size_t textBytes);
    void add(std::string_view key, std::string_view value);
    /// The set, or nothing when a key was added twice.
    std::optional<DICOMTags> finish() &&;

private:
    DICOMTags unsorted_;
};

/// The text of one attribute, or nothing when absent.
inline std::optional<std::string_view> findTag(const DICOMTags& tags, std::string_view key) { return tags.find(key); }

}  // namespace varnholt
