#pragma once
// RGBA bytes to a display bitmap (8 bits per component, alpha last, rows of width × 4
// bytes, top row first).
#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace varnholt {

struct DICOMGraphics {
    /// A bitmap owning a copy of the bytes; none unless width and height are above 0 and
    /// the byte count is exactly width × height × 4, or when the bitmap cannot be allocated.
    static std::optional<QImage> bitmap(const std::vector<std::uint8_t>& rgba, int width, int height);
    /// The same bitmap over the given bytes themselves, which it keeps: no copy is made.
    static std::optional<QImage> bitmap(std::vector<std::uint8_t>&& rgba, int width, int height);
};

}  // namespace varnholt
