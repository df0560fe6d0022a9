#pragma once
// A number per vertex that one part of a surface's indices uses, held for the range from the
// least of those vertices to the greatest: what the steps that collect per vertex in parts
// of indices and then merge the parts in order keep of each part.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varnholt {

class PartVertexValues {
public:
    /// Spans the vertices of indices (not empty), each value `initial`.
    void span(std::span<const std::uint32_t> indices, std::uint32_t initial) {
        const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
        low_ = *low;
        values_.assign(*high - *low + 1, initial);
    }
    /// Whether v lies in the range held.
    bool has(std::size_t v) const { return v >= low_ && v - low_ < values_.size(); }
    /// The value of a vertex in the range.
    std::uint32_t& operator[](std::size_t v) { return values_[v - low_]; }
    std::uint32_t operator[](std::size_t v) const { return values_[v - low_]; }

private:
    std::uint32_t low_ = 0;
    std::vector<std::uint32_t> values_;
};

}  // namespace varnholt
