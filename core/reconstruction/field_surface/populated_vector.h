#pragma once
// A large vector made on the row pool: its pages are mapped by the pool's threads, a part
// each, before the calling thread writes its values, so the calling thread pays no page
// faults for it (see support/page_populate.h).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "reconstruction/field_surface/row_pool_runner.h"
#include "support/page_populate.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

inline constexpr std::size_t kPopulatedBytes = 384 * 1024;  // from this size a vector is mapped in parts
inline constexpr std::size_t kPopulatedBytesPerPart = 64 * 1024;

/// std::vector<T>(count, value), its memory mapped on the rows runner first when that is
/// the row pool and the vector is large.
template <class T>
std::vector<T> populatedVector(std::size_t count, const T& value, const DICOMRowRunner& rows) {
    std::vector<T> out;
    const std::size_t bytes = count * sizeof(T);
    if (bytes >= kPopulatedBytes && runsOnRowPool(rows)) {
        out.reserve(count);
        auto* const data = reinterpret_cast<unsigned char*>(out.data());
        const int parts = static_cast<int>((bytes + kPopulatedBytesPerPart - 1) / kPopulatedBytesPerPart);
        const DICOMRowRunner runner = rowsOrPool(rows);
        runner(parts, {}, [&](int part) {
            const std::size_t begin = static_cast<std::size_t>(part) * kPopulatedBytesPerPart;
            populatePages(data + begin, std::min(kPopulatedBytesPerPart, bytes - begin));
        });
    }
    out.assign(count, value);
    return out;
}

template <class T>
std::vector<T> populatedVector(std::size_t count, const DICOMRowRunner& rows) {
    return populatedVector(count, T{}, rows);
}

}  // namespace varnholt
