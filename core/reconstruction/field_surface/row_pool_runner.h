#pragma once
// Whether a rows runner is the row pool: the walks split into parts with a merge pay off
// only there, and any other runner (one thread) takes the walks made for one thread.
#include <functional>
#include <stop_token>

#include "support/parallel_rows.h"
#include "volume/dicom_reslice.h"

namespace varnholt {

/// True for parallelRows and for no runner at all (which means parallelRows).
inline bool runsOnRowPool(const DICOMRowRunner& rows) {
    using RowFunction = void (*)(int, std::stop_token, const std::function<void(int)>&);
    const RowFunction* function = rows.target<RowFunction>();
    return !rows || (function && *function == parallelRows);
}

}  // namespace varnholt
