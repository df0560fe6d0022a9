#pragma once
// An insert-only hash table from a small key to a 32-bit vertex index, open addressing
// with linear probing: it welds the exact repeats of an atlas mesh's positions into one
// vertex each.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace varnholt {

/// Spreads a 64-bit key over the table (Fibonacci hashing, the top bits taken by the caller).
inline std::uint64_t fieldKeyHash(std::uint64_t key) { return key * 0x9E37'79B9'7F4A'7C15ULL; }

/// `Hash` gives the key's 64-bit hash before spreading.
template <typename Key, typename Hash>
class FieldIndexTable {
public:
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

    explicit FieldIndexTable(std::size_t expected) { resize(std::bit_ceil(expected * 2 + 16)); }

    /// The index stored for the key; when there is none, stores and returns `index`.
    std::uint32_t findOrInsert(const Key& key, std::uint32_t index) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        Slot* slot = locate(key);
        if (slot->index == kEmpty) {
            *slot = {key, index};
            ++count_;
        }
        return slot->index;
    }

private:
    struct Slot {
        Key key{};
        std::uint32_t index = kEmpty;
    };

    Slot* locate(const Key& key) {
        std::size_t at = static_cast<std::size_t>(fieldKeyHash(Hash{}(key)) >> shift_);
        while (slots_[at].index != kEmpty && !(slots_[at].key == key)) at = (at + 1) & (slots_.size() - 1);
        return &slots_[at];
    }

    void resize(std::size_t capacity) {
        slots_.assign(capacity, Slot{});
        shift_ = 64 - std::countr_zero(capacity);
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        resize(old.size() * 2);
        for (const Slot& slot : old)
            if (slot.index != kEmpty) *locate(slot.key) = slot;
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

}  // namespace varnholt
